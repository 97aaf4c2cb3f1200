// A race level that plays a replay: the pawn fixture's race world, booted
// with a command line that names the replay (YelkReplayFile=), and helpers
// to reach the replay control, drive frames and press keys. The platform
// clock can be driven by hand (seek budgets, toast ages); it goes back to
// the real clock after every case.
#pragma once

#include "../pawn/PawnFixture.h"

#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplaySelection.h"
#include "Standin/StandinInput.h"

#include <string>

class ReplayTest : public PawnTest
{
protected:
	void TearDown() override
	{
		FPlatformTime::SetSecondsSource({});
		PawnTest::TearDown();
	}

	// Boots the level and ticks until the replay control is in replay mode.
	UYelkReplayControl* BootReplay(const TCHAR* CommandLine)
	{
		Pawn = Boot(CommandLine);
		if (Pawn == nullptr)
		{
			return nullptr;
		}
		Control = Pawn->FindComponentByClass<UYelkReplayControl>();
		for (int32 Frame = 0; Frame < 5 && Control != nullptr && !Control->bReplayMode; ++Frame)
		{
			Loop.Tick(Dt);
		}
		return Control != nullptr && Control->bReplayMode ? Control : nullptr;
	}

	// One frame with Key tapped (and Held held through it). A tap is held
	// for its frame and let go in the next: tapping the key again waits for
	// that frame.
	void TapThenTick(const FKey& Key, const FKey* Held = nullptr)
	{
		if (Held != nullptr)
		{
			FYelkStandinInput::PressKey(*Held);
		}
		if (FYelkStandinInput::GetFrame().Releases.Contains(Key))
		{
			Loop.Tick(Dt);
		}
		FYelkStandinInput::TapKey(Key);
		Loop.Tick(Dt);
		if (Held != nullptr)
		{
			FYelkStandinInput::ReleaseKey(*Held);
		}
	}

	// Ticks until no seek runs (at most Frames frames).
	void FinishSeek(int32 Frames = 2000)
	{
		for (int32 Frame = 0; Frame < Frames && Control->SeekTarget >= 0; ++Frame)
		{
			Loop.Tick(Dt);
		}
	}

	// A platform clock that moves Step seconds at every reading.
	void StepClockPerReading(double Step)
	{
		FPlatformTime::SetSecondsSource([this, Step]() { return ClockNow += Step; });
	}

	int32 Frame() const { return Pawn->Sim->GetReplayFrame(); }

	static constexpr float Dt = 1.0f / 60.0f;
	AYelkCarPawn* Pawn = nullptr;
	UYelkReplayControl* Control = nullptr;
	double ClockNow = 1000.0;
};

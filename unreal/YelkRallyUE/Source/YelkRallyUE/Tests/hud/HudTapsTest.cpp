// Keys tapped in a race as a person taps them on a slow machine: at 5 frames
// a second, pressed and let go between two frames or during one. Each tap
// acts once, as a key held for one frame: a camera key changes the camera,
// Reset rewinds the car 5 s while the HUD's race clock keeps the time it
// took (a rewind costs the time it takes back), and a
// tap of the throttle reaches the simulation's input byte (at 60 frames a
// second too, in a frame that takes no step).
#include "HudFixture.h"

#include "Camera/YelkCameraRig.h"
#include "Containers/Ticker.h"
#include "Standin/StandinInput.h"

#include <regex>

namespace
{
	constexpr float SlowFrame = 0.2f;
	constexpr float FastFrame = 1.0f / 60.0f;

	enum class ETap
	{
		BetweenFrames,
		DuringAFrame,
	};

	class HudTaps : public HudRace
	{
	protected:
		// A tap before the next frame: between frames, or during one after it
		// took its input (that frame runs here).
		void Tap(const FKey& Key, ETap When)
		{
			if (When == ETap::BetweenFrames)
			{
				FYelkStandinInput::TapKey(Key);
				return;
			}
			FTSTicker::GetCoreTicker().AddTicker(TEXT("tap"), 0.0f, [Key](float) {
				FYelkStandinInput::TapKey(Key);
				return false;
			});
			Loop.Tick(SlowFrame);
		}

		// A tap, then the frame it acts in and the one after (the key up again).
		void TapAndRun(const FKey& Key, ETap When)
		{
			Tap(Key, When);
			Loop.Tick(SlowFrame);
			Loop.Tick(SlowFrame);
		}

		// The race booted with the HUD over it; its pawn and simulation.
		AYelkHUD* BootRace(AYelkCarPawn*& OutPawn)
		{
			AYelkHUD* Hud = Boot(TEXT(""));
			OutPawn = Hud != nullptr ? Cast<AYelkCarPawn>(Hud->GetOwningPawn()) : nullptr;
			return OutPawn != nullptr && OutPawn->Sim != nullptr && OutPawn->Sim->IsRunning() ? Hud : nullptr;
		}

		// The race time the HUD shows, in seconds (-1 when it shows none).
		double HudClock(AYelkHUD& Hud)
		{
			const std::regex Clock("([0-9]+):([0-9]{2}\\.[0-9]{2})");
			for (const FYelkCanvasItem& Item : Frame(Hud, 1280, 720))
			{
				std::smatch Match;
				const std::string Text = Item.Text.ToUtf8();
				if (Item.Kind == EYelkCanvasItemKind::Text && std::regex_match(Text, Match, Clock))
				{
					return 60.0 * std::stod(Match[1].str()) + std::stod(Match[2].str());
				}
			}
			return -1.0;
		}

		void DriveSeconds(float Seconds)
		{
			FYelkStandinInput::PressKey(EKeys::Up);
			Loop.Run(static_cast<int32>(Seconds / SlowFrame), SlowFrame);
			FYelkStandinInput::ReleaseKey(EKeys::Up);
		}

		// Steps recorded from First on that carry the throttle bit.
		static int32 ThrottleSteps(const UYelkSimulation& Sim, int32 First)
		{
			int32 Count = 0;
			for (int32 Index = First; Index < Sim.RecordedInputs.Num(); ++Index)
			{
				Count += (Sim.RecordedInputs[Index] & 1) != 0 ? 1 : 0;
			}
			return Count;
		}
	};
}

TEST_F(HudTaps, EachTapActsOnceAtFiveFramesASecond)
{
	AYelkCarPawn* Pawn = nullptr;
	AYelkHUD* Hud = BootRace(Pawn);
	ASSERT_NE(Hud, nullptr) << "a race with its HUD, pawn and running simulation";
	UYelkSimulation* Sim = Pawn->Sim;
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);

	for (const ETap When : { ETap::BetweenFrames, ETap::DuringAFrame })
	{
		const char* Name = When == ETap::BetweenFrames ? "between frames" : "during a frame";

		// Camera keys: the next mode once, then a mode by its key.
		const int32 Mode = Rig->GetMode();
		TapAndRun(EKeys::C, When);
		EXPECT_EQ(Rig->GetMode(), Mode % 7 + 1) << Name;
		TapAndRun(EKeys::F3, When);
		EXPECT_EQ(Rig->GetMode(), 3) << Name;
		TapAndRun(EKeys::F1, When);
		EXPECT_EQ(Rig->GetMode(), 1) << Name;

		// Reset: the car goes 5 s back; the race clock counts on.
		DriveSeconds(7.0f);
		const int32 Step = Sim->GetFrame();
		const double Clock = HudClock(*Hud);
		EXPECT_NEAR(Clock, Pawn->GetRaceStep() * 0.05, 0.001) << Name;
		TapAndRun(EKeys::R, When);
		EXPECT_EQ(Pawn->LastRewindSteps, 100) << Name;
		const int32 Rewound = Sim->GetFrame();
		EXPECT_LT(Rewound, Step - 80) << Name << ": one rewind of 100 steps, then the frames after it";
		EXPECT_NEAR(HudClock(*Hud), Pawn->GetRaceStep() * 0.05, 0.001) << Name;
		EXPECT_GE(HudClock(*Hud), Clock) << Name << ": the rewound time stays on the clock";

		// Throttle: the steps of the one frame it is held for, and no others.
		Tap(EKeys::Up, When);
		const int32 First = Sim->RecordedInputs.Num();
		Loop.Tick(SlowFrame);
		const int32 StepsHeld = Sim->RecordedInputs.Num() - First;
		Loop.Run(2, SlowFrame);
		EXPECT_GE(StepsHeld, 1) << Name;
		EXPECT_EQ(ThrottleSteps(*Sim, First), StepsHeld) << Name;
	}
}

TEST_F(HudTaps, AThrottleTapInAFrameWithoutAStepReachesTheNextStepOnce)
{
	AYelkCarPawn* Pawn = nullptr;
	ASSERT_NE(BootRace(Pawn), nullptr) << "a race with its HUD, pawn and running simulation";
	UYelkSimulation* Sim = Pawn->Sim;
	Loop.Run(10, FastFrame);

	// A frame of 1/60 s that stays short of the next 0.05 s step.
	int32 Guard = 0;
	while ((Sim->Accumulator + FastFrame) * 20.0f >= 0.95f && ++Guard < 10)
	{
		Loop.Tick(FastFrame);
	}
	const int32 First = Sim->RecordedInputs.Num();
	FYelkStandinInput::TapKey(EKeys::Up);
	Loop.Tick(FastFrame);
	ASSERT_EQ(Sim->RecordedInputs.Num(), First) << "the tapped frame took no step";
	Loop.Run(12, FastFrame);
	ASSERT_GE(Sim->RecordedInputs.Num(), First + 3);
	EXPECT_EQ(Sim->RecordedInputs[First] & 1, 1) << "the next step has the tap";
	EXPECT_EQ(ThrottleSteps(*Sim, First), 1) << "and only that one";
}

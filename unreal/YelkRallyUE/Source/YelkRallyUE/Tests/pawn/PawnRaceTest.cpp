// The whole road of a race: the stand-in boots the race level, the game mode
// spawns the pawn with the menu's selection, a person's key presses (the
// committed lap script of OKRUH) drive it round the ring at 60 engine frames
// a second, a press of the Reset key rewinds it 5 s, and every state hash of
// the race equals the core's own run of the inputs it recorded.
#include "PawnFixture.h"

#include "../Common/YelkLapScript.h"

#include "Components/SceneComponent.h"
#include "ProceduralMeshComponent.h"
#include "rivlox/json.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/state_hash.hpp"
#include "Replay/YelkGhost.h"

#include <map>
#include <vector>

namespace
{
	// The core alone: the race's start, options and recorded input bytes.
	std::vector<uint32_t> CoreRun(const TArray<uint8>& Inputs, const FString& OptionsJson)
	{
		race::RaceRequest Request;
		Request.track = "OKRUH";
		Request.car = "ZUBR";
		race::RaceStart Start;
		std::string Error;
		EXPECT_TRUE(race::build_race_start(YELK_SOURCE_DIR, Request, Start, Error)) << Error;
		rivlox::ModeSettings Defaults;
		rivlox::default_mode_settings(Defaults);
		rivlox::ModeSettings Settings;
		rivlox::read_mode_settings(Settings, rivlox::parse_json(OptionsJson.ToUtf8()), Defaults);
		rivlox::Session Session;
		EXPECT_TRUE(Session.start(Start.image, Start.layer, rivlox::physics_settings_json(Settings, rivlox::default_phys_active(), 1),
			&Error)) << Error;
		Session.oppSubSteps = Settings.subai;
		std::vector<uint32_t> Hashes;
		for (const uint8 Byte : Inputs)
		{
			Session.step_frame(Byte, Settings.substeps_per_frame());
			Hashes.push_back(rivlox::state_hash(*Session.world, 0, rivlox::kFrameHashEnd));
		}
		return Hashes;
	}
}

TEST_F(PawnTest, KeyPressesRaceALapOfOkruhWithARewindAndTheCoresHashes)
{
	const std::vector<uint8_t> Script = YelkLapScript::Read("YKREF_OKRUH_ZUBR.script");
	const int32 LapFrames = int32(Script.size());
	ASSERT_GT(LapFrames, 1000);

	// The menu's selection: OKRUH in the ZUBR, no automation switches.
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	AYelkCarPawn* Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	ASSERT_TRUE(Sim->IsRunning());
	EXPECT_EQ(Sim->GetTrackName(), TEXT("OKRUH"));
	EXPECT_EQ(Sim->GetCarId(), TEXT("ZUBR"));
	EXPECT_EQ(Pawn->GetActorLocation(), Sim->GetPose().Location) << "placed at the first step before the first frame";
	EXPECT_NE(Pawn->FindComponentByClass<UYelkGhost>(), nullptr);
	EXPECT_EQ(Pawn->WheelMeshes.Num(), 4);

	// The person: the script's keys for the step about to be taken, and one
	// press of Reset once the race has reached RewindFrom.
	constexpr int32 RewindFrom = 600;
	std::map<int32, uint32> HashAfter; // frame -> state hash after it
	bool bRewound = false;
	int32 PoseChecks = 0;
	Loop.OnFrameStart = [&](FYelkStandinLoop&) {
		const int32 Frame = Sim->GetFrame();
		HashAfter[Frame] = static_cast<uint32>(Sim->GetTelemetry().StateHash);
		YelkLapScript::HoldKeys(YelkLapScript::At(Script, Frame));
		// Reset is pressed for one engine frame: the frame it goes down in rewinds.
		YelkLapScript::HoldKey(TEXT("R"), Frame == RewindFrom && !bRewound);
		bRewound |= Frame == RewindFrom;
	};

	int32 EngineFrames = 0;
	while (Sim->GetFrame() < LapFrames + 1 && EngineFrames < 20000)
	{
		const int32 Before = Sim->GetFrame();
		Loop.Tick(1.0f / 60.0f);
		++EngineFrames;

		// The shown car follows the simulated pose by the step fraction.
		const FYelkCarPose Previous = Sim->GetPreviousPose();
		const FYelkCarPose Current = Sim->GetPose();
		if (Previous.bValid && EngineFrames % 7 == 0)
		{
			const double Alpha = FMath::Clamp(static_cast<double>(Sim->Accumulator * 20.0f), 0.0, 1.0);
			const FVector Expected = Previous.Location + (Current.Location - Previous.Location) * Alpha;
			EXPECT_LT(FVector::Distance(Pawn->GetActorLocation(), Expected), 1e-6) << "engine frame " << EngineFrames;
			EXPECT_LT(Pawn->GetActorQuat().AngularDistance(FQuat::Slerp(Previous.Rotation, Current.Rotation, Alpha)), 1e-6);
			++PoseChecks;
		}

		if (bRewound && Before == RewindFrom && Sim->GetFrame() < RewindFrom)
		{
			// The press went back 5 s (then drove on by this frame's step, if
			// one was due) to the state the race had been in at that frame.
			const int32 Now = Sim->GetFrame();
			EXPECT_TRUE(Now == RewindFrom - 100 || Now == RewindFrom - 99) << Now;
			EXPECT_EQ(static_cast<uint32>(Sim->GetTelemetry().StateHash), HashAfter[Now]);
			EXPECT_EQ(Pawn->RewoundSteps, 100);
			EXPECT_EQ(Pawn->RewindCount, 1);
			EXPECT_EQ(Pawn->LastRewindSteps, 100);
		}
	}
	ASSERT_TRUE(bRewound);
	EXPECT_EQ(Pawn->RewoundSteps, 100);
	EXPECT_EQ(Pawn->GetRaceStep(), Sim->GetFrame() + 100) << "race steps count the rewound time";
	EXPECT_GT(PoseChecks, 100);

	// A lap: the car came round and stopped past the start line.
	ASSERT_EQ(Sim->RecordedInputs.Num(), Sim->GetFrame());
	EXPECT_GT(Sim->GetTelemetry().Frame, LapFrames);
	EXPECT_LT(Sim->GetTelemetry().SpeedMph, 1.0f);
	EXPECT_LT(FVector::Distance(Sim->GetPose().Location, Pawn->WheelMeshes[0]->GetComponentLocation()), 500.0);

	// Every frame's hash, including those driven again after the rewind,
	// equals the core's own run of the recorded inputs.
	const std::vector<uint32_t> Core = CoreRun(Sim->RecordedInputs, Sim->OptionsJson);
	ASSERT_EQ(static_cast<int32>(Core.size()), Sim->GetFrame());
	int32 Compared = 0;
	for (const auto& [Frame, Hash] : HashAfter)
	{
		if (Frame >= 1 && Frame <= static_cast<int32>(Core.size()))
		{
			EXPECT_EQ(Hash, Core[Frame - 1]) << "frame " << Frame;
			++Compared;
		}
	}
	EXPECT_EQ(Compared, Sim->GetFrame() - 1);
	EXPECT_EQ(static_cast<uint32>(Sim->GetTelemetry().StateHash), Core.back());
}

// A race as the game runs it: started through StartTrack, driven 2000 frames
// through Advance at uneven engine frame times with a scripted input, saved,
// played back on a second bridge, seeked and rewound, and every state hash
// the same as the core's own run of the same inputs.
#include "BridgeTestRoot.h"

#include "rivlox/json.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/state_hash.hpp"
#include "session/session_files.hpp"

using namespace BridgeTest;

namespace
{
	constexpr int32 RaceFrames = 2000;

	// Engine frame times: 60 Hz, 30 Hz, 200 Hz and, now and then, a 0.4 s hitch.
	float FrameTime(int32 EngineFrame)
	{
		const int32 Phase = EngineFrame % 61;
		if (Phase == 60)
		{
			return 0.4f;
		}
		return Phase < 30 ? 0.0167f : (Phase < 45 ? 0.033f : 0.005f);
	}

	// The driver: throttle with steering bursts, braking and gear requests.
	FYelkInput Script(int32 EngineFrame)
	{
		FYelkInput Input;
		const int32 Period = EngineFrame % 400;
		Input.bThrottle = Period < 300;
		Input.bBrake = Period >= 330;
		Input.bLeft = Period >= 90 && Period < 110;
		Input.bRight = (Period >= 150 && Period < 185) || Period == 260;
		Input.bHandbrake = Period >= 360 && Period < 364;
		return Input;
	}

	FYelkInput Unpack(uint8 Byte)
	{
		FYelkInput Input;
		Input.bThrottle = Byte & 1;
		Input.bBrake = Byte & 2;
		Input.bRight = Byte & 4;
		Input.bLeft = Byte & 8;
		Input.bShiftUp = Byte & 16;
		Input.bShiftDown = Byte & 32;
		Input.bHandbrake = Byte & 64;
		return Input;
	}

	uint32 HashOf(UYelkSimulation& Sim)
	{
		return static_cast<uint32>(Sim.GetTelemetry().StateHash);
	}

	// The core alone: the same start, settings and input bytes, stepped frame by frame.
	std::vector<uint32_t> CoreRun(const TArray<uint8>& Inputs)
	{
		race::RaceRequest Request;
		Request.track = "OKRUH";
		Request.car = "ZUBR";
		race::RaceStart Start;
		std::string Error;
		EXPECT_TRUE(race::build_race_start(SourceDir(), Request, Start, Error)) << Error;
		rivlox::ModeSettings Defaults;
		rivlox::default_mode_settings(Defaults);
		rivlox::ModeSettings Settings;
		rivlox::read_mode_settings(Settings, rivlox::parse_json(FString(DrivingOptions()).ToUtf8()), Defaults);
		rivlox::Session Session;
		EXPECT_TRUE(Session.start(Start.image, Start.layer,
			rivlox::physics_settings_json(Settings, rivlox::default_phys_active(), 1), &Error)) << Error;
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

TEST(BridgeRaceFlow, LiveRaceReplayAndSeeksReproduceTheCoresHashes)
{
	FBridgeRoot Root;

	// The live race.
	FSim Live;
	StartOrFail(*Live);
	std::vector<uint32_t> LiveHashes;
	float TopSpeed = 0.0f;
	Live->OnStepped = [&] {
		LiveHashes.push_back(HashOf(*Live));
		TopSpeed = std::max(TopSpeed, Live->GetTelemetry().SpeedMph);
	};
	int32 EngineFrames = 0;
	while (Live->GetFrame() < RaceFrames)
	{
		const int32 Steps = Live->Advance(FrameTime(EngineFrames), Script(EngineFrames), std::min(5, RaceFrames - Live->GetFrame()));
		EXPECT_LE(Live->GetInterpAlpha(), 1.0f);
		EXPECT_LE(Steps, 5);
		++EngineFrames;
	}
	ASSERT_EQ(Live->RecordedInputs.Num(), RaceFrames);
	EXPECT_GT(TopSpeed, 10.0f) << "the car drove";

	const std::vector<uint32_t> Core = CoreRun(Live->RecordedInputs);
	ASSERT_EQ(LiveHashes, Core);

	// Saved, and played by the core's replay run.
	FString Error;
	const FString Base = Root.FPath("flow");
	ASSERT_TRUE(Live->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
	{
		rivlox::Session Fresh;
		ASSERT_TRUE(Fresh.start(SessionOf(*Live).startImage, "", "", nullptr));
		const rivlox::ReplayRun Run =
			rivlox::run_replay(Fresh, ReadBytes(Root.Path("flow.RPL")), ReadBytes(Root.Path("flow.RPX")), 1, -1);
		ASSERT_TRUE(Run.ok) << Run.error;
		EXPECT_EQ(Run.frameHashes, Core);
	}

	// Played back on a second bridge, at the same uneven frame times.
	FSim Player;
	Player->OptionsJson = DrivingOptions();
	ASSERT_TRUE(Player->StartFromReplay(Base + TEXT(".RPL"), Error)) << Error.ToUtf8();
	ASSERT_TRUE(Player->LoadReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
	std::vector<uint32_t> Played;
	Player->OnStepped = [&] { Played.push_back(HashOf(*Player)); };
	for (int32 Frame = 0; Player->GetReplayFrame() < Player->GetReplayLength(); ++Frame)
	{
		Player->Advance(FrameTime(Frame), FYelkInput(), 5);
	}
	EXPECT_EQ(Played, Core);
	EXPECT_EQ(Player->RecordedInputs.Num(), 0);

	// Seeks: back beyond the kept keyframes, forward in slices, to the end.
	Player->OnStepped = nullptr;
	ASSERT_TRUE(Player->SeekReplay(1500, -1));
	EXPECT_EQ(HashOf(*Player), Core[1499]);
	ASSERT_TRUE(Player->SeekReplay(100, -1));
	EXPECT_EQ(HashOf(*Player), Core[99]);
	while (!Player->SeekReplay(RaceFrames, 250))
	{
	}
	EXPECT_EQ(HashOf(*Player), Core[RaceFrames - 1]);

	// Rewinding the live race and driving the same inputs again.
	const TArray<uint8> Inputs = Live->RecordedInputs;
	ASSERT_EQ(Live->Rewind(100), 100);
	EXPECT_EQ(HashOf(*Live), Core[RaceFrames - 101]);
	EXPECT_EQ(Live->RecordedInputs.Num(), RaceFrames - 100);
	LiveHashes.clear();
	for (int32 Frame = Live->GetFrame(); Frame < RaceFrames; ++Frame)
	{
		Live->StepFrame(Unpack(Inputs[Frame]));
	}
	EXPECT_EQ(LiveHashes, std::vector<uint32_t>(Core.end() - 100, Core.end()));
	EXPECT_EQ(Live->RecordedInputs, Inputs);
}

TEST(BridgeRaceFlow, SnapshotRaceOfTheDataSetMatchesTheCore)
{
	FRepoRoot Root;
	FSim Sim;
	FString Error;
	ASSERT_TRUE(Sim->StartFromRepo(TEXT("TEST"), DrivingOptions(), Error)) << Error.ToUtf8();
	std::vector<uint32_t> Hashes;
	Sim->OnStepped = [&] { Hashes.push_back(HashOf(*Sim)); };
	for (int32 Frame = 0; Sim->GetFrame() < 300; ++Frame)
	{
		Sim->Advance(FrameTime(Frame), Script(Frame), std::min(5, 300 - Sim->GetFrame()));
	}

	rivlox::ModeSettings Defaults;
	rivlox::default_mode_settings(Defaults);
	rivlox::ModeSettings Settings;
	rivlox::read_mode_settings(Settings, rivlox::parse_json(FString(DrivingOptions()).ToUtf8()), Defaults);
	rivlox::Session Session;
	const std::string Start = SourceDir() + "/data/start/TEST";
	std::string Why;
	ASSERT_TRUE(rivlox::start_from_files(Session, Start + ".mem", Start + ".layer.json",
		rivlox::physics_settings_json(Settings, rivlox::default_phys_active(), 1), &Why)) << Why;
	Session.oppSubSteps = Settings.subai;
	std::vector<uint32_t> Core;
	for (const uint8 Byte : Sim->RecordedInputs)
	{
		Session.step_frame(Byte, Settings.substeps_per_frame());
		Core.push_back(rivlox::state_hash(*Session.world, 0, rivlox::kFrameHashEnd));
	}
	EXPECT_EQ(Hashes.size(), 300u);
	EXPECT_EQ(Hashes, Core);
}

// Replays: saving a pair without half-written files, reading the header,
// loading only the race's own replays, seeking and rewinding.
#include "BridgeTestRoot.h"
#include "YelkReplayFiles.h"

#include "rivlox/replay_file.hpp"

#include <cstring>

using namespace BridgeTest;

namespace
{
	// Drives Frames live frames with a throttle pattern.
	void Drive(UYelkSimulation& Sim, int32 Frames)
	{
		// Left goes on at frames 0, 7, 14 and so on, so the recorded inputs differ from frame to
		// frame and a replay that slips by a frame has something to show it.
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			FYelkInput Input = Throttle();
			Input.bLeft = Frame % 7 == 0;
			Sim.StepFrame(Input);
		}
	}

	// Saves the race under Base (.RPL / .RPX) and fails the test when it cannot.
	void SaveOrFail(UYelkSimulation& Sim, const FString& Base)
	{
		FString Error;
		// A failed ASSERT leaves only this helper, not the test that called it, so the test goes
		// on and later checks may fail as a consequence. Look at the first failure.
		ASSERT_TRUE(Sim.SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
	}

	// Starts the replay's race and loads the replay into it.
	void PlayOrFail(UYelkSimulation& Sim, const FString& Base)
	{
		FString Error;
		// The order matters: LoadReplay refuses when no race runs or when the running race differs
		// from the one in the header. StartFromReplay takes no options argument, so callers set
		// OptionsJson on the object beforehand.
		ASSERT_TRUE(Sim.StartFromReplay(Base + TEXT(".RPL"), Error)) << Error.ToUtf8();
		ASSERT_TRUE(Sim.LoadReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
	}

	int64 HashAfter(UYelkSimulation& Sim)
	{
		return Sim.GetTelemetry().StateHash;
	}
}

TEST(BridgeReplay, SaveWritesTheRecordedFramesOnly)
{
	FBridgeRoot Root;
	FSim Sim;
	FString Error;
	// No race has been started yet, and the message says just that: the race is not running.
	EXPECT_FALSE(Sim->SaveReplay(Root.FPath("a.RPL"), Root.FPath("a.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "závod neběží");

	StartOrFail(*Sim);
	SaveOrFail(*Sim, Root.FPath("zero"));
	FString Track, Car, OppCar;
	// The variables start with values the header does not hold (true, -1, -1), so the checks below
	// pass only if ReadReplayInfo really wrote them.
	bool bManual = true;
	int32 Opponent = -1, Frames = -1;
	ASSERT_TRUE(UYelkSimulation::ReadReplayInfo(Root.FPath("zero.RPL"), Track, Car, bManual, Opponent, OppCar, Frames));
	EXPECT_EQ(Track.ToUtf8(), "OKRUH");
	EXPECT_EQ(Car.ToUtf8(), "ZUBR");
	EXPECT_FALSE(bManual);
	EXPECT_EQ(Opponent, 0);
	EXPECT_TRUE(OppCar.IsEmpty());
	// A race saved before its first step is a valid replay with zero frames, and its header still
	// names the track and car.
	EXPECT_EQ(Frames, 0);

	Drive(*Sim, 50);
	// Rewind returns how many frames it went back. It also drops their inputs from the recording,
	// so the save below holds 50 - 20 = 30 frames.
	EXPECT_EQ(Sim->Rewind(20), 20);
	SaveOrFail(*Sim, Root.FPath("rewound"));
	ASSERT_TRUE(UYelkSimulation::ReadReplayInfo(Root.FPath("rewound.RPL"), Track, Car, bManual, Opponent, OppCar, Frames));
	EXPECT_EQ(Frames, 30);
	EXPECT_FALSE(UYelkSimulation::ReadReplayInfo(Root.FPath("none.RPL"), Track, Car, bManual, Opponent, OppCar, Frames));

	// The track file of the race must be there.
	Root.Remove("data/tracks/OKRUH.TRK");
	// The race still runs here, so the refusal comes from the missing track file alone.
	EXPECT_FALSE(Sim->SaveReplay(Root.FPath("b.RPL"), Root.FPath("b.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "chybí data/tracks/OKRUH.TRK");
}

TEST(BridgeReplay, AFailedWriteLeavesNoHalfPair)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Drive(*Sim, 10);
	FString Error;

	// The extension's folder cannot be made: neither file appears.
	WriteText(Root.Path("blocker"), "a file where a folder should be");
	EXPECT_FALSE(Sim->SaveReplay(Root.FPath("r.RPL"), Root.FPath("blocker/r.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "zápis selhal");
	// The .RPL has a usable folder of its own, so its absence shows that the pair stands or falls
	// together. The .part name is checked as well, because a leftover there would be a
	// half-written file.
	EXPECT_FALSE(FPaths::FileExists(Root.FPath("r.RPL")));
	EXPECT_FALSE(FPaths::FileExists(Root.FPath("r.RPL.part")));

	// The extension cannot replace what is there: the new .RPL goes again.
	std::filesystem::create_directories(Root.Path("taken.RPX"));
	// A folder stands under the extension's name, and a file cannot take its place. This failure
	// comes later than the one above, when the .RPL may already be in position.
	EXPECT_FALSE(Sim->SaveReplay(Root.FPath("taken.RPL"), Root.FPath("taken.RPX"), Error));
	EXPECT_FALSE(FPaths::FileExists(Root.FPath("taken.RPL")));
	EXPECT_FALSE(FPaths::FileExists(Root.FPath("taken.RPX.part")));

	// A good save replaces an older pair whole.
	SaveOrFail(*Sim, Root.FPath("good"));
	Drive(*Sim, 5);
	SaveOrFail(*Sim, Root.FPath("good"));
	// Each recorded frame takes one byte after the header and track, so 10 + 5 frames give 15
	// bytes past the inputs offset. The first save alone would have given 10.
	EXPECT_EQ(ReadBytes(Root.Path("good.RPL")).size(), rivlox::kRplInputsOffset + 15);
	EXPECT_FALSE(FPaths::FileExists(Root.FPath("good.RPL.part")));
}

TEST(BridgeReplay, NewReplayNamesCarryTheDateAndNeverReplaceAnother)
{
	FBridgeRoot Root;
	const FString Dir = Root.FPath("Replays");
	const FDateTime At(2024, 3, 9, 7, 5, 2);
	EXPECT_EQ(YelkNewReplayBase(Dir, At).ToUtf8(), Root.Path("Replays/YK20240309_070502"));
	WriteText(Root.Path("Replays/YK20240309_070502.RPL"), "x");
	// The second is taken by a .RPL, so the name gets the suffix _2. Next only a .RPX exists under
	// _2, and that alone is enough to move on to _3: either half of a pair blocks its name.
	EXPECT_EQ(YelkNewReplayBase(Dir, At).ToUtf8(), Root.Path("Replays/YK20240309_070502_2"));
	WriteText(Root.Path("Replays/YK20240309_070502_2.RPX"), "x");
	EXPECT_EQ(YelkNewReplayBase(Dir, At).ToUtf8(), Root.Path("Replays/YK20240309_070502_3"));
	// The same time on another day is another name.
	EXPECT_EQ(YelkNewReplayBase(Dir, FDateTime(2024, 3, 10, 7, 5, 2)).ToUtf8(), Root.Path("Replays/YK20240310_070502"));
}

TEST(BridgeReplay, LoadNeedsARunningRaceTheNewModeAndTheSameRace)
{
	FBridgeRoot Root;
	FSim Sim;
	FString Error;
	// Neither file exists, yet the message is about the missing race: that check comes before any
	// reading.
	EXPECT_FALSE(Sim->LoadReplay(Root.FPath("x.RPL"), Root.FPath("x.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "nejdřív StartRace (startovní snímek tratě replaye)");

	StartOrFail(*Sim);
	Drive(*Sim, 20);
	SaveOrFail(*Sim, Root.FPath("okruh"));
	EXPECT_FALSE(Sim->LoadReplay(Root.FPath("x.RPL"), Root.FPath("x.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Root.Path("x.RPL"));
	WriteText(Root.Path("short.RPL"), "too short");
	// The extension passed here is a good one, so only the 9-byte .RPL can be the cause.
	EXPECT_FALSE(Sim->LoadReplay(Root.FPath("short.RPL"), Root.FPath("okruh.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "RPL: kratší než hlavička + trať (1828 B)");

	// Without its extension a replay is classic: refused, the race goes on.
	EXPECT_FALSE(Sim->LoadReplay(Root.FPath("okruh.RPL"), Root.FPath("missing.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "replay bez .RPX nového režimu (bit float)");
	EXPECT_EQ(Sim->GetFrame(), 20);
	EXPECT_EQ(Sim->GetReplayLength(), 0);

	// A replay of another race would not reproduce it.
	FSim Other;
	StartOrFail(*Other, TEXT("VELKA"), TEXT("ZUBR"));
	EXPECT_FALSE(Other->LoadReplay(Root.FPath("okruh.RPL"), Root.FPath("okruh.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(), "replay je z jiného závodu: replay OKRUH / ZUBR bez soupeře, závod VELKA / ZUBR bez soupeře");
	// Track and car now match the replay, which leaves the opponent as the only difference. Both
	// fields must be set before StartOrFail, since the start is what reads them.
	Other->Opponent = 1;
	Other->OppCar = TEXT("SRNA");
	StartOrFail(*Other);
	EXPECT_FALSE(Other->LoadReplay(Root.FPath("okruh.RPL"), Root.FPath("okruh.RPX"), Error));
	EXPECT_EQ(Error.ToUtf8(),
		"replay je z jiného závodu: replay OKRUH / ZUBR bez soupeře, závod OKRUH / ZUBR + soupeř OPP1 v SRNA");
	EXPECT_EQ(Other->GetReplayLength(), 0);

	// Its own race takes it.
	EXPECT_TRUE(Sim->LoadReplay(Root.FPath("okruh.RPL"), Root.FPath("okruh.RPX"), Error)) << Error.ToUtf8();
	// The race stood at frame 20. A successful load takes it back to frame 0 with all 20 recorded
	// frames ahead of it.
	EXPECT_EQ(Sim->GetReplayLength(), 20);
	EXPECT_EQ(Sim->GetFrame(), 0);
}

TEST(BridgeReplay, AReplayDrivesWithItsOwnGearboxWhateverTheRaceItIsLoadedInto)
{
	// The snapshot holds an automatic-gearbox race; the live race is driven
	// with the manual box, shifting up now and then.
	FBridgeRoot Root;
	{
		FSim Core;
		StartOrFail(*Core);
		WriteBytes(Root.Path("data/start/OKRUH.mem"), SessionOf(*Core).startImage);
		// The layer file may be empty but has to exist, because StartFromRepo fails when it cannot
		// read it.
		WriteText(Root.Path("data/start/OKRUH.layer.json"), "");
	}
	FString Error;
	FSim Live;
	ASSERT_TRUE(Live->StartFromRepo(TEXT("OKRUH"), true, DrivingOptions(), Error)) << Error.ToUtf8();
	std::vector<int64> Hashes;
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		FYelkInput Input = Throttle();
		// Two single-frame shifts take the manual box from first to third, which the gear check
		// after the loop confirms.
		Input.bShiftUp = Frame == 20 || Frame == 40;
		Live->StepFrame(Input);
		Hashes.push_back(HashAfter(*Live));
	}
	EXPECT_EQ(Live->GetTelemetry().Gear, 3);
	SaveOrFail(*Live, Root.FPath("manual"));
	FString Track, Car, OppCar;
	bool bManual = false;
	int32 Opponent = 0, Frames = 0;
	ASSERT_TRUE(UYelkSimulation::ReadReplayInfo(Root.FPath("manual.RPL"), Track, Car, bManual, Opponent, OppCar, Frames));
	EXPECT_TRUE(bManual) << "the header names the gearbox driven";

	// Loaded into the snapshot's race with the other gearbox, and into the
	// one with the stored gearbox, it plays exactly as it was driven.
	for (const int32 Start : { 0, 1 })
	{
		// Both starts give an automatic race: the first by explicit choice, the second because the
		// snapshot was saved from one.
		SCOPED_TRACE(Start == 0 ? "automatic chosen" : "stored gearbox");
		FSim Sim;
		ASSERT_TRUE(Start == 0 ? Sim->StartFromRepo(TEXT("OKRUH"), false, DrivingOptions(), Error)
							   : Sim->StartFromRepo(TEXT("OKRUH"), DrivingOptions(), Error))
			<< Error.ToUtf8();
		// If the race were already manual here, the check after loading would not show that the
		// replay brought its own gearbox.
		ASSERT_FALSE(Sim->IsManualGear());
		ASSERT_TRUE(Sim->LoadReplay(Root.FPath("manual.RPL"), Root.FPath("manual.RPX"), Error)) << Error.ToUtf8();
		EXPECT_TRUE(Sim->IsManualGear());
		for (size_t Frame = 0; Frame < Hashes.size(); ++Frame)
		{
			ASSERT_TRUE(Sim->StepReplay());
			// ASSERT stops at the first frame that differs. Once two runs part, the later hashes
			// would only repeat the failure.
			ASSERT_EQ(HashAfter(*Sim), Hashes[Frame]) << "frame " << Frame;
		}
		// All 60 frames have been played, so a further step reports the end.
		EXPECT_FALSE(Sim->StepReplay());
	}
}

TEST(BridgeReplay, ReplayModePlaysTheReplayNotTheInput)
{
	FBridgeRoot Root;
	FSim Live;
	StartOrFail(*Live);
	// Here Hashes[0] is the state after the first frame, so after N frames the matching entry is
	// Hashes[N - 1], for example Hashes[4] after five.
	std::vector<int64> Hashes;
	for (int32 Frame = 0; Frame < 12; ++Frame)
	{
		Live->StepFrame(Throttle());
		Hashes.push_back(HashAfter(*Live));
	}
	SaveOrFail(*Live, Root.FPath("r"));

	FSim Sim;
	Sim->OptionsJson = DrivingOptions();
	PlayOrFail(*Sim, Root.FPath("r"));
	EXPECT_EQ(Sim->SubSteps, 10);
	// The brake is held throughout, while the live race used throttle only. Any input leaking into
	// the playback would change the hash or the input bits.
	FYelkInput Brake;
	Brake.bBrake = true;
	EXPECT_EQ(Sim->Advance(0.25f, Brake, 5), 5);
	EXPECT_EQ(HashAfter(*Sim), Hashes[4]);
	EXPECT_EQ(Sim->RecordedInputs.Num(), 0) << "replay steps record nothing";
	// The bits are those of the replay's throttle frame, not of the brake passed in.
	EXPECT_EQ(Sim->GetLastInputBits(), 1);
	EXPECT_EQ(Sim->Advance(0.25f, Brake, 5), 5);
	// Two frames left: the call ends early when the replay does.
	EXPECT_EQ(Sim->Advance(0.25f, Brake, 5), 2);
	EXPECT_EQ(HashAfter(*Sim), Hashes[11]);
	EXPECT_EQ(Sim->GetReplayFrame(), 12);
	EXPECT_FALSE(Sim->StepReplay());

	// A restart plays the replay again from its start.
	Sim->ResetRace();
	EXPECT_EQ(Sim->GetReplayFrame(), 0);
	EXPECT_EQ(Sim->GetReplayLength(), 12);
	EXPECT_TRUE(Sim->StepReplay());
	EXPECT_EQ(HashAfter(*Sim), Hashes[0]);
	// Rewinding is for live races only.
	EXPECT_EQ(Sim->Rewind(1), 0);
}

TEST(BridgeReplay, SeekMovesWithinTheLoadedReplay)
{
	FBridgeRoot Root;
	FSim Live;
	StartOrFail(*Live);
	// The state before the first step goes in first, so in this test Hashes[N] is the state at
	// frame N and the list has 121 entries.
	std::vector<int64> Hashes{ HashAfter(*Live) };
	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		FYelkInput Input = Throttle();
		Input.bRight = Frame > 60;
		Live->StepFrame(Input);
		Hashes.push_back(HashAfter(*Live));
	}
	SaveOrFail(*Live, Root.FPath("seek"));

	FSim Sim;
	Sim->OptionsJson = DrivingOptions();
	// Few keyframes, so that going back far has to start the race again.
	Sim->SetKeyframePolicy(20, 2);
	PlayOrFail(*Sim, Root.FPath("seek"));

	// The second argument limits the steps of one call. When it runs out, the call returns false
	// but keeps its progress, here frame 10 of the 100 wanted.
	EXPECT_FALSE(Sim->SeekReplay(100, 10));
	EXPECT_EQ(Sim->GetReplayFrame(), 10);
	// The count starts at 1 for the call already made: 10 calls of 10 steps reach frame 100. The
	// limit of 20 keeps a stuck seek from looping forever.
	int32 Calls = 1;
	bool bReached = false;
	while (!bReached && Calls < 20)
	{
		bReached = Sim->SeekReplay(100, 10);
		++Calls;
	}
	EXPECT_TRUE(bReached);
	EXPECT_EQ(Calls, 10) << "ten steps a call";
	EXPECT_EQ(Sim->GetFrame(), 100);
	EXPECT_EQ(HashAfter(*Sim), Hashes[100]);
	// Inputs are indexed from 0, so the one that led to frame 100 is number 99.
	EXPECT_EQ(Sim->GetLastInputBits(), Sim->ReplayInputs[99]);

	// Back within the kept keyframes, then before them; then past the end.
	EXPECT_TRUE(Sim->SeekReplay(85, -1));
	// A limit of -1 means no limit, so each of these seeks finishes in one call.
	EXPECT_EQ(HashAfter(*Sim), Hashes[85]);
	EXPECT_TRUE(Sim->SeekReplay(-5, -1));
	// A negative target is clamped to frame 0. No input has been played at that point, hence the
	// zero input bits.
	EXPECT_EQ(Sim->GetFrame(), 0);
	EXPECT_EQ(Sim->GetLastInputBits(), 0);
	EXPECT_EQ(HashAfter(*Sim), Hashes[0]);
	EXPECT_TRUE(Sim->SeekReplay(30, -1));
	EXPECT_EQ(HashAfter(*Sim), Hashes[30]);
	EXPECT_TRUE(Sim->SeekReplay(500, -1));
	// The target 500 is clamped to the replay's length of 120, and reaching that end counts as
	// success.
	EXPECT_EQ(Sim->GetFrame(), 120);
	EXPECT_EQ(HashAfter(*Sim), Hashes[120]);
	EXPECT_EQ(Sim->GetInterpAlpha(), 0.0f);

	// Nothing to seek without a replay or a race: no success reported.
	EXPECT_FALSE(Live->SeekReplay(5, -1));
	// Live above runs a race but has no replay loaded, while this one has no race at all. Both
	// must report false.
	FSim Stopped;
	EXPECT_FALSE(Stopped->SeekReplay(5, -1));
}

TEST(BridgeReplay, RewindGoesBackToTheOldestKeyframeAtMost)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	EXPECT_EQ(Sim->Rewind(10), 0) << "frame 0: nothing to go back to";
	Drive(*Sim, 50);
	// A leftover fraction of frame time is planted here so that the last check can show a rewind
	// clears it.
	Sim->Accumulator = 0.02f;
	EXPECT_EQ(Sim->Rewind(0), 0);
	EXPECT_EQ(Sim->Rewind(-3), 0);
	// Only 50 frames were driven, so the return value is the distance really covered, not the 100
	// asked for.
	EXPECT_EQ(Sim->Rewind(100), 50);
	EXPECT_EQ(Sim->GetFrame(), 0);
	EXPECT_EQ(Sim->RecordedInputs.Num(), 0);
	EXPECT_EQ(Sim->GetLastInputBits(), 0);
	EXPECT_EQ(Sim->Accumulator, 0.0f);
}

TEST(BridgeReplay, StartFromReplayRefusesForeignNamesAndMissingFiles)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Drive(*Sim, 5);
	SaveOrFail(*Sim, Root.FPath("base"));
	const std::vector<uint8_t> Good = ReadBytes(Root.Path("base.RPL"));

	struct FCase
	{
		// This is a std::string with an explicit length because the bytes may include zeros, which
		// would end a plain C string early.
		std::string Field; // bytes written into the header
		size_t At;
		const char* Message;
	};
	// The first field is 4 characters and 5 zeros, 9 bytes in all; without the zeros the H of
	// OKRUH would stay behind and give ../xH. The second has the right length of 4 but characters
	// not allowed in a file name. The third is well formed but has no car file.
	const FCase Cases[] = {
		{ std::string("../x\0\0\0\0\0", 9), rivlox::kRplTrackName, "chybné jméno tratě: ../x" },
		{ "Z/..", rivlox::kRplCarId, "chybné auto (4 znaky): Z/.." },
		{ "LAMA", rivlox::kRplCarId, "chybí CARLAMA.RES" },
	};
	for (const FCase& Case : Cases)
	{
		// Each case starts from a fresh copy of the good replay, so exactly one header field is
		// wrong at a time.
		std::vector<uint8_t> Bytes = Good;
		std::memcpy(&Bytes[Case.At], Case.Field.data(), Case.Field.size());
		WriteBytes(Root.Path("case.RPL"), Bytes);
		FString Error;
		EXPECT_FALSE(Sim->StartFromReplay(Root.FPath("case.RPL"), Error));
		EXPECT_EQ(Error.ToUtf8(), Case.Message);
	}

	// An opponent whose files are missing.
	std::vector<uint8_t> WithOpponent = Good;
	// SRNA is a car the test root does have, so it is the file of opponent 3 that is missing. One
	// message covers both possible causes.
	WithOpponent[rivlox::kRplOpponent] = 3;
	std::memcpy(&WithOpponent[rivlox::kRplOpponentCar], "SRNA", 4);
	WriteBytes(Root.Path("opp.RPL"), WithOpponent);
	FString Error;
	EXPECT_FALSE(Sim->StartFromReplay(Root.FPath("opp.RPL"), Error));
	EXPECT_EQ(Error.ToUtf8(), "replay se soupeřem: chybí OPP<n>.RES / CARSRNA.RES");

	EXPECT_FALSE(Sim->StartFromReplay(Root.FPath("none.RPL"), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Root.Path("none.RPL"));
	// This has to come last, because without the base memory no later start from a replay could
	// succeed.
	Root.Remove("data/start/DEFAULT.mem");
	EXPECT_FALSE(Sim->StartFromReplay(Root.FPath("base.RPL"), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst data/start/DEFAULT.mem");
	// One check at the end covers all the refusals above, since no call in between starts a race
	// again.
	EXPECT_TRUE(Sim->IsRunning()) << "failures before the start leave the race running";
}

TEST(BridgeReplay, ReplayWithAnOpponentPlaysBack)
{
	FBridgeRoot Root;
	FSim Live;
	Live->Opponent = 1;
	Live->OppCar = TEXT("SRNA");
	StartOrFail(*Live);
	Drive(*Live, 60);
	const int64 End = HashAfter(*Live);
	SaveOrFail(*Live, Root.FPath("opp"));
	FString Track, Car, OppCar;
	bool bManual = false;
	int32 Opponent = 0, Frames = 0;
	ASSERT_TRUE(UYelkSimulation::ReadReplayInfo(Root.FPath("opp.RPL"), Track, Car, bManual, Opponent, OppCar, Frames));
	EXPECT_EQ(Opponent, 1);
	EXPECT_EQ(OppCar.ToUtf8(), "SRNA");

	FSim Sim;
	Sim->OptionsJson = DrivingOptions();
	PlayOrFail(*Sim, Root.FPath("opp"));
	// Nobody set Opponent on this object, so the opponent can only have come from the replay's
	// header.
	EXPECT_TRUE(Sim->HasOpponent());
	EXPECT_TRUE(Sim->SeekReplay(60, -1));
	EXPECT_EQ(HashAfter(*Sim), End);
}

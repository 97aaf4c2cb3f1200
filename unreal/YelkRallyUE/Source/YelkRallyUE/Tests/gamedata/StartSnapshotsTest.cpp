// The start snapshots: the core's classic start of their track and car, read
// by the catalogue and the menu at the offsets they use, and good for racing
// the reference replays from.
#include "GameDataSet.h"

#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"
#include "session/session_files.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace GameData;

namespace
{
	constexpr size_t CarIdAt = 223908;   // DS:0x9234, the race set-up block
	constexpr size_t FlagAt = 223913;    // its byte 5: 1 for the automatic gearbox
	constexpr size_t TrackNameAt = CarIdAt + 13;

	std::vector<std::string> SnapshotStems()
	{
		std::vector<std::string> Stems;
		for (const auto& Entry : std::filesystem::directory_iterator(SourceDir() + "/data/start"))
		{
			const std::string Name = Entry.path().filename().string();
			if (Entry.path().extension() == ".mem" && Name != "DEFAULT.mem")
			{
				Stems.push_back(Name.substr(0, Name.size() - 4));
			}
		}
		std::sort(Stems.begin(), Stems.end());
		return Stems;
	}

	std::string Text(const FBytes& Mem, size_t At, size_t Length)
	{
		std::string S;
		for (size_t I = At; I < At + Length && Mem[I] != 0; ++I) S += char(Mem[I]);
		return S;
	}
}

TEST(StartSnapshots, OneForEachTrackTheClassicStartAcceptsAndForEachOtherCar)
{
	EXPECT_EQ(SnapshotStems(), (std::vector<std::string>{"OKRUH", "OKRUH_SRNA", "OKRUH_YKR1", "SMYCKA", "SMYCKA_SRNA", "SMYCKA_YKR1", "TEST",
								   "TEST_SRNA", "TEST_YKR1", "VELKA", "VELKA_YKR1", "VELKA_ZUBR"}));
}

TEST(StartSnapshots, AreTheClassicStartOfTheTrackAndCarTheyHold)
{
	const FBytes Base = ReadBytes(SourceDir() + "/data/start/DEFAULT.mem");
	for (const std::string& Stem : SnapshotStems())
	{
		SCOPED_TRACE(Stem);
		const FBytes Mem = ReadBytes(SourceDir() + "/data/start/" + Stem + ".mem");
		ASSERT_GT(Mem.size(), FlagAt) << "the menu takes a snapshot only beyond its flag byte";
		const std::string Car = Text(Mem, CarIdAt, 4), Track = Text(Mem, TrackNameAt, 8);
		EXPECT_EQ(Car.size(), 4u);
		EXPECT_EQ(Mem[FlagAt], 1) << "automatic gearbox";
		const size_t Underscore = Stem.find('_');
		const std::string StemTrack = Stem.substr(0, Underscore);
		if (Underscore != std::string::npos)
		{
			EXPECT_EQ(Stem.substr(Underscore + 1), Car) << "<track>_<car>.mem holds that car";
		}
		// TEST's snapshots keep the name of the ring they were first made
		// as: the references recorded on the ring race from them.
		EXPECT_EQ(Track, StemTrack == "TEST" ? std::string("OKRUH") : StemTrack);

		rivlox::TrackSetupInput Input;
		Input.track = ReadBytes(SourceDir() + "/data/tracks/" + StemTrack + ".TRK");
		Input.track_name = Track;
		Input.car_id = Car;
		Input.car_res = ReadBytes(SourceDir() + "/data/cars/CAR" + Car + ".RES");
		rivlox::Image Expected;
		std::string Message;
		ASSERT_EQ(rivlox::track_setup(Base, Input, Expected, &Message), 0) << Message;
		EXPECT_TRUE(Mem == Expected) << "the snapshot is the core's start image";

		const TSharedPtr<FJsonObject> Layer = ParseJsonFile(SourceDir() + "/data/start/" + Stem + ".layer.json");
		ASSERT_TRUE(Layer) << "its layer is a JSON object";
		EXPECT_EQ(Layer->Values.Num(), 0) << "an empty scene";
	}
}

// The reference runner starts its base session from TEST; a snapshot start
// must race a recorded core start of the same track, car and gearbox bit for
// bit (the snapshots hold the automatic gearbox, as the lap of OKRUH in the
// ZUBR was driven).
TEST(StartSnapshots, ReferenceReplaysRaceFromThemHashForHash)
{
	const struct
	{
		const char* Snapshot;
		const char* Reference;
	} Cases[] = {{"TEST", "YKREF_OKRUH_ZUBR"}, {"OKRUH", "YKREF_OKRUH_ZUBR"}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(std::string(C.Snapshot) + " / " + C.Reference);
		const std::string Start = SourceDir() + "/data/start/" + C.Snapshot, Ref = SourceDir() + "/data/replays/" + C.Reference;
		rivlox::Session Session;
		std::string Error;
		ASSERT_TRUE(rivlox::start_from_files(Session, Start + ".mem", Start + ".layer.json", "", &Error)) << Error;
		const TSharedPtr<FJsonObject> Reference = ParseJsonFile(Ref + ".ref.json");
		ASSERT_TRUE(Reference);
		const rivlox::ReplayRun Run = rivlox::run_replay(Session, ReadBytes(Ref + ".RPL"), ReadBytes(Ref + ".RPX"),
			int(Reference->GetNumberField(TEXT("trig"))), -1);
		ASSERT_TRUE(Run.ok) << Run.error;
		const std::vector<double> Hashes = Numbers(*Reference, TEXT("hash"));
		ASSERT_EQ(Run.frameHashes.size(), Hashes.size());
		for (size_t F = 0; F < Hashes.size(); ++F)
		{
			ASSERT_EQ(Run.frameHashes[F], uint32_t(int64_t(Hashes[F]))) << "frame " << F;
		}
		EXPECT_EQ(Run.endHash, uint32_t(int64_t(Reference->GetNumberField(TEXT("endHash")))));
	}
}

// The race start's readers and rules: the race switches, the start
// snapshots, the manifest and the automation questions, on small data roots
// made per case.
#include "Common/YelkFlowState.h"
#include "Flow/YelkRaceStart.h"
#include "Flow/YelkStartProblem.h"
#include "../Common/YelkProcessReset.h"
#include "GameData/YelkCatalog.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Settings/YelkSettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
	// Gives each test its own temporary folder with a repo half for the data root and a project
	// half for generated files. Tests write just the files they need, so whatever they leave out
	// is truly absent.
	class RaceStartTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Runs before the paths are set, so that state kept from an earlier test does not
			// reach this one.
			YelkResetProcessForTests();
			char Pattern[] = "/tmp/yelk_racestart_XXXXXX";
			const char* Made = mkdtemp(Pattern);
			ASSERT_NE(Made, nullptr);
			Root = Made;
			// A data root is recognised by the core's session header.
			Write("repo/cpp/include/rivlox/session.hpp", "");
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *FString((Root + "/repo").c_str()));
			FPaths::SetProjectDir(FString((Root + "/project").c_str()));
			// The catalogue is shared by the process and may have been filled from an earlier
			// folder; dropping it makes the next use start from this one.
			FYelkCatalog::Destroy();
		}

		void TearDown() override
		{
			// The shared state and both paths are put back before the folder is deleted, so
			// nothing is left pointing into it.
			FCommandLine::Set(TEXT(""));
			YelkResetProcessForTests();
			FYelkCatalog::Destroy();
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
			FPaths::SetProjectDir(FString());
			std::filesystem::remove_all(Root);
		}

		void Write(const std::string& Relative, const std::string& Bytes)
		{
			const std::filesystem::path Path = std::filesystem::path(Root) / Relative;
			std::filesystem::create_directories(Path.parent_path());
			// Binary mode writes the bytes as given, which the snapshot sizes and the zero bytes
			// depend on.
			std::ofstream(Path, std::ios::binary) << Bytes;
		}

		// A start snapshot of Size bytes with the car id bytes (up to 4) and the flag.
		void WriteSnapshot(const std::string& Name, size_t Size, const std::string& CarBytes, char Flag = 0)
		{
			// Starts as all zeros, so a car id shorter than four letters is ended by the zero that
			// follows it.
			std::string Bytes(Size, '\0');
			// The id lies from offset 223908 and the flag at 223913. Both writes are bounded by
			// Size, so a short file keeps its exact length and simply lacks the bytes: at 223913
			// bytes the id is whole and the flag is missing.
			for (size_t Index = 0; Index < CarBytes.size() && 223908 + Index < Size; ++Index)
			{
				Bytes[223908 + Index] = CarBytes[Index];
			}
			if (Size > 223913)
			{
				Bytes[223913] = Flag;
			}
			Write("repo/data/start/" + Name + ".mem", Bytes);
		}

		void WriteManifest(const std::string& Text) { Write("project/Generated/YelkData/manifest.json", Text); }

		std::string Root;
	};
}

TEST_F(RaceStartTest, TheRaceSwitchesAreReadIntoTheSettingsOnce)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		const TCHAR* Track;
		const TCHAR* Car;
		bool bManual;
		int32 Opponent;
		const TCHAR* OppCar;
	};
	// Read before the first case puts switches on the command line, as the value to expect
	// wherever a case names no opponent car.
	const FString DefaultOppCar = FYelkSettings::Get().OppCar;
	// The number of opponents is held to 0 to 6: 9 becomes 6 and -2 becomes 0, and a word also
	// gives 0. Ids are raised to upper case, and the five letters of ZUBRA are refused, which
	// leaves the default.
	const FCase Cases[] = {
		{ TEXT("YelkTrack=okruh YelkCar=zubr YelkGear=MANUAL"), TEXT("OKRUH"), TEXT("ZUBR"), true, 0, nullptr },
		{ TEXT("YelkOpp=9"), TEXT("TEST"), nullptr, false, 6, nullptr },
		{ TEXT("YelkOpp=-2"), TEXT("TEST"), nullptr, false, 0, nullptr },
		{ TEXT("YelkOpp=three"), TEXT("TEST"), nullptr, false, 0, nullptr },
		{ TEXT("YelkOpp=3 YelkOppCar=srna"), TEXT("TEST"), nullptr, false, 3, TEXT("SRNA") },
		{ TEXT("YelkOppCar=ZUBRA"), TEXT("TEST"), nullptr, false, 0, nullptr },
		{ TEXT("YelkGear=auto"), TEXT("TEST"), nullptr, false, 0, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		// The switches are taken in once per process, so without this reset the second case would
		// still show the first one's values.
		YelkResetProcessForTests();
		FCommandLine::Set(Case.CommandLine);
		// Asked for after the reset and before the switches are read, so it is the car that stands
		// when none is named.
		const FString DefaultCar = FYelkSettings::Get().CarId;
		ParseRaceOptions();
		const FYelkSettings& Settings = FYelkSettings::Get();
		EXPECT_EQ(Settings.TrackName, FString(Case.Track));
		EXPECT_EQ(Settings.CarId, Case.Car ? FString(Case.Car) : DefaultCar);
		EXPECT_EQ(Settings.bManualGear, Case.bManual);
		EXPECT_EQ(Settings.Opponent, Case.Opponent);
		EXPECT_EQ(Settings.OppCar, Case.OppCar ? FString(Case.OppCar) : DefaultOppCar);
	}

	// Later level starts keep what the menu chose since.
	FCommandLine::Set(TEXT("YelkTrack=VELKA"));
	// No reset comes before this, so the switches count as already read. Reading them again would
	// put VELKA over the menu's OKRUH.
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	ParseRaceOptions();
	EXPECT_EQ(FYelkSettings::Get().TrackName, TEXT("OKRUH"));
}

TEST_F(RaceStartTest, AStartSnapshotMustHoldAllSixCarBytes)
{
	// The flag is the last byte needed, at offset 223913, so 223914 bytes is the smallest size
	// that passes; SHORT misses it by one.
	WriteSnapshot("SHORT", 223913, "ZUBR");
	WriteSnapshot("EXACT", 223914, "ZUBR", 1);
	WriteSnapshot("TWO", 300000, "AB");
	WriteSnapshot("FULL", 300000, "SRNA");
	Write("repo/data/start/EMPTY.mem", "");

	// The marker text shows that the four refusals below leave the output as it was.
	FString Car = TEXT("unchanged");
	bool bFlag = false;
	EXPECT_FALSE(ReadStartSnapshotCar(TEXT("SHORT"), Car)) << "223913 bytes miss the flag byte";
	EXPECT_FALSE(ReadStartSnapshotCar(TEXT("EMPTY"), Car));
	EXPECT_FALSE(ReadStartSnapshotCar(TEXT("MISSING"), Car));
	// This path would lead to FULL.mem, a valid snapshot, so the refusal comes from the name and
	// not from a missing file.
	EXPECT_FALSE(ReadStartSnapshotCar(TEXT("../start/FULL"), Car)) << "a name is never a path";
	EXPECT_EQ(Car, TEXT("unchanged"));
	ASSERT_TRUE(ReadStartSnapshotCar(TEXT("EXACT"), Car, &bFlag));
	EXPECT_EQ(Car, TEXT("ZUBR"));
	EXPECT_TRUE(bFlag);
	ASSERT_TRUE(ReadStartSnapshotCar(TEXT("TWO"), Car, &bFlag));
	EXPECT_EQ(Car, TEXT("AB")) << "the id ends at the first zero byte";
	// The flag was true from EXACT; finding it false here shows that a successful read writes it
	// in both directions.
	EXPECT_FALSE(bFlag);
}

TEST_F(RaceStartTest, CanStartRaceFallsBackToTheStartSnapshots)
{
	// No catalogue allows anything here: only the snapshots decide.
	WriteSnapshot("RING_SRNA", 300000, "SRNA");
	WriteSnapshot("RING", 300000, "ZUBR");
	WriteSnapshot("BAD", 1000, "ZUBR");

	FString Start = TEXT("none");
	// RING_SRNA and RING both exist. The pair's own snapshot is looked for first, and the track's
	// serves only when the car stored in it is the one asked for, as with zubr in the next call.
	EXPECT_TRUE(CanStartRace(TEXT("RING"), TEXT("SRNA"), &Start));
	EXPECT_EQ(Start, TEXT("RING_SRNA")) << "the pair's own snapshot";
	EXPECT_TRUE(CanStartRace(TEXT("RING"), TEXT("zubr"), &Start));
	EXPECT_EQ(Start, TEXT("RING")) << "the track's snapshot holds the car (any case)";
	// Put back to the marker, because the call before left RING in it and the refusals must be
	// seen to write nothing.
	Start = TEXT("none");
	EXPECT_FALSE(CanStartRace(TEXT("RING"), TEXT("OREL"), &Start));
	EXPECT_FALSE(CanStartRace(TEXT("BAD"), TEXT("ZUBR"), &Start)) << "a snapshot of the wrong size starts nothing";
	EXPECT_EQ(Start, TEXT("none")) << "a refusal leaves the start name alone";
	EXPECT_TRUE(CanStartRace(TEXT("RING"), TEXT("ZUBR"))) << "the start name may be absent";
}

TEST_F(RaceStartTest, TheManifestGivesItsTracksOrTestAlone)
{
	struct FCase
	{
		const char* Manifest; // nullptr: no file
		std::vector<std::string> Tracks;
	};
	// A missing file, broken JSON, a wrong shape and an empty list all end in TEST, so the list is
	// never empty. Inside a good list the number 7 is taken as the text "7".
	const FCase Cases[] = {
		{ nullptr, { "TEST" } },
		{ "{\"tracks\": []}", { "TEST" } },
		{ "{\"other\": [\"A\"]}", { "TEST" } },
		{ "{\"tracks\": [\"OKRUH\", ", { "TEST" } },
		{ "[\"OKRUH\"]", { "TEST" } },
		{ "{\"tracks\": \"OKRUH\"}", { "TEST" } },
		{ "{\"tracks\": [\"OKRUH\", \"VELKA\", 7]}", { "OKRUH", "VELKA", "7" } },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Manifest ? Case.Manifest : "(none)");
		// Removes the manifest of the case before, which the case without a file needs. There is
		// no other reset, so the test relies on the manifest being read at each call.
		std::filesystem::remove_all(std::filesystem::path(Root) / "project");
		if (Case.Manifest != nullptr)
		{
			WriteManifest(Case.Manifest);
		}
		std::vector<std::string> Tracks;
		for (const FString& Track : GetManifestTracks())
		{
			Tracks.push_back(Track.ToUtf8());
		}
		EXPECT_EQ(Tracks, Case.Tracks);
	}
}

TEST_F(RaceStartTest, AnUnknownCarIsShownByItsId)
{
	// No catalogue entry exists for this id in the fresh folder, so the id itself serves as the
	// name.
	EXPECT_EQ(GetCarDisplayName(TEXT("QQQQ")), TEXT("QQQQ"));
}

TEST_F(RaceStartTest, WhoseScreenARunIs)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		bool bExternal;
		bool bFlowScreen;
	};
	// A YelkScreen value settles the question first. CarSel, language, controls and tracksel
	// belong to other automation, and any other name makes it a flow run even beside shots, quit
	// or replay switches. Those switches decide only when no screen is named.
	const FCase Cases[] = {
		{ TEXT(""), false, false },
		{ TEXT("-YelkReplay"), true, false },
		{ TEXT("YelkShots=1,2"), true, false },
		{ TEXT("YelkQuit=5"), true, false },
		{ TEXT("YelkScreen=CarSel"), true, false },
		{ TEXT("YelkScreen=language YelkQuit=5"), true, false },
		{ TEXT("YelkScreen=controls"), true, false },
		{ TEXT("YelkScreen=tracksel"), true, false },
		{ TEXT("YelkScreen=Pause YelkQuit=5"), false, true },
		{ TEXT("YelkScreen=options:2 YelkShots=1.4,3 -YelkReplay"), false, true },
		{ TEXT("YelkScreen=anything"), false, true },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		FCommandLine::Set(Case.CommandLine);
		EXPECT_EQ(IsExternalAutomationRun(), Case.bExternal);
		EXPECT_EQ(IsFlowScreenRun(), Case.bFlowScreen);
		// The flag is set by hand in both directions: down, the menu shows unless the run is
		// external; up, it is a race whatever the command line says.
		GYelkRaceMode = false;
		EXPECT_EQ(IsMenuMode(), !Case.bExternal);
		GYelkRaceMode = true;
		EXPECT_FALSE(IsMenuMode());
	}
}

// A pair the data set cannot start is told by the first file its start
// lacks, in the order the start reads them; with every file there, only the
// pair's start snapshot is missing.
TEST_F(RaceStartTest, ARefusedPairNamesTheFileItsStartLacks)
{
	const std::string Generated = Root + "/project/Generated/YelkData/";
	// Generated files are reported by their full path, files of the data root by their path below
	// it, so the expected texts come in two forms.
	const struct
	{
		const char* Removed;
		FString Missing;
	} Cases[] = {
		{ "project/Generated/YelkData/track_TEST.json", FString((Generated + "track_TEST.json").c_str()) },
		{ "repo/data/start/DEFAULT.mem", TEXT("data/start/DEFAULT.mem") },
		{ "repo/data/tracks/TEST.TRK", TEXT("data/tracks/TEST.TRK") },
		{ "repo/data/cars/CARYKR1.RES", TEXT("data/cars/CARYKR1.RES") },
		{ "project/Generated/YelkData/car_YKR1.json", FString((Generated + "car_YKR1.json").c_str()) },
		{ nullptr, FString() },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Removed != nullptr ? Case.Removed : "nothing");
		WriteManifest("{\"tracks\": [\"TEST\"]}");
		// All five files are written again in each round, which puts back the one removed before.
		// Their content is a mere "x": the search asks whether a file is there, not what it holds.
		for (const char* File : { "project/Generated/YelkData/track_TEST.json", "project/Generated/YelkData/car_YKR1.json",
				 "repo/data/start/DEFAULT.mem", "repo/data/tracks/TEST.TRK", "repo/data/cars/CARYKR1.RES" })
		{
			Write(File, "x");
		}
		if (Case.Removed != nullptr)
		{
			std::filesystem::remove(std::filesystem::path(Root) / Case.Removed);
		}
		EXPECT_EQ(FindMissingStartFile(TEXT("TEST"), TEXT("YKR1")), Case.Missing);
		const FString Text = DescribeRaceStartProblem(TEXT("TEST"), TEXT("YKR1"));
		if (Case.Missing.IsEmpty())
		{
			// With all five files present nothing is reported missing, and the message turns to
			// the pair's snapshot, which this test never writes.
			EXPECT_NE(Text.Find(TEXT("data/start/TEST_YKR1.mem")), INDEX_NONE) << Text.ToUtf8();
		}
		else
		{
			EXPECT_NE(Text.Find(Case.Missing), INDEX_NONE) << Text.ToUtf8();
		}
	}
	// A name that is no plain data name is told as given; no path is made of it.
	EXPECT_EQ(FindMissingStartFile(TEXT("../TEST"), TEXT("YKR1")), TEXT("../TEST"));
	EXPECT_EQ(FindMissingStartFile(TEXT("TEST"), TEXT("a/b")), TEXT("a/b"));
}

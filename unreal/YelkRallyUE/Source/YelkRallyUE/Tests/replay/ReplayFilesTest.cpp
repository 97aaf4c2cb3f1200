// Replay files as the game uses them: the companion .RPX in any letter case,
// the reference description (start kind, end hash), saving the live race or
// a copy of the loaded replay, LASTRACE, the hand-over of a chosen replay
// across the level start, YelkReplayFile= and the end-hash check.
#include "ReplayFixture.h"

#include "HAL/FileManager.h"
#include "Loc/YelkLoc.h"
#include "Replay/YelkReplayToast.h"

#include <filesystem>
#include <fstream>

namespace
{
	// It ends with a slash, so a stem and its extension can be appended directly.
	const std::string Supplied = std::string(YELK_SOURCE_DIR) + "/data/replays/";

	// Makes missing parent folders first, since an ofstream does not create them. Binary mode
	// keeps the bytes as given, and the temporary stream is closed when the statement ends, so the
	// code under test finds the whole file.
	void WriteText(const std::string& Path, const std::string& Text)
	{
		std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
		std::ofstream(Path, std::ios::binary) << Text;
	}

	void CopyFile(const std::string& From, const std::string& To)
	{
		std::filesystem::create_directories(std::filesystem::path(To).parent_path());
		std::filesystem::copy_file(From, To, std::filesystem::copy_options::overwrite_existing);
	}

	// Gives the bare names, sorted because a directory iterator promises no order. A missing
	// folder gives an empty list, so a test can check that nothing was saved even if the folder
	// was never made.
	std::vector<std::string> FilesIn(const std::string& Folder)
	{
		std::vector<std::string> Names;
		if (std::filesystem::exists(Folder))
		{
			for (const auto& Entry : std::filesystem::directory_iterator(Folder))
			{
				Names.push_back(Entry.path().filename().string());
			}
		}
		std::sort(Names.begin(), Names.end());
		return Names;
	}
}

class ReplayFilesTest : public ReplayTest
{
protected:
	std::string Dir(const char* Name) const { return Root + "/" + Name + "/"; }
	std::string SavedReplays() const { return Root + "/Saved/Replays/"; }
};

TEST_F(ReplayFilesTest, CompanionRpxInAnyLetterCase)
{
	const std::string D = Dir("rpx");
	WriteText(D + "A.RPL", "x");
	EXPECT_EQ(GetRpxPath(FString(D + "A.RPL")), FString(D + "A.RPX")) << "none exists: .RPX";
	// The files pile up and none is removed, so each expectation also fixes a precedence: A.rpx
	// wins over A.Rpx, and A.RPX wins over both. This needs a file system that tells letter case
	// apart; otherwise the three writes would hit one file.
	WriteText(D + "A.Rpx", "x");
	EXPECT_EQ(GetRpxPath(FString(D + "A.RPL")), FString(D + "A.Rpx"));
	WriteText(D + "A.rpx", "x");
	EXPECT_EQ(GetRpxPath(FString(D + "A.RPL")), FString(D + "A.rpx"));
	WriteText(D + "A.RPX", "x");
	EXPECT_EQ(GetRpxPath(FString(D + "A.rpl")), FString(D + "A.RPX"));
}

TEST_F(ReplayFilesTest, ReferenceDescriptionAndStartKind)
{
	const std::string D = Dir("ref");
	struct FCase
	{
		const char* Json; // nullptr: no description
		const char* Track;
		bool bRead;
		const char* Start;
		uint32 Hash;
		// Expected from UseCoreStart, which is checked for every case, also where no description
		// could be read.
		bool bCoreStart;
	};
	// The last element of the hash array is the expected one: [7,8] gives 8, and [1,4294967301]
	// gives 5 because 4294967301 is 2^32 + 5. An empty array, a missing one and the oversized
	// 1e300 give 0. A description without a start still counts as read and leaves the start empty.
	const FCase Cases[] = {
		{ nullptr, "OKRUH", false, "", 0, true },
		{ "[1,2]", "OKRUH", false, "", 0, true },
		{ "{\"start\":\"CORE\",\"hash\":[7,8]}", "OKRUH", true, "CORE", 8, true },
		// Only the low 32 bits of the stored number count.
		{ "{\"start\":\"snap\",\"hash\":[1,4294967301]}", "OKRUH", true, "snap", 5, false },
		{ "{\"start\":\"snap\",\"hash\":[]}", "VELKA", true, "snap", 0, false },
		// Without the track's start snapshot the replay starts itself.
		{ "{\"start\":\"snap\"}", "SKOK", true, "snap", 0, true },
		{ "{\"hash\":[1e300]}", "OKRUH", true, "", 0, false },
	};
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		// A stem of its own for each case (R0, R1 and so on) keeps a case without a description
		// from finding the one an earlier case wrote.
		const std::string Stem = D + "R" + std::to_string(Index++);
		if (Case.Json != nullptr)
		{
			WriteText(Stem + ".ref.json", Case.Json);
		}
		// Both outputs start with values no case expects, so a successful read has to overwrite
		// them: the empty hash array must give 0 and not 99, and the missing start must give an
		// empty string.
		FString Start = TEXT("left over");
		uint32 Hash = 99;
		// The .RPL itself is never written; both functions have to manage with its path and the
		// description beside it.
		const FString Rpl(Stem + ".RPL");
		EXPECT_EQ(ReadReferenceInfo(Rpl, Start, Hash), Case.bRead) << (Case.Json ? Case.Json : "none");
		if (Case.bRead)
		{
			EXPECT_EQ(Start, FString(Case.Start)) << Case.Json;
			EXPECT_EQ(Hash, Case.Hash) << Case.Json;
		}
		EXPECT_EQ(UseCoreStart(Rpl, FString(Case.Track)), Case.bCoreStart) << (Case.Json ? Case.Json : "none") << " " << Case.Track;
	}
}

TEST_F(ReplayFilesTest, SavingNeedsARunningRace)
{
	EXPECT_FALSE(SaveCurrentReplay(nullptr));
	EXPECT_EQ(GetReplayToast(), FYelkLoc::Text(TEXT("replay.none")));
	EXPECT_FALSE(LoadLastRaceReplay(nullptr));
	EXPECT_TRUE(FilesIn(SavedReplays()).empty());
}

TEST_F(ReplayFilesTest, SavesOfTheLiveRaceNeverReplaceEachOther)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(30, Dt);
	ASSERT_TRUE(SaveCurrentReplay(Pawn));
	// Formatting with an empty name leaves the fixed text in front of it, so the message can be
	// checked without knowing the generated file name. This holds only while the placeholder
	// stands at the end of the text.
	EXPECT_TRUE(GetReplayToast().StartsWith(FYelkLoc::Format(TEXT("replay.saved"), { TEXT("") })));
	ASSERT_TRUE(SaveCurrentReplay(Pawn));
	const std::vector<std::string> Files = FilesIn(SavedReplays());
	ASSERT_EQ(Files.size(), 4u) << "two saves of the same second keep both pairs";
	// Sorting puts each .RPL directly before the .RPX of the same stem, so entries 0 and 1 are one
	// pair, 2 and 3 the other. The last check compares the two stems without their extensions.
	EXPECT_EQ(Files[0].substr(0, 2), "YK");
	EXPECT_EQ(Files[0].substr(Files[0].size() - 4), ".RPL");
	EXPECT_EQ(Files[1].substr(Files[1].size() - 4), ".RPX");
	EXPECT_NE(Files[0].substr(0, Files[0].size() - 4), Files[2].substr(0, Files[2].size() - 4));
}

TEST_F(ReplayFilesTest, TheSaveKeySavesTheRaceWithTheToast)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(30, Dt);
	// The key is down for one tick and up in the next, so the race must be saved once: one .RPL
	// and one .RPX.
	FYelkStandinInput::PressKey(EKeys::F8);
	Loop.Tick(Dt);
	FYelkStandinInput::ReleaseKey(EKeys::F8);
	Loop.Tick(Dt);
	EXPECT_EQ(FilesIn(SavedReplays()).size(), 2u);
	EXPECT_TRUE(GetReplayToast().StartsWith(FYelkLoc::Format(TEXT("replay.saved"), { TEXT("") })));
}

TEST_F(ReplayFilesTest, AReplayWithoutItsRpxIsNotLoaded)
{
	// The race settings live in the .RPX: without it the inputs cannot be
	// played back bit for bit, and the race goes on as an ordinary race.
	const std::string D = Dir("norpx");
	CopyFile(Supplied + "YKREF_OKRUH_ZUBR.RPL", D + "LAP.RPL");
	const std::string Line = "YelkReplayFile=" + D + "LAP.RPL YelkQuit=999";
	Pawn = Boot(FString(Line).GetCharArray().GetData());
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(5, Dt);
	// A length of 0 means no replay was loaded, while the simulation still has to be running.
	EXPECT_EQ(Pawn->Sim->GetReplayLength(), 0);
	EXPECT_TRUE(Pawn->Sim->IsRunning());
	const std::string Log = AutoLog();
	const size_t Error = Log.find("replay: CHYBA ");
	ASSERT_NE(Error, std::string::npos) << Log;
	// The first and the last match at the same position mean that the text occurs exactly once.
	EXPECT_EQ(Error, Log.rfind("replay: CHYBA ")) << "one line";
	EXPECT_TRUE(GetReplayToast().StartsWith(FYelkLoc::Format(TEXT("replay.load_fail"), { TEXT("") })));
	EXPECT_EQ(FilesIn(D), std::vector<std::string>{ "LAP.RPL" }) << "nothing written beside it";
}

TEST_F(ReplayFilesTest, ViewReplayTwiceRestartsTheLastRace)
{
	Pawn = Boot(TEXT("YelkQuit=999"));
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(40, Dt);
	ASSERT_TRUE(LoadLastRaceReplay(Pawn));
	const std::string Last = SavedReplays() + "LASTRACE.RPL";
	ASSERT_TRUE(std::filesystem::exists(Last));
	// Taken between the two calls: the first one writes LASTRACE.RPL, the second must leave it
	// untouched.
	const auto Written = std::filesystem::last_write_time(Last);
	EXPECT_NE(AutoLog().find("replay: přehrání jízdy " + Last), std::string::npos) << AutoLog();
	// Set by hand because this level was started with Boot and not BootReplay, which would have
	// filled it in.
	Control = Pawn->FindComponentByClass<UYelkReplayControl>();
	Loop.Run(20, Dt);
	ASSERT_TRUE(Control->bReplayMode);
	ASSERT_GT(Frame(), 5);
	// Paused and past frame 5, so the second call has something to undo: it must ask for frame 0
	// and let the replay run again.
	Control->bPaused = true;
	ASSERT_TRUE(LoadLastRaceReplay(Pawn));
	EXPECT_EQ(Control->SeekTarget, 0);
	EXPECT_FALSE(Control->bPaused);
	EXPECT_EQ(std::filesystem::last_write_time(Last), Written) << "not saved again";
}

TEST_F(ReplayFilesTest, AChosenReplayCrossesTheLevelStart)
{
	SetPendingReplayFile(FString(Supplied + "YKREF_VELKA_SRNA.RPL"));
	// The settings name another track than the replay, so VELKA in the checks below can only have
	// come from the chosen file.
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	ASSERT_NE(BootReplay(TEXT("")), nullptr);
	EXPECT_EQ(Pawn->Race.TrackName, FString(TEXT("VELKA")));
	EXPECT_EQ(Pawn->Race.StartCar, FString(TEXT("SRNA")));
	EXPECT_TRUE(Pawn->Race.bManualGear);
	EXPECT_EQ(Pawn->Sim->GetTrackName(), FString(TEXT("VELKA")));
	EXPECT_TRUE(FYelkSettings::Get().ChosenReplayFile.IsEmpty()) << "the race start took the chosen replay";
	EXPECT_EQ(GYelkLoadedReplayPath, FString(Supplied + "YKREF_VELKA_SRNA.RPL"));
}

TEST_F(ReplayFilesTest, AChoiceWithADamagedHeaderStartsAnOrdinaryRace)
{
	const std::string D = Dir("bad");
	WriteText(D + "BROKEN.RPL", "not a replay");
	SetPendingReplayFile(FString(D + "BROKEN.RPL"));
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(5, Dt);
	EXPECT_TRUE(Pawn->Sim->IsRunning());
	EXPECT_EQ(Pawn->Sim->GetReplayLength(), 0);
	EXPECT_EQ(Pawn->Race.TrackName, FString(TEXT("OKRUH")));
	EXPECT_EQ(GetReplayToast(), FYelkLoc::Format(TEXT("replay.load_fail"), { FString(D + "BROKEN.RPL") }));
	// The choice is used up even when its file cannot be loaded.
	EXPECT_TRUE(FYelkSettings::Get().ChosenReplayFile.IsEmpty());
}

TEST_F(ReplayFilesTest, ABareStemPrefersTheSavedFolder)
{
	// The same stem now exists in both folders, so only the loaded path tells which one was taken.
	// The .RPX has to come along, as a replay without it is not loaded.
	CopyFile(Supplied + "YKREF_OKRUH_ZUBR.RPL", SavedReplays() + "YKREF_OKRUH_ZUBR.RPL");
	CopyFile(Supplied + "YKREF_OKRUH_ZUBR.RPX", SavedReplays() + "YKREF_OKRUH_ZUBR.RPX");
	ASSERT_NE(BootReplay(TEXT("YelkReplayFile=YKREF_OKRUH_ZUBR")), nullptr);
	EXPECT_EQ(GYelkLoadedReplayPath, FString(SavedReplays() + "YKREF_OKRUH_ZUBR.RPL"));
}

TEST_F(ReplayFilesTest, AMissingOrDamagedFileIsLoggedOnceAndTheRaceGoesOn)
{
	const std::string D = Dir("damaged");
	WriteText(D + "CUT.RPL", "RPL but far too short");
	// A real .RPX lies beside the short file, so the failure must come from the .RPL and not from
	// a missing companion.
	CopyFile(Supplied + "YKREF_OKRUH_ZUBR.RPX", D + "CUT.RPX");
	// A device is no replay either (and is never read to its end). Each run
	// still ends with the failed-start status when it quits, so a script
	// tells it from a replay that played.
	for (const std::string& Value : { std::string("NO_SUCH_REPLAY"), D + "CUT.RPL", std::string("/dev/zero") })
	{
		const std::string Line = "YelkReplayFile=" + Value + " YelkQuit=999";
		Pawn = Boot(FString(Line).GetCharArray().GetData());
		ASSERT_NE(Pawn, nullptr);
		Loop.Run(5, Dt);
		EXPECT_TRUE(Pawn->Sim->IsRunning());
		EXPECT_EQ(Pawn->Sim->GetReplayLength(), 0);
		const std::string Log = AutoLog();
		// The line repeats the value exactly as given, and the line end keeps a longer line from
		// matching. Each value differs, so its line can be counted on its own.
		const std::string Wanted = "replay: CHYBA soubor " + Value + "\r\n";
		EXPECT_NE(Log.find(Wanted), std::string::npos) << Log;
		EXPECT_EQ(Log.find(Wanted), Log.rfind(Wanted)) << "one line";
		Loop.GetWorld()->GetFirstPlayerController()->ConsoleCommand(TEXT("quit"));
		Loop.Tick(Dt);
		Loop.Shutdown();
		EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), AYelkCarPawn::FailedStartExitCode) << Value;
		// The exit request outlives the level's shutdown, so it is cleared before the next value
		// boots.
		ResetEngineExitRequest();
	}
	// The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
	EXPECT_EQ(FilesIn(D), (std::vector<std::string>{ "CUT.RPL", "CUT.RPX" }));
	EXPECT_TRUE(FilesIn(SavedReplays()).empty());
}

TEST_F(ReplayFilesTest, TheEndHashIsCheckedOnceAtTheEnd)
{
	// The same lap three times: beside its own description, beside one whose
	// last hash was changed, and with the .RPX of another race (its settings
	// drive the lap differently; only the end check can tell).
	const std::string D = Dir("end");
	for (const char* Stem : { "GOOD", "WRONG", "MIXED" })
	{
		CopyFile(Supplied + "YKREF_OKRUH_ZUBR.RPL", D + Stem + ".RPL");
		CopyFile(Supplied + "YKREF_OKRUH_ZUBR.RPX", D + Stem + ".RPX");
	}
	// Has to come after the loop, because it replaces the matching .RPX that the loop copied for
	// MIXED.
	CopyFile(Supplied + "YKREF_VELKA_SRNA.RPX", D + "MIXED.RPX");
	CopyFile(Supplied + "YKREF_OKRUH_ZUBR.ref.json", D + "GOOD.ref.json");
	CopyFile(Supplied + "YKREF_OKRUH_ZUBR.ref.json", D + "MIXED.ref.json");
	WriteText(D + "WRONG.ref.json", "{\"start\":\"core\",\"hash\":[1,2,3]}");
	const auto Before = std::filesystem::last_write_time(D + "MIXED.RPX");
	for (const char* Stem : { "GOOD", "WRONG", "MIXED" })
	{
		const std::string Line = "YelkReplayFile=" + D + Stem + ".RPL YelkReplaySpeed=8 YelkQuit=999";
		ASSERT_NE(BootReplay(FString(Line).GetCharArray().GetData()), nullptr);
		// A seek back and forth first: the check waits for the end.
		Control->SeekTo(700);
		FinishSeek();
		Control->SeekTo(100);
		FinishSeek();
		// The 400 ticks are an upper bound, so a playback that stalls fails the checks below and
		// does not hang the test.
		for (int32 Tick = 0; Tick < 400 && Frame() < Control->GetLength(); ++Tick)
		{
			Loop.Tick(0.1f);
		}
		// Two more ticks after the last frame leave room for the end check to run before its flag
		// is read.
		Loop.Tick(0.1f);
		Loop.Tick(0.1f);
		EXPECT_TRUE(Control->bReferenceChecked);
		Loop.Shutdown();
	}
	// Read after the loop, the log holds the lines of all three runs. A single match in all of it
	// therefore also shows that the seeks in GOOD set off no early check.
	const std::string Log = AutoLog();
	EXPECT_NE(Log.find("replay GOOD: konec – SHODA s webem\r\n"), std::string::npos) << Log;
	EXPECT_NE(Log.find("replay WRONG: konec – ROZDÍL\r\n"), std::string::npos) << Log;
	EXPECT_NE(Log.find("replay MIXED: konec – ROZDÍL\r\n"), std::string::npos) << Log;
	EXPECT_EQ(Log.find("SHODA"), Log.rfind("SHODA")) << "one check per replay";
	EXPECT_EQ(std::filesystem::last_write_time(D + "MIXED.RPX"), Before) << "nothing is written over";
	// Three stems with .RPL, .RPX and .ref.json each make 9 files, so the runs added none.
	EXPECT_EQ(FilesIn(D).size(), 9u);
}

// The ghost component's store: which run is saved, which one is loaded, and
// the time-difference message.
#include "Replay/YelkGhost.h"
#include "Replay/YelkGhostFile.h"
#include "../Common/YelkTestProject.h"

#include "HAL/FileManager.h"
#include "Loc/YelkLoc.h"
#include "Misc/FileHelper.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
	constexpr uint32 Track = 0x5EED1234;

	FYelkGhostRun MakeRun(uint32 Hash, const TCHAR* Car, uint32 Finish, int32 Count, int32 Offset = 0)
	{
		FYelkGhostRun R;
		R.TrackHash = Hash;
		R.CarId = GhostCarId(Car);
		R.FinishStep = Finish;
		R.FinishMark = FMath::Max<uint32>(Finish, 1);
		for (int32 i = 0; i < Count; ++i)
		{
			R.Samples.Add(FYelkGhostSample{ 70000 + i * 8000 + Offset, 400, 70000, i, 0, 0 });
		}
		return R;
	}
}

namespace
{
	struct FGhostLogLines
	{
		FGhostLogLines()
		{
			Id = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type, const FString& Message) { Lines.push_back(Message.ToUtf8()); });
		}
		~FGhostLogLines() { FYelkLog::RemoveSink(Id); }
		int32 Count(const std::string& Part) const
		{
			int32 Found = 0;
			for (const std::string& Line : Lines)
			{
				Found += Line.find(Part) != std::string::npos ? 1 : 0;
			}
			return Found;
		}
		std::vector<std::string> Lines;
		int32 Id = 0;
	};
}

class GhostStoreTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("ghoststore");
		Ghost = NewObject<UYelkGhost>();
	}
	void TearDown() override { TearDownProject(); }

	bool Save(const FYelkGhostRun& R)
	{
		Ghost->Rec = R;
		return Ghost->SaveGhost();
	}
	void Put(const FString& Name, const TArray<uint8>& Data)
	{
		IFileManager::Get().MakeDirectory(*GhostFolder(), true);
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *(GhostFolder() / Name)));
	}
	int32 FileCount()
	{
		TArray<FString> Names;
		IFileManager::Get().FindFiles(Names, *(GhostFolder() / TEXT("*.GHO")), true, false);
		return Names.Num();
	}

	UYelkGhost* Ghost = nullptr;
};

TEST_F(GhostStoreTest, OnlyAStrictlyFasterRunReplacesTheStoredOne)
{
	EXPECT_FALSE(Save(MakeRun(Track, TEXT("CAR1"), 0, 0))) << "nothing to save";
	ASSERT_TRUE(Save(MakeRun(Track, TEXT("CAR1"), 30, 31)));
	const FString Path = GhostFolder() / GhostFileName(Track, GhostCarId(TEXT("CAR1")));
	ASSERT_TRUE(IFileManager::Get().FileExists(*Path));

	EXPECT_FALSE(Save(MakeRun(Track, TEXT("CAR1"), 30, 31, 4000))) << "the same time keeps the stored run";
	EXPECT_FALSE(Save(MakeRun(Track, TEXT("CAR1"), 31, 32, 4000))) << "a slower run keeps it too";
	ASSERT_TRUE(Ghost->LoadGhost(Track));
	EXPECT_EQ(Ghost->Best.Samples[1].X, 78000) << "still the first run";

	EXPECT_TRUE(Save(MakeRun(Track, TEXT("CAR1"), 29, 30, 4000)));
	ASSERT_TRUE(Ghost->LoadGhost(Track));
	EXPECT_EQ(Ghost->Best.FinishStep, 29u);
	EXPECT_EQ(Ghost->Best.Samples[1].X, 82000);
	EXPECT_GT(Ghost->Best.SavedMinutes, 29000000u) << "stamped with the UTC minutes of the save";
	EXPECT_EQ(FileCount(), 1);

	FYelkGhostRun TooLong = MakeRun(Track, TEXT("CAR2"), 10, YelkGhostFile::MaxSamples + 1);
	EXPECT_FALSE(Save(TooLong));
}

TEST_F(GhostStoreTest, TheFastestRunOfTheTrackIsLoadedWhateverItsCar)
{
	ASSERT_TRUE(Save(MakeRun(Track, TEXT("CAR1"), 40, 41)));
	ASSERT_TRUE(Save(MakeRun(Track, TEXT("OTHR"), 35, 36, 400)));
	ASSERT_TRUE(Save(MakeRun(Track + 1, TEXT("CAR1"), 5, 6)));
	ASSERT_TRUE(Ghost->LoadGhost(Track));
	EXPECT_EQ(Ghost->Best.CarId, FString(TEXT("OTHR")));
	EXPECT_EQ(Ghost->Best.FinishStep, 35u);
	EXPECT_EQ(Ghost->Best.Samples.Num(), 36);
	EXPECT_FALSE(Ghost->Best.Crossings.IsEmpty()) << "crossings are rebuilt for a loaded ghost";
	EXPECT_FALSE(Ghost->LoadGhost(Track + 2));
	EXPECT_TRUE(Ghost->Best.Samples.IsEmpty()) << "a failed load leaves the ghost empty";
}

TEST_F(GhostStoreTest, UnfinishedDamagedAndTruncatedFilesNeverWin)
{
	ASSERT_TRUE(Save(MakeRun(Track, TEXT("CAR1"), 40, 41)));
	// An unfinished run with FinishStep 0 would win on time alone.
	FYelkGhostRun Unfinished = MakeRun(Track, TEXT("AAAA"), 0, 10);
	Unfinished.FinishMark = 0;
	Put(TEXT("00000001.GHO"), WriteGhostFile(Unfinished));
	// A header that claims a sample it does not hold at its finish.
	FYelkGhostRun Claims = MakeRun(Track, TEXT("BBBB"), 20, 10);
	Put(TEXT("00000002.GHO"), WriteGhostFile(Claims));
	// A fast run whose file was cut short.
	TArray<uint8> Cut = WriteGhostFile(MakeRun(Track, TEXT("CCCC"), 12, 13));
	Cut.SetNum(Cut.Num() - 3);
	Put(TEXT("00000003.GHO"), Cut);
	Put(TEXT("00000004.GHO"), TArray<uint8>());

	ASSERT_TRUE(Ghost->LoadGhost(Track));
	EXPECT_EQ(Ghost->Best.CarId, GhostCarId(TEXT("CAR1")));
	EXPECT_EQ(Ghost->Best.FinishStep, 40u);
}

TEST_F(GhostStoreTest, ASaveKeepsTheFortyNewestFiles)
{
	for (int32 i = 0; i < 40; ++i)
	{
		FYelkGhostRun Old = MakeRun(static_cast<uint32>(100 + i), TEXT("CAR1"), 3, 4);
		Old.SavedMinutes = 5000 + static_cast<uint32>((i * 7) % 40);
		Put(GhostFileName(Old.TrackHash, Old.CarId), WriteGhostFile(Old));
	}
	// The 41st file, saved now, is the newest: the oldest stamp (i = 0) goes.
	ASSERT_TRUE(Save(MakeRun(Track, TEXT("CAR1"), 3, 4)));
	EXPECT_EQ(FileCount(), 40);
	EXPECT_FALSE(IFileManager::Get().FileExists(*(GhostFolder() / GhostFileName(100, GhostCarId(TEXT("CAR1"))))));
	EXPECT_TRUE(IFileManager::Get().FileExists(*(GhostFolder() / GhostFileName(Track, GhostCarId(TEXT("CAR1"))))));
}

TEST_F(GhostStoreTest, DeltaMessagesCarryTheirSignColourAndLength)
{
	struct FCase
	{
		double Seconds;
		bool bFinish, bNewBest;
		const TCHAR* Text;
		FLinearColor Colour;
	};
	const FLinearColor Slower(1.0f, 0.33f, 0.33f, 1.0f), Even(1.0f, 1.0f, 1.0f, 1.0f), Faster(0.33f, 1.0f, 0.33f, 1.0f);
	const FCase Cases[] = {
		{ 1.234, false, false, TEXT("+1.23"), Slower },
		{ 0.0, false, false, TEXT("+0.00"), Even },
		{ -0.05, false, false, TEXT("\u22120.05"), Faster },
		{ -0.004, false, false, TEXT("+0.00"), Even }, // a hair ahead shows as even
		{ 0.0049, false, false, TEXT("+0.00"), Even },
		{ 0.005, false, false, TEXT("+0.01"), Slower },
		{ -2.5, true, true, TEXT("Finish \u22122.50  \u00B7  New best!"), Faster },
		{ 3.0, true, false, TEXT("Finish +3.00"), Slower },
	};
	// The finish texts come from the game's English table.
	WriteFile(Root / TEXT("repo/lang/en.json"), ReadFile(FString(TEXT(YELK_SOURCE_DIR "/lang/en.json"))));
	FYelkLoc::Get().Init();
	for (const FCase& Case : Cases)
	{
		Ghost->ShowDelta(Case.Seconds, Case.bFinish, Case.bNewBest);
		EXPECT_EQ(Ghost->Message, FString(Case.Text)) << Case.Seconds;
		EXPECT_EQ(Ghost->MessageColor, Case.Colour) << Case.Seconds;
		EXPECT_EQ(Ghost->bMessageLong, Case.bFinish);
		EXPECT_GT(Ghost->MessageTime, 0.0);
	}
}

// A ghost file larger than the format can hold (here a sparse file of 1.9 GB
// whose header is the fastest of the track) is not read, at every one of the
// store's reads, and a warning says so; a named pipe in the folder is passed
// over without waiting for a writer (the reads would refuse it too). A file
// at the cap is still read.
TEST_F(GhostStoreTest, FilesBeyondTheFormatsSizeAndPipesAreNotRead)
{
	EXPECT_EQ(YelkGhostFile::MaxFileBytes, 28 + 24000 * 30);
	ASSERT_TRUE(Save(MakeRun(Track, TEXT("CAR1"), 40, 41)));
	TArray<uint8> Huge = WriteGhostFile(MakeRun(Track, TEXT("HUGE"), 5, 6));
	const FString HugePath = GhostFolder() / TEXT("00000001.GHO");
	Put(TEXT("00000001.GHO"), Huge);
	ASSERT_EQ(::truncate(HugePath.ToUtf8().c_str(), off_t(1900) << 20), 0);
	ASSERT_EQ(::mkfifo((GhostFolder() / TEXT("00000002.GHO")).ToUtf8().c_str(), 0600), 0);

	const auto Start = std::chrono::steady_clock::now();
	FGhostLogLines Log;
	ASSERT_TRUE(Ghost->LoadGhost(Track));
	EXPECT_EQ(Ghost->Best.CarId, GhostCarId(TEXT("CAR1"))) << "the oversized file never wins";
	EXPECT_GE(Log.Count("00000001.GHO: larger than a ghost file can be"), 1);
	EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));

	// At the cap the same run is read: its samples end where they did, the
	// zero bytes after them are past the samples the header announces.
	Huge.SetNumZeroed(int32(YelkGhostFile::MaxFileBytes));
	Put(TEXT("00000001.GHO"), Huge);
	ASSERT_TRUE(Ghost->LoadGhost(Track));
	EXPECT_EQ(Ghost->Best.CarId, GhostCarId(TEXT("HUGE")));
}

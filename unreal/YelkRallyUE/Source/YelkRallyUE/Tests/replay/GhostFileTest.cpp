/*
 * Pins the ghost file format byte by byte, and the helpers around it: header checks, file names,
 * tile crossings and the pruning of the ghost folder. Most format tests build a run in memory,
 * write it with WriteGhostFile, then compare the bytes or read them back, often after damaging a
 * copy. A change to the header layout, the number coding or the limits shows up here as a literal
 * that no longer matches. Only the folder test at the end touches the disk.
 */
#include "Replay/YelkGhost.h"
#include "Replay/YelkGhostFile.h"
#include "../Common/YelkTestProject.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
	// FinishMark is kept above 0 even for a finish at step 0, because a mark of 0 means an
	// unfinished run. StoredSamples stays unset: the writer takes the count from Samples, and
	// reading fills the field.
	FYelkGhostRun MakeRun(uint32 Hash, const TCHAR* Car, uint32 Finish, const std::vector<FYelkGhostSample>& Samples)
	{
		FYelkGhostRun Run;
		Run.TrackHash = Hash;
		Run.CarId = GhostCarId(Car);
		Run.FinishStep = Finish;
		Run.FinishMark = Finish > 0 ? Finish : 1;
		for (const FYelkGhostSample& S : Samples)
		{
			Run.Samples.Add(S);
		}
		return Run;
	}

	// A run whose every sample is one step further along X.
	FYelkGhostRun StraightRun(uint32 Hash, const TCHAR* Car, uint32 Finish, int32 Count)
	{
		// Each move is 4000 units in X, 1000 after quantising, and 1 in yaw. The sample sizes that
		// the damage test counts on follow from these numbers.
		std::vector<FYelkGhostSample> Samples;
		for (int32 i = 0; i < Count; ++i)
		{
			Samples.push_back(FYelkGhostSample{ 100000 + i * 4000, 800, 200000, i % 1024, 0, 0 });
		}
		return MakeRun(Hash, Car, Finish, Samples);
	}

	// The file must be at least a header long, or the range would start past its end.
	std::vector<uint8> SampleBytes(const TArray<uint8>& File)
	{
		return std::vector<uint8>(File.GetData() + YelkGhostFile::HeaderSize, File.GetData() + File.Num());
	}

	TArray<uint8> Bytes(std::initializer_list<uint8> List)
	{
		TArray<uint8> Out;
		for (const uint8 B : List)
		{
			Out.Add(B);
		}
		return Out;
	}
}

TEST(GhostFile, RoundTripKeepsAnglesModuloATurnAndPositionsToFourUnits)
{
	// The third sample sits at the limits of int32: 2147483647 quantises to 2^29, and times 4 that
	// is 2^31, which wraps to the lowest int32. Angles come back in 0 to 1023, so -1025 reads as
	// 1023.
	const FYelkGhostRun Run = MakeRun(0xDEADBEEF, TEXT("ABCD"), 2, {
		{ 5, -5, 6, 1020, -3, 2047 },
		{ -2, 1, 2, 3, 515, -1025 },
		{ 2147483647, -2147483647 - 1, 65536 * 29 + 3, 512, -512, 0 },
	});
	TArray<uint8> File = WriteGhostFile(Run);
	FYelkGhostRun Back;
	ASSERT_TRUE(ReadGhostFile(File, Back, false));
	EXPECT_EQ(Back.TrackHash, 0xDEADBEEFu);
	EXPECT_EQ(Back.CarId, FString(TEXT("ABCD")));
	EXPECT_EQ(Back.FinishStep, 2u);
	EXPECT_EQ(Back.FinishMark, 2u);
	EXPECT_EQ(Back.StoredSamples, 3u);
	ASSERT_EQ(Back.Samples.Num(), 3);
	// floor(V / 4 + 0.5) * 4: halves round up, negatives toward minus infinity.
	const FYelkGhostSample Expected[] = {
		{ 4, -4, 8, 1020, 1021, 1023 },
		{ 0, 0, 4, 3, 515, 1023 },
		{ static_cast<int32>(0x80000000u), static_cast<int32>(0x80000000u), 65536 * 29 + 4, 512, 512, 0 },
	};
	for (int32 i = 0; i < 3; ++i)
	{
		EXPECT_EQ(Back.Samples[i], Expected[i]) << "sample " << i;
	}
}

TEST(GhostFile, NumbersAreZigzagLeb128Differences)
{
	struct FCase
	{
		const char* What;
		std::vector<FYelkGhostSample> Samples;
		std::vector<uint8> Written;
	};
	// Each sample holds six numbers, the differences from the sample before it, and the first
	// sample counts from zero. Zigzag maps -1 to 1 and +1 to 2, so 64 becomes 128 and needs two
	// bytes. Angles go the short way round: from 0 to 1020 is -4, written as 7.
	const FCase Cases[] = {
		{ "quantised -1, +1 and 64", { { -4, 4, 256, 0, 0, 0 } }, { 0x01, 0x02, 0x80, 0x01, 0x00, 0x00, 0x00 } },
		{ "an angle from 1020 to 3 is +7", { { 0, 0, 0, 1020, 0, 0 }, { 0, 0, 0, 3, 0, 0 } },
			{ 0, 0, 0, 0x07, 0, 0, /**/ 0, 0, 0, 0x0E, 0, 0 } },
		{ "an angle from 3 to 1020 is -7", { { 0, 0, 0, 3, 0, 0 }, { 0, 0, 0, 1020, 0, 0 } },
			{ 0, 0, 0, 0x06, 0, 0, /**/ 0, 0, 0, 0x0D, 0, 0 } },
	};
	for (const FCase& Case : Cases)
	{
		const FYelkGhostRun Run = MakeRun(1, TEXT("X"), 0, Case.Samples);
		const TArray<uint8> File = WriteGhostFile(Run);
		EXPECT_EQ(SampleBytes(File), Case.Written) << Case.What;
	}
	// Position differences, unlike angles, are not wrapped, so this widest jump needs all 32 bits
	// and takes five bytes.
	const FYelkGhostRun Far = MakeRun(1, TEXT("X"), 0, { { -2147483647 - 1, 0, 0, 0, 0, 0 }, { 2147483647, 0, 0, 0, 0, 0 } });
	const std::vector<uint8> FarBytes = SampleBytes(WriteGhostFile(Far));
	// -2^29 then +2^30: zigzag 2^30 - 1 and 2^31.
	const std::vector<uint8> FarExpected = { 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0, 0, 0,
		0x80, 0x80, 0x80, 0x80, 0x08, 0, 0, 0, 0, 0 };
	EXPECT_EQ(FarBytes, FarExpected);
}

TEST(GhostFile, HeaderLayoutAndShortIds)
{
	// Distinct byte values show both the order of the fields and that numbers are stored low byte
	// first. The last zero field before the minutes is the sample count, at bytes 20 to 23, which
	// later tests overwrite.
	FYelkGhostRun Run = MakeRun(0x04030201, TEXT("AB"), 7, {});
	Run.SavedMinutes = 0x0A0B0C0D;
	Run.CarId = TEXT("AB"); // not padded: missing characters are written as 0
	const TArray<uint8> File = WriteGhostFile(Run);
	const std::vector<uint8> Got(File.GetData(), File.GetData() + File.Num());
	const std::vector<uint8> Expected = { 'G', 'H', 'O', '1', 1, 2, 3, 4, 'A', 'B', 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 0, 0,
		0, 0, 0x0D, 0x0C, 0x0B, 0x0A };
	EXPECT_EQ(Got, Expected);
	FYelkGhostRun Back;
	ASSERT_TRUE(ReadGhostFile(File, Back, false));
	EXPECT_EQ(Back.CarId, FString(TEXT("AB")));
	EXPECT_EQ(Back.SavedMinutes, 0x0A0B0C0Du);
	EXPECT_EQ(GhostCarId(TEXT("ABCDEF")), FString(TEXT("ABCD")));
	EXPECT_EQ(GhostCarId(TEXT("AB")), FString(TEXT("AB  ")));
}

TEST(GhostFile, DamagedFilesReadAsTheirKindSays)
{
	const TArray<uint8> Good = WriteGhostFile(StraightRun(9, TEXT("CAR1"), 3, 4));
	FYelkGhostRun Out;

	TArray<uint8> Short = Good;
	// Growing back to 28 bytes below restores only the top byte of SavedMinutes, so the sample
	// count of 4 is still intact.
	Short.SetNum(27);
	EXPECT_FALSE(ReadGhostFile(Short, Out, true)) << "27 bytes cannot hold the header";
	Short.SetNum(28);
	EXPECT_TRUE(ReadGhostFile(Short, Out, false)) << "a bare header reads, with no samples";
	EXPECT_EQ(Out.Samples.Num(), 0);
	EXPECT_EQ(Out.StoredSamples, 4u);
	// The header alone passes as usable, with 4 samples stored for a finish at step 3. Comparing
	// the count with the samples really read is what reveals the cut.
	EXPECT_FALSE(IsUsableGhostHeader(Out) && static_cast<uint32>(Out.Samples.Num()) == Out.StoredSamples);

	TArray<uint8> Magic = Good;
	Magic[3] = '2';
	EXPECT_FALSE(ReadGhostFile(Magic, Out, true)) << "wrong magic";

	// Cut inside the last sample's first number (its two-byte X difference,
	// 1000 quantised to 4 units): the sample is dropped, not filled with zeros.
	const std::vector<uint8> Tail = SampleBytes(Good);
	// The first sample takes 3 + 2 + 3 bytes for its position and 3 for its angles. Each later one
	// takes 2 for X and 1 for each of the other five numbers.
	ASSERT_EQ(Tail.size(), 11u + 3u * 7u);
	TArray<uint8> Cut = Good;
	Cut.SetNum(Good.Num() - 6);
	ASSERT_TRUE(ReadGhostFile(Cut, Out, false));
	EXPECT_EQ(Out.Samples.Num(), 3) << "only whole samples are kept";
	EXPECT_EQ(Out.Samples.Last().X, 100000 + 2 * 4000);
	// The array grows again by five bytes, so six follow the third sample. The first of them,
	// 0xD0, asks for a second byte, so they hold at most five numbers of the six.
	Cut.SetNum(Good.Num() - 1);
	ASSERT_TRUE(ReadGhostFile(Cut, Out, false));
	EXPECT_EQ(Out.Samples.Num(), 3) << "a sample missing its last number is not a sample";

	// A number of eleven bytes: the groups past 32 bits are dropped and the
	// reader goes on after its last byte.
	TArray<uint8> Long = Short;
	// The copied header still announces 4 samples, and only one follows.
	Long[20] = 1;
	for (int32 i = 0; i < 10; ++i)
	{
		Long.Add(i == 0 ? 0x84 : 0xFF);
	}
	Long.Add(0x7F);
	for (int32 i = 0; i < 5; ++i)
	{
		Long.Add(0x02);
	}
	ASSERT_TRUE(ReadGhostFile(Long, Out, false));
	ASSERT_EQ(Out.Samples.Num(), 1);
	// The fifth group keeps just its low four bits. That makes Zig 0xFFFFFF84 and Value
	// 0x7FFFFFC2, and times 4 it wraps to -248.
	const uint32 Zig = 0x04u | (0x7Fu << 7) | (0x7Fu << 14) | (0x7Fu << 21) | (0x7Fu << 28);
	const int32 Value = static_cast<int32>((Zig >> 1) ^ (0u - (Zig & 1u)));
	EXPECT_EQ(Out.Samples[0].X, static_cast<int32>(static_cast<uint32>(Value) * 4u));
	EXPECT_EQ(Out.Samples[0].Y, 4);
	EXPECT_EQ(Out.Samples[0].Yaw, 1);

	// More samples than the header announces are left unread; a count past
	// the cap reads at most the cap and is no usable ghost.
	TArray<uint8> Fewer = Good;
	Fewer[20] = 2;
	ASSERT_TRUE(ReadGhostFile(Fewer, Out, false));
	EXPECT_EQ(Out.Samples.Num(), 2);
	TArray<uint8> Huge = Good;
	// The top byte of the count makes it 0x7F000004, far above the cap of 24000.
	Huge[23] = 0x7F;
	ASSERT_TRUE(ReadGhostFile(Huge, Out, true));
	EXPECT_FALSE(IsUsableGhostHeader(Out));
}

TEST(GhostFile, UsableHeadersAreFinishedAndHoldTheirFinish)
{
	struct FCase
	{
		uint32 FinishStep, FinishMark, Stored;
		bool bUsable;
	};
	// Sample i belongs to step i, so a finish at step 10 needs at least 11 samples. The second row
	// is a finish at step 0, which only its mark tells from the unfinished third row.
	const FCase Cases[] = {
		{ 10, 10, 11, true },
		{ 0, 1, 1, true },
		{ 0, 0, 5, false },  // unfinished
		{ 10, 10, 10, false }, // no sample at the finish step
		{ 10, 10, 24001, false },
		{ 10, 10, 24000, true },
	};
	for (const FCase& Case : Cases)
	{
		FYelkGhostRun H;
		H.FinishStep = Case.FinishStep;
		H.FinishMark = Case.FinishMark;
		H.StoredSamples = Case.Stored;
		EXPECT_EQ(IsUsableGhostHeader(H), Case.bUsable) << Case.FinishStep << " " << Case.FinishMark << " " << Case.Stored;
	}
}

TEST(GhostFile, NameContinuesTheTrackHashOverTheCarId)
{
	TArray<uint8> Map;
	Map.SetNumZeroed(1800);
	Map[5] = 7;
	const uint32 Hash = GhostTrackHash(Map);
	EXPECT_EQ(Hash, GhostFnv1a(Map.GetData(), 1800));
	EXPECT_EQ(GhostFnv1a(reinterpret_cast<const uint8*>("a"), 1), 0xE40C292Cu) << "FNV-1a of \"a\"";
	TArray<uint8> Wrong;
	Wrong.SetNumZeroed(900);
	EXPECT_EQ(GhostTrackHash(Wrong), 0u) << "anything but the two grids hashes to 0";

	// The track hash is the starting value and the id's first four characters are hashed onto it.
	// A shorter id is not padded here, so "FE" adds two bytes.
	const uint8 Id[] = { 'F', 'E', 'L', 'X' };
	EXPECT_EQ(GhostFileName(Hash, TEXT("FELX")), FString::Printf(TEXT("%08X.GHO"), GhostFnv1a(Id, 4, Hash)));
	EXPECT_EQ(GhostFileName(Hash, TEXT("FELXAB")), GhostFileName(Hash, TEXT("FELX")));
	EXPECT_EQ(GhostFileName(Hash, TEXT("FE")), FString::Printf(TEXT("%08X.GHO"), GhostFnv1a(Id, 2, Hash)));
	EXPECT_NE(GhostFileName(Hash, TEXT("FELX")), GhostFileName(Hash + 1, TEXT("FELX")));
}

TEST(GhostCrossings, TilesAndFractionalCrossingSteps)
{
	struct FKey
	{
		int32 X, Z, Key;
	};
	// The key is column * 32 + 29 - row, on 30 by 30 tiles of 65536 units. X = -1 must give -1, so
	// a division that rounds toward zero would wrongly put it in column 0.
	const FKey Keys[] = {
		{ 0, 0, 29 },
		{ 65535, 65536, 28 },
		{ 29 * 65536, 29 * 65536, 29 * 32 },
		{ -1, 0, -1 },
		{ 30 * 65536, 0, -1 },
		{ 0, 30 * 65536, -1 },
	};
	for (const FKey& K : Keys)
	{
		EXPECT_EQ(GhostTileKey(FYelkGhostSample{ K.X, 0, K.Z, 0, 0, 0 }), K.Key) << K.X << " " << K.Z;
	}

	// Along X across one boundary at a quarter of the move; back into the
	// first tile and on into the second (both already noted); then
	// diagonally, where X crosses at 100 / 400 and Z at 100 / 200.
	FYelkGhostRun Run = MakeRun(1, TEXT("A"), 0, {
		{ 65536 - 1000, 0, 1000, 0, 0, 0 },
		{ 65536 + 3000, 0, 1000, 0, 0, 0 },
		{ 65536 - 10, 0, 1000, 0, 0, 0 },
		{ 2 * 65536 - 100, 0, 65536 - 100, 0, 0, 0 },
		{ 2 * 65536 + 300, 0, 65536 + 100, 0, 0, 0 },
	});
	// The last move passes through the corner tile 64 + 29 between 0.25 and 0.5 of its length, yet
	// only the tile it ends in is noted.
	RebuildGhostCrossings(Run);
	ASSERT_EQ(Run.Crossings.Num(), 3);
	EXPECT_EQ(Run.Crossings[0].Tile, 29);
	EXPECT_DOUBLE_EQ(Run.Crossings[0].Step, 0.0);
	EXPECT_EQ(Run.Crossings[1].Tile, 32 + 29);
	EXPECT_DOUBLE_EQ(Run.Crossings[1].Step, 0.25);
	EXPECT_EQ(Run.Crossings[2].Tile, 64 + 28);
	EXPECT_DOUBLE_EQ(Run.Crossings[2].Step, 3.25) << "the earlier of the two boundaries counts";
	EXPECT_DOUBLE_EQ(Run.CrossingByTile.FindRef(32 + 29), 0.25);
	EXPECT_EQ(Run.Splits.Num(), 1);
	EXPECT_TRUE(Run.Splits.Contains(64 + 28)) << "the third crossing is a split";
}

class GhostFolderTest : public FYelkTestProject
{
protected:
	void SetUp() override { SetUpProject("ghost"); }
	void TearDown() override { TearDownProject(); }

	// A failed assertion here leaves only this helper; the calling test runs on.
	void Put(const FString& Name, const TArray<uint8>& Data)
	{
		IFileManager::Get().MakeDirectory(*GhostFolder(), true);
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *(GhostFolder() / Name)));
	}
	bool Has(const FString& Name) { return IFileManager::Get().FileExists(*(GhostFolder() / Name)); }
};

TEST_F(GhostFolderTest, TheFortyNewestStayAndUnreadableFilesAreLeftAlone)
{
	// As 17 and 41 share no factor, the stamps are all different, 1000 to 1040, and exactly one
	// run is the oldest.
	for (int32 i = 0; i < 41; ++i)
	{
		FYelkGhostRun Run = StraightRun(static_cast<uint32>(i), TEXT("CAR1"), 3, 4);
		// Stamps out of name order, so the oldest is neither first nor last by name.
		Run.SavedMinutes = 1000 + static_cast<uint32>((i * 17) % 41);
		Put(FString::Printf(TEXT("G%02d.GHO"), i), WriteGhostFile(Run));
	}
	Put(TEXT("BROKEN.GHO"), Bytes({ 'G', 'H', 'O' }));
	Put(TEXT("OTHER.GHO"), Bytes({ 'N', 'O', 'P', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		0, 0, 0 }));
	// With 43 files in the folder and a limit of 40, just one may go: files that cannot be read do
	// not count toward the limit.
	LimitGhostFiles(GhostFolder(), 40);
	int32 Left = 0;
	for (int32 i = 0; i < 41; ++i)
	{
		const bool bOldest = (i * 17) % 41 == 0;
		EXPECT_EQ(Has(FString::Printf(TEXT("G%02d.GHO"), i)), !bOldest) << i;
		Left += Has(FString::Printf(TEXT("G%02d.GHO"), i)) ? 1 : 0;
	}
	EXPECT_EQ(Left, 40);
	EXPECT_TRUE(Has(TEXT("BROKEN.GHO")));
	EXPECT_TRUE(Has(TEXT("OTHER.GHO")));
}

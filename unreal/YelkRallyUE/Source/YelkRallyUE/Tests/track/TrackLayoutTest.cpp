// The layout of hand-made tracks: the occupancy raster cell by cell, the
// world's size, the finish and the viewpoints.
#include "TrackFixture.h"
#include "Track/YelkTrackLayout.h"
#include "GameData/YelkJsonFile.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace TrackFixture;

namespace
{
	uint8 Cell(const FYelkTrackLayout& Layout, int32 Row, int32 Column)
	{
		return Layout.Occupancy[Row * Layout.Resolution + Column];
	}
}

TEST(TrackLayout, RasterOfAHandMadeTrackCellByCell)
{
	// Two by two tiles: a raster cell is one game unit, a fine cell half of
	// one. The wedge's long edge runs through the corner of one cell's four
	// sub-cells; the wall stands up and is no road.
	WriteTrack(TEXT("HAND"), "{\"tiles\":[2,2],\"tile\":1024,\"instances\":["
		"{\"kind\":\"elem\",\"mesh\":\"T:road\",\"rot\":0,\"p\":[0,0,0]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:wedge\",\"rot\":0,\"p\":[1024,0,0]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:wall\",\"rot\":0,\"p\":[1500,0,900]}]}");
	TSharedPtr<const FYelkTrackLayout> Layout = GetTrackLayout(TEXT("HAND"));
	ASSERT_TRUE(Layout.IsValid());
	EXPECT_EQ(Layout->Resolution, 2048);
	EXPECT_DOUBLE_EQ(Layout->WorldSize, 2 * 1024 * 5.0);
	EXPECT_EQ(GetTrackLayout(TEXT("hand")), Layout) << "the same layout whatever the letter case";

	// The road band: game x 392..632, z 0..1024, that is rows 1024..2047.
	struct FCase
	{
		int32 Row, Column;
		uint8 Value;
	};
	const FCase Cases[] = {
		{ 2047, 392, 255 }, { 1024, 631, 255 }, { 1500, 391, 0 }, { 1500, 632, 0 }, { 1023, 500, 0 },
		// The wedge, corners (1424, 600), (1524, 600), (1424, 500) in game x, z:
		// rows 2048 - z, columns x; inside row + column <= 2972, which in fine
		// cells takes three of the four sub-cells where row + column = 2971.
		{ 1460, 1430, 255 },   // deep inside
		{ 1500, 1471, 191 },   // three of four sub-cells
		{ 1500, 1472, 0 },     // just beyond the long edge
		{ 1300, 1500, 0 },     // the wall: steep faces are left out
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Cell(*Layout, Case.Row, Case.Column), Case.Value) << "row " << Case.Row << " column " << Case.Column;
	}
	for (uint8 Value : Layout->Occupancy)
	{
		ASSERT_TRUE(Value == 0 || Value == 63 || Value == 127 || Value == 191 || Value == 255);
	}
}

TEST(TrackLayout, WorldSizeFinishAndViewpoints)
{
	// No "tiles" and "tile": 30 tiles of 1024.
	WriteTrack(TEXT("PLAIN"), "{\"instances\":[]}");
	TSharedPtr<const FYelkTrackLayout> Plain = GetTrackLayout(TEXT("PLAIN"));
	ASSERT_TRUE(Plain.IsValid());
	EXPECT_DOUBLE_EQ(Plain->WorldSize, 153600.0);
	EXPECT_FALSE(Plain->bHasFinish);
	EXPECT_TRUE(Plain->Viewpoints.IsEmpty());

	// Only the first "tiles" entry counts; the later finish wins; an element
	// without road gives no viewpoint; two whose best points lie 99 units
	// apart give one; one at the world's corner takes its only inside point.
	WriteTrack(TEXT("VIEWS"), "{\"tiles\":[20,40],\"instances\":["
		"{\"kind\":\"elem\",\"mesh\":\"G1:fini\",\"p\":[5000,10,5000]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[8000,0,8000]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[8019.8,0,8000]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:grass\",\"p\":[12000,0,12000]},"
		"{\"kind\":\"ovl\",\"mesh\":\"x:ZFIN\",\"p\":[1,2,3]},"
		"{\"kind\":\"terrain\",\"mesh\":\"g9:FINI\",\"p\":[100,20,300]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[0,0,0]}]}");
	TSharedPtr<const FYelkTrackLayout> Layout = GetTrackLayout(TEXT("VIEWS"));
	ASSERT_TRUE(Layout.IsValid());
	EXPECT_DOUBLE_EQ(Layout->WorldSize, 102400.0);
	ASSERT_TRUE(Layout->bHasFinish);
	EXPECT_EQ(Layout->FinishLocation, FVector(500.0, -1500.0, 100.0)) << "the later finish, \":fini\" in any case, terrain too";
	ASSERT_EQ(Layout->Viewpoints.Num(), 3);
	const double M = 1024 * 5 * 0.4;
	EXPECT_EQ(Layout->Viewpoints[2], FVector(M, -M, 450.0)) << "the corner's only point inside the world";
	EXPECT_DOUBLE_EQ(Layout->Viewpoints[0].Z, 50.0 + 450.0);
}

TEST(TrackLayout, AMissingTrackIsNotCached)
{
	// Layouts are kept for the whole run: each run of this case asks for a
	// track of its own.
	static int32 Run = 0;
	const FString Id = FString::Printf(TEXT("LATER%d"), ++Run);
	EXPECT_FALSE(GetTrackLayout(Id).IsValid());
	WriteTrack(Id, "{\"instances\":[]}");
	EXPECT_TRUE(GetTrackLayout(Id).IsValid());
}

TEST(TrackLayout, ATrackFileBeyondItsCapOrAPipeGivesNoLayout)
{
	static int32 Run = 0;
	++Run;
	const FString Huge = FString::Printf(TEXT("HUGE%d"), Run);
	WriteTrack(Huge, "{\"instances\":[]}" + std::string(YelkMaxTrackFileBytes, ' '));
	EXPECT_FALSE(GetTrackLayout(Huge).IsValid());
	const FString Pipe = FString::Printf(TEXT("PIPE%d"), Run);
	const std::string PipePath = (DataDir() / (TEXT("track_") + Pipe + TEXT(".json"))).ToUtf8();
	ASSERT_EQ(mkfifo(PipePath.c_str(), 0600), 0);
	EXPECT_FALSE(GetTrackLayout(Pipe).IsValid()) << "refused at once, not waited on";
	std::filesystem::remove(PipePath);
}

TEST(TrackLayout, RasterizeTriangleCoversCentresOnEdgesOnceAndClips)
{
	TArray<uint8> Grid;
	Grid.SetNumZeroed(16);
	// Two triangles sharing the diagonal of a 4 × 4 grid; either winding.
	RasterizeTriangle(Grid, 4, FVector2D(0, 0), FVector2D(4, 0), FVector2D(4, 4));
	RasterizeTriangle(Grid, 4, FVector2D(0, 0), FVector2D(0, 4), FVector2D(4, 4));
	for (uint8 Value : Grid)
	{
		EXPECT_EQ(Value, 1);
	}
	// Degenerate, and far outside: nothing, nothing written out of bounds.
	TArray<uint8> Empty;
	Empty.SetNumZeroed(16);
	RasterizeTriangle(Empty, 4, FVector2D(0, 0), FVector2D(2, 2), FVector2D(4, 4));
	RasterizeTriangle(Empty, 4, FVector2D(-100, -100), FVector2D(-50, -100), FVector2D(-50, -50));
	RasterizeTriangle(Empty, 4, FVector2D(0, 0), FVector2D(1e300, 0), FVector2D(0, std::numeric_limits<double>::infinity()));
	for (uint8 Value : Empty)
	{
		EXPECT_EQ(Value, 0);
	}
}

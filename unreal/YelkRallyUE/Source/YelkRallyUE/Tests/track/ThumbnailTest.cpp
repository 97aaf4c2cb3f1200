// Track thumbnails: the rasteriser's picture of hand-placed triangles, and
// the queue that renders at most three at a time on the workers.
#include "Standin/StandinTasks.h"
#include "TrackFixture.h"
#include "Track/YelkTrackThumbs.h"

using namespace TrackFixture;

namespace
{
	// A mesh of one triangle per three corners (engine units), one colour.
	TSharedPtr<const FYelkThumbMesh> Mesh(const std::vector<float>& Corners, const FVector3f& Normal, const FColor& Colour)
	{
		TSharedPtr<FYelkThumbMesh> Made = MakeShared<FYelkThumbMesh>();
		for (size_t K = 0; K + 2 < Corners.size(); K += 3)
		{
			Made->Positions.Add(FVector3f(Corners[K], Corners[K + 1], Corners[K + 2]));
			Made->Normals.Add(Normal);
			Made->Colors.Add(Colour);
		}
		return Made;
	}

	FYelkThumbJob Job(TSharedPtr<const FYelkThumbMesh> In, float X, float Y, bool bFinish = false)
	{
		FYelkThumbJob Made;
		Made.Mesh = In;
		Made.X = X;
		Made.Y = Y;
		Made.bFinish = bFinish;
		return Made;
	}

	// Output pixel (column, row) of the 384 picture; rows from the far edge.
	const FColor& At(const TArray<FColor>& Pixels, int32 Column, int32 Row) { return Pixels[Row * 384 + Column]; }

	// A square of two triangles, Size engine units, corner at the origin,
	// counting engine -Y (game +z) upwards.
	std::vector<float> Square(float Size, float Z = 0.0f)
	{
		return { 0, 0, Z, Size, 0, Z, Size, -Size, Z, 0, 0, Z, Size, -Size, Z, 0, -Size, Z };
	}

	const FColor Background(60, 120, 50, 255);
}

TEST(ThumbnailRaster, AnEmptyTrackIsUniformGround)
{
	TArray<FColor> Pixels;
	FYelkTrackThumbs::RenderOnWorker({}, Pixels);
	ASSERT_EQ(Pixels.Num(), 147456);
	for (const FColor& Pixel : Pixels)
	{
		ASSERT_EQ(Pixel, Background);
	}
}

TEST(ThumbnailRaster, FlatRoadIsDrawnGreyThenHighlightedWithADarkerRim)
{
	// A road square of 40 output pixels at the picture's middle, facing up
	// and, in a second render, facing down.
	for (const float NormalZ : { 1.0f, -1.0f })
	{
		SCOPED_TRACE(NormalZ);
		const auto Road = Mesh(Square(16000.0f), FVector3f(0, 0, NormalZ), FColor(73, 73, 73, 255));
		TArray<FColor> Pixels;
		FYelkTrackThumbs::RenderOnWorker({ Job(Road, 70000.0f, -90000.0f) }, Pixels);
		// The square spans columns 175..214 and, counted from the far edge,
		// rows 119..158 (it reaches towards game +z, up the picture).
		const FColor Inside = At(Pixels, 195, 140);
		EXPECT_EQ(Inside, FColor(217, 212, 199, 255)) << "full road cover: the highlight's light grey";
		const FColor Rim = At(Pixels, 173, 140);
		EXPECT_LT(Rim.G, Background.G) << "the ground darkens just outside the road";
		EXPECT_EQ(At(Pixels, 160, 140), Background) << "beyond 3.6 pixels nothing changes";
	}
	// Before the highlight the road keeps its grey exactly.
	const auto Road = Mesh(Square(16000.0f), FVector3f(0, 0, 1), FColor(73, 73, 73, 255));
	const auto Far = Mesh(Square(16000.0f), FVector3f(0, 0, 1), FColor(150, 40, 40, 255));
	TArray<FColor> Pixels;
	FYelkTrackThumbs::RenderOnWorker({ Job(Far, 70000.0f, -90000.0f), Job(Road, 10000.0f, -10000.0f) }, Pixels);
	EXPECT_EQ(At(Pixels, 195, 140), FColor(150, 40, 40, 255)) << "a face looking straight up is shaded by 1.0";
}

TEST(ThumbnailRaster, DegenerateTrianglesDrawNothingAndEverythingIsClippedNotWrapped)
{
	const auto Line = Mesh({ 0, 0, 0, 10000, 0, 0, 20000, 0, 0 }, FVector3f(0, 0, 1), FColor(200, 0, 0, 255));
	const auto Piece = Mesh(Square(20000.0f), FVector3f(0, 0, 1), FColor(200, 0, 0, 255));
	TArray<FColor> Pixels;
	// A piece reaching beyond the 30-tile square's right edge, a finish mark
	// at its corner (game x 0, z 0 is the bottom left).
	FYelkTrackThumbs::RenderOnWorker({ Job(Line, 50000.0f, -50000.0f), Job(Piece, 150000.0f, -50000.0f), Job(Piece, 0.0f, 0.0f, true) },
		Pixels);
	EXPECT_EQ(At(Pixels, 383, 300), FColor(Background));
	EXPECT_EQ(At(Pixels, 383, 230).R, 200) << "the part inside is drawn up to the edge";
	EXPECT_EQ(At(Pixels, 0, 230), Background) << "and nothing wraps to the other side";
	EXPECT_EQ(At(Pixels, 125, 259), Background) << "the degenerate triangle draws nothing";
	const FColor Corner = At(Pixels, 0, 383);
	EXPECT_GE(FMath::Min(Corner.R, FMath::Min(Corner.G, Corner.B)), 250) << "the finish disc's centre";
	EXPECT_EQ(At(Pixels, 383, 0), Background);
	EXPECT_EQ(At(Pixels, 0, 0), Background);
}

TEST(ThumbnailQueue, OneRenderPerTrackAtMostThreeInFlightAndOneStartPerFrame)
{
	// Thumbnails are kept for the whole run: each run of this case queues
	// tracks of its own.
	static int32 Run = 0;
	++Run;
	const auto Track = [](int32 Index) { return FString::Printf(TEXT("Q%d_%d"), Run, Index); };
	FYelkTrackThumbs& Thumbs = FYelkTrackThumbs::Get();
	for (int32 Index = 0; Index < 10; ++Index)
	{
		WriteTrack(Track(Index), "{\"instances\":[{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[0,0,0]}]}");
	}
	YelkHoldStandinTasks(true);
	const FSlateBrush* First = Thumbs.GetBrush(Track(0));
	EXPECT_EQ(Thumbs.GetBrush(Track(0).ToLower()), First) << "the same brush for the same track";
	EXPECT_EQ(First->ImageSize, FVector2D(384, 384));
	EXPECT_EQ(First->GetResourceObject(), nullptr);
	for (int32 Index = 1; Index < 10; ++Index)
	{
		Thumbs.GetBrush(Track(Index));
	}
	EXPECT_EQ(Thumbs.GetNumPending(), 10);
	const int32 Expected[] = { 1, 2, 3, 3, 3 };
	for (const int32 InFlight : Expected)
	{
		Thumbs.Tick();
		EXPECT_EQ(Thumbs.GetInFlight(), InFlight);
	}
	// Three finish: they are shown and exactly one more starts.
	YelkHoldStandinTasks(false);
	YelkWaitForStandinTasks();
	YelkHoldStandinTasks(true);
	Thumbs.Tick();
	EXPECT_EQ(Thumbs.GetInFlight(), 1);
	EXPECT_EQ(Thumbs.GetNumPending(), 6);
	EXPECT_NE(First->GetResourceObject(), nullptr);
	YelkHoldStandinTasks(false);
	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		YelkWaitForStandinTasks();
		Thumbs.Tick();
	}
	EXPECT_EQ(Thumbs.GetInFlight(), 0);
	EXPECT_EQ(Thumbs.GetNumPending(), 0);
}

TEST(ThumbnailQueue, AMissingTrackKeepsAnEmptyBrushAndIsNotTriedAgain)
{
	FYelkTrackThumbs& Thumbs = FYelkTrackThumbs::Get();
	const FSlateBrush* Brush = Thumbs.GetBrush(TEXT("ABSENT"));
	Thumbs.Tick();
	EXPECT_EQ(Thumbs.GetInFlight(), 0);
	WriteTrack(TEXT("ABSENT"), "{\"instances\":[]}");
	EXPECT_EQ(Thumbs.GetBrush(TEXT("ABSENT")), Brush);
	Thumbs.Tick();
	EXPECT_EQ(Thumbs.GetNumPending(), 0);
	EXPECT_EQ(Brush->GetResourceObject(), nullptr);
}

TEST(ThumbnailQueue, FinishMarksInAnyLetterCaseAndPositionsOfTwoNumbersLeftOut)
{
	WriteTrack(TEXT("MARKS"), "{\"instances\":[{\"mesh\":\"G1:fini\",\"p\":[0,0,0]},{\"mesh\":\"X:ZFIN\",\"rot\":-1,\"p\":[1,2,3]},"
		"{\"mesh\":\"T:road\",\"p\":[1,2]},{\"mesh\":\"no:mesh\",\"p\":[0,0,0]},7]}");
	TArray<FYelkThumbJob> Jobs;
	ASSERT_TRUE(FYelkTrackThumbs::Get().MakeJobs(TEXT("MARKS"), Jobs));
	ASSERT_EQ(Jobs.Num(), 2);
	EXPECT_TRUE(Jobs[0].bFinish);
	EXPECT_TRUE(Jobs[1].bFinish);
	EXPECT_EQ(Jobs[1].QuarterTurns, 3);
	EXPECT_EQ(Jobs[1].X, 5.0f);
	EXPECT_EQ(Jobs[1].Y, -15.0f);
	EXPECT_EQ(Jobs[1].Z, 10.0f);
	WriteTrack(TEXT("NOLIST"), "{\"tiles\":[30,30]}");
	EXPECT_FALSE(FYelkTrackThumbs::Get().MakeJobs(TEXT("NOLIST"), Jobs));
}

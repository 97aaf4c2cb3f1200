// Drawing spread over the renderer's threads: every index of a parallel run
// is handled once, a run inside a run finishes, and a picture is the same bit
// for bit with one thread or many, however its rows fall into bands and
// whatever the view leaves out at its edges.
#include "RenderTestActors.h"

#include "Components/LineBatchComponent.h"
#include "Components/PointLightComponent.h"
#include "Engine/SkyLight.h"
#include "Components/SkyLightComponent.h"
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Engine/Canvas.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Materials/Material.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinSlatePainter.h"
#include "Styling/CoreStyle.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinReset.h"
#include "Standin/StandinThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
	FYelkStandinView Ahead(int32 Width, int32 Height)
	{
		FYelkStandinView View;
		View.Width = Width;
		View.Height = Height;
		View.FOV = 90.0f;
		return View;
	}

	// A small linear congruential generator: the same soup every run.
	struct FSoup
	{
		uint32 State = 12345u;
		double Next(double Low, double High)
		{
			State = State * 1664525u + 1013904223u;
			return Low + (High - Low) * (double(State >> 8) / double(1u << 24));
		}
	};

	// Triangles all round the camera: in front and behind, across the near
	// plane and the picture's edges, either way round, in many colours.
	void AddSoup(UProceduralMeshComponent& Mesh, int32 Section, int32 Count, uint32 Seed)
	{
		FSoup Soup{ Seed };
		TArray<FVector> Vertices;
		TArray<int32> Triangles;
		TArray<FVector> Normals;
		TArray<FColor> Colours;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const FVector Centre(Soup.Next(-300.0, 1500.0), Soup.Next(-1500.0, 1500.0), Soup.Next(-900.0, 900.0));
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Vertices.Add(Centre + FVector(Soup.Next(-400.0, 400.0), Soup.Next(-400.0, 400.0), Soup.Next(-400.0, 400.0)));
				Normals.Add(FVector(Soup.Next(-1.0, 0.0), Soup.Next(-1.0, 1.0), Soup.Next(-1.0, 1.0)).GetSafeNormal());
				Colours.Add(FColor(uint8(Soup.Next(0.0, 255.0)), uint8(Soup.Next(0.0, 255.0)), uint8(Soup.Next(0.0, 255.0)),
					uint8(Soup.Next(40.0, 255.0))));
				Triangles.Add(Index * 3 + Corner);
			}
		}
		Mesh.CreateMeshSection(Section, Vertices, Triangles, Normals, {}, Colours, {}, false);
	}

	uint32 HashWithThreads(const UWorld* World, const FYelkStandinView& View, int32 Threads)
	{
		YelkSetRenderThreadCount(Threads);
		FYelkStandinImage Image;
		EXPECT_TRUE(YelkRenderStandinView(World, View, Image));
		return YelkHashStandinImage(Image);
	}
}

TEST(StandinThreads, EveryIndexRunsOnceWhateverTheThreadCount)
{
	for (const int32 Threads : { 1, 3, 32 })
	{
		YelkSetRenderThreadCount(Threads);
		EXPECT_EQ(YelkGetRenderThreadCount(), Threads);
		for (const int32 Count : { 0, 1, 7, 1000 })
		{
			std::vector<std::atomic<int32>> Seen(size_t(Count) + 1);
			YelkParallelFor(Count, [&](int32 Index) { Seen[size_t(Index)].fetch_add(1); });
			for (int32 Index = 0; Index < Count; ++Index)
			{
				ASSERT_EQ(Seen[size_t(Index)].load(), 1) << Threads << " threads, " << Count << " indices, index " << Index;
			}
			EXPECT_EQ(Seen[size_t(Count)].load(), 0);
		}
	}
	// A run inside a run goes on its own thread and finishes.
	YelkSetRenderThreadCount(4);
	std::atomic<int32> Inner{ 0 };
	YelkParallelFor(8, [&](int32) { YelkParallelFor(5, [&](int32) { Inner.fetch_add(1); }); });
	EXPECT_EQ(Inner.load(), 40);
	YelkSetRenderThreadCount(0);
	EXPECT_GE(YelkGetRenderThreadCount(), 1) << "back to the machine's count";
	EXPECT_LE(YelkGetRenderThreadCount(), 32);
}

// The reset reaches the renderer's threads only through the step the renderer
// adds to it: a count set by one test must not reach the next.
TEST(StandinThreads, TheResetPutsTheMachinesCountBack)
{
	YelkSetRenderThreadCount(0);
	const int32 MachineCount = YelkGetRenderThreadCount();
	YelkSetRenderThreadCount(MachineCount == 3 ? 5 : 3);
	ASSERT_NE(YelkGetRenderThreadCount(), MachineCount);
	YelkResetStandin();
	EXPECT_EQ(YelkGetRenderThreadCount(), MachineCount);
}

TEST(StandinThreads, ShortRunsBackToBackEachRunTheirOwnIndicesOnce)
{
	// Runs far shorter than a worker's wake-up, one after another: a worker
	// that wakes late must not take part in a run that has finished (its
	// body and counters are gone), nor count twice in the next one.
	YelkSetRenderThreadCount(16);
	for (int32 Run = 0; Run < 3000; ++Run)
	{
		const int32 Count = 1 + Run % 37;
		std::vector<std::atomic<int32>> Seen(static_cast<size_t>(Count));
		YelkParallelFor(Count, [&Seen](int32 Index) { Seen[size_t(Index)].fetch_add(1); });
		for (int32 Index = 0; Index < Count; ++Index)
		{
			ASSERT_EQ(Seen[size_t(Index)].load(), 1) << "run " << Run << ", index " << Index;
		}
	}
	YelkSetRenderThreadCount(0);
}

TEST_F(StandinRenderTest, PicturesAreTheSameWithOneThreadOrMany)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(2.0f);
	AMeshTestActor* Opaque = SpawnMesh();
	AddSoup(*Opaque->Mesh, 0, 300, 1u);
	AddSoup(*Opaque->Mesh, 1, 300, 2u);
	// Translucent and additive triangles overlap each other and the
	// opaque ones: the order a pixel sees them in decides its colour.
	AMeshTestActor* Glass = SpawnMesh();
	AddSoup(*Glass->Mesh, 0, 200, 3u);
	UMaterial* Translucent = NewObject<UMaterial>();
	Translucent->BlendMode = BLEND_Translucent;
	Glass->Mesh->SetMaterial(0, Translucent);
	AMeshTestActor* Sparks = SpawnMesh();
	AddSoup(*Sparks->Mesh, 0, 200, 4u);
	UMaterial* Additive = NewObject<UMaterial>();
	Additive->BlendMode = BLEND_Additive;
	Sparks->Mesh->SetMaterial(0, Additive);

	// Debug lines of both depth groups over the soup and each other: short
	// ones, ones across the near plane and ones running far off the picture.
	const uint32 WithoutLines = HashWithThreads(World, Ahead(97, 61), 1);
	ULineBatchComponent* Lines = NewObject<ULineBatchComponent>(Opaque);
	Lines->SetupAttachment(Opaque->GetRootComponent());
	Lines->RegisterComponent();
	FSoup Soup{ 5u };
	for (int32 Index = 0; Index < 150; ++Index)
	{
		const FVector Start(Soup.Next(-200.0, 1500.0), Soup.Next(-1500.0, 1500.0), Soup.Next(-900.0, 900.0));
		const FVector End = Start + FVector(Soup.Next(-2000.0, 2000.0), Soup.Next(-3000.0, 3000.0), Soup.Next(-2000.0, 2000.0));
		const FLinearColor Colour(float(Soup.Next(0.0, 1.0)), float(Soup.Next(0.0, 1.0)), float(Soup.Next(0.0, 1.0)));
		Lines->DrawLine(Start, End, Colour, Index % 3 == 0 ? SDPG_Foreground : SDPG_World);
	}
	ASSERT_NE(HashWithThreads(World, Ahead(97, 61), 1), WithoutLines) << "the lines show";

	// Sizes whose rows do not fill whole bands, and a letterboxed view.
	FYelkStandinView Letterboxed = Ahead(160, 120);
	Letterboxed.bConstrainAspectRatio = true;
	Letterboxed.AspectRatio = 2.35f;
	for (const FYelkStandinView& View : { Ahead(97, 61), Ahead(1, 1), Ahead(256, 9), Letterboxed })
	{
		const uint32 One = HashWithThreads(World, View, 1);
		for (const int32 Threads : { 2, 5, 16 })
		{
			EXPECT_EQ(HashWithThreads(World, View, Threads), One) << View.Width << " x " << View.Height << " with " << Threads << " threads";
		}
	}
	// Faces near a lamp are cut finer on another path.
	UPointLightComponent* Lamp = NewObject<UPointLightComponent>(Opaque);
	Lamp->SetupAttachment(Opaque->GetRootComponent());
	Lamp->RegisterComponent();
	Lamp->SetWorldLocation(FVector(500, 0, 0));
	Lamp->SetIntensity(10.0f);
	Lamp->SetAttenuationRadius(700.0f);
	EXPECT_EQ(HashWithThreads(World, Ahead(97, 61), 7), HashWithThreads(World, Ahead(97, 61), 1));
}

TEST_F(StandinRenderTest, AFaceReachingJustIntoThePictureStillShowsAtThatEdge)
{
	// A camera at the origin looking along +X with 90 degrees: at a distance
	// of 500 the picture spans -500 .. 500 across and up. A wide thin strip
	// reaching one and a half pixels (of 64 across 1000 units) inside an
	// edge colours the outer column or row; moved beyond the edge by as
	// much, it leaves the picture black. A small strip lies almost wholly
	// outside the view and a long one reaches far out: a renderer that
	// leaves out unseen meshes and triangles must keep both.
	const double Pixel = 1000.0 / 64.0;
	struct FEdge
	{
		const char* Name;
		FVector Inward;  // from the edge towards the middle
		int32 X;
		int32 Y;
	} Edges[] = {
		{ "left", FVector(0, 1, 0), 0, 32 },
		{ "right", FVector(0, -1, 0), 63, 32 },
		{ "top", FVector(0, 0, -1), 32, 0 },
		{ "bottom", FVector(0, 0, 1), 32, 63 },
	};
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	for (const FEdge& Edge : Edges)
	{
		for (const double Reach : { 1.5, -1.5 })
		for (const double Length : { 20.0, 3000.0 })
		{
			AMeshTestActor* Actor = SpawnMesh();
			// The strip's inner side lies Reach pixels inside the edge; it
			// runs Length units outwards from there.
			const FVector EdgePoint = FVector(500, 0, 0) - Edge.Inward * 500.0;
			const FVector Inner = EdgePoint + Edge.Inward * (Reach * Pixel);
			const FVector Along = FVector(0, 1, 0) == Edge.Inward || FVector(0, -1, 0) == Edge.Inward ? FVector(0, 0, 1) : FVector(0, 1, 0);
			const FVector Outer = Inner - Edge.Inward * Length;
			const FVector Side = Along * (Length * 0.75);
			TArray<FVector> Vertices = { Inner - Side, Inner + Side, Outer + Side, Outer - Side };
			// Both windings, so the strip faces the camera whichever way its corners run.
			const TArray<int32> Triangles = { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 };
			const FVector Normal(-1, 0, 0);
			Actor->Mesh->CreateMeshSection_LinearColor(0, Vertices, Triangles, { Normal, Normal, Normal, Normal }, {},
				{ FLinearColor::Red, FLinearColor::Red, FLinearColor::Red, FLinearColor::Red }, {}, false);
			FYelkStandinImage Image;
			ASSERT_TRUE(YelkRenderStandinView(World, Ahead(64, 64), Image));
			if (Reach > 0.0)
			{
				EXPECT_EQ(Image.At(Edge.X, Edge.Y), FColor(255, 0, 0, 255)) << Edge.Name << " edge, strip of " << Length << ": its sliver shows";
			}
			else
			{
				EXPECT_EQ(Image.At(Edge.X, Edge.Y), FColor(0, 0, 0, 255)) << Edge.Name << " edge, strip of " << Length << ": it lies beyond";
			}
			Actor->Destroy();
		}
	}
	// A face that starts just beyond the near plane and runs far away
	// shows, though its nearest part is cut off.
	AMeshTestActor* Floor = SpawnMesh();
	const TArray<FVector> Vertices = { FVector(10.5, -2000, -20), FVector(10.5, 2000, -20), FVector(5000, 2000, -20), FVector(5000, -2000, -20) };
	const FVector Up(0, 0, 1);
	Floor->Mesh->CreateMeshSection_LinearColor(0, Vertices, { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 }, { Up, Up, Up, Up }, {},
		{ FLinearColor::Green, FLinearColor::Green, FLinearColor::Green, FLinearColor::Green }, {}, false);
	FYelkStandinImage Image;
	ASSERT_TRUE(YelkRenderStandinView(World, Ahead(64, 64), Image));
	EXPECT_GT(Image.At(32, 40).G, 0) << "the floor below the horizon";
}

TEST_F(StandinRenderTest, AFaceLitBeyondAnyFiniteColourIsLeftOut)
{
	// Corners are lit only once their triangle is known to show; a corner
	// whose light comes out infinite still drops its triangle, whether the
	// triangle needed clipping (a floor from just behind the near plane far
	// ahead) or not (a wall straight ahead).
	struct FCase
	{
		const char* Name;
		TArray<FVector> Vertices;
		FVector Normal;
		int32 X;
		int32 Y;
	} Cases[] = {
		{ "wall", { FVector(500, -200, -200), FVector(500, 200, -200), FVector(500, 200, 200), FVector(500, -200, 200) }, FVector(-1, 0, 0), 32, 32 },
		{ "floor", { FVector(-50, -2000, -20), FVector(-50, 2000, -20), FVector(5000, 2000, -20), FVector(5000, -2000, -20) }, FVector(0, 0, 1), 32, 40 },
	};
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	for (const FCase& Case : Cases)
	{
		AMeshTestActor* Actor = SpawnMesh();
		const FVector& N = Case.Normal;
		Actor->Mesh->CreateMeshSection_LinearColor(0, Case.Vertices, { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 }, { N, N, N, N }, {},
			{ FLinearColor::Green, FLinearColor::Green, FLinearColor::Green, FLinearColor::Green }, {}, false);
		for (const float Intensity : { 1.0f, std::numeric_limits<float>::infinity() })
		{
			Sky->GetLightComponent()->SetIntensity(Intensity);
			FYelkStandinImage Image;
			ASSERT_TRUE(YelkRenderStandinView(World, Ahead(64, 64), Image));
			if (std::isfinite(Intensity))
			{
				EXPECT_GT(Image.At(Case.X, Case.Y).G, 0) << Case.Name << " lit by a finite light shows";
			}
			else
			{
				EXPECT_EQ(Image.At(Case.X, Case.Y), FColor(0, 0, 0, 255)) << Case.Name << " lit without bound is left out";
			}
		}
		Actor->Destroy();
	}
}

TEST(StandinThreads, TheInterfacePaintsTheSameWithOneThreadOrMany)
{
	// Boxes, a rounded box with an outline, texts, lines, translucent and
	// textured triangles and a render target's picture, overlapping each other and the bands' edges (every 16 rows).
	FSlateWindowElementList Elements(FVector2D(97, 61));
	const FSlateColorBrush Plain(FLinearColor(0.2f, 0.4f, 0.9f, 0.6f));
	const FSlateRoundedBoxBrush Rounded(FLinearColor(0.9f, 0.3f, 0.1f, 0.8f), 9.0f, FLinearColor::White, 2.0f);
	FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(3.3, 5.7), FVector2D(60.2, 30.9)), &Plain);
	FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry(FVector2D(20.5, 12.25), FVector2D(50.0, 40.0)), &Rounded);
	FSlateDrawElement::MakeText(Elements, 2, FPaintGeometry(FVector2D(4, 10), FVector2D(90, 30)), FString(TEXT("Yelk 123 gjq")),
		FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 14.0f));
	FSlateDrawElement::MakeLines(Elements, 3, FPaintGeometry(FVector2D(0, 0), FVector2D(97, 61)),
		{ FVector2D(2, 58), FVector2D(50, 3), FVector2D(95, 47) }, ESlateDrawEffect::None, FLinearColor::Green, true, 2.5f);
	UCanvas Canvas;
	Canvas.Init(97, 61);
	Canvas.DrawTile(10.5f, 14.5f, 30.0f, 20.0f, FLinearColor(1.0f, 1.0f, 0.0f, 0.5f));
	FCanvasUVTri Triangle;
	Triangle.V0_Pos = FVector2D(5, 60);
	Triangle.V1_Pos = FVector2D(90, 2);
	Triangle.V2_Pos = FVector2D(80, 58);
	Triangle.V0_Color = FLinearColor(1.0f, 0.0f, 0.0f, 0.7f);
	Triangle.V1_Color = FLinearColor(0.0f, 1.0f, 0.0f, 0.2f);
	Triangle.V2_Color = FLinearColor(0.0f, 0.0f, 1.0f, 1.0f);
	Canvas.DrawTriangles({ Triangle });
	// A textured list with the UVs wrapping, over a render target's picture.
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	const uint8 Texels[16] = { 0, 0, 255, 255, 0, 255, 0, 200, 255, 0, 0, 255, 255, 255, 255, 128 };
	std::copy(Texels, Texels + 16, Bytes);
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	FCanvasUVTri Textured = Triangle;
	Textured.V0_Pos = FVector2D(60, 1);
	Textured.V1_Pos = FVector2D(2, 20);
	Textured.V2_Pos = FVector2D(70, 50);
	Textured.V1_UV = FVector2D(3.5, 0.25);
	Textured.V2_UV = FVector2D(1.75, 4.0);
	Canvas.DrawTriangles({ Textured }, Texture);
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->InitAutoFormat(5, 3);
	for (int32 Index = 0; Index < Target->GetStandinPixelsForWrite().Num(); ++Index)
	{
		Target->GetStandinPixelsForWrite()[Index] = FColor(uint8(Index * 17), uint8(255 - Index * 13), uint8(Index * 29), 0);
	}
	FSlateBrush TargetBrush;
	TargetBrush.DrawAs = ESlateBrushDrawType::Image;
	TargetBrush.SetResourceObject(Target);
	FSlateDrawElement::MakeBox(Elements, 4, FPaintGeometry(FVector2D(40.5, 9.5), FVector2D(45.0, 33.0)), &TargetBrush);
	Canvas.DrawText(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f), TEXT("HUD 42"), 30.0f, 28.0f, FLinearColor::White);

	auto Paint = [&](int32 Threads) {
		YelkSetRenderThreadCount(Threads);
		FYelkStandinImage Image = YelkMakeStandinImage(97, 61, FColor(30, 60, 90, 255));
		YelkPaintCanvas(Canvas, Image);
		YelkPaintSlateElements(Elements, Image);
		return Image;
	};
	const FYelkStandinImage One = Paint(1);
	EXPECT_NE(One.At(30, 20), FColor(30, 60, 90, 255)) << "something was painted";
	for (const int32 Threads : { 2, 4, 16 })
	{
		EXPECT_EQ(YelkHashStandinImage(Paint(Threads)), YelkHashStandinImage(One)) << Threads << " threads";
	}
	YelkSetRenderThreadCount(0);
}

TEST(StandinThreads, EveryBandPaintsTheJobsThatReachItInOrder)
{
	// A picture whose height is no multiple of any band, and jobs of every
	// shape: the whole picture, one row, rows above and below it, empty and
	// upside-down ranges, ranges that start or end on a band's edge or just
	// beside it.
	constexpr int32 Height = 23;
	const TArray<FYelkPaintRows> JobRows = { { 0, 23 }, { 5, 6 }, { -10, 3 }, { 20, 40 }, { 8, 8 }, { 12, 4 }, { 4, 8 }, { 3, 5 }, { 23, 30 },
		{ -5, 0 }, { 7, 9 }, { 15, 17 }, { 0, 1 }, { 22, 23 } };
	FYelkStandinImage Image = YelkMakeStandinImage(5, Height, FColor(0, 0, 0, 255));
	for (const int32 Threads : { 1, 3, 16 })
	{
		YelkSetRenderThreadCount(Threads);
		// Per row, the jobs painted into it, in the order they were.
		std::vector<std::vector<int32>> Painted(static_cast<size_t>(Height));
		std::atomic<bool> bBadRows{ false };
		YelkPaintJobsInBands(Image, JobRows, [&](int32 Job, const FYelkPaintRows& Rows) {
			if (Rows.Top < 0 || Rows.Bottom > Height || Rows.Top >= Rows.Bottom)
			{
				bBadRows = true;
				return;
			}
			// A band is painted by one thread: its rows are its own.
			for (int32 Row = FMath::Max(Rows.Top, JobRows[Job].Top); Row < FMath::Min(Rows.Bottom, JobRows[Job].Bottom); ++Row)
			{
				Painted[size_t(Row)].push_back(Job);
			}
		});
		EXPECT_FALSE(bBadRows.load()) << Threads << " threads";
		for (int32 Row = 0; Row < Height; ++Row)
		{
			std::vector<int32> Expected;
			for (int32 Job = 0; Job < JobRows.Num(); ++Job)
			{
				if (Row >= JobRows[Job].Top && Row < JobRows[Job].Bottom)
				{
					Expected.push_back(Job);
				}
			}
			EXPECT_EQ(Painted[size_t(Row)], Expected) << Threads << " threads, row " << Row;
		}
	}
	YelkSetRenderThreadCount(0);
}

TEST(StandinThreads, TheInterfacePaintsTheSameInBandsAsWhole)
{
	// Every kind of element, each only partly inside the rows it names: a
	// text above the picture's top with its descenders showing, a text cut
	// by a clip, glyphs standing across the bands' edges, thick lines whose
	// ends reach past their points, a rounded box, a box hanging off the
	// bottom, a textured box and a triangle list. The whole scene moves
	// down row by row, so that each element's first and last rows meet a
	// band's edge, whatever the bands' height.
	constexpr int32 Width = 83;
	constexpr int32 Height = 47;
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	const uint8 Texels[16] = { 0, 0, 255, 255, 0, 255, 0, 120, 255, 0, 0, 255, 255, 255, 255, 60 };
	std::copy(Texels, Texels + 16, Bytes);
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	FSlateBrush Image;
	Image.DrawAs = ESlateBrushDrawType::Image;
	Image.SetResourceObject(Texture);
	const FSlateColorBrush Plain(FLinearColor(0.7f, 0.2f, 0.5f, 0.55f));
	const FSlateRoundedBoxBrush Rounded(FLinearColor(0.1f, 0.8f, 0.3f, 0.9f), 6.0f, FLinearColor(1.0f, 1.0f, 0.0f, 1.0f), 1.5f);
	auto Vertex = [](float X, float Y, const FColor& Colour) {
		FSlateVertex Result;
		Result.Position = FVector2f(X, Y);
		Result.Color = Colour;
		return Result;
	};
	FSlateResourceHandle Handle;
	Handle.bValid = true;
	const FColor Background(30, 60, 90, 255);

	for (int32 Shift = 0; Shift < 9; ++Shift)
	{
		const double Down = Shift;
		const float DownF = static_cast<float>(Shift);
		FSlateWindowElementList Elements(FVector2D(Width, Height));
		FSlateDrawElement::MakeText(Elements, 0, FPaintGeometry(FVector2D(2.4, -9.6 + Down), FVector2D(80, 20)), FString(TEXT("gjpqy Ag")),
			FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 12.0f), ESlateDrawEffect::None, FLinearColor(1.0f, 0.9f, 0.2f, 1.0f));
		FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(40.5, 33.3 + Down), FVector2D(30.0, 30.0)), &Plain);
		FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry(FVector2D(5.25, 14.75 + Down), FVector2D(35.5, 17.5)), &Rounded);
		Elements.PushClip(FSlateClippingZone(FSlateRect(10.0f, 0.0f, 60.0f, 29.5f + DownF)));
		FSlateDrawElement::MakeText(Elements, 2, FPaintGeometry(FVector2D(6.6, 17.5 + Down), FVector2D(70, 20)), FString(TEXT("Yelk 42 \u00e9\u0161")),
			FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 13.0f));
		Elements.PopClip();
		FSlateDrawElement::MakeLines(Elements, 3, FPaintGeometry(FVector2D(0, 0), FVector2D(Width, Height)),
			{ FVector2D(3, 36.5 + Down), FVector2D(41, 3.5 + Down), FVector2D(79, 32 + Down) }, ESlateDrawEffect::None,
			FLinearColor(0.0f, 0.6f, 1.0f, 0.8f), true, 3.5f);
		FSlateDrawElement::MakeBox(Elements, 4, FPaintGeometry(FVector2D(55.5, 6.5 + Down), FVector2D(21.0, 13.0)), &Image);
		FSlateDrawElement::MakeCustomVerts(Elements, 5, Handle,
			{ Vertex(60.5f, 21.0f + DownF, FColor(255, 0, 0, 200)), Vertex(81.0f, 30.5f + DownF, FColor(0, 255, 0, 90)),
				Vertex(64.0f, 37.5f + DownF, FColor(0, 0, 255, 255)) },
			{ 0, 1, 2 });

		FYelkStandinImage Whole = YelkMakeStandinImage(Width, Height, Background);
		YelkPaintSlateElementsInRows(Elements.GetSortedElements(), Whole, FYelkPaintRows{ 0, Height });
		int32 Changed = 0;
		for (const FColor& Pixel : Whole.Pixels)
		{
			Changed += Pixel != Background ? 1 : 0;
		}
		EXPECT_GT(Changed, Width * Height / 4) << "the elements cover much of the picture";
		for (const int32 Threads : { 1, 5, 16 })
		{
			YelkSetRenderThreadCount(Threads);
			FYelkStandinImage Banded = YelkMakeStandinImage(Width, Height, Background);
			YelkPaintSlateElements(Elements, Banded);
			for (int32 Y = 0; Y < Height; ++Y)
			{
				for (int32 X = 0; X < Width; ++X)
				{
					ASSERT_EQ(Banded.At(X, Y), Whole.At(X, Y)) << Threads << " threads, " << Shift << " rows down, pixel " << X << ", " << Y;
				}
			}
		}
	}
	YelkSetRenderThreadCount(0);
}

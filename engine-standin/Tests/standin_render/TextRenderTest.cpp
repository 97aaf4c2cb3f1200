// Texts placed in the world (name tags): drawn facing the viewer where
// their location projects, as tall as their world size seen at that depth,
// centred and standing on that point as aligned; left out when hidden,
// behind the viewer or too small to read.
#include "RenderTestActors.h"

#include "Components/TextRenderComponent.h"
#include "Standin/StandinSlatePainter.h"
#include "Standin/StandinTextRenderPainter.h"

namespace
{

	// The box around the pixels that took the tag's colour (in every channel
	// within 60), on black.
	struct FInk
	{
		int32 Count = 0;
		int32 Left = 100000;
		int32 Right = -1;
		int32 Top = 100000;
		int32 Bottom = -1;
	};

	FInk Paint(const UWorld* World, const FYelkStandinView& View)
	{
		FYelkStandinImage Image = YelkMakeStandinImage(View.Width, View.Height, FColor(0, 0, 0, 255));
		YelkPaintTextRenders(World, View, Image);
		FInk Ink;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				const FColor& C = Image.At(X, Y);
				if (std::abs(C.R - 255) <= 60 && std::abs(C.G - 214) <= 60 && std::abs(C.B - 150) <= 60)
				{
					++Ink.Count;
					Ink.Left = std::min(Ink.Left, X);
					Ink.Right = std::max(Ink.Right, X);
					Ink.Top = std::min(Ink.Top, Y);
					Ink.Bottom = std::max(Ink.Bottom, Y);
				}
			}
		}
		return Ink;
	}
}

TEST_F(StandinRenderTest, WorldTextsStandOnTheirPointAsTallAsTheirWorldSize)
{
	ATagTestActor* Actor = World->SpawnActor<ATagTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	FYelkStandinView View;
	View.Width = 640;
	View.Height = 360;
	View.FOV = 90.0f;
	// 90 degrees across 640 pixels: at depth D a world unit is 320 / D pixels.
	struct FCase
	{
		const char* Name;
		FVector At;
		bool bDrawn;
		int32 FootX, FootY; // where the location projects
		double Pixels;      // world size 42 x 320 / depth
	};
	const FCase Cases[] = {
		{ "ahead", FVector(1000, 0, 0), true, 320, 180, 13.44 },
		{ "twice as near, twice as tall", FVector(500, 0, 0), true, 320, 180, 26.88 },
		{ "right and up", FVector(1000, 200, 100), true, 384, 148, 13.44 },
		{ "behind the viewer", FVector(-1000, 0, 0), false, 0, 0, 0 },
		{ "too far to read", FVector(5000, 0, 0), false, 0, 0, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Actor->SetActorLocation(Case.At);
		const FInk Ink = Paint(World, View);
		if (!Case.bDrawn)
		{
			EXPECT_EQ(Ink.Count, 0);
			continue;
		}
		ASSERT_GT(Ink.Count, 10);
		// Centred across, standing on the point (the letters' baseline a
		// little above it, the line's descent below the baseline).
		EXPECT_NEAR((Ink.Left + Ink.Right) * 0.5, Case.FootX, 2.0);
		EXPECT_LT(Ink.Bottom, Case.FootY);
		EXPECT_GT(Ink.Bottom, Case.FootY - Case.Pixels * 0.5);
		// The capitals' height is most of the line's.
		EXPECT_NEAR(Ink.Bottom - Ink.Top + 1, Case.Pixels * 0.75, Case.Pixels * 0.2);
	}

	// Hidden: the component, or its actor.
	Actor->SetActorLocation(FVector(1000, 0, 0));
	Actor->Tag->SetVisibility(false);
	EXPECT_EQ(Paint(World, View).Count, 0);
	Actor->Tag->SetVisibility(true);
	Actor->SetActorHiddenInGame(true);
	EXPECT_EQ(Paint(World, View).Count, 0);
	Actor->SetActorHiddenInGame(false);
	EXPECT_GT(Paint(World, View).Count, 10);
}

// With the scene's depths a text is hidden where a surface stands in front
// of it, but not by the board it is written on, and never where only sky
// lies behind it.
TEST_F(StandinRenderTest, WorldTextsAreHiddenByWhatStandsInFrontOfThem)
{
	ASSERT_NE(World->SpawnActor<ATagTestActor>(FVector(1000, 0, 0), FRotator::ZeroRotator), nullptr);
	AMeshTestActor* Scene = SpawnMesh();
	FYelkStandinView View;
	View.Width = 640;
	View.Height = 360;
	View.FOV = 90.0f;
	auto Ink = [&](bool bDepths) {
		FYelkStandinImage Image;
		TArray<double> Depths;
		EXPECT_TRUE(YelkRenderStandinView(World, View, Image, &Depths));
		EXPECT_EQ(Depths.Num(), Image.Pixels.Num());
		YelkPaintTextRenders(World, View, Image, bDepths ? &Depths : nullptr);
		int32 Count = 0;
		for (const FColor& C : Image.Pixels)
		{
			Count += std::abs(C.R - 255) <= 60 && std::abs(C.G - 214) <= 60 && std::abs(C.B - 150) <= 60 ? 1 : 0;
		}
		return Count;
	};
	// Nothing but the sky: the depths are 0 and the tag shows.
	const int32 Open = Ink(true);
	ASSERT_GT(Open, 10);

	struct FCase
	{
		const char* Name;
		double WallX; // a dark wall across the view at this depth
		bool bShown;
	};
	for (const FCase& Case : { FCase{ "a wall in front", 600.0, false }, FCase{ "the board it is written on", 1000.0, true },
			 FCase{ "a wall behind", 1500.0, true } })
	{
		SCOPED_TRACE(Case.Name);
		Scene->Mesh->ClearAllMeshSections();
		AddQuad(*Scene->Mesh, 0, FVector(Case.WallX, 0, 0), 4000.0, FLinearColor(0.02f, 0.02f, 0.02f, 1.0f));
		EXPECT_EQ(Ink(true), Case.bShown ? Open : 0);
		// Without the depths it is drawn over everything, as before.
		EXPECT_EQ(Ink(false), Open);
	}

	// The depth of a pixel is the wall's distance along the view.
	FYelkStandinImage Image;
	TArray<double> Depths;
	ASSERT_TRUE(YelkRenderStandinView(World, View, Image, &Depths));
	EXPECT_NEAR(Depths[180 * 640 + 320], 1500.0, 1.0);
}

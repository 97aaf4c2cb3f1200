// The HUD's map: the texture's pixels from a small road raster, the turn of
// world points into the radar's frame, and in a race with the opponent the
// radar and the large map with both cars and the finish, by their canvas
// items and by the pixels of a screenshot.
#include "HudFixture.h"

#include "Car/YelkOpponentCar.h"
#include "Components/SceneComponent.h"
#include "Engine/Texture2D.h"
#include "Hud/YelkHudMap.h"
#include "Standin/StandinCanvasPainter.h"
#include "Track/YelkTrackLayout.h"

namespace
{
	// A 16 x 16 raster: a full road cell at row 8, column 8; a part-covered one
	// at row 4, column 12; a road cell on the top row.
	FYelkTrackLayout SmallLayout()
	{
		FYelkTrackLayout Layout;
		Layout.Resolution = 16;
		Layout.Occupancy.Init(0, 16 * 16);
		Layout.Occupancy[8 * 16 + 8] = 255;
		Layout.Occupancy[4 * 16 + 12] = 127;
		Layout.Occupancy[0 * 16 + 3] = 255;
		return Layout;
	}

	struct FPixel
	{
		int32 B, G, R, A;
	};

	FPixel At(const TArray<uint8>& Pixels, int32 Row, int32 Column)
	{
		const uint8* P = &Pixels[(Row * 16 + Column) * 4];
		return FPixel{ P[0], P[1], P[2], P[3] };
	}

	const FYelkCanvasItem* FindTextured(const TArray<FYelkCanvasItem>& Items, const UTexture2D* Texture, const FLinearColor& Colour,
		EYelkCanvasItemKind Kind = EYelkCanvasItemKind::Texture)
	{
		for (const FYelkCanvasItem& Item : Items)
		{
			const FLinearColor& Tint = Item.Kind == EYelkCanvasItemKind::Triangles && Item.Triangles.Num() > 0 ? Item.Triangles[0].V0_Color
																												: Item.Colour;
			if (Item.Kind == Kind && Item.Texture == Texture && Tint.Equals(Colour, 1e-6f))
			{
				return &Item;
			}
		}
		return nullptr;
	}

	FVector2D MiddleOf(const FYelkCanvasItem& Item) { return Item.Position + Item.Size * 0.5; }
}

TEST(HudMap, TheTextureShowsTheRoadInYellowWithADarkRimAndAClearEdge)
{
	const TArray<uint8> Pixels = BuildHudMapPixels(SmallLayout());
	ASSERT_EQ(Pixels.Num(), 16 * 16 * 4);
	struct FCase
	{
		int32 Row, Column;
		FPixel Expected;
		const char* What;
	};
	// 0.92 x 255 = 234.6 and 0.92 x 127 = 116.8, truncated; 127 / 255 of the
	// yellow is 138, 118, 47.
	const FCase Cases[] = {
		{ 8, 8, { 74, 216, 255, 255 }, "road" },
		{ 8, 10, { 22, 22, 22, 234 }, "rim, two cells across" },
		{ 10, 10, { 22, 22, 22, 234 }, "rim, two cells diagonally: the window is square" },
		{ 8, 11, { 22, 22, 22, 0 }, "beyond the rim" },
		{ 11, 8, { 22, 22, 22, 0 }, "beyond the rim downwards" },
		{ 4, 12, { 47, 118, 138, 127 }, "part-covered road" },
		{ 4, 14, { 22, 22, 22, 116 }, "the part-covered cell's rim: 0.92 of its share" },
		{ 0, 3, { 74, 216, 255, 0 }, "road on the outermost row" },
		{ 1, 3, { 22, 22, 22, 234 }, "under it, inside" },
	};
	for (const FCase& Case : Cases)
	{
		const FPixel P = At(Pixels, Case.Row, Case.Column);
		EXPECT_EQ(P.B, Case.Expected.B) << Case.What;
		EXPECT_EQ(P.G, Case.Expected.G) << Case.What;
		EXPECT_EQ(P.R, Case.Expected.R) << Case.What;
		EXPECT_EQ(P.A, Case.Expected.A) << Case.What;
	}

	// A raster that does not hold Resolution² cells gives no map.
	FYelkTrackLayout Short = SmallLayout();
	Short.Occupancy.SetNum(16 * 15);
	EXPECT_EQ(BuildHudMapPixels(Short).Num(), 0);
	FYelkTrackLayout Empty;
	Empty.Resolution = 0;
	EXPECT_EQ(BuildHudMapPixels(Empty).Num(), 0);
}

TEST(HudMap, TheRadarTurnsTheWorldSoThatTheHeadingPointsUp)
{
	struct FCase
	{
		double H, G;   // heading
		double DX, DY; // world offset
		double Across, Along;
		const char* What;
	};
	const FCase Cases[] = {
		{ 0.0, -1.0, 0.0, -0.5, 0.0, -0.5, "heading -Y, a point ahead is straight up" },
		{ 0.0, -1.0, 0.3, 0.0, 0.3, 0.0, "heading -Y, +X is to the right" },
		{ 1.0, 0.0, 0.5, 0.0, 0.0, -0.5, "heading +X, ahead is up" },
		{ 1.0, 0.0, 0.0, 0.4, 0.4, 0.0, "heading +X, +Y is to the right" },
		{ 0.0, 1.0, 0.0, -0.2, 0.0, 0.2, "heading +Y, -Y lies behind" },
	};
	for (const FCase& Case : Cases)
	{
		const FVector2D P = HudRadarFrame(Case.DX, Case.DY, Case.H, Case.G);
		EXPECT_NEAR(P.X, Case.Across, 1e-12) << Case.What;
		EXPECT_NEAR(P.Y, Case.Along, 1e-12) << Case.What;
	}
}

TEST_F(HudRace, TheRadarAndTheLargeMapShowTheTrackTheFinishAndBothCars)
{
	AYelkHUD* Hud = Boot(TEXT("YelkCar=ZUBR YelkTrack=OKRUH YelkOpp=1 YelkOppCar=SRNA -YelkMap"));
	ASSERT_NE(Hud, nullptr);
	ASSERT_TRUE(Hud->bShowMap);
	Loop.Run(100, 1.0f / 60.0f);
	AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(Hud->GetOwningPawn());
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Pawn->OppActor, nullptr);
	ASSERT_NE(Hud->TexDot, nullptr) << "the HUD's textures load";
	ASSERT_NE(Hud->TexArrow, nullptr);

	const TArray<FYelkCanvasItem> Items = Frame(*Hud, 1920, 1080);
	ASSERT_TRUE(Hud->Layout.IsValid());
	ASSERT_NE(Hud->TexMap, nullptr);
	EXPECT_EQ(Hud->TexMap->GetSizeX(), Hud->Layout->Resolution);
	EXPECT_EQ(Hud->TexMap->GetStandinResourceUpdates(), 1);

	// The radar's map: one list of 48 slices of the map texture around the
	// radar's middle, the car's own spot at the fan's centre.
	const FYelkCanvasItem* Fan = nullptr;
	for (const FYelkCanvasItem& Item : Items)
	{
		Fan = Item.Kind == EYelkCanvasItemKind::Triangles && Item.Texture == Hud->TexMap ? &Item : Fan;
	}
	ASSERT_NE(Fan, nullptr);
	ASSERT_EQ(Fan->Triangles.Num(), 48);
	const FVector Car = Pawn->CarRoot->GetComponentLocation();
	const double WS = Hud->Layout->WorldSize;
	EXPECT_EQ(Fan->Triangles[0].V0_Pos, FVector2D(144.0, 144.0));
	EXPECT_NEAR(Fan->Triangles[0].V0_UV.X, Car.X / WS, 1e-12);
	EXPECT_NEAR(Fan->Triangles[0].V0_UV.Y, 1.0 + Car.Y / WS, 1e-12);
	// Every rim texel lies the radar's reach from the car's.
	for (const FCanvasUVTri& T : Fan->Triangles)
	{
		EXPECT_NEAR(FVector2D::Distance(T.V1_UV, T.V0_UV), YelkRadarReach / WS, 1e-9);
		EXPECT_NEAR(FVector2D::Distance(T.V1_Pos, T.V0_Pos), 0.97 * 118.0, 1e-9);
	}

	// The opponent's mark on the radar where its car stands from the player's, turned by the heading.
	const FVector Forward = Pawn->CarRoot->GetComponentQuat().RotateVector(FVector(0.0, -Pawn->Sim->ModelForwardSign, 0.0));
	const FVector2D Heading = FVector2D(Forward.X, Forward.Y).GetSafeNormal();
	const FVector Opp = Pawn->OppActor->CarRoot->GetComponentLocation();
	const FVector2D Turned = HudRadarFrame((Opp.X - Car.X) / YelkRadarReach, (Opp.Y - Car.Y) / YelkRadarReach, Heading.X, Heading.Y);
	ASSERT_LT(Turned.SizeSquared(), 0.81) << "the opponent is near at the start";
	const FYelkCanvasItem* Mark = FindTextured(Items, Hud->TexDot, YelkHudColors::OpponentMark);
	ASSERT_NE(Mark, nullptr);
	EXPECT_LT(FVector2D::Distance(MiddleOf(*Mark), FVector2D(144.0, 144.0) + Turned * (0.97 * 118.0)), 1e-3);
	EXPECT_NEAR(Mark->Size.X, 12.0, 1e-9);

	// The large map: the opponent's mark and the player's arrow where their
	// cars stand on the track's square, the arrow turned by the heading.
	const double P = 0.8 * 1080.0;
	const double L = (1920.0 - P) * 0.5 + 22.0;
	const double T = 0.1 * 1080.0 + 22.0;
	const double S = P - 44.0;
	auto OnMap = [&](const FVector& World) { return FVector2D(L + World.X / WS * S, T + (1.0 + World.Y / WS) * S); };
	const FYelkCanvasItem* BigMark = nullptr;
	for (const FYelkCanvasItem& Item : Items)
	{
		BigMark = Item.Kind == EYelkCanvasItemKind::Texture && Item.Texture == Hud->TexDot && Item.Colour.Equals(YelkHudColors::OpponentMark) &&
				FMath::IsNearlyEqual(Item.Size.X, 14.0)
			? &Item
			: BigMark;
	}
	ASSERT_NE(BigMark, nullptr);
	EXPECT_LT(FVector2D::Distance(MiddleOf(*BigMark), OnMap(Opp)), 1e-3);
	// The big map's arrow (34 units; the radar's is 38): a plain tile when
	// the car heads straight up the map, else a textured quad turned by the
	// heading.
	const FYelkCanvasItem* Arrow = nullptr;
	for (const FYelkCanvasItem& Item : Items)
	{
		if (Item.Texture == Hud->TexArrow && Item.Kind == EYelkCanvasItemKind::Triangles && Item.Triangles.Num() == 2)
		{
			Arrow = &Item;
		}
		if (Item.Texture == Hud->TexArrow && Item.Kind == EYelkCanvasItemKind::Texture && FMath::IsNearlyEqual(Item.Size.X, 34.0))
		{
			Arrow = &Item;
		}
	}
	ASSERT_NE(Arrow, nullptr);
	if (Arrow->Kind == EYelkCanvasItemKind::Texture)
	{
		EXPECT_LT(FVector2D::Distance(MiddleOf(*Arrow), OnMap(Car)), 1e-3);
		EXPECT_NEAR(Heading.X, 0.0, 1e-9) << "unturned only while heading up";
		EXPECT_LT(Heading.Y, 0.0);
	}
	else
	{
		const FCanvasUVTri& Half = Arrow->Triangles[0];
		const FVector2D Middle = (Half.V0_Pos + Half.V2_Pos) * 0.5; // opposite corners of the quad
		EXPECT_LT(FVector2D::Distance(Middle, OnMap(Car)), 1e-6);
		// The texture's top edge (V0 -> V1) runs across the heading, and its
		// middle lies ahead of the arrow's: the tip points along the heading.
		const FVector2D Top = Half.V1_Pos - Half.V0_Pos;
		EXPECT_NEAR(Top.Size(), 34.0, 1e-6);
		EXPECT_NEAR(Top.X * Heading.X + Top.Y * Heading.Y, 0.0, 1e-6);
		const FVector2D Tip = (Half.V0_Pos + Half.V1_Pos) * 0.5 - Middle;
		EXPECT_NEAR(Tip.X * Heading.X + Tip.Y * Heading.Y, 17.0, 1e-6);
	}
	EXPECT_NE(FindText(Items, TEXT("OKRUH")), nullptr) << "the track's name over the map";
	if (Hud->Layout->bHasFinish)
	{
		const FYelkCanvasItem* Finish = nullptr;
		for (const FYelkCanvasItem& Item : Items)
		{
			Finish = Item.Kind == EYelkCanvasItemKind::Texture && Item.Texture == Hud->TexDot && Item.Colour.Equals(YelkHudColors::White) &&
					FMath::IsNearlyEqual(Item.Size.X, 16.0)
				? &Item
				: Finish;
		}
		ASSERT_NE(Finish, nullptr);
		EXPECT_LT(FVector2D::Distance(MiddleOf(*Finish), OnMap(Hud->Layout->FinishLocation)), 1e-3);
	}

	// Hidden, the opponent leaves both maps.
	Pawn->OppActor->SetActorHiddenInGame(true);
	EXPECT_EQ(FindTextured(Frame(*Hud, 1920, 1080), Hud->TexDot, YelkHudColors::OpponentMark), nullptr);
}

TEST_F(HudRace, AScreenshotShowsTheRadarsRoadArrowAndTheOpponentsMark)
{
	AYelkHUD* Hud = Boot(TEXT("YelkCar=ZUBR YelkTrack=OKRUH YelkOpp=1 YelkOppCar=SRNA"));
	ASSERT_NE(Hud, nullptr);
	// The player stands at the start while the opponent drives away from
	// under the radar's arrow.
	Loop.Run(420, 1.0f / 60.0f);
	FYelkStandinImage Picture = YelkMakeStandinImage(1280, 720, FColor(0, 0, 0, 255));
	YelkPaintPlayerHud(Loop.GetWorld(), Picture);
	const TArray<FYelkCanvasItem> Items = Frame(*Hud, 1280, 720);
	const FYelkCanvasItem* Mark = FindTextured(Items, Hud->TexDot, YelkHudColors::OpponentMark);
	ASSERT_NE(Mark, nullptr);
	const double U = 720.0 / 1080.0;
	const FVector2D Radar(144.0 * U, 144.0 * U);
	ASSERT_GT(FVector2D::Distance(MiddleOf(*Mark), Radar), 30.0 * U) << "clear of the arrow";
	auto Count = [&](const FVector2D& Centre, double Half, bool (*Test)(const FColor&))
	{
		int32 Found = 0;
		for (int32 Y = FMath::FloorToInt(Centre.Y - Half); Y < FMath::CeilToInt(Centre.Y + Half); ++Y)
		{
			for (int32 X = FMath::FloorToInt(Centre.X - Half); X < FMath::CeilToInt(Centre.X + Half); ++X)
			{
				Found += Test(Picture.At(X, Y)) ? 1 : 0;
			}
		}
		return Found;
	};
	// The arrow's blue (70, 170, 255) in the radar's middle.
	EXPECT_GT(Count(Radar, 8.0 * U, [](const FColor& C) { return C.B > 200 && C.G > 120 && C.G < 210 && C.R < 120; }), 30);
	// The road's yellow on the radar: the car starts on it.
	EXPECT_GT(Count(Radar, 70.0 * U, [](const FColor& C) { return C.R > 180 && C.G > 140 && C.B < 110; }), 200);
	// The opponent's mark: its orange-red (255, 160, 137 in sRGB) over its black ring.
	EXPECT_GT(Count(MiddleOf(*Mark), 3.0, [](const FColor& C) { return C.R > 220 && C.G > 120 && C.G < 200 && C.B > 100 && C.B < 180; }), 10);
	YelkWriteStandinPng(FString((std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "game_hud_radar_1280.png").string().c_str()), Picture);
	HudRecordHash("game_hud_radar_1280", YelkHashStandinImage(Picture));
}

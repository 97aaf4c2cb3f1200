// The motorbike's dashboard on the HUD canvas: drawn for a bike and not for
// a car, its texts where the dial and the lean gauge are in the normal and
// the rider's view, in the HUD's units, the basic model's "ARCADE" row on
// its panel, and the lean peaks that start again after a rewind.
#include "CarRace.h"

#include "Engine/Canvas.h"
#include "Hud/YelkBikeHud.h"
#include "Settings/YelkSettings.h"

namespace
{
	const FYelkCanvasItem* FindText(const UCanvas& Canvas, const FString& Text)
	{
		for (const FYelkCanvasItem& Item : Canvas.GetStandinItems())
		{
			if (Item.Kind == EYelkCanvasItemKind::Text && Item.Text == Text && Item.Colour.A > 0.5f)
			{
				return &Item;
			}
		}
		return nullptr;
	}

	FVector2D Middle(const FYelkCanvasItem& Item)
	{
		return Item.Position + Item.Size * 0.5;
	}

	int32 TriangleCount(const UCanvas& Canvas)
	{
		int32 Count = 0;
		for (const FYelkCanvasItem& Item : Canvas.GetStandinItems())
		{
			Count += Item.Kind == EYelkCanvasItemKind::Triangles ? Item.Triangles.Num() : 0;
		}
		return Count;
	}
}

TEST_F(PawnTest, TheBikeDashboardIsDrawnForABikeInBothViews)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=SKOK YelkCar=OREL -YelkDrive"));
	ASSERT_NE(Pawn, nullptr);
	while (Pawn->Sim->GetFrame() < 60)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	UCanvas* Canvas = NewObject<UCanvas>();
	struct FView
	{
		bool bInCar;
		double Units; // the HUD's units: 0 km/h, 1 mph
		const TCHAR* UnitText;
		double PerMph;
	};
	for (const FView& View : { FView{ false, 0.0, TEXT("KM/H"), 1.609344 }, FView{ true, 0.0, TEXT("KM/H"), 1.609344 },
			 FView{ false, 1.0, TEXT("MPH"), 1.0 }, FView{ true, 1.0, TEXT("MPH"), 1.0 } })
	{
		const bool bInCar = View.bInCar;
		SCOPED_TRACE(testing::Message() << (bInCar ? "in car, " : "normal, ") << FString(View.UnitText).ToUtf8());
		FYelkSettings::Get().SetValue(TEXT("units"), View.Units, Pawn->GetWorld());
		Canvas->Init(1920, 1080);
		ASSERT_TRUE(DrawBikeHud(Canvas, Pawn, 1920.0f, 1080.0f, bInCar));
		const FYelkTelemetry T = Pawn->Sim->GetTelemetry();
		const FYelkCanvasItem* Speed =
			FindText(*Canvas, FString::Printf(TEXT("%d"), FMath::RoundToInt(T.SpeedMph * View.PerMph)));
		const FYelkCanvasItem* Unit = FindText(*Canvas, View.UnitText);
		const FYelkCanvasItem* Lean = FindText(*Canvas, TEXT("LEAN"));
		const FYelkCanvasItem* Model = FindText(*Canvas, TEXT("ARCADE"));
		ASSERT_NE(Speed, nullptr);
		ASSERT_NE(Unit, nullptr);
		ASSERT_NE(Lean, nullptr);
		ASSERT_NE(Model, nullptr) << "the basic bike model";
		EXPECT_EQ(FindText(*Canvas, TEXT("RIDER  back < > fwd")), nullptr);
		EXPECT_NE(FindText(*Canvas, FString::Printf(TEXT("%.1fk"), T.Rpm / 1000.0)), nullptr);
		EXPECT_GT(T.SpeedMph, 20.0f) << "the bike is ridden";
		// The dial's centre: bottom right (0.16 and 0.14 of the shorter side
		// in), or the bottom middle from the rider's seat.
		const double M = 1080.0;
		const FVector2D Dial = bInCar ? FVector2D(960.0, 1080.0 - 0.13 * M) : FVector2D(1920.0 - 0.16 * M, 1080.0 - 0.14 * M);
		const double K = (bInCar ? 0.11 : 0.09) * M;
		EXPECT_NEAR(Middle(*Speed).X, Dial.X, 2.0);
		EXPECT_NEAR(Middle(*Speed).Y, Dial.Y - 0.08 * K, 2.0);
		EXPECT_NEAR(Middle(*Unit).Y, Dial.Y + 0.3 * K, 2.0);
		// The lean gauge left of the dial, its label clear above the reach
		// of its needles (1.05 gauge radii).
		EXPECT_NEAR(Middle(*Lean).X, Dial.X - (bInCar ? 2.27 : 2.6) * K, 2.0);
		const double GaugeY = Dial.Y + (bInCar ? 0.35 : 0.2) * K;
		EXPECT_LT(Lean->Position.Y + Lean->Size.Y, GaugeY - 1.05 * 0.75 * K);
		// The model's row lies on a dark panel, never on the bare scene.
		const FVector2D At = Middle(*Model);
		const bool bOnPanel = Canvas->GetStandinItems().ContainsByPredicate([&](const FYelkCanvasItem& Item) {
			return Item.Kind == EYelkCanvasItemKind::Tile && Item.Colour.A > 0.5f && Item.Colour.R < 0.05f &&
				At.X >= Item.Position.X && At.X <= Item.Position.X + Item.Size.X && At.Y >= Item.Position.Y &&
				At.Y <= Item.Position.Y + Item.Size.Y;
		});
		EXPECT_TRUE(bOnPanel) << "ARCADE at " << At.X << ", " << At.Y;
		EXPECT_GT(TriangleCount(*Canvas), 100);
	}

	// A car's race leaves the HUD its own dashboard.
	TearDownLevel();
	SetUp();
	AYelkCarPawn* Car = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Car, nullptr);
	UCanvas* CarCanvas = NewObject<UCanvas>();
	CarCanvas->Init(1920, 1080);
	EXPECT_FALSE(DrawBikeHud(CarCanvas, Car, 1920.0f, 1080.0f, false));
	EXPECT_TRUE(CarCanvas->GetStandinItems().IsEmpty());
	EXPECT_FALSE(DrawBikeHud(CarCanvas, nullptr, 1920.0f, 1080.0f, false));
}

TEST_F(PawnTest, TheBikeDashboardsLeanPeaksStartAgainAfterARewind)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=SKOK YelkCar=OREL -YelkDrive"));
	ASSERT_NE(Pawn, nullptr);
	UCanvas* Canvas = NewObject<UCanvas>();
	auto Draw = [&] {
		Canvas->Init(1920, 1080);
		return DrawBikeHud(Canvas, Pawn, 1920.0f, 1080.0f, false);
	};
	// Past the autopilot's first left and right presses.
	while (Pawn->Sim->GetFrame() < 110)
	{
		Loop.Tick(1.0f / 60.0f);
		ASSERT_TRUE(Draw());
	}
	double Low = 0.0;
	double High = 0.0;
	GetBikeHudLeanPeaks(Low, High);
	EXPECT_LT(Low, -15.0);
	EXPECT_GT(High, 15.0);

	// Back on the run-up, upright: the peaks start again from there.
	ASSERT_TRUE(Pawn->RewindSeconds(5.0f));
	ASSERT_LT(Pawn->Sim->GetFrame(), 20);
	ASSERT_TRUE(Draw());
	GetBikeHudLeanPeaks(Low, High);
	EXPECT_NEAR(Low, 0.0, 0.5);
	EXPECT_NEAR(High, 0.0, 0.5);
	EXPECT_NE(FindText(*Canvas, TEXT("0°")), nullptr) << "the lean's text";
}

// The HUD on its canvas: texts over their shadow where the layout places
// them, triangle lists as canvas triangles, and the speedometer's needle
// pointing, in the painted picture, where the shown speed says.
#include "Hud/YelkHUD.h"
#include "Hud/YelkHudGauges.h"

#include "Engine/Canvas.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinReset.h"
#include "Standin/StandinSlatePainter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
	class HudCanvas : public ::testing::Test
	{
	protected:
		void TearDown() override { YelkResetStandin(); }
	};
}

TEST_F(HudCanvas, TextsAreCentredOverTheirShadow)
{
	AYelkHUD* Hud = NewObject<AYelkHUD>();
	// No canvas: nothing to draw on, and no fault.
	Hud->DrawHudText(TEXT("1:02.35"), 100.0f, 50.0f, 25.0f, YelkHudColors::Text, true, TEXT("Bold"));
	UCanvas Canvas;
	Canvas.Init(400, 200);
	Hud->Canvas = &Canvas;
	Hud->DrawHudText(TEXT("1:02.35"), 200.0f, 50.0f, 25.0f, YelkHudColors::Text, true, TEXT("Bold"));
	Hud->DrawHudText(TEXT("v1"), 26.0f, 150.0f, 2.0f, YelkHudColors::Text, false, TEXT("Regular"));
	Hud->Canvas = nullptr;
	const TArray<FYelkCanvasItem>& Items = Canvas.GetStandinItems();
	ASSERT_EQ(Items.Num(), 4);
	const FYelkCanvasItem& Shadow = Items[0];
	const FYelkCanvasItem& Text = Items[1];
	EXPECT_EQ(Shadow.Colour, FLinearColor(0.0f, 0.0f, 0.0f, 0.8f));
	EXPECT_EQ(Shadow.Position, Text.Position + FVector2D(1.0, 1.0));
	EXPECT_EQ(Text.Colour, YelkHudColors::Text);
	EXPECT_GT(Text.Size.X, 40.0);
	EXPECT_NEAR(Text.Position.X + Text.Size.X * 0.5, 200.0, 0.5);
	EXPECT_NEAR(Text.Position.Y + Text.Size.Y * 0.5, 50.0, 0.5);
	// Not centred across: the left edge at X; a tiny size is raised to 6.
	EXPECT_EQ(Items[3].Position.X, 26.0);
	EXPECT_EQ(Items[3].Font.Size, 6.0f * 0.75f);
}

TEST_F(HudCanvas, SpeedometerNeedleIsPaintedAtTheSpeedsAngle)
{
	const FVector2D Centre(200.0, 200.0);
	const double Radius = 150.0;
	const bool bMph = FYelkSettings::Get().GetValue(TEXT("units")) >= 1.0;
	struct FCase
	{
		float SpeedMph;
	};
	const FCase Cases[] = { { 0.0f }, { 45.0f }, { 120.0f }, { 400.0f } };
	for (const FCase& Case : Cases)
	{
		AYelkHUD* Hud = NewObject<AYelkHUD>();
		Hud->SmoothSpeedMph = Case.SpeedMph;
		UCanvas Canvas;
		Canvas.Init(400, 400);
		Hud->Canvas = &Canvas;
		Hud->DrawSpeedometer(Centre, Radius);
		Hud->Canvas = nullptr;
		FYelkStandinImage Image = YelkMakeStandinImage(400, 400, FColor(60, 90, 60, 255));
		YelkPaintCanvas(Canvas, Image);

		const FYelkGaugeSpec Spec = SpeedometerSpec(0.0, bMph, Case.SpeedMph);
		const double Expected = GaugeAngle(Spec.Value, Spec.Max);
		// The needle's own red (255, 74, 42), away from the centre's number.
		double SumX = 0.0;
		double SumY = 0.0;
		int32 Count = 0;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				const FColor P = Image.At(X, Y);
				const double DX = X + 0.5 - Centre.X;
				const double DY = Y + 0.5 - Centre.Y;
				const double R = std::sqrt(DX * DX + DY * DY);
				if (P.R > 220 && P.G < 110 && P.B < 80 && R > 0.5 * Radius && R < 0.9 * Radius)
				{
					SumX += DX;
					SumY += DY;
					++Count;
				}
			}
		}
		ASSERT_GT(Count, 30) << Case.SpeedMph;
		const double Angle = std::atan2(SumX, -SumY) * 180.0 / 3.14159265358979;
		EXPECT_NEAR(Angle, Expected, 2.0) << Case.SpeedMph;

		// Every text lies inside the gauge's square; the centre shows the
		// rounded speed in the unit.
		const double Factor = bMph ? 1.0 : YelkMphToKmh;
		bool bFoundSpeed = false;
		for (const FYelkCanvasItem& Item : Canvas.GetStandinItems())
		{
			if (Item.Kind != EYelkCanvasItemKind::Text)
			{
				continue;
			}
			EXPECT_GE(Item.Position.X, Centre.X - Radius) << TCHAR_TO_UTF8(*Item.Text);
			EXPECT_LE(Item.Position.X + Item.Size.X, Centre.X + Radius + 1.0) << TCHAR_TO_UTF8(*Item.Text);
			EXPECT_GE(Item.Position.Y, Centre.Y - Radius) << TCHAR_TO_UTF8(*Item.Text);
			EXPECT_LE(Item.Position.Y + Item.Size.Y, Centre.Y + Radius + 1.0) << TCHAR_TO_UTF8(*Item.Text);
			if (Item.Text == FString::FromInt(FMath::RoundToInt(Case.SpeedMph * Factor)) && std::fabs(Item.Position.Y + Item.Size.Y * 0.5 - Centre.Y) < 1.0)
			{
				bFoundSpeed = true;
			}
		}
		EXPECT_TRUE(bFoundSpeed) << Case.SpeedMph;
	}
}

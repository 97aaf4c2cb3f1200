// The HUD on its canvas: texts over their shadow where the layout places
// them, triangle lists as canvas triangles, and the speedometer's needle
// pointing, in the painted picture, where the shown speed says.
#include "Hud/YelkHUD.h"
#include "Hud/YelkHudGauges.h"

#include "../Common/YelkProcessReset.h"
#include "Engine/Canvas.h"
#include "HAL/PlatformMisc.h"
#include "Loc/YelkLoc.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinSlatePainter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
	// The repository's language files give the gauges' unit texts.
	class HudCanvas : public ::testing::Test
	{
	protected:
		// The order matters: the reset clears what earlier tests left, and the variable must name
		// the repository before Init loads the texts.
		void SetUp() override
		{
			YelkResetProcessForTests();
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
			FYelkLoc::Get().Init();
		}

		// Emptying the variable and resetting again keeps this fixture's repository path and texts
		// from reaching the next test in the process.
		void TearDown() override
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
			YelkResetProcessForTests();
		}
	};
}

TEST_F(HudCanvas, TextsAreCentredOverTheirShadow)
{
	AYelkHUD* Hud = NewObject<AYelkHUD>();
	// No canvas: nothing to draw on, and no fault.
	Hud->DrawHudText(TEXT("1:02.35"), 100.0f, 50.0f, 25.0f, YelkHudColors::Text, true, TEXT("Bold"));
	UCanvas Canvas;
	Canvas.Init(400, 200);
	// The canvas lives on the stack while the HUD is a separate object, so the pointer is cleared
	// again as soon as drawing is done.
	Hud->Canvas = &Canvas;
	Hud->DrawHudText(TEXT("1:02.35"), 200.0f, 50.0f, 25.0f, YelkHudColors::Text, true, TEXT("Bold"));
	Hud->DrawHudText(TEXT("v1"), 26.0f, 150.0f, 2.0f, YelkHudColors::Text, false, TEXT("Regular"));
	Hud->Canvas = nullptr;
	const TArray<FYelkCanvasItem>& Items = Canvas.GetStandinItems();
	// Two texts with a shadow each make four items; the call without a canvas added none. Each
	// shadow precedes its text, so that the text is painted over it.
	ASSERT_EQ(Items.Num(), 4);
	const FYelkCanvasItem& Shadow = Items[0];
	const FYelkCanvasItem& Text = Items[1];
	EXPECT_EQ(Shadow.Colour, FLinearColor(0.0f, 0.0f, 0.0f, 0.8f));
	EXPECT_EQ(Shadow.Position, Text.Position + FVector2D(1.0, 1.0));
	EXPECT_EQ(Text.Colour, YelkHudColors::Text);
	// An empty box placed at the point would pass the centring checks below, so the text must
	// first have a real width.
	EXPECT_GT(Text.Size.X, 40.0);
	EXPECT_NEAR(Text.Position.X + Text.Size.X * 0.5, 200.0, 0.5);
	EXPECT_NEAR(Text.Position.Y + Text.Size.Y * 0.5, 50.0, 0.5);
	// Not centred across: the left edge at X; a tiny size is raised to 6.
	EXPECT_EQ(Items[3].Position.X, 26.0);
	// The requested 2 is raised to 6, and the font size is three quarters of that, 4.5.
	EXPECT_EQ(Items[3].Font.Size, 6.0f * 0.75f);
}

TEST_F(HudCanvas, SpeedometerNeedleIsPaintedAtTheSpeedsAngle)
{
	const FVector2D Centre(200.0, 200.0);
	const double Radius = 150.0;
	// A units setting of 1 or more means mph, otherwise km/h. The expected angle and the expected
	// number both follow this value.
	const bool bMph = FYelkSettings::Get().GetValue(TEXT("units")) >= 1.0;
	struct FCase
	{
		float SpeedMph;
	};
	const FCase Cases[] = { { 0.0f }, { 45.0f }, { 120.0f }, { 400.0f } };
	for (const FCase& Case : Cases)
	{
		AYelkHUD* Hud = NewObject<AYelkHUD>();
		// Setting the smoothed speed directly gives the needle its final place at once, with no
		// frames to run.
		Hud->SmoothSpeedMph = Case.SpeedMph;
		UCanvas Canvas;
		Canvas.Init(400, 400);
		Hud->Canvas = &Canvas;
		Hud->DrawSpeedometer(Centre, Radius);
		Hud->Canvas = nullptr;
		// The ground's red of 60 is far below the 220 the needle test asks for, so bare ground is
		// never counted.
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
				// Measuring from pixel centres keeps the sums balanced: columns 199 and 200 lie at
				// -0.5 and +0.5 from the centre.
				const double DX = X + 0.5 - Centre.X;
				const double DY = Y + 0.5 - Centre.Y;
				const double R = std::sqrt(DX * DX + DY * DY);
				// The ring from 75 to 135 pixels leaves out the number in the middle and whatever
				// lies at the rim.
				if (P.R > 220 && P.G < 110 && P.B < 80 && R > 0.5 * Radius && R < 0.9 * Radius)
				{
					// Summing offsets instead of averaging angles gives the needle's mean
					// direction without trouble where angles wrap round at 180 degrees.
					SumX += DX;
					SumY += DY;
					++Count;
				}
			}
		}
		// With too few red pixels the direction below would mean nothing.
		ASSERT_GT(Count, 30) << Case.SpeedMph;
		// Screen Y grows downwards, hence the minus sign: 0 degrees is straight up and angles grow
		// clockwise. A sum pointing right gives 90, one pointing down and left by equal amounts
		// gives -135.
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
			// The extra pixel leaves room for the shadows, which are text items too and sit one
			// pixel right and down of their text.
			EXPECT_LE(Item.Position.X + Item.Size.X, Centre.X + Radius + 1.0) << TCHAR_TO_UTF8(*Item.Text);
			EXPECT_GE(Item.Position.Y, Centre.Y - Radius) << TCHAR_TO_UTF8(*Item.Text);
			EXPECT_LE(Item.Position.Y + Item.Size.Y, Centre.Y + Radius + 1.0) << TCHAR_TO_UTF8(*Item.Text);
			// The same number may also stand on the scale, so the match must lie at the centre's
			// height as well.
			if (Item.Text == FString::FromInt(FMath::RoundToInt(Case.SpeedMph * Factor)) && std::fabs(Item.Position.Y + Item.Size.Y * 0.5 - Centre.Y) < 1.0)
			{
				bFoundSpeed = true;
			}
		}
		EXPECT_TRUE(bFoundSpeed) << Case.SpeedMph;
	}
}

TEST_F(HudCanvas, DashboardStaysOnScreenAtEverySize)
{
	struct FCase
	{
		int32 Width, Height;
		bool bCockpit;
	};
	const FCase Cases[] = { { 1920, 1080, false }, { 1920, 1080, true }, { 1280, 720, false }, { 1280, 720, true }, { 1024, 768, false } };
	for (const FCase& Case : Cases)
	{
		AYelkHUD* Hud = NewObject<AYelkHUD>();
		Hud->SmoothSpeedMph = 88.0f;
		Hud->SmoothRpm = 6100.0f;
		UCanvas Canvas;
		Canvas.Init(Case.Width, Case.Height);
		Hud->Canvas = &Canvas;
		Hud->DrawDashboard(3, Case.bCockpit);
		Hud->Canvas = nullptr;
		// The label goes with each failure, since the same checks run for every layout.
		const std::string Name = std::to_string(Case.Width) + "x" + std::to_string(Case.Height) + (Case.bCockpit ? " cockpit" : "");
		int32 Texts = 0;
		int32 Lists = 0;
		for (const FYelkCanvasItem& Item : Canvas.GetStandinItems())
		{
			if (Item.Kind == EYelkCanvasItemKind::Triangles)
			{
				++Lists;
				for (const FCanvasUVTri& T : Item.Triangles)
				{
					for (const FVector2D& P : { T.V0_Pos, T.V1_Pos, T.V2_Pos })
					{
						EXPECT_TRUE(P.X >= 0.0 && P.X <= Case.Width && P.Y >= 0.0 && P.Y <= Case.Height) << Name;
					}
				}
				continue;
			}
			++Texts;
			EXPECT_GE(Item.Position.X, 0.0) << Name;
			EXPECT_GE(Item.Position.Y, 0.0) << Name;
			EXPECT_LE(Item.Position.X + Item.Size.X, Case.Width) << Name;
			EXPECT_LE(Item.Position.Y + Item.Size.Y, Case.Height) << Name;
		}
		// Body and needle of each gauge, the cockpit's panel besides.
		EXPECT_EQ(Lists, Case.bCockpit ? 5 : 4) << Name;
		// Shadows are counted here as well, so this is about twice the number of readable texts.
		EXPECT_GT(Texts, 20) << Name;
	}
}

TEST_F(HudCanvas, TachometerMarksTheRedLineAndPopsTheGear)
{
	// Each call draws with a fresh HUD and replaces the contents of OutTexts with copies, because
	// the canvas and its items end with the call.
	auto Draw = [](float Rpm, int32 Gear, float GearAge, TArray<FYelkCanvasItem>& OutTexts)
	{
		AYelkHUD* Hud = NewObject<AYelkHUD>(); // 8000 rpm red line, scale to 9000
		Hud->SmoothRpm = Rpm;
		Hud->GearAge = GearAge;
		UCanvas Canvas;
		Canvas.Init(400, 400);
		Hud->Canvas = &Canvas;
		Hud->DrawTachometer(FVector2D(200.0, 200.0), 150.0, Gear);
		Hud->Canvas = nullptr;
		OutTexts.Reset();
		for (const FYelkCanvasItem& Item : Canvas.GetStandinItems())
		{
			// The texts themselves, not their shadows.
			if (Item.Kind == EYelkCanvasItemKind::Text && Item.Colour.A > 0.0f && Item.Colour != FLinearColor(0.0f, 0.0f, 0.0f, 0.8f))
			{
				OutTexts.Add(Item);
			}
		}
	};
	// Returns the first match in drawing order, or null. The pointer leads into the caller's array
	// and goes stale with the next Draw into it.
	auto Find = [](const TArray<FYelkCanvasItem>& Texts, const TCHAR* Text) -> const FYelkCanvasItem*
	{
		for (const FYelkCanvasItem& Item : Texts)
		{
			if (Item.Text == Text)
			{
				return &Item;
			}
		}
		return nullptr;
	};
	// The gear sits at the centre (the scale's "4" elsewhere).
	auto Centred = [](const TArray<FYelkCanvasItem>& Texts, const TCHAR* Text) -> const FYelkCanvasItem*
	{
		for (const FYelkCanvasItem& Item : Texts)
		{
			if (Item.Text == Text && std::fabs(Item.Position.X + Item.Size.X * 0.5 - 200.0) < 1.0 &&
				std::fabs(Item.Position.Y + Item.Size.Y * 0.5 - 200.0) < 1.0)
			{
				return &Item;
			}
		}
		return nullptr;
	};
	TArray<FYelkCanvasItem> Texts;
	// An age of 100 seconds is long past the enlargement that follows a shift, so the gear has its
	// plain size.
	Draw(3000.0f, 0, 100.0f, Texts);
	ASSERT_NE(Find(Texts, TEXT("7")), nullptr);
	ASSERT_NE(Find(Texts, TEXT("8")), nullptr);
	ASSERT_NE(Find(Texts, TEXT("9")), nullptr);
	EXPECT_EQ(Find(Texts, TEXT("10")), nullptr) << "the scale ends at 9000";
	EXPECT_EQ(Find(Texts, TEXT("7"))->Colour, YelkHudColors::Text);
	// The mark at the red line itself is already red, not just those beyond it.
	EXPECT_EQ(Find(Texts, TEXT("8"))->Colour, YelkHudColors::Red);
	ASSERT_NE(Centred(Texts, *FYelkLoc::Text(TEXT("hud.neutral"))), nullptr) << "gear 0 shows neutral";

	// The gear's colour by the engine speed, its size by the time since the shift.
	struct FCase
	{
		float Rpm;
		float GearAge;
		FLinearColor Colour;
		float Scale;
	};
	// The warning and red colours both come before the 8000 line. The last two sizes fit an even
	// shrink over a quarter of a second: 1 + 0.15 * (1 - 0.2 / 0.25) = 1.03.
	const FCase Cases[] = {
		{ 3000.0f, 100.0f, YelkHudColors::Text, 1.0f },
		{ 7100.0f, 100.0f, YelkHudColors::Warn, 1.0f },
		{ 7950.0f, 100.0f, YelkHudColors::Red, 1.0f },
		{ 3000.0f, 0.0f, YelkHudColors::Text, 1.15f },
		{ 3000.0f, 0.2f, YelkHudColors::Text, 1.03f },
	};
	Draw(3000.0f, 4, 100.0f, Texts);
	ASSERT_NE(Centred(Texts, TEXT("4")), nullptr);
	// Kept as a plain number because the next Draw refills Texts, and a pointer to this item would
	// not survive that.
	const float PlainSize = Centred(Texts, TEXT("4"))->Font.Size;
	for (const FCase& Case : Cases)
	{
		Draw(Case.Rpm, 4, Case.GearAge, Texts);
		const FYelkCanvasItem* Gear = Centred(Texts, TEXT("4"));
		ASSERT_NE(Gear, nullptr) << Case.Rpm;
		EXPECT_EQ(Gear->Colour, Case.Colour) << Case.Rpm << " rpm";
		EXPECT_NEAR(Gear->Font.Size, PlainSize * Case.Scale, 0.01f) << Case.GearAge << " s after the shift";
	}
}

TEST_F(HudCanvas, DashboardPictureIsTheSameFromEveryCompiler)
{
	// Both layouts at both sizes, painted over a plain ground; the hashes go
	// to render_out/hashes for the compiler comparison, which only holds if
	// one compiler's picture is the same on every paint and from every fresh
	// HUD, and lies where the layout puts it.
	struct FCase
	{
		const char* Name;
		int32 Width, Height;
		bool bCockpit;
	};
	const FColor Ground(70, 110, 80, 255);
	// Every input of the picture is fixed here, the age of the shift included, so two calls with
	// the same case must agree pixel for pixel.
	auto Paint = [&Ground](const FCase& Case) {
		AYelkHUD* Hud = NewObject<AYelkHUD>();
		Hud->SmoothSpeedMph = 73.0f;
		Hud->SmoothRpm = 7400.0f;
		Hud->GearAge = 0.1f;
		UCanvas Canvas;
		Canvas.Init(Case.Width, Case.Height);
		Hud->Canvas = &Canvas;
		Hud->DrawDashboard(2, Case.bCockpit);
		Hud->Canvas = nullptr;
		FYelkStandinImage Image = YelkMakeStandinImage(Case.Width, Case.Height, Ground);
		YelkPaintCanvas(Canvas, Image);
		return Image;
	};
	const FCase Cases[] = { { "game_hud_dash_1920", 1920, 1080, false }, { "game_hud_cockpit_1280", 1280, 720, true } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FYelkStandinImage Image = Paint(Case);
		const uint32 Hash = YelkHashStandinImage(Image);
		EXPECT_EQ(Hash, YelkHashStandinImage(Paint(Case))) << "a fresh HUD paints the same picture";

		// Where the picture differs from the ground: the gauges with their
		// shadows, in the bottom right corner or centred at the bottom.
		int32 Left = Case.Width, Right = -1, Top = Case.Height, Bottom = -1;
		for (int32 Y = 0; Y < Case.Height; ++Y)
		{
			for (int32 X = 0; X < Case.Width; ++X)
			{
				if (Image.At(X, Y) != Ground)
				{
					Left = FMath::Min(Left, X);
					Right = FMath::Max(Right, X);
					Top = FMath::Min(Top, Y);
					Bottom = FMath::Max(Bottom, Y);
				}
			}
		}
		ASSERT_GE(Right, 0) << "the gauges are drawn";
		// The limits are written for a height of 1080 and scaled. At 720 the factor is two thirds,
		// so the top must lie below row 453 and the bottom below row 693.
		const double U = Case.Height / 1080.0;
		if (Case.bCockpit)
		{
			EXPECT_NEAR((Left + Right) * 0.5, Case.Width * 0.5, 2.0) << "centred";
			EXPECT_GT(Top, Case.Height - 400.0 * U) << "in the lower part of the screen";
			EXPECT_LT(Top, Case.Height - GetCockpitDashboardHeight(Case.Height)) << "the panel's top, with its shadow above it";
		}
		else
		{
			EXPECT_GT(Left, Case.Width / 2) << "right of the middle";
			EXPECT_GT(Top, Case.Height / 2) << "below the middle";
		}
		EXPECT_GT(Bottom, Case.Height - 40.0 * U) << "down near the bottom edge";

		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
		std::filesystem::create_directories(Folder);
		// Eight hex digits and the terminator fit with room to spare.
		char Text[16];
		std::snprintf(Text, sizeof(Text), "%08x", Hash);
		// The temporary stream closes at the end of the statement, so the file is complete before
		// the next case; a hash from an earlier run is overwritten.
		std::ofstream(Folder / (std::string(Case.Name) + ".txt")) << Text << '\n';
	}
}

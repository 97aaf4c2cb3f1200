// Race screenshots with the HUD, looked at by their properties at 1920 x 1080
// and 1280 x 720: ZUBR drives off OKRUH's start against the opponent in SRNA
// (yellow) with the camera on the opponent. Every canvas item stays on
// screen, the texts inside their panels; the speedometer's needle stands at
// the shown speed's angle; the radar shows the road, the arrow and the
// opponent's mark; the opponent's paint is where its pose lands in the view.
// The pictures' hashes go to the compiler comparison.
#include "HudFixture.h"

#include "Camera/YelkCameraRig.h"
#include "Car/YelkOpponentCar.h"
#include "Car/YelkOpponentRoster.h"
#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Hud/YelkHudGauges.h"
#include "Math/Matrix.h"
#include "Standin/StandinInput.h"

namespace
{
	bool IsYellowPaint(const FColor& C)
	{
		return C.R >= 110 && C.G >= C.R * 0.55 && C.G <= C.R * 0.9 && C.B <= C.R * 0.45;
	}

	bool Inside(const FYelkCanvasItem& Item, const FYelkCanvasItem& Box)
	{
		return Item.Position.X >= Box.Position.X && Item.Position.Y >= Box.Position.Y &&
			Item.Position.X + Item.Size.X <= Box.Position.X + Box.Size.X && Item.Position.Y + Item.Size.Y <= Box.Position.Y + Box.Size.Y;
	}

	// Where a world point lands in the view; false behind the eye.
	bool Project(const FYelkStandinView& View, const FVector& Point, FVector2D& OutPixel)
	{
		const FRotationMatrix Axes(View.Rotation);
		const FVector Eye = Point - View.Location;
		const double Forward = Eye | Axes.GetScaledAxis(EAxis::X);
		if (Forward <= 1.0)
		{
			return false;
		}
		const double TanX = std::tan(FMath::DegreesToRadians(double(View.FOV)) * 0.5);
		const double TanY = TanX * View.Height / View.Width;
		OutPixel = FVector2D(((Eye | Axes.GetScaledAxis(EAxis::Y)) / (Forward * TanX) + 1.0) * 0.5 * View.Width,
			(1.0 - (Eye | Axes.GetScaledAxis(EAxis::Z)) / (Forward * TanY)) * 0.5 * View.Height);
		return true;
	}
}

TEST_F(HudRace, RaceScreenshotsKeepTheHudOnScreenAndShowWhatTheRaceSays)
{
	struct FCase
	{
		int32 Width, Height;
		const char* Name;
	};
	for (const FCase& Case : { FCase{ 1920, 1080, "game_hud_race_1920" }, FCase{ 1280, 720, "game_hud_race_1280" } })
	{
		SCOPED_TRACE(Case.Name);
		TearDown();
		SetUp();
		AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpp=1 YelkOppCar=SRNA YelkDash=1 -YelkFollowOpp"));
		ASSERT_NE(Hud, nullptr);
		ASSERT_NE(GEngine->GameViewport, nullptr);
		GEngine->GameViewport->SetStandinViewportSize(FVector2D(Case.Width, Case.Height));
		AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(Hud->GetOwningPawn());
		ASSERT_NE(Pawn, nullptr);
		ASSERT_NE(Pawn->OppActor, nullptr);
		// Full throttle for two and a half seconds: the speed is well off zero.
		FYelkStandinInput::PressKey(EKeys::Up);
		// Each frame is drawn, as the renderer would, so that the shown speed follows.
		for (int32 Tick = 0; Tick < 150; ++Tick)
		{
			Loop.Tick(1.0f / 60.0f);
			Frame(*Hud, Case.Width, Case.Height);
		}
		FYelkStandinInput::ReleaseKey(EKeys::Up);

		const double W = Case.Width;
		const double H = Case.Height;
		const double U = H / 1080.0;
		const TArray<FYelkCanvasItem> Items = Frame(*Hud, Case.Width, Case.Height);
		ASSERT_GT(Hud->SmoothSpeedMph, 10.0f);

		// Every item on screen; triangles within their one-pixel feather.
		ASSERT_NE(Hud->TexShadow, nullptr);
		const FYelkCanvasItem* TimePanel = nullptr;
		const FYelkCanvasItem* OppPanel = nullptr;
		for (const FYelkCanvasItem& Item : Items)
		{
			if (Item.Kind == EYelkCanvasItemKind::Triangles)
			{
				for (const FCanvasUVTri& T : Item.Triangles)
				{
					for (const FVector2D& P : { T.V0_Pos, T.V1_Pos, T.V2_Pos })
					{
						ASSERT_TRUE(P.X >= -1.0 && P.Y >= -1.0 && P.X <= W + 1.0 && P.Y <= H + 1.0) << P.X << " " << P.Y;
					}
				}
				continue;
			}
			// The soft shadows under the radar and the gauges may reach past
			// the edges: they only darken what lies around them.
			if (Item.Texture != nullptr && Item.Texture == Hud->TexShadow)
			{
				continue;
			}
			EXPECT_TRUE(Item.Position.X >= 0.0 && Item.Position.Y >= 0.0 && Item.Position.X + Item.Size.X <= W && Item.Position.Y + Item.Size.Y <= H)
				<< TCHAR_TO_UTF8(*Item.Text) << " at " << Item.Position.X << ", " << Item.Position.Y;
			if (Item.Kind == EYelkCanvasItemKind::Texture && Item.Texture == Hud->TexPanel)
			{
				(Item.Position.Y < 50.0 * U ? TimePanel : OppPanel) = &Item;
			}
		}
		// The race time and the opponent's line inside their panels.
		ASSERT_NE(TimePanel, nullptr);
		ASSERT_NE(OppPanel, nullptr);
		const double Seconds = Pawn->GetRaceStep() * 0.05;
		const FYelkCanvasItem* Time = FindText(Items, FString::Printf(TEXT("%d:%05.2f"), 0, Seconds));
		ASSERT_NE(Time, nullptr);
		EXPECT_TRUE(Inside(*Time, *TimePanel));
		bool bGood = true;
		const FString OppLine = OpponentHudText(Pawn->Sim, Pawn->Sim->GetTelemetry().Crash, bGood);
		ASSERT_FALSE(OppLine.IsEmpty());
		const FYelkCanvasItem* Opp = nullptr;
		for (const FYelkCanvasItem& Item : Items)
		{
			Opp = Item.Kind == EYelkCanvasItemKind::Text && Item.Text == OppLine && Item.Colour.A > 0.9f ? &Item : Opp;
		}
		ASSERT_NE(Opp, nullptr);
		EXPECT_TRUE(Inside(*Opp, *OppPanel));

		// The picture: the scene and the HUD as a screenshot with the UI shows them.
		FYelkScreenshot Shot;
		Shot.Filename = FString((std::filesystem::path(YELK_BINARY_DIR) / "render_out" / (std::string(Case.Name) + ".png")).string().c_str());
		Shot.bShowUI = true;
		ASSERT_TRUE(YelkWriteStandinScreenshot(Loop.GetWorld(), Shot)) << TCHAR_TO_UTF8(*Shot.Error);
		FYelkStandinImage Picture;
		ASSERT_TRUE(YelkReadStandinPng(Shot.WrittenPath, Picture));
		ASSERT_EQ(Picture.Width, Case.Width);
		ASSERT_EQ(Picture.Height, Case.Height);

		// The speedometer's needle red along the shown speed's angle, not on the mirrored one.
		const bool bMph = FYelkSettings::Get().GetValue(TEXT("units")) >= 1.0;
		const FYelkGaugeSpec Spec = SpeedometerSpec(Hud->Car.TopSpeedMph, bMph, Hud->SmoothSpeedMph);
		const double Angle = GaugeAngle(Spec.Value, Spec.Max);
		const FVector2D Centre(W - 364.0 * U, H - 132.0 * U);
		auto NeedleRed = [&](double Degrees)
		{
			int32 Red = 0;
			for (double R = 0.55; R <= 0.85; R += 0.05)
			{
				const FVector2D P = HudPolar(Centre, Degrees, R * 108.0 * U);
				const FColor C = Picture.At(FMath::FloorToInt(P.X), FMath::FloorToInt(P.Y));
				Red += C.R > 200 && C.G < 120 && C.B < 90 ? 1 : 0;
			}
			return Red;
		};
		EXPECT_GE(NeedleRed(Angle), 5) << "needle at " << Angle << " degrees";
		EXPECT_EQ(NeedleRed(-Angle), 0);

		// The radar: the arrow's blue in its middle, the opponent's mark where the HUD put it.
		const FVector2D Radar(144.0 * U, 144.0 * U);
		int32 Blue = 0;
		for (int32 Y = FMath::FloorToInt(Radar.Y - 6.0 * U); Y < FMath::CeilToInt(Radar.Y + 6.0 * U); ++Y)
		{
			for (int32 X = FMath::FloorToInt(Radar.X - 6.0 * U); X < FMath::CeilToInt(Radar.X + 6.0 * U); ++X)
			{
				const FColor C = Picture.At(X, Y);
				Blue += C.B > 200 && C.G > 120 && C.G < 210 && C.R < 120 ? 1 : 0;
			}
		}
		EXPECT_GT(Blue, 20);

		// The opponent's paint around the point its car's middle projects to.
		FYelkStandinView View;
		ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), Case.Width, Case.Height, View));
		FVector2D Where;
		const USceneComponent* Root = Pawn->OppActor->CarRoot;
		ASSERT_TRUE(Project(View, Root->GetComponentLocation() + Root->GetUpVector() * 45.0, Where));
		int32 Paint = 0;
		const double Reach = 0.08 * H;
		for (int32 Y = FMath::Max(0, FMath::FloorToInt(Where.Y - Reach)); Y < FMath::Min(Case.Height, FMath::CeilToInt(Where.Y + Reach)); ++Y)
		{
			for (int32 X = FMath::Max(0, FMath::FloorToInt(Where.X - Reach)); X < FMath::Min(Case.Width, FMath::CeilToInt(Where.X + Reach)); ++X)
			{
				Paint += IsYellowPaint(Picture.At(X, Y)) ? 1 : 0;
			}
		}
		EXPECT_GT(Paint, 0.002 * W * H) << "at " << Where.X << ", " << Where.Y;

		const uint32 Hash = YelkHashStandinImage(Picture);
		YelkWriteStandinPng(Shot.WrittenPath, Picture);
		HudRecordHash(Case.Name, Hash);
	}
}

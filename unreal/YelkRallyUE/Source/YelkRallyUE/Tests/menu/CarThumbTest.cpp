// The main page's car thumbnail: a turntable that captures once a shown step,
// a replacement that takes over the picture of the thumbnail it replaces, a
// paint change that captures again, the caption fallbacks; and the main page
// in a running level with the car inside the thumbnail's frame at 1920 × 1080
// and 1280 × 720.
#include "../flow/FlowFixture.h"
#include "MenuFixture.h"

#include "Car/YelkCarPaints.h"
#include "Car/YelkCarPreview.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Flow/YelkCredits.h"
#include "Framework/Application/SlateApplication.h"
#include "ProceduralMeshComponent.h"
#include "Selectors/YelkCarThumb.h"
#include "Selectors/YelkCarView.h"
#include "Standin/StandinSlateHarness.h"
#include "Widgets/Layout/SBox.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
	// ZUBR's first two paints: deep red and dark blue.
	bool IsZubrRed(const FColor& C)
	{
		return C.R > 70 && C.G * 2 < C.R && C.B * 2 < C.R;
	}

	bool IsZubrBlue(const FColor& C)
	{
		return C.B > 45 && C.R * 3 < C.B * 2 && C.G < C.B;
	}

	int32 CapturesOf(const SYelkCarThumb& Thumb)
	{
		const AYelkCarPreview* Preview = Thumb.GetPreview();
		return Preview != nullptr && Preview->Target != nullptr ? Preview->Target->GetStandinCaptureCount() : -1;
	}

	// Whether some vertex of the body carries the paint (either colour-space
	// conversion, a step of rounding apart).
	bool BodyShows(const AYelkCarPreview& Preview, const FColor& Paint)
	{
		const FColor Targets[] = { Paint, FLinearColor::FromSRGBColor(Paint).ToFColor(false) };
		for (int32 S = 0; S < Preview.Body->GetNumSections(); ++S)
		{
			for (const FProcMeshVertex& Vertex : Preview.Body->GetProcMeshSection(S)->ProcVertexBuffer)
			{
				const FColor Linear = FLinearColor(Vertex.Color).ToFColor(true);
				for (const FColor& Target : Targets)
				{
					for (const FColor& Seen : { Vertex.Color, Linear })
					{
						if (FMath::Abs(Seen.R - Target.R) <= 1 && FMath::Abs(Seen.G - Target.G) <= 1 && FMath::Abs(Seen.B - Target.B) <= 1)
						{
							return true;
						}
					}
				}
			}
		}
		return false;
	}

	// The 14:9 frame a car view draws, as large as fits and centred.
	FSlateRect ViewFrameOf(const FSlateRect& Allotted)
	{
		const FVector2D Size = Allotted.GetSize();
		const double M = FMath::Min(Size.Y / 9.0, Size.X / 14.0);
		const FVector2D Corner = FVector2D(Allotted.Left, Allotted.Top) + FVector2D((Size.X - 14.0 * M) / 2.0, (Size.Y - 9.0 * M) / 2.0);
		return FSlateRect(Corner, Corner + FVector2D(14.0 * M, 9.0 * M));
	}

	class CarThumbTest : public MenuTest
	{
	protected:
		void SetUp() override
		{
			MenuTest::SetUp();
			World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("ThumbWorld"));
			Holder = SNew(SBox);
			Harness = std::make_unique<FYelkSlateHarness>(Holder.ToSharedRef(), 420, 270);
		}

		void TearDown() override
		{
			Harness.reset();
			Holder.Reset();
			MenuTest::TearDown();
		}

		// A new thumbnail as the harness's content, and one frame of no time.
		TSharedRef<SYelkCarThumb> Show(const TCHAR* Car, UWorld* In)
		{
			const TSharedRef<SYelkCarThumb> Thumb = MakeCarThumb(In, Car);
			Holder->SetContent(Thumb);
			Harness->Frames(1, 0.0f);
			return Thumb;
		}

		UWorld* World = nullptr;
		TSharedPtr<SBox> Holder;
	};
}

TEST_F(CarThumbTest, TurnsInStepsAndCapturesOncePerStepShown)
{
	const TSharedRef<SYelkCarThumb> Thumb = Show(TEXT("ZUBR"), World);
	AYelkCarPreview* Preview = Thumb->GetPreview();
	ASSERT_NE(Preview, nullptr);
	ASSERT_TRUE(Thumb->GetView()->bHasModel);
	EXPECT_EQ(Preview->Target->SizeX, AYelkCarPreview::TargetSizeFor(FIntPoint(420, 270), Preview->Quality).X);
	EXPECT_FLOAT_EQ(Preview->TurntableSpeed, 0.35f);
	EXPECT_EQ(CapturesOf(*Thumb), 1) << "the first frame shows the car";

	// Three seconds at 60 frames a second turn the table by 1.05 rad from
	// 0.9: across the step boundaries 7 .. 14 of 7.5 degrees, one capture
	// each, where a capture a frame would make 180.
	const float Start = Preview->Yaw;
	const int32 Crossed = FMath::FloorToInt((Start + 1.05f) / YelkCarThumbStep) - FMath::FloorToInt(Start / YelkCarThumbStep);
	ASSERT_EQ(Crossed, 8);
	Harness->Frames(180);
	EXPECT_NEAR(Preview->Yaw, Start + 1.05f, 1e-3f);
	EXPECT_EQ(CapturesOf(*Thumb), 1 + Crossed);
	// The table stands at the step shown, not at the angle turned.
	const double ShownDegrees = FMath::RadiansToDegrees(double(FMath::FloorToFloat(Preview->Yaw / YelkCarThumbStep) * YelkCarThumbStep));
	EXPECT_NEAR(Preview->Turntable->GetRelativeRotation().Yaw, ShownDegrees, 1e-3);
	EXPECT_NEAR(Preview->GetShownYaw(), FMath::FloorToFloat(Preview->Yaw / YelkCarThumbStep) * YelkCarThumbStep, 1e-6f);
}

TEST_F(CarThumbTest, AReplacementTakesOverThePictureAndAPaintChangeCapturesAgain)
{
	SetCarPaintChoice(0);
	TSharedPtr<SYelkCarThumb> First = Show(TEXT("ZUBR"), World);
	AYelkCarPreview* Preview = First->GetPreview();
	ASSERT_NE(Preview, nullptr);
	Harness->Frames(30);
	const int32 Captures = CapturesOf(*First);
	const float Yaw = Preview->Yaw;

	// The page rebuilt: the new thumbnail shows the same preview at the same
	// angle and captures nothing.
	TSharedPtr<SYelkCarThumb> Second = Show(TEXT("ZUBR"), World);
	EXPECT_EQ(Second->GetPreview(), Preview);
	EXPECT_EQ(CapturesOf(*Second), Captures);
	EXPECT_EQ(Preview->Yaw, Yaw);
	First.Reset();
	ASSERT_TRUE(IsValid(Preview)) << "the preview lives while a thumbnail shows it";
	// The new thumbnail turns the table on at its speed.
	Harness->Frames(6);
	EXPECT_NEAR(Preview->Yaw, Yaw + 6.0f * 0.35f / 60.0f, 1e-5f);

	// Another paint: the same preview, the body repainted and captured anew.
	ASSERT_TRUE(BodyShows(*Preview, FColor(0x8c, 0x1c, 0x1c)));
	SetCarPaintChoice(1);
	const int32 BeforePaint = CapturesOf(*Second);
	TSharedPtr<SYelkCarThumb> Blue = Show(TEXT("ZUBR"), World);
	EXPECT_EQ(Blue->GetPreview(), Preview);
	EXPECT_EQ(Preview->ShownPaint, 1);
	EXPECT_EQ(CapturesOf(*Blue), BeforePaint + 1);
	EXPECT_TRUE(BodyShows(*Preview, FColor(0x1f, 0x3b, 0x63)));
	Second.Reset();

	// Another car gets a preview of its own; the old one goes with its last
	// thumbnail, and the new one with its own.
	TSharedPtr<SYelkCarThumb> Other = Show(TEXT("SRNA"), World);
	AYelkCarPreview* OtherPreview = Other->GetPreview();
	ASSERT_NE(OtherPreview, nullptr);
	EXPECT_NE(OtherPreview, Preview);
	EXPECT_TRUE(IsValid(Preview));
	const TWeakObjectPtr<AYelkCarPreview> Old = Preview;
	Blue.Reset();
	EXPECT_FALSE(Old.IsValid());
	const TWeakObjectPtr<AYelkCarPreview> Last = OtherPreview;
	Holder->SetContent(SNew(SBox));
	Other.Reset();
	EXPECT_FALSE(Last.IsValid());
}

TEST_F(CarThumbTest, WithoutAWorldOrAModelTheFrameShowsTheCarId)
{
	struct FCase
	{
		const TCHAR* Car;
		bool bWorld;
		bool bPreview;
	};
	const FCase Cases[] = {
		{ TEXT("ZUBR"), false, false },
		{ TEXT("NONE"), true, true },
		{ TEXT("../ZUBR"), true, true },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Car).ToUtf8());
		const TSharedRef<SYelkCarThumb> Thumb = Show(Case.Car, Case.bWorld ? World : nullptr);
		EXPECT_EQ(Thumb->GetPreview() != nullptr, Case.bPreview);
		EXPECT_FALSE(Thumb->GetView()->bHasModel);
		EXPECT_EQ(Thumb->GetView()->Caption, FString(Case.Car));
		EXPECT_EQ(Harness->FindTexts(Case.Car).Num(), 1) << "the caption is drawn";
	}

	// A paint beyond the car's last one shows its last.
	SetCarPaintChoice(6);
	const TSharedRef<SYelkCarThumb> Thumb = Show(TEXT("ZUBR"), World);
	ASSERT_NE(Thumb->GetPreview(), nullptr);
	EXPECT_TRUE(Thumb->GetView()->bHasModel);
	EXPECT_TRUE(Thumb->GetView()->Caption.IsEmpty());
	EXPECT_EQ(Thumb->GetPreview()->ShownPaint, 2);
}

namespace
{
	void KeepMenuPicture(const FYelkStandinImage& Image, const std::string& Name)
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out";
		std::filesystem::create_directories(Folder / "hashes");
		EXPECT_TRUE(YelkWriteStandinPng(FString((Folder / (Name + ".png")).string().c_str()), Image));
		char Text[16];
		std::snprintf(Text, sizeof(Text), "%08x", YelkHashStandinImage(Image));
		std::ofstream(Folder / "hashes" / (Name + ".txt")) << Text << '\n';
	}

	struct FPaintCount
	{
		int32 Inside = 0;
		int32 Outside = 0;
	};

	FPaintCount CountPaint(const FYelkStandinImage& Picture, const FSlateRect& Frame, bool (*IsPaint)(const FColor&))
	{
		FPaintCount Count;
		for (int32 Y = 0; Y < Picture.Height; ++Y)
		{
			for (int32 X = 0; X < Picture.Width; ++X)
			{
				if (IsPaint(Picture.At(X, Y)))
				{
					(Frame.ContainsPoint(FVector2D(X + 0.5, Y + 0.5)) ? Count.Inside : Count.Outside) += 1;
				}
			}
		}
		return Count;
	}
}

TEST_F(FlowTest, TheMainPageShowsTheTurningCarInsideTheThumbnailFrameAndRepaintsIt)
{
	ChooseCarAndLanguage("ZUBR");
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	SetCarPaintChoice(0);
	Boot(TEXT(""));
	RunSeconds(0.1f);
	ASSERT_NE(Flow(), nullptr);
	if (Flow()->Credits.IsValid())
	{
		Flow()->Credits->Skip();
	}
	RunSeconds(1.0f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);

	const struct
	{
		int32 Width;
		int32 Height;
	} Sizes[] = { { 1920, 1080 }, { 1280, 720 } };
	for (const auto& Size : Sizes)
	{
		const std::string What = std::to_string(Size.Width);
		SCOPED_TRACE(What);
		SetCarPaintChoice(0);
		const TSharedRef<SYelkMenu> Menu = SNew(SYelkMenu, Flow(), EYelkMenuPage::Main, 0);
		FYelkSlateHarness Harness(Menu, Size.Width, Size.Height);
		Harness.Frames(3);
		TSharedPtr<SYelkCarThumb> Thumb;
		for (const FYelkPaintedWidget& Painted : FSlateApplication::Get().GetStandinPaintedWidgets())
		{
			const TSharedPtr<SWidget> Widget = Painted.Widget.Pin();
			if (dynamic_cast<SYelkCarThumb*>(Widget.Get()) != nullptr && Harness.WasPainted(Widget))
			{
				Thumb = StaticCastSharedPtr<SYelkCarThumb>(Widget);
			}
		}
		ASSERT_TRUE(Thumb.IsValid()) << "the car card shows the thumbnail";
		ASSERT_NE(Thumb->GetPreview(), nullptr) << "its preview stands in the level";
		ASSERT_TRUE(Thumb->GetView()->bHasModel);

		// The frame lies inside the car card's well, and the car's red inside
		// the frame, nowhere else on the page.
		const FSlateRect Allotted = Harness.GetRect(Thumb->GetView());
		const FSlateRect Frame = ViewFrameOf(Allotted);
		EXPECT_GT(Frame.GetSize().X, 150.0f);
		EXPECT_NEAR(Frame.GetSize().X / Frame.GetSize().Y, 14.0 / 9.0, 0.01);
		const FSlateRect Screen(0.0f, 0.0f, float(Size.Width), float(Size.Height));
		EXPECT_TRUE(Screen.Contains(Frame));
		const FYelkStandinImage Picture = Harness.Render();
		const FPaintCount Red = CountPaint(Picture, Frame, &IsZubrRed);
		EXPECT_GT(Red.Inside, int32(Frame.GetSize().X * Frame.GetSize().Y / 40.0)) << "the car's paint in the frame";
		EXPECT_EQ(Red.Outside, 0) << "nothing of the car outside the frame";
		KeepMenuPicture(Picture, "menu_main_thumb_" + What);

		// Back from the car page with another paint of the same car: the page
		// rebuilds, the thumbnail captures again, and the car is blue.
		const int32 Captures = CapturesOf(*Thumb);
		SetCarPaintChoice(1);
		ApplySelectorChoice(*Menu, false, TEXT("ZUBR"));
		Harness.Frames(3, 0.0f);
		TSharedPtr<SYelkCarThumb> Repainted;
		for (const FYelkPaintedWidget& Painted : FSlateApplication::Get().GetStandinPaintedWidgets())
		{
			const TSharedPtr<SWidget> Widget = Painted.Widget.Pin();
			if (dynamic_cast<SYelkCarThumb*>(Widget.Get()) != nullptr && Harness.WasPainted(Widget))
			{
				Repainted = StaticCastSharedPtr<SYelkCarThumb>(Widget);
			}
		}
		ASSERT_TRUE(Repainted.IsValid());
		EXPECT_NE(Repainted, Thumb) << "a rebuilt page";
		EXPECT_EQ(Repainted->GetPreview(), Thumb->GetPreview());
		EXPECT_EQ(CapturesOf(*Repainted), Captures + 1);
		const FYelkStandinImage Blue = Harness.Render();
		EXPECT_EQ(CountPaint(Blue, Frame, &IsZubrRed).Inside, 0);
		const FPaintCount BluePaint = CountPaint(Blue, Frame, &IsZubrBlue);
		EXPECT_GT(BluePaint.Inside, int32(Frame.GetSize().X * Frame.GetSize().Y / 40.0));
		KeepMenuPicture(Blue, "menu_main_thumb_blue_" + What);
	}
}

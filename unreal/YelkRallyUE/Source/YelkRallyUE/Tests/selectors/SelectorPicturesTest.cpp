// The track and car pages in English and Czech at 1920 × 1080 and 1280 × 720,
// checked as a person would: every text inside its widget, nothing beyond the
// screen, each finished thumbnail drawn inside its tile and showing a picture,
// the side panel with the highlighted track's best times, the car page's data
// panel and its OK button whole on the screen. The pictures and their hashes
// go to render_out/ (compared between compilers by the test script).
#include "../menu/MenuFixture.h"

#include "GameData/YelkCatalog.h"
#include "GameData/YelkLapTime.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkTrackSelect.h"
#include "Track/YelkTrackThumbs.h"
#include "Widgets/SBoxPanel.h"

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace
{
	struct FSizeCase
	{
		int32 Width;
		int32 Height;
	};
	const FSizeCase SizeCases[] = { { 1920, 1080 }, { 1280, 720 } };

	bool Inside(const FSlateRect& Inner, const FSlateRect& Outer)
	{
		return Inner.Left >= Outer.Left - 0.5f && Inner.Top >= Outer.Top - 0.5f && Inner.Right <= Outer.Right + 0.5f &&
			   Inner.Bottom <= Outer.Bottom + 0.5f;
	}

	// Distinct colours of the picture inside a rectangle, sampled every
	// fourth pixel: the flat well has one, a track's picture its grass, road
	// and edges.
	int32 ColoursIn(const FYelkStandinImage& Image, const FSlateRect& Rect)
	{
		std::set<uint32> Seen;
		for (int32 Y = FMath::Max(0, static_cast<int32>(Rect.Top) + 2); Y < FMath::Min(Image.Height, static_cast<int32>(Rect.Bottom) - 2); Y += 4)
		{
			for (int32 X = FMath::Max(0, static_cast<int32>(Rect.Left) + 2); X < FMath::Min(Image.Width, static_cast<int32>(Rect.Right) - 2); X += 4)
			{
				Seen.insert(Image.At(X, Y).DWColor());
			}
		}
		return static_cast<int32>(Seen.size());
	}
}

class SelectorPicturesTest : public MenuTest
{
protected:
	// The page, laid out again until every queued thumbnail has come back
	// from its worker.
	SYelkMenu& OpenWithThumbnails(EYelkMenuPage Page, const FSizeCase& Size)
	{
		SYelkMenu& Shown = Open(Page, Size.Width, Size.Height);
		WaitForTrackThumbnails();
		// The side panel's thumbnail settles on the height the panel leaves it.
		const TSharedPtr<SYelkTrackSelect> Tracks = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
		float Settled = -1.0f;
		for (int32 Guard = 0; Tracks.IsValid() && Guard < 20 && Tracks->GetThumbSize() != Settled; ++Guard)
		{
			Settled = Tracks->GetThumbSize();
			Harness->Frames(2);
		}
		Harness->Frames(2);
		return Shown;
	}
};

TEST_F(SelectorPicturesTest, TheTrackPageShowsItsThumbnailsAndBestTimesInBothLanguagesAndSizes)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = TEXT("OKRUH");
	Settings.CarId = TEXT("ZUBR");
	const FYelkTrackInfo* Okruh = FYelkCatalog::Get().FindTrack(TEXT("OKRUH"));
	ASSERT_NE(Okruh, nullptr);
	ASSERT_GE(Okruh->Best.Num(), 2) << "the sample catalogue holds OKRUH's best times";
	for (const char* Language : { "en", "cs" })
	{
		FYelkLoc::SetLanguage(FString(Language));
		for (const FSizeCase& Size : SizeCases)
		{
			const std::string What = std::string("tracksel ") + Language + " " + std::to_string(Size.Width);
			SYelkMenu& Shown = OpenWithThumbnails(EYelkMenuPage::TrackSelect, Size);
			const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
			ASSERT_TRUE(Page.IsValid()) << What;
			ExpectTidy(*Harness, What.c_str());
			const FYelkStandinImage Picture = Harness->Render();

			// Each thumbnail that has its picture is drawn inside its tile; the
			// highlighted track's also large in the side panel.
			const FSlateRect Panel = Harness->GetRect(Page->GetSidePanel());
			int32 Thumbnails = 0;
			int32 InPanel = 0;
			for (int32 Index = 0; Index < Page->GetItems().Num(); ++Index)
			{
				const FSlateBrush* Brush = FYelkTrackThumbs::Get().GetBrush(Page->GetItems()[Index].Id);
				if (Brush->GetResourceObject() == nullptr || !Harness->WasPainted(Page->GetTile(Index)))
				{
					continue;
				}
				const FSlateRect Tile = Harness->GetRect(Page->GetTile(Index));
				for (const FSlateDrawElement& Element : Harness->GetDrawElements())
				{
					if (Element.Kind != EYelkDrawElementKind::Box || Element.Brush.GetResourceObject() != Brush->GetResourceObject())
					{
						continue;
					}
					const FSlateRect Drawn(Element.Position, Element.Position + Element.Size);
					if (Index == Page->GetHighlighted() && Inside(Drawn, Panel))
					{
						++InPanel;
						EXPECT_NEAR(Drawn.GetSize().X, Drawn.GetSize().Y, 0.5) << What << ": square";
						EXPECT_TRUE(Drawn.GetSize().X >= 120.0f && Drawn.GetSize().X <= 404.5f) << What << ": " << Drawn.GetSize().X;
						EXPECT_GT(ColoursIn(Picture, Drawn), 2) << What << ": the side panel's picture";
						continue;
					}
					++Thumbnails;
					EXPECT_TRUE(Inside(Drawn, Tile)) << What << ": " << Page->GetItems()[Index].Id.ToUtf8() << "'s thumbnail leaves its tile";
					const FSlateRect Shown = Drawn.IntersectionWith(Element.ClipRect);
					if (Shown.GetSize().X > 40.0f && Shown.GetSize().Y > 40.0f)
					{
						EXPECT_GT(ColoursIn(Picture, Shown), 2) << What << ": " << Page->GetItems()[Index].Id.ToUtf8() << " shows a picture";
					}
				}
			}
			EXPECT_GE(Thumbnails, 3) << What << ": the sample tracks with track files have their pictures";
			EXPECT_EQ(InPanel, 1) << What;

			// The side panel: OKRUH with its best times, all inside the panel.
			ASSERT_EQ(Page->GetItems()[Page->GetHighlighted()].Id, FString(TEXT("OKRUH"))) << What;
			EXPECT_TRUE(Inside(Panel, FSlateRect(0.0f, 0.0f, Size.Width, Size.Height))) << What;
			for (int32 Rank = 0; Rank < Okruh->Best.Num(); ++Rank)
			{
				for (const FString& Text : { Okruh->Best[Rank].Name, FormatLapTime(Okruh->Best[Rank].Frames) })
				{
					bool bInPanel = false;
					for (const FSlateDrawElement* Element : Harness->FindTexts(Text))
					{
						bInPanel |= Inside(FSlateRect(Element->Position, Element->Position + Element->Size), Panel);
					}
					EXPECT_TRUE(bInPanel) << What << ": \"" << Text.ToUtf8() << "\" in the side panel";
				}
			}
			KeepPicture(*Harness, "selectors_tracksel_" + std::string(Language) + "_" + std::to_string(Size.Width));
		}
	}
}

TEST_F(SelectorPicturesTest, TheCarPageFitsInBothLanguagesAndSizes)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = TEXT("OKRUH");
	Settings.CarId = TEXT("SRNA");
	for (const char* Language : { "en", "cs" })
	{
		FYelkLoc::SetLanguage(FString(Language));
		for (const FSizeCase& Size : SizeCases)
		{
			const std::string What = std::string("carsel ") + Language + " " + std::to_string(Size.Width);
			SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect, Size.Width, Size.Height);
			const TSharedPtr<SYelkCarSelect> Page = StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
			ASSERT_TRUE(Page.IsValid()) << What;
			ExpectTidy(*Harness, What.c_str());
			const FSlateRect Screen(0.0f, 0.0f, Size.Width, Size.Height);
			const TSharedPtr<SWidget> DataPanel = Page->GetDataPanel();
			ASSERT_TRUE(Harness->WasPainted(DataPanel)) << What;
			EXPECT_TRUE(Inside(Harness->GetRect(DataPanel), Screen)) << What;
			ASSERT_TRUE(Harness->WasPainted(Page->GetOkButton())) << What;
			EXPECT_TRUE(Inside(Harness->GetRect(Page->GetOkButton()), Screen)) << What;
			// The highlighted car's figures stand in the data panel.
			const FSlateRect Panel = Harness->GetRect(DataPanel);
			const TArray<FYelkCarFigure> Figures = BuildCarFigureRows(Page->GetCars()[Page->GetCurrentIndex()]);
			ASSERT_FALSE(Figures.IsEmpty()) << What;
			for (const FYelkCarFigure& Figure : Figures)
			{
				bool bInPanel = false;
				for (const FSlateDrawElement* Element : Harness->FindTexts(Figure.Value))
				{
					bInPanel |= Inside(FSlateRect(Element->Position, Element->Position + Element->Size), Panel);
				}
				EXPECT_TRUE(bInPanel) << What << ": \"" << Figure.Value.ToUtf8() << "\" in the data panel";
			}
			// Under the view: each paint's swatch shows that paint's colour in
			// the picture; the wheel rows and the gearbox lie on the screen.
			const FYelkStandinImage Picture = Harness->Render();
			const TSharedPtr<SWidget> Choices = Page->GetChoicePanel();
			ASSERT_TRUE(Harness->WasPainted(Choices)) << What;
			const FSlateRect ChoiceRect = Harness->GetRect(Choices);
			EXPECT_TRUE(Inside(ChoiceRect, Screen)) << What;
			EXPECT_LE(ChoiceRect.Right, Panel.Left) << What << ": left of the data panel";
			for (const TSharedPtr<SWidget>& Row : { StaticCastSharedPtr<SWidget>(Page->GetDesignRow()), StaticCastSharedPtr<SWidget>(Page->GetFinishRow()) })
			{
				ASSERT_TRUE(Harness->WasPainted(Row)) << What;
				EXPECT_TRUE(Inside(Harness->GetRect(Row), ChoiceRect)) << What;
			}
			const FYelkCarInfo& Car = Page->GetCars()[Page->GetCurrentIndex()];
			ASSERT_GE(Car.Colors.Num(), 2) << What;
			for (const FColor& Paint : Car.Colors)
			{
				bool bShown = false;
				for (const FSlateDrawElement& Element : Harness->GetDrawElements())
				{
					if (Element.Kind != EYelkDrawElementKind::Box || !Element.GetFillColor().Equals(FLinearColor::FromSRGBColor(Paint), 0.002f) ||
						!Inside(FSlateRect(Element.Position, Element.Position + Element.Size), ChoiceRect))
					{
						continue;
					}
					const FVector2D Middle = Element.Position + Element.Size * 0.5;
					const FColor Seen = Picture.At(static_cast<int32>(Middle.X), static_cast<int32>(Middle.Y));
					bShown |= FMath::Abs(Seen.R - Paint.R) <= 3 && FMath::Abs(Seen.G - Paint.G) <= 3 && FMath::Abs(Seen.B - Paint.B) <= 3;
				}
				EXPECT_TRUE(bShown) << What << ": the swatch of " << Paint.ToHex().ToUtf8();
			}
			KeepPicture(*Harness, "selectors_carsel_" + std::string(Language) + "_" + std::to_string(Size.Width));
		}
	}
}

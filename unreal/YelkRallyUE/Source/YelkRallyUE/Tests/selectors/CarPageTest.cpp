// The car page as a player meets it: it opens on the stored paint, wheel
// look and gearbox and Confirm keeps them; a double click on a tile picks
// the car; the view's height follows the middle column; the data panel's
// status and its texts stay when only the paint or the look changes; the
// tiles, gearbox chips and wheel cards light up under the pointer.
#include "../menu/MenuFixture.h"

#include "Car/YelkCarPaints.h"
#include "Car/YelkWheelChoices.h"
#include "Framework/Application/SlateApplication.h"
#include "GameData/YelkCatalog.h"
#include "HAL/PlatformTime.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkCarView.h"
#include "Selectors/YelkSelectorStyle.h"
#include "Styling/CoreStyle.h"
#include "Widgets/SBoxPanel.h"

namespace
{
	int32 IndexOfCar(const SYelkCarSelect& Page, const TCHAR* Id)
	{
		return Page.GetCars().IndexOfByPredicate([Id](const FYelkCarInfo& Car) { return Car.Id.Equals(Id, ESearchCase::IgnoreCase); });
	}

	TSharedPtr<SYelkCarSelect> CarPageOf(SYelkMenu& Shown)
	{
		return StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
	}

	// The brush of the largest box drawn inside a widget's rectangle: its frame.
	const FSlateDrawElement* FrameOf(const FYelkSlateHarness& Harness, const TSharedPtr<SWidget>& Widget)
	{
		const FSlateRect Rect = Harness.GetRect(Widget);
		const FSlateDrawElement* Best = nullptr;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Box && Element.Position.X >= Rect.Left - 0.01 && Element.Position.Y >= Rect.Top - 0.01 &&
				Element.Position.X + Element.Size.X <= Rect.Right + 0.01 && Element.Position.Y + Element.Size.Y <= Rect.Bottom + 0.01 &&
				(Best == nullptr || Element.Size.X * Element.Size.Y > Best->Size.X * Best->Size.Y))
			{
				Best = &Element;
			}
		}
		return Best;
	}

	bool SameBrush(const FSlateDrawElement* Element, const FSlateBrush& Brush)
	{
		return Element != nullptr && Element->Brush.TintColor.GetSpecifiedColor().Equals(Brush.TintColor.GetSpecifiedColor(), 0.0001f) &&
			   Element->Brush.OutlineSettings.Color.GetSpecifiedColor().Equals(Brush.OutlineSettings.Color.GetSpecifiedColor(), 0.0001f) &&
			   Element->Brush.OutlineSettings.Width == Brush.OutlineSettings.Width;
	}

	TArray<TSharedRef<SWidget>> ChildrenOf(const TSharedPtr<SWidget>& Widget)
	{
		TArray<TSharedRef<SWidget>> Children;
		Widget->GetChildWidgets(Children);
		return Children;
	}
}

TEST_F(MenuTest, TheCarPageOpensOnTheStoredPaintLookAndGearboxAndConfirmKeepsThem)
{
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	ASSERT_GE(Catalog.Designs.Num(), 2);
	ASSERT_GE(Catalog.Finishes.Num(), 2);
	const FYelkWheelChoice Stored{ Catalog.Designs.Last().Id, Catalog.Finishes.Last().Id };
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	FYelkSettings::Get().bManualGear = true;
	SetCarPaintChoice(2);
	ASSERT_TRUE(SaveWheelChoices(TEXT("ZUBR"), Stored));

	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = CarPageOf(Shown);
	ASSERT_TRUE(Page.IsValid());
	const FYelkCarInfo& Car = Page->GetCars()[Page->GetCurrentIndex()];
	ASSERT_EQ(Car.Id, TEXT("ZUBR"));
	ASSERT_GE(Car.Colors.Num(), 3) << "the sample car has the stored paint";
	EXPECT_EQ(Page->GetPaintIndex(), 2);
	EXPECT_EQ(Harness->FindTexts(Page->GetColourText()).Num(), 1);
	EXPECT_EQ(Page->GetColourText(), FYelkLoc::Format(TEXT("carsel.colour"), { TEXT("3"), FString::FromInt(Car.Colors.Num()) }));
	// The third swatch is the ringed one.
	const TArray<TSharedRef<SWidget>> Swatches = ChildrenOf(Page->GetSwatchRow());
	ASSERT_EQ(Swatches.Num(), Car.Colors.Num());
	for (int32 Index = 0; Index < Swatches.Num(); ++Index)
	{
		EXPECT_EQ(SameBrush(FrameOf(*Harness, Swatches[Index]), GetSelectorStyle().RingOn), Index == 2) << Index;
	}
	EXPECT_EQ(Page->GetPendingWheelChoice(), Stored);
	EXPECT_TRUE(Page->GetWheelCaption().Contains(FYelkLoc::Text(*(TEXT("carsel.wheel_") + Stored.Design), *Catalog.Designs.Last().Name)))
		<< Page->GetWheelCaption().ToUtf8();
	EXPECT_TRUE(Page->IsManualGear());
	EXPECT_EQ(Harness->FindTexts(FYelkLoc::Text(TEXT("carsel.gear_manual")))[0]->Tint, SelectorColor(0xffffff)) << "the manual chip is the chosen one";

	// Confirm without touching anything writes back what was stored.
	FYelkSettings::Get().bManualGear = false;
	Press(EKeys::Enter);
	EXPECT_EQ(GetCarPaintChoice(), 2);
	EXPECT_EQ(GetWheelChoice(TEXT("ZUBR")), Stored);
	EXPECT_TRUE(FYelkSettings::Get().bManualGear);
}

TEST_F(MenuTest, ADoubleClickOnACarTilePicksItAndASingleClickOnlyHighlights)
{
	double Now = 50.0;
	FPlatformTime::SetSecondsSource([&Now] { return Now; });
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = CarPageOf(Shown);
	ASSERT_TRUE(Page.IsValid());
	const int32 Srna = IndexOfCar(*Page, TEXT("SRNA"));
	ASSERT_NE(Srna, INDEX_NONE);
	ASSERT_TRUE(Page->GetCars()[Srna].bDrivable);

	EXPECT_TRUE(Harness->ClickWidget(Page->GetTile(Srna)));
	Harness->Frames(2);
	EXPECT_EQ(Page->GetCurrentIndex(), Srna);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::CarSelect) << "one click highlights only";
	Now += 2.0;
	EXPECT_TRUE(Harness->ClickWidget(Page->GetTile(Srna)));
	Now += 0.25;
	EXPECT_TRUE(Harness->ClickWidget(Page->GetTile(Srna)));
	Harness->Frames(2);
	FPlatformTime::SetSecondsSource(nullptr);
	EXPECT_EQ(FYelkSettings::Get().CarId, TEXT("SRNA")) << "the double click confirmed the car";
}

TEST_F(MenuTest, TheViewsHeightFollowsTheMiddleColumn)
{
	const struct
	{
		FVector2D Middle;
		bool bWheelLooks;
		float Height;
	} Cases[] = {
		{ FVector2D(0.0, 0.0), true, 450.0f },                       // before the first layout
		{ FVector2D(1400.0, 900.0), true, 674.0f },                  // the rows under the view take 226
		{ FVector2D(1400.0, 900.0), false, 804.0f },                 // 96 without wheel looks
		{ FVector2D(2000.0, 4000.0), true, 2000.0f * 9.0f / 14.0f }, // 14:9 of the width
		{ FVector2D(5000.0, 9000.0), true, 2000.0f },                // at most 2000
		{ FVector2D(700.0, 300.0), true, 120.0f },                   // at least 120
	};
	for (const auto& Case : Cases)
	{
		EXPECT_NEAR(CarViewHeight(Case.Middle, Case.bWheelLooks), Case.Height, 0.01f) << Case.Middle.X << " x " << Case.Middle.Y;
	}
	// On the page the view's box takes that height from the laid-out column.
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	for (const FVector2D Size : { FVector2D(1920.0, 1080.0), FVector2D(1280.0, 720.0) })
	{
		SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect, static_cast<int32>(Size.X), static_cast<int32>(Size.Y));
		const TSharedPtr<SYelkCarSelect> Page = CarPageOf(Shown);
		ASSERT_TRUE(Page.IsValid());
		EXPECT_GT(Page->GetViewHeight(), 120.0f);
		const float Settled = Page->GetViewHeight();
		Harness->Frames(3);
		EXPECT_EQ(Page->GetViewHeight(), Settled) << "the view's height does not feed back into the column's";
		EXPECT_NEAR(Harness->GetRect(Page->GetCarView()).GetSize().Y, Page->GetViewHeight(), 0.5f) << Size.X;
		EXPECT_NEAR(Harness->GetRect(Page->GetTile(0)).GetSize().X, 350.0f - 8.0f, 0.5f) << "the list is 350 wide, the tiles 8 short of it";
	}
}

TEST_F(MenuTest, TheDataPanelTellsAReadyCarsTracksAndStaysWhenOnlyThePaintOrLookChanges)
{
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	// The sample cars race only on their own tracks; the same car read as
	// ready on every track shows how many tracks that is.
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	const int32 Zubr = Catalog.Cars.IndexOfByPredicate([](const FYelkCarInfo& Entry) { return Entry.Id == TEXT("ZUBR"); });
	ASSERT_NE(Zubr, INDEX_NONE);
	Catalog.Cars[Zubr].bClassicStartable = true;
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = CarPageOf(Shown);
	ASSERT_TRUE(Page.IsValid());
	const FYelkCarInfo& Car = Page->GetCars()[Page->GetCurrentIndex()];
	ASSERT_EQ(Car.Id, TEXT("ZUBR"));
	const FString Ready = FYelkLoc::Format(TEXT("carsel.status_ready_all"), { FString::FromInt(FYelkCatalog::Get().GetDrivableTracks(Car.Id).Num()) });
	EXPECT_EQ(CarStatusText(Car), Ready);
	ASSERT_EQ(Harness->FindTexts(Ready).Num(), 1);
	EXPECT_EQ(Harness->FindTexts(Ready)[0]->Tint, SelectorColor(0x9fd08a));
	// A car that only its own track takes lists that track; one without a
	// model file or without a start says so.
	FYelkCarInfo Fixed = Car;
	Fixed.bClassicStartable = false;
	EXPECT_EQ(CarStatusText(Fixed), FYelkLoc::Format(TEXT("carsel.status_ok"), { FString::Join(FYelkCatalog::Get().GetDrivableTracks(Car.Id), TEXT(", ")) }));
	Fixed.bDrivable = false;
	EXPECT_EQ(CarStatusText(Fixed), FYelkLoc::Text(TEXT("carsel.status_no_start")));
	Fixed.bHasCarFile = false;
	EXPECT_EQ(CarStatusText(Fixed), FYelkLoc::Text(TEXT("carsel.status_no_data")));

	// The spec lines: a bullet, two spaces, the line.
	ASSERT_FALSE(Car.Spec.IsEmpty());
	const TArray<const FSlateDrawElement*> Bullet = Harness->FindTexts(TEXT("\u2022  ") + Car.Spec[0]);
	ASSERT_EQ(Bullet.Num(), 1);
	EXPECT_EQ(Bullet[0]->Tint, SelectorColor(0xcfc8bb));
	EXPECT_EQ(Bullet[0]->Font, FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f));

	// A paint or a wheel look rebuilds the swatches and rows, not the panel.
	const TArray<TSharedRef<SWidget>> Before = ChildrenOf(Page->GetDataPanel());
	const TArray<TSharedRef<SWidget>> SwatchesBefore = ChildrenOf(Page->GetSwatchRow());
	Press(EKeys::Right);
	Page->StepWheelChoice(1, 0);
	Harness->Frames(2);
	EXPECT_EQ(ChildrenOf(Page->GetDataPanel()), Before);
	EXPECT_NE(ChildrenOf(Page->GetSwatchRow()), SwatchesBefore);
	Press(EKeys::Down);
	EXPECT_NE(ChildrenOf(Page->GetDataPanel()), Before) << "another car: a new panel";
}

TEST_F(MenuTest, TilesChipsAndCardsLightUpUnderThePointer)
{
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	FYelkSettings::Get().bManualGear = false;
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = CarPageOf(Shown);
	ASSERT_TRUE(Page.IsValid());
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const int32 Other = Page->GetCurrentIndex() == 0 ? 1 : 0;
	ASSERT_TRUE(Page->GetTile(Other).IsValid());
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	const int32 OtherDesign = Catalog.Designs.IndexOfByPredicate(
		[&Page](const FYelkWheelDesign& Design) { return !Design.Id.Equals(Page->GetPendingWheelChoice().Design, ESearchCase::IgnoreCase); });
	ASSERT_NE(OtherDesign, INDEX_NONE);
	const TSharedPtr<SWidget> Card = ChildrenOf(Page->GetDesignRow())[OtherDesign];
	// The manual chip: the click item under its label.
	TSharedPtr<SWidget> ManualChip;
	for (const FSlateDrawElement* Text : Harness->FindTexts(FYelkLoc::Text(TEXT("carsel.gear_manual"))))
	{
		for (const TSharedRef<SWidget>& Under : FSlateApplication::Get().LocateWidgetsUnder(Text->Position + Text->Size * 0.5))
		{
			ManualChip = !ManualChip.IsValid() && dynamic_cast<SYelkClick*>(&Under.Get()) != nullptr ? TSharedPtr<SWidget>(Under) : ManualChip;
		}
	}
	const struct
	{
		const char* What;
		TSharedPtr<SWidget> Item;
		const FSlateBrush& Normal;
		const FSlateBrush& Hover;
	} Cases[] = {
		{ "a car tile", Page->GetTile(Other), Style.ChipNormal, Style.ChipHover },
		{ "a wheel card", Card, Style.CardNormal, Style.CardHover },
		{ "the manual chip", ManualChip, Style.ChipNormal, Style.ChipHover },
	};
	for (const auto& Case : Cases)
	{
		ASSERT_TRUE(Case.Item.IsValid()) << Case.What;
		Harness->MouseMove(FVector2D(2.0, 2.0));
		Harness->Frame();
		EXPECT_TRUE(SameBrush(FrameOf(*Harness, Case.Item), Case.Normal)) << Case.What;
		const FSlateRect Rect = Harness->GetRect(Case.Item);
		Harness->MouseMove(Rect.GetTopLeft() + Rect.GetSize() * 0.5);
		Harness->Frame();
		EXPECT_TRUE(SameBrush(FrameOf(*Harness, Case.Item), Case.Hover)) << Case.What;
	}
	// The picture kept shows the hovered chip.
	KeepPicture(*Harness, "selectors_carsel_hover");

	// A wheel card resting under the pointer names its design in a tool tip.
	const FSlateRect CardRect = Harness->GetRect(Card);
	Harness->MouseMove(CardRect.GetTopLeft() + CardRect.GetSize() * 0.5);
	Harness->Frames(40);
	EXPECT_EQ(FSlateApplication::Get().GetStandinToolTipOwner(), Card);
	const FYelkWheelDesign& Design = Catalog.Designs[OtherDesign];
	EXPECT_EQ(Card->GetToolTipText().ToString(), FYelkLoc::Text(*(TEXT("carsel.wheel_") + Design.Id), *Design.Name));
	EXPECT_EQ(Harness->FindTexts(Card->GetToolTipText().ToString()).Num(), 1);
}

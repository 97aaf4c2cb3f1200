// The layout pass: boxes with automatic and filling slots, size limits,
// alignment, visibility, scrolling a descendant into view and text wrapped
// by the fonts' metrics.
#include "SlateTestWidgets.h"

#include "Standin/StandinFonts.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Text/STextBlock.h"

TEST_F(SlateTest, VerticalBoxGivesAutomaticSlotsTheirSizeAndSharesTheRestByFill)
{
	TSharedPtr<STestBlock> Auto, One, Two;
	TSharedRef<SVerticalBox> Box = SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 10.0f, 0.0f, 0.0f)[SAssignNew(Auto, STestBlock).Size(FVector2D(40.0, 50.0))]
		+ SVerticalBox::Slot().FillHeight(1.0f)[SAssignNew(One, STestBlock)]
		+ SVerticalBox::Slot().FillHeight(2.0f).HAlign(HAlign_Right)[SAssignNew(Two, STestBlock).Size(FVector2D(30.0, 5.0))];
	FYelkSlateHarness Harness(Box, 300, 360);
	Harness.Frame();
	// 360 - 10 padding - 50 automatic = 300 to share 1 : 2.
	ExpectRect(Harness.GetRect(Auto), 0, 10, 300, 60);
	// One third of 300 is 100, so this slot runs from 60 to 160.
	ExpectRect(Harness.GetRect(One), 0, 60, 300, 160);
	// Two thirds give 200, from 160 to 360. The block fills that height although it desires only
	// 5, while right alignment keeps its desired width: 300 - 30 = 270.
	ExpectRect(Harness.GetRect(Two), 270, 160, 300, 360);
	// Widths take the largest child, 40, and heights add up: the padding 10, Auto 50, One's
	// default 10 and Two's 5.
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(40.0, 10.0 + 50.0 + 10.0 + 5.0)) << "fill slots desire their child's size";
}

TEST_F(SlateTest, HorizontalBoxCapsSlotsAndCollapsedChildrenTakeNoRoom)
{
	TSharedPtr<STestBlock> Capped, Gone, Hidden, Rest;
	TSharedRef<SHorizontalBox> Box = SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.0f).MaxWidth(50.0f)[SAssignNew(Capped, STestBlock)]
		+ SHorizontalBox::Slot().AutoWidth()[SAssignNew(Gone, STestBlock).Size(FVector2D(100.0, 10.0)).Visibility(EVisibility::Collapsed)]
		+ SHorizontalBox::Slot().AutoWidth()[SAssignNew(Hidden, STestBlock).Size(FVector2D(20.0, 10.0)).Visibility(EVisibility::Hidden)]
		+ SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(Rest, STestBlock)];
	FYelkSlateHarness Harness(Box, 400, 30);
	Harness.Frame();
	// The two filling slots share 400 - 20 = 380; the capped one takes only
	// 50 of its 190, and the rest of its share stays empty.
	ExpectRect(Harness.GetRect(Capped), 0, 0, 50, 30);
	// A collapsed child is asked only whether it was painted. The room it would have used shows in
	// the next check: Hidden starts at 50, right after the capped slot.
	EXPECT_FALSE(Harness.WasPainted(Gone));
	ExpectRect(Harness.GetRect(Hidden), 50, 0, 70, 30);
	// Rest keeps its own share of 190, from 70 to 260. The 140 the capped slot gave up are not
	// shared out again and stay empty up to 400.
	ExpectRect(Harness.GetRect(Rest), 70, 0, 260, 30);
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		// Judged by where an element starts: Capped starts at 0 and Rest at 70, so only the hidden
		// block could draw from within this range.
		EXPECT_FALSE(Element.Position.X >= 50.0 && Element.Position.X < 70.0) << "a hidden widget draws nothing";
	}
}

TEST_F(SlateTest, BoxSizeLimitsAndOverrides)
{
	struct FCase
	{
		const char* Name;
		FOptionalSize Width, MinWidth, MaxWidth;
		double Expected;
	};
	// An unset FOptionalSize means no limit. With a minimum of 80 and a maximum of 60 the child's
	// 100 is first cut to 60 and then raised to 80; a fixed width ignores both limits.
	const FCase Cases[] = {
		{ "no limit: the child's size", FOptionalSize(), FOptionalSize(), FOptionalSize(), 100.0 },
		{ "minimum above the child", FOptionalSize(), 150.0f, FOptionalSize(), 150.0 },
		{ "maximum below the child", FOptionalSize(), FOptionalSize(), 60.0f, 60.0 },
		{ "minimum wins over maximum", FOptionalSize(), 80.0f, 60.0f, 80.0 },
		{ "a fixed width wins over both", 70.0f, 150.0f, 60.0f, 70.0 },
	};
	for (const FCase& Case : Cases)
	{
		TSharedPtr<SBox> Box;
		// Left and top alignment arrange the box at its desired size. In a filling slot it would
		// be stretched to 400, and the check of its rectangle would say nothing about the limits.
		TSharedRef<SOverlay> Root = SNew(SOverlay)
			+ SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Box, SBox)
				.WidthOverride(Case.Width)
				.MinDesiredWidth(Case.MinWidth)
				.MaxDesiredWidth(Case.MaxWidth)[SNew(STestBlock).Size(FVector2D(100.0, 20.0))]];
		FYelkSlateHarness Harness(Root, 400, 100);
		Harness.Frame();
		EXPECT_DOUBLE_EQ(Box->GetDesiredSize().X, Case.Expected) << Case.Name;
		// The box starts at x = 0, so its right edge equals its width. This checks the arranged
		// size, the line before the measured one.
		EXPECT_NEAR(Harness.GetRect(Box).Right, Case.Expected, 0.01) << Case.Name;
	}
}

TEST_F(SlateTest, OverlayAlignsEachLayerAndDrawsLaterSlotsAbove)
{
	TSharedPtr<STestBlock> Centre, Corner;
	TSharedRef<SOverlay> Root = SNew(SOverlay)
		+ SOverlay::Slot()[SNew(STestBlock)]
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Centre, STestBlock).Size(FVector2D(100.0, 50.0))]
		+ SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(FMargin(0, 0, 10, 20))[SAssignNew(Corner, STestBlock)];
	FYelkSlateHarness Harness(Root, 400, 300);
	Harness.Frame();
	// Centred: (400 - 100) / 2 = 150 across and (300 - 50) / 2 = 125 down.
	ExpectRect(Harness.GetRect(Centre), 150, 125, 250, 175);
	// The padding moves the corner in to (390, 280), and the block's default size of 10 by 10 is
	// measured back from there.
	ExpectRect(Harness.GetRect(Corner), 380, 270, 390, 280);
	const TArray<FSlateDrawElement>& Elements = Harness.GetDrawElements();
	// An assertion that stops the test, because the lines below index three elements, one for each
	// block.
	ASSERT_EQ(Elements.Num(), 3);
	EXPECT_LT(Elements[0].Layer, Elements[1].Layer);
	EXPECT_LT(Elements[1].Layer, Elements[2].Layer);
}

TEST_F(SlateTest, ScrollBoxScrollsADescendantIntoViewAndClipsTheRest)
{
	TSharedPtr<SScrollBox> Scroll;
	TArray<TSharedPtr<STestBlock>> Rows;
	TSharedRef<SBox> Root = SNew(SBox).HeightOverride(200.0f).VAlign(VAlign_Top)[SAssignNew(Scroll, SScrollBox)];
	for (int32 Index = 0; Index < 20; ++Index)
	{
		TSharedPtr<STestBlock> Row;
		Scroll->AddSlot()[SAssignNew(Row, STestBlock).Size(FVector2D(100.0, 50.0))];
		Rows.Add(Row);
	}
	FYelkSlateHarness Harness(Root, 300, 400);
	Harness.Frame();
	ExpectRect(Harness.GetRect(Scroll), 0, 0, 300, 200);

	// At once: row 10 (500..550 in the content) comes to the bottom edge,
	// 8 units inside it.
	Scroll->ScrollDescendantIntoView(Rows[10], false, EDescendantScrollDestination::IntoView, 8.0f);
	Harness.Frames(2);
	// The row's end plus the margin, less the window: 550 + 8 - 200 = 358. Row 10 then starts at
	// 500 - 358 = 142 in the window.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 358.0f);
	// The rows leave 6 units at the right to the scroll bar.
	ExpectRect(Harness.GetRect(Rows[10]), 0, 142, 294, 192);
	// A row already in view stays put.
	Scroll->ScrollDescendantIntoView(Rows[9], false, EDescendantScrollDestination::IntoView, 8.0f);
	Harness.Frames(2);
	// At this offset row 9 lies at 92 to 142, inside the window with its margin of 8 on both
	// sides, so nothing moves.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 358.0f);

	// Animated, back to the top: part of the way after one frame, all of it later.
	Scroll->ScrollDescendantIntoView(Rows[0], true, EDescendantScrollDestination::IntoView, 8.0f);
	Harness.Frames(2);
	EXPECT_GT(Scroll->GetScrollOffset(), 0.0f);
	EXPECT_LT(Scroll->GetScrollOffset(), 358.0f);
	Harness.Frames(60);
	// Row 0 less its margin would ask for -8; the offset stops at 0.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);

	// Rows below the box are drawn clipped to it, and cannot be hit there.
	int32 Below = 0;
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		// Back at offset 0 the window ends at 200, exactly where row 4 begins, so rows from there
		// on count as below.
		if (Element.Position.Y >= 200.0)
		{
			++Below;
			EXPECT_LE(Element.ClipRect.Bottom, 200.0f);
		}
	}
	// Without this the loop would pass even if no row had been drawn below the box, having checked
	// no clip rectangle.
	EXPECT_GT(Below, 0);
	EXPECT_TRUE(FSlateApplication::Get().LocateWidgetsUnder(FVector2D(50.0, 250.0)).Num() == 1) << "only the root box lies there";
}

TEST_F(SlateTest, TextMeasuresByTheFontAndWrapsToItsWidth)
{
	const FSlateFontInfo Regular = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 11.0f);
	const FSlateFontInfo Bold = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 11.0f);
	// Every width below comes from the installed font, so the test stops here if it is missing.
	ASSERT_TRUE(YelkStandinFonts::IsFontAvailable(Regular)) << "fonts-dejavu-core must be installed";
	const FString Sample = TEXT("Throttle and brake");
	const int32 Width = YelkStandinFonts::MeasureWidth(Sample, Regular);
	EXPECT_GT(YelkStandinFonts::MeasureWidth(Sample, Bold), Width);
	EXPECT_NEAR(YelkStandinFonts::MeasureWidth(Sample, FSlateFontInfo(TEXT("Regular"), 22.0f)), 2 * Width, 0.1 * Width) << "hinting moves it a little";
	EXPECT_EQ(YelkStandinFonts::MeasureWidth(TEXT("W"), Regular) > YelkStandinFonts::MeasureWidth(TEXT("i"), Regular), true);

	TSharedPtr<STextBlock> Text;
	TSharedRef<SBox> Root = SNew(SBox).WidthOverride(120.0f).HAlign(HAlign_Fill).VAlign(VAlign_Top)[SAssignNew(Text, STextBlock)
		.Text(FText::FromString(TEXT("one two three four five six seven")))
		.Font(Regular)
		.AutoWrapText(true)];
	// Left and top alignment let the box keep its width of 120; filling the window would give the
	// text 400 to wrap in.
	TSharedRef<SOverlay> Window = SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Root];
	FYelkSlateHarness Harness(Window, 400, 300);
	// The first frame lays out unwrapped, the second wraps to the width it got.
	Harness.Frames(2);
	const TArray<FString> Lines = Text->GetWrappedLines();
	// A single line would mean no wrapping took place, and the checks below would then prove
	// little.
	ASSERT_GE(Lines.Num(), 2);
	const int32 LineHeight = YelkStandinFonts::GetMetrics(Regular).LineHeight;
	EXPECT_DOUBLE_EQ(Text->GetDesiredSize().Y, static_cast<double>(LineHeight * Lines.Num()));
	FString Joined;
	for (const FString& Line : Lines)
	{
		EXPECT_LE(YelkStandinFonts::MeasureWidth(Line, Regular), 120) << Line.ToUtf8();
		// A space goes between lines but not before the first. Getting the input back shows that
		// wrapping drops only the space at each break and loses or repeats no word.
		Joined += (Joined.IsEmpty() ? TEXT("") : TEXT(" ")) + Line;
		EXPECT_EQ(Harness.FindTexts(Line).Num(), 1) << "one draw element per line";
	}
	EXPECT_EQ(Joined, FString(TEXT("one two three four five six seven")));
	// A word longer than the width keeps a line of its own.
	EXPECT_EQ(YelkStandinFonts::WrapText(TEXT("a Lenkradeinschlagsbegrenzung b"), Regular, 40.0f).Num(), 3);
}

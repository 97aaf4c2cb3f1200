// The wrap box: children in rows at their desired sizes, a new row when the
// next would not fit, spacing between items and rows, and the width taken
// from the last layout so the desired height follows the room given.
#include "SlateTestWidgets.h"

#include "Widgets/Layout/SWrapBox.h"

// Lays out fixed-size blocks in a wrap box and compares the rectangles the harness reports with
// plain arithmetic on block size and spacing. One test sweeps widths around the point where
// another child fits, the other mixes slot padding with a collapsed child.
TEST_F(SlateTest, AWrapBoxStartsARowWhenTheNextChildWouldNotFit)
{
	const struct
	{
		float Width;
		// Three children need 3 * 100 + 2 * 10 = 320, so 320 holds three and 319 only two. At 50
		// even one child is too wide, yet it still gets a row.
		int32 PerRow;
	} Cases[] = { { 400.0f, 3 }, { 319.0f, 2 }, { 320.0f, 3 }, { 50.0f, 1 }, { 1000.0f, 7 } };
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Width);
		TSharedRef<SWrapBox> Wrap = SNew(SWrapBox).UseAllottedSize(true).InnerSlotPadding(FVector2D(10.0, 6.0));
		TArray<TSharedRef<STestBlock>> Blocks;
		for (int32 Index = 0; Index < 7; ++Index)
		{
			Blocks.Add(SNew(STestBlock).Size(FVector2D(100.0, 40.0)));
			Wrap->AddSlot()[Blocks.Last()];
		}
		TSharedRef<SVerticalBox> Root = SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SNew(SBox).WidthOverride(Case.Width)[Wrap]];
		FYelkSlateHarness Harness(Root, 1200, 600);
		Harness.Frames(2);
		for (int32 Index = 0; Index < Blocks.Num(); ++Index)
		{
			const int32 Row = Index / Case.PerRow;
			const int32 Column = Index % Case.PerRow;
			ExpectRect(Harness.GetRect(Blocks[Index]), Column * 110.0f, Row * 46.0f, Column * 110.0f + 100.0f, Row * 46.0f + 40.0f);
		}
		// Rounds up: 7 blocks at 3 per row give (7 + 2) / 3 = 3 rows, 3 * 46 - 6 = 132 high, as no
		// gap follows the last.
		const int32 Rows = (Blocks.Num() + Case.PerRow - 1) / Case.PerRow;
		EXPECT_EQ(Harness.GetRect(Wrap).GetSize().Y, Rows * 46.0f - 6.0f) << Case.Width << ": the desired height follows the rows";
	}
}

TEST_F(SlateTest, AWrapBoxKeepsSlotPaddingAndLeavesCollapsedChildrenOut)
{
	TSharedPtr<STestBlock> First;
	TSharedPtr<STestBlock> Hidden;
	TSharedPtr<STestBlock> Third;
	TSharedRef<SWrapBox> Wrap = SNew(SWrapBox).PreferredSize(500.0f)
		+ SWrapBox::Slot().Padding(FMargin(5.0f, 2.0f, 5.0f, 2.0f))[SAssignNew(First, STestBlock).Size(FVector2D(50.0, 20.0))]
		+ SWrapBox::Slot()[SAssignNew(Hidden, STestBlock).Size(FVector2D(50.0, 20.0))]
		+ SWrapBox::Slot()[SAssignNew(Third, STestBlock).Size(FVector2D(50.0, 20.0))];
	Hidden->SetVisibility(EVisibility::Collapsed);
	TSharedRef<SOverlay> Root = SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Wrap];
	FYelkSlateHarness Harness(Root, 800, 200);
	Harness.Frame();
	ExpectRect(Harness.GetRect(First), 5.0f, 2.0f, 55.0f, 22.0f);
	EXPECT_FALSE(Harness.WasPainted(Hidden));
	// The first slot takes 5 + 50 + 5 = 60 and the collapsed child nothing, so the third starts at
	// 60.
	ExpectRect(Harness.GetRect(Third), 60.0f, 0.0f, 110.0f, 20.0f);
	EXPECT_EQ(Wrap->GetDesiredSize(), FVector2D(110.0, 24.0));
}

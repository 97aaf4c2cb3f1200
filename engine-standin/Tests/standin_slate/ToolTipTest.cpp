// Tool tips: the text of the deepest widget under a resting pointer, shown
// after the delay beside the pointer, over everything, inside the window.
#include "SlateTestWidgets.h"

TEST_F(SlateTest, AToolTipShowsAfterTheDelayByThePointerAndGoesWithIt)
{
	TSharedPtr<STestBlock> Plain;
	TSharedPtr<STestBlock> Tipped;
	TSharedRef<SHorizontalBox> Root = SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SAssignNew(Plain, STestBlock).Size(FVector2D(100.0, 100.0))] + SHorizontalBox::Slot().AutoWidth()[SNew(SBox)[SAssignNew(Tipped, STestBlock).Size(FVector2D(100.0, 100.0))]];
	Tipped->SetToolTipText(FText::FromString(TEXT("Hvězda")));
	Root->SetToolTipText(FText::FromString(TEXT("outer")));
	FYelkSlateHarness Harness(Root, 200, 100);
	Harness.Frame();
	FSlateApplication& App = FSlateApplication::Get();

	Harness.MouseMove(FVector2D(150.0, 95.0));
	Harness.Frames(5, 0.1f);
	EXPECT_FALSE(App.GetStandinToolTipOwner().IsValid()) << "0.4 s is not long enough";
	EXPECT_TRUE(Harness.FindTexts(TEXT("Hvězda")).IsEmpty());
	Harness.Frames(2, 0.1f);
	EXPECT_EQ(App.GetStandinToolTipOwner(), StaticCastSharedPtr<SWidget>(Tipped)) << "the deepest widget with a tool tip";
	const TArray<const FSlateDrawElement*> Texts = Harness.FindTexts(TEXT("Hvězda"));
	ASSERT_EQ(Texts.Num(), 1);
	int32 Top = 0;
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		Top = FMath::Max(Top, Element.Layer);
	}
	EXPECT_EQ(Texts[0]->Layer, Top) << "over everything";
	EXPECT_LE(Texts[0]->Position.X + Texts[0]->Size.X, 200.0) << "kept inside the window";
	EXPECT_LE(Texts[0]->Position.Y + Texts[0]->Size.Y, 100.0);

	// A press puts it away; moving to a widget without one shows the
	// nearest ancestor's after the delay again.
	Harness.MouseDown(FVector2D(150.0, 95.0));
	Harness.Frame(0.1f);
	EXPECT_TRUE(Harness.FindTexts(TEXT("Hvězda")).IsEmpty());
	Harness.MouseUp(FVector2D(150.0, 95.0));
	Harness.MouseMove(FVector2D(50.0, 50.0));
	Harness.Frames(8, 0.1f);
	EXPECT_TRUE(Harness.FindTexts(TEXT("Hvězda")).IsEmpty());
	EXPECT_EQ(Harness.FindTexts(TEXT("outer")).Num(), 1);
	EXPECT_EQ(App.GetStandinToolTipOwner(), TSharedPtr<SWidget>(Root));
}

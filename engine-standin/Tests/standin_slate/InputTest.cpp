// Event routing: keys along the focus path (preview down, then up), focus
// moves and their redirects, pointer capture, hit testing through layers
// and visibility, touches falling back to the mouse handlers, navigation
// between focusable widgets, and attributes read every frame.
#include "SlateTestWidgets.h"

#include "Framework/Application/IInputProcessor.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// A compound widget around one child that records its own key events.
	class STestPanel : public SCompoundWidget
	{
	public:
		SLATE_BEGIN_ARGS(STestPanel) {}
		SLATE_DEFAULT_SLOT(FArguments, Content)
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs) { ChildSlot[InArgs._Content.ToSharedRef()]; }

		// Handlers append in call order. The tests empty the list between phases, so each
		// comparison covers one phase only.
		TArray<FString> Events;
		bool bTakePreview = false;
		// A strong reference: the panel keeps this widget alive, so a test that wants the target
		// destroyed must let go of the panel too.
		TSharedPtr<SWidget> RedirectFocusTo;

		// Without this the panel would be refused the focus like any plain widget, and the
		// redirect in OnFocusReceived would never run.
		bool SupportsKeyboardFocus() const override { return true; }
		FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent& Event) override
		{
			// Recorded before the answer is chosen, so a preview that is taken still shows in the
			// list. The key's name is left out, unlike in STestBlock's entries.
			Events.Add(TEXT("preview"));
			return bTakePreview ? FReply::Handled() : FReply::Unhandled();
		}
		FReply OnKeyDown(const FGeometry&, const FKeyEvent&) override
		{
			// The panel handles any key that bubbles up to it. That is why KeyDown returns true in
			// these tests even for a key the leaf lets pass.
			Events.Add(TEXT("key"));
			return FReply::Handled();
		}
		FReply OnFocusReceived(const FGeometry&, const FFocusEvent&) override
		{
			if (RedirectFocusTo.IsValid())
			{
				// The panel is focused first, and its reply then asks for the focus to move on.
				// ToSharedRef needs a valid pointer, hence the check before it.
				return FReply::Handled().SetUserFocus(RedirectFocusTo.ToSharedRef());
			}
			return FReply::Unhandled();
		}
	};
}

TEST_F(SlateTest, KeysPreviewFromTheRootDownThenBubbleUpFromTheFocusedWidget)
{
	TSharedPtr<STestBlock> Leaf;
	TSharedPtr<STestPanel> Panel;
	SAssignNew(Panel, STestPanel)[SAssignNew(Leaf, STestBlock).Focusable(true)];
	FYelkSlateHarness Harness(Panel.ToSharedRef(), 100, 100);
	Harness.Frame();
	ASSERT_TRUE(FSlateApplication::Get().SetKeyboardFocus(Leaf));

	// Nobody previews: the leaf sees it first, then the panel takes it.
	EXPECT_TRUE(Harness.KeyDown(EKeys::Enter));
	// Each widget keeps its own list, so this shows the order within a widget, not between the
	// two. The "key" entry proves the leaf left Enter unhandled; that the panel previews before
	// the leaf is shown by the second half, where the leaf's list stays empty.
	EXPECT_EQ(Panel->Events, (TArray<FString>{ TEXT("preview"), TEXT("key") }));
	EXPECT_EQ(Leaf->Events, (TArray<FString>{ TEXT("preview:Enter"), TEXT("key:Enter") }));

	// A parent's preview comes first and a handled one ends the route.
	Panel->Events.Reset();
	Leaf->Events.Reset();
	Panel->bTakePreview = true;
	EXPECT_TRUE(Harness.KeyDown(EKeys::Enter));
	// No "key" entry either: a preview that is handled also cancels the bubbling phase, even for
	// the widget that took it.
	EXPECT_EQ(Panel->Events, (TArray<FString>{ TEXT("preview") }));
	EXPECT_TRUE(Leaf->Events.IsEmpty());
}

namespace
{
	// Takes Enter before the widgets, lets every other key pass.
	class FTestPreProcessor : public IInputProcessor
	{
	public:
		void Tick(const float, FSlateApplication&, TSharedRef<ICursor>) override {}
		bool HandleKeyDownEvent(FSlateApplication&, const FKeyEvent& Event) override
		{
			// Counts taken and passed keys alike, so Seen tells whether the processor was asked at
			// all, whatever it answered.
			++Seen;
			// True ends the route before any widget, previews included; false hands the key on to
			// the focus path.
			return Event.GetKey() == EKeys::Enter;
		}
		int32 Seen = 0;
	};
}

TEST_F(SlateTest, InputPreProcessorsSeeKeysFirstUntilUnregistered)
{
	TSharedPtr<STestBlock> Leaf;
	TSharedPtr<STestPanel> Panel;
	SAssignNew(Panel, STestPanel)[SAssignNew(Leaf, STestBlock).Focusable(true)];
	FYelkSlateHarness Harness(Panel.ToSharedRef(), 100, 100);
	Harness.Frame();
	ASSERT_TRUE(FSlateApplication::Get().SetKeyboardFocus(Leaf));
	const TSharedPtr<FTestPreProcessor> Processor = MakeShared<FTestPreProcessor>();
	EXPECT_TRUE(FSlateApplication::Get().RegisterInputPreProcessor(Processor));
	// Registering the same processor twice is refused, which keeps it from being asked twice for
	// one key; the count of 2 below relies on that.
	EXPECT_FALSE(FSlateApplication::Get().RegisterInputPreProcessor(Processor));

	EXPECT_TRUE(Harness.KeyDown(EKeys::Enter));
	EXPECT_TRUE(Leaf->Events.IsEmpty());
	EXPECT_TRUE(Harness.KeyDown(EKeys::Escape));
	EXPECT_EQ(Leaf->Events, (TArray<FString>{TEXT("preview:Escape"), TEXT("key:Escape")}));
	// Enter, which it took, plus Escape, which it passed on: two keys, two calls.
	EXPECT_EQ(Processor->Seen, 2);

	FSlateApplication::Get().UnregisterInputPreProcessor(Processor);
	Leaf->Events.Reset();
	EXPECT_TRUE(Harness.KeyDown(EKeys::Enter));
	// Still 2 after a third key: the unregistered processor is no longer asked, so Enter reaches
	// the leaf again.
	EXPECT_EQ(Processor->Seen, 2);
	EXPECT_EQ(Leaf->Events, (TArray<FString>{TEXT("preview:Enter"), TEXT("key:Enter")}));

	// The stand-in's reset forgets every processor.
	FSlateApplication::Get().RegisterInputPreProcessor(Processor);
	// The processor is registered again just before this, because after the unregistering above
	// the count would be 0 even if the reset did nothing.
	YelkResetStandin();
	EXPECT_EQ(FSlateApplication::Get().GetStandinInputPreProcessorCount(), 0);
}

TEST_F(SlateTest, FocusGoesOnlyToFocusableWidgetsAndFollowsRedirects)
{
	TSharedPtr<STestBlock> Plain, Target;
	TSharedPtr<STestPanel> Panel;
	TSharedRef<SVerticalBox> Root = SNew(SVerticalBox)
		+ SVerticalBox::Slot()[SAssignNew(Plain, STestBlock)]
		+ SVerticalBox::Slot()[SAssignNew(Panel, STestPanel)[SAssignNew(Target, STestBlock).Focusable(true)]];
	FYelkSlateHarness Harness(Root, 100, 100);
	Harness.Frame();
	FSlateApplication& Slate = FSlateApplication::Get();
	// Plain is built without Focusable(true). The refusal is reported as false and leaves no
	// widget focused.
	EXPECT_FALSE(Slate.SetKeyboardFocus(Plain));
	EXPECT_FALSE(Slate.GetKeyboardFocusedWidget().IsValid());

	Panel->RedirectFocusTo = Target;
	// The call succeeds although the focus does not end on the widget asked for: the redirect to
	// Target counts as taking it.
	EXPECT_TRUE(Slate.SetKeyboardFocus(Panel));
	EXPECT_TRUE(Target->HasKeyboardFocus()) << "the panel handed its focus on";
	EXPECT_TRUE(Panel->HasFocusedDescendants());
	Slate.ClearKeyboardFocus();
	EXPECT_EQ(Target->Events.Last(), FString(TEXT("focuslost")));
	// A focused widget that goes away leaves no focus behind.
	Slate.SetKeyboardFocus(Target);
	// Both local pointers have to go before the children are cleared. Target would keep itself
	// alive, and Panel would keep it alive through its child slot and RedirectFocusTo, so the test
	// would no longer cover a destroyed widget.
	Panel.Reset();
	Target.Reset();
	Root->ClearChildren();
	EXPECT_FALSE(Slate.GetKeyboardFocusedWidget().IsValid());
}

TEST_F(SlateTest, ButtonClicksOnReleaseOverItAndKeepsThePointerWhilePressed)
{
	int32 Clicks = 0;
	TSharedPtr<SButton> Button;
	TSharedPtr<STestBlock> Beside;
	TSharedRef<SHorizontalBox> Root = SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(Button, SButton).OnClicked_Lambda([&Clicks]() {
			  ++Clicks;
			  return FReply::Handled();
		  })]
		+ SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(Beside, STestBlock)];
	// The two equal fill slots split the width of 200, so the button covers x 0 to 100 and the
	// block 100 to 200. The tests below use x = 50 for the button and x = 150 for its neighbour.
	FYelkSlateHarness Harness(Root, 200, 50);
	Harness.Frame();

	EXPECT_TRUE(Harness.Click(FVector2D(50.0, 25.0)));
	EXPECT_EQ(Clicks, 1);
	EXPECT_TRUE(Button->HasKeyboardFocus()) << "a press focuses the button";

	// Pressed, dragged off and released beside it: the button keeps the
	// pointer (the block beside sees nothing) and does not click.
	EXPECT_TRUE(Harness.MouseDown(FVector2D(50.0, 25.0)));
	EXPECT_TRUE(FSlateApplication::Get().DoesWidgetHaveMouseCapture(Button));
	Harness.MouseMove(FVector2D(150.0, 25.0));
	// Handled although the pointer is over the other half: the release goes to the button that
	// holds the capture, not to the widget under the cursor.
	EXPECT_TRUE(Harness.MouseUp(FVector2D(150.0, 25.0)));
	EXPECT_EQ(Clicks, 1);
	// The capture ends with the release even when no click came of it; otherwise later pointer
	// events would keep going to the button.
	EXPECT_FALSE(FSlateApplication::Get().HasAnyMouseCaptor());
	EXPECT_TRUE(Beside->Events.IsEmpty());

	// Enter on the focused button clicks it; a repeat does not.
	EXPECT_TRUE(Harness.KeyDown(EKeys::Enter));
	// The second argument is Shift, the third marks a key repeat. The total of 2 below is one
	// mouse click plus one first press of Enter.
	Harness.KeyDown(EKeys::Enter, false, true);
	EXPECT_EQ(Clicks, 2);
}

TEST_F(SlateTest, UpperLayersBlockThePointerUnlessTheyLetHitsThrough)
{
	struct FCase
	{
		const char* Name;
		EVisibility Cover;
		bool bReachesBelow;
	};
	const FCase Cases[] = {
		{ "visible", EVisibility::Visible, false },
		{ "collapsed", EVisibility::Collapsed, true },
		{ "hit-test invisible", EVisibility::HitTestInvisible, true },
		{ "self hit-test invisible (its empty area)", EVisibility::SelfHitTestInvisible, true },
	};
	for (const FCase& Case : Cases)
	{
		TSharedPtr<STestBlock> Below;
		// The tree is built anew for each case, so Below starts with an empty list. The border's
		// content sits in the top left corner, so the click at (50, 50) meets only the border's
		// own empty area; that is what separates a self hit-test invisible cover from a visible
		// one.
		TSharedRef<SOverlay> Root = SNew(SOverlay)
			+ SOverlay::Slot()[SAssignNew(Below, STestBlock)]
			+ SOverlay::Slot()[SNew(SBorder).Visibility(Case.Cover).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox)]];
		FYelkSlateHarness Harness(Root, 100, 100);
		Harness.Frame();
		Harness.Click(FVector2D(50.0, 50.0));
		EXPECT_EQ(!Below->Events.IsEmpty(), Case.bReachesBelow) << Case.Name;
	}
}

TEST_F(SlateTest, TouchesNobodyTakesPressLikeTheLeftButton)
{
	TSharedPtr<STestBlock> Block;
	TSharedRef<SOverlay> Root = SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Block, STestBlock)];
	FYelkSlateHarness Harness(Root, 100, 100);
	Harness.Frame();
	EXPECT_TRUE(Harness.TouchStart(0, FVector2D(10.0, 10.0)));
	Harness.TouchMove(0, FVector2D(90.0, 90.0));
	EXPECT_TRUE(Harness.TouchEnd(0, FVector2D(90.0, 90.0)));
	EXPECT_EQ(Block->Events, (TArray<FString>{ TEXT("touchdown"), TEXT("move"), TEXT("up") }));
	EXPECT_FALSE(FSlateApplication::Get().HasAnyMouseCaptor());
}

TEST_F(SlateTest, ArrowsAndTabMoveTheFocusBetweenFocusableWidgets)
{
	TSharedPtr<STestBlock> TopLeft, TopRight, Bottom;
	TSharedRef<SVerticalBox> Root = SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(TopLeft, STestBlock).Focusable(true)]
			+ SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(TopRight, STestBlock).Focusable(true)]]
		+ SVerticalBox::Slot().AutoHeight()[SNew(STestBlock)]
		+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)[SAssignNew(Bottom, STestBlock).Focusable(true)];
	// The top row has TopLeft at x 0 to 100 and TopRight at 100 to 200. Bottom is aligned left, so
	// it lies under TopLeft.
	FYelkSlateHarness Harness(Root, 200, 100);
	Harness.Frame();
	FSlateApplication::Get().SetKeyboardFocus(TopRight);
	EXPECT_TRUE(Harness.KeyDown(EKeys::Down));
	EXPECT_TRUE(Bottom->HasKeyboardFocus()) << "past the block that takes no focus";
	// With no target the key stays unhandled and the focus stays on Bottom, which the next step
	// starts from.
	EXPECT_FALSE(Harness.KeyDown(EKeys::Down)) << "nothing further down";
	EXPECT_TRUE(Harness.KeyDown(EKeys::Gamepad_DPad_Up));
	EXPECT_TRUE(TopLeft->HasKeyboardFocus()) << "the nearer of the two above";
	EXPECT_TRUE(Harness.KeyDown(EKeys::Tab));
	EXPECT_TRUE(TopRight->HasKeyboardFocus());
	// Tab follows the order of the tree, not the nearest position: TopRight to Bottom, then Bottom
	// round to TopLeft.
	Harness.KeyDown(EKeys::Tab);
	Harness.KeyDown(EKeys::Tab);
	EXPECT_TRUE(TopLeft->HasKeyboardFocus()) << "Tab wraps around";
	Harness.KeyDown(EKeys::Tab, true);
	EXPECT_TRUE(Bottom->HasKeyboardFocus()) << "Shift+Tab goes back";
}

TEST_F(SlateTest, NavigatingToAWidgetBelowAScrollBoxsWindowScrollsItIntoView)
{
	TSharedPtr<SScrollBox> Scroll;
	TArray<TSharedPtr<STestBlock>> Rows;
	TSharedRef<SBox> Root = SNew(SBox).HeightOverride(100.0f).VAlign(VAlign_Top)[SAssignNew(Scroll, SScrollBox)];
	for (int32 Index = 0; Index < 5; ++Index)
	{
		TSharedPtr<STestBlock> Row;
		Scroll->AddSlot()[SAssignNew(Row, STestBlock).Size(FVector2D(50.0, 40.0)).Focusable(true)];
		Rows.Add(Row);
	}
	FYelkSlateHarness Harness(Root, 100, 300);
	Harness.Frame();
	// Row 1 spans 40 to 80 and is wholly in the window of 100; row 2 is cut off at its bottom, so
	// moving there must scroll.
	FSlateApplication::Get().SetKeyboardFocus(Rows[1]);
	EXPECT_TRUE(Harness.KeyDown(EKeys::Down));
	EXPECT_TRUE(Rows[2]->HasKeyboardFocus());
	// The frames give the scroll time to arrive. The offset is then 120 - 100 = 20, with no extra
	// margin around the row.
	Harness.Frames(60);
	// Row 2 (80..120) ends at the window's bottom.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 20.0f);
}

TEST_F(SlateTest, TheWheelScrollsTheBoxUnderTheCursorWithinItsEnds)
{
	TSharedPtr<SScrollBox> Scroll;
	TSharedRef<SBox> Root = SNew(SBox).HeightOverride(100.0f).VAlign(VAlign_Top)[SAssignNew(Scroll, SScrollBox)];
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Scroll->AddSlot()[SNew(STestBlock).Size(FVector2D(50.0, 40.0))];
	}
	FYelkSlateHarness Harness(Root, 100, 300);
	Harness.Frame();
	// 200 of content in a window of 100: the end is at 100.
	struct FCase
	{
		float Notches;
		float Offset;
		bool bHandled;
	};
	// The cases run on one scroll box, each from the offset the last one left, so their order
	// matters. They also bound WheelScrollAmount: one notch and then five must reach 100, and two
	// notches back from 100 must not pass 0, so it has to lie between about 16.7 and 50.
	const FCase Cases[] = {
		{ 1.0f, 0.0f, false },                            // already at the top: left to the parents
		{ -1.0f, SScrollBox::WheelScrollAmount, true },   // one notch down
		{ -5.0f, 100.0f, true },                          // clamped at the end
		{ -1.0f, 100.0f, false },
		{ 2.0f, 100.0f - 2.0f * SScrollBox::WheelScrollAmount, true },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Harness.MouseWheel(FVector2D(25.0, 50.0), Case.Notches), Case.bHandled) << Case.Notches;
		// Read before the next frame: the wheel moves the offset at once, without animation.
		EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), Case.Offset) << Case.Notches;
		Harness.Frame();
	}
	// Below the box nothing scrolls.
	EXPECT_FALSE(Harness.MouseWheel(FVector2D(25.0, 200.0), -1.0f));
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 100.0f - 2.0f * SScrollBox::WheelScrollAmount);
}

TEST_F(SlateTest, BoundAttributesAreReadEveryFrame)
{
	// The lambdas below hold references to these two locals, so both are declared before the
	// widgets and outlive them.
	FString Shown = TEXT("first");
	EVisibility Seen = EVisibility::Visible;
	TSharedRef<SOverlay> Root = SNew(SOverlay)
		+ SOverlay::Slot()[SNew(STextBlock)
			.Text_Lambda([&Shown]() { return FText::FromString(Shown); })
			.Visibility_Lambda([&Seen]() { return Seen; })];
	FYelkSlateHarness Harness(Root, 200, 50);
	Harness.Frame();
	EXPECT_EQ(Harness.FindTexts(TEXT("first")).Num(), 1);
	// Only the variable changes and the widget is not told; the next frame has to call the getter
	// again to see it.
	Shown = TEXT("second");
	Harness.Frame();
	EXPECT_EQ(Harness.FindTexts(TEXT("second")).Num(), 1);
	Seen = EVisibility::Collapsed;
	Harness.Frame();
	EXPECT_TRUE(Harness.GetDrawElements().IsEmpty());
}

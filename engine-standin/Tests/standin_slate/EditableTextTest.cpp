// The editable text box: typing at the caret, editing keys, commits by
// Enter and by focus loss, the password box that never paints its
// characters, text reaching it from the injected input, and the enabled
// state and render opacity that every widget takes.
#include "SlateTestWidgets.h"

#include "Standin/StandinInput.h"
#include "Standin/StandinSlateFrame.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"

namespace
{
	struct FCommitLog
	{
		TArray<FString> Commits; // "enter:abc", "cleared:abc", "moved:abc"
		TArray<FString> Changes;

		void Committed(const FText& Text, ETextCommit::Type How)
		{
			const TCHAR* Name = How == ETextCommit::OnEnter ? TEXT("enter") : How == ETextCommit::OnCleared ? TEXT("cleared") : How == ETextCommit::OnUserMovedFocus ? TEXT("moved") : TEXT("default");
			Commits.Add(FString(Name) + TEXT(":") + Text.ToString());
		}
	};

	TSharedRef<SEditableTextBox> MakeBox(FCommitLog& Log, bool bPassword = false, bool bClearOnCommit = true, const FString& Start = FString())
	{
		return SNew(SEditableTextBox)
			.Text(FText::FromString(Start))
			.HintText(FText::FromString(TEXT("type here")))
			.IsPassword(bPassword)
			.ClearKeyboardFocusOnCommit(bClearOnCommit)
			.MinDesiredWidth(200.0f)
			.OnTextChanged_Lambda([&Log](const FText& Text) { Log.Changes.Add(Text.ToString()); })
			.OnTextCommitted_Lambda([&Log](const FText& Text, ETextCommit::Type How) { Log.Committed(Text, How); });
	}

	// Every text the last frame drew, joined.
	FString DrawnTexts(const FYelkSlateHarness& Harness)
	{
		FString All;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Text)
			{
				All += Element.Text + TEXT("|");
			}
		}
		return All;
	}
}

TEST_F(SlateTest, TypingAndEditingKeysWorkAtTheCaret)
{
	// Each case: the start text, the steps ("t:xyz" types, a key name
	// presses it), the text and caret after them.
	struct FCase
	{
		const TCHAR* Start;
		TArray<FString> Steps;
		const TCHAR* Text;
		int32 Caret;
	};
	const FString Pair = FString::FromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units
	const TArray<FCase> Cases = {
		{ TEXT(""), { TEXT("t:abc") }, TEXT("abc"), 3 },
		{ TEXT("ac"), { TEXT("Left"), TEXT("t:b") }, TEXT("abc"), 2 },
		{ TEXT("abc"), { TEXT("Home"), TEXT("Delete") }, TEXT("bc"), 0 },
		{ TEXT("abc"), { TEXT("Left"), TEXT("BackSpace") }, TEXT("ac"), 1 },
		{ TEXT("abc"), { TEXT("Home"), TEXT("BackSpace"), TEXT("End"), TEXT("Delete") }, TEXT("abc"), 3 },
		{ TEXT("abc"), { TEXT("Home"), TEXT("Left"), TEXT("Right"), TEXT("Right") }, TEXT("abc"), 2 },
		// Control characters (a typed Enter, Tab, BackSpace or DEL) never go in.
		{ TEXT(""), { TEXT("t:a\r\n\t\x08\x7F\x1B" "b") }, TEXT("ab"), 2 },
	};
	for (const FCase& Case : Cases)
	{
		FCommitLog Log;
		TSharedRef<SEditableTextBox> Box = MakeBox(Log, false, true, Case.Start);
		FYelkSlateHarness Harness(Box, 300, 40);
		Harness.Frame();
		ASSERT_TRUE(FSlateApplication::Get().SetKeyboardFocus(Box));
		for (const FString& Step : Case.Steps)
		{
			if (Step.StartsWith(TEXT("t:")))
			{
				Harness.TypeText(Step.Mid(2));
			}
			else
			{
				EXPECT_TRUE(Harness.PressKey(FKey(FName(*Step)))) << Step.ToUtf8();
			}
		}
		EXPECT_EQ(Box->GetText().ToString(), Case.Text) << FString(Case.Start).ToUtf8();
		EXPECT_EQ(Box->GetCaretIndex(), Case.Caret) << FString(Case.Start).ToUtf8();
	}

	// A surrogate pair goes out and the caret steps over it as one.
	FCommitLog Log;
	TSharedRef<SEditableTextBox> Box = MakeBox(Log, false, true, TEXT("a") + Pair + TEXT("b"));
	FYelkSlateHarness Harness(Box, 300, 40);
	Harness.Frame();
	FSlateApplication::Get().SetKeyboardFocus(Box);
	Harness.PressKey(EKeys::Left);
	Harness.PressKey(EKeys::Left);
	EXPECT_EQ(Box->GetCaretIndex(), 1);
	Harness.PressKey(EKeys::Delete);
	EXPECT_EQ(Box->GetText().ToString(), TEXT("ab"));
	EXPECT_EQ(Log.Changes, (TArray<FString>{ TEXT("ab") })) << "one change per edit";
}

TEST_F(SlateTest, EnterAndFocusLossCommitOnceEachByTheirCause)
{
	FCommitLog Log;
	TSharedPtr<STestBlock> Other;
	TSharedRef<SEditableTextBox> Box = MakeBox(Log);
	TSharedRef<SVerticalBox> Root = SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[Box]
		+ SVerticalBox::Slot().AutoHeight()[SAssignNew(Other, STestBlock).Focusable(true)];
	FYelkSlateHarness Harness(Root, 300, 100);
	Harness.Frame();

	FSlateApplication::Get().SetKeyboardFocus(Box);
	Harness.TypeText(TEXT("hi"));
	EXPECT_TRUE(Harness.PressKey(EKeys::Enter));
	EXPECT_EQ(Log.Commits, (TArray<FString>{ TEXT("enter:hi") })) << "the focus it clears commits nothing more";
	EXPECT_FALSE(Box->HasKeyboardFocus());
	EXPECT_FALSE(Harness.TypeText(TEXT("x"))) << "no focus, no typing";

	// Escape is the page's: the box leaves it unhandled and commits nothing;
	// the focus the page then clears commits as cleared.
	Log.Commits.Reset();
	FSlateApplication::Get().SetKeyboardFocus(Box);
	EXPECT_FALSE(Harness.PressKey(EKeys::Escape));
	EXPECT_TRUE(Log.Commits.IsEmpty());
	FSlateApplication::Get().ClearKeyboardFocus(EFocusCause::Cleared);
	EXPECT_EQ(Log.Commits, (TArray<FString>{ TEXT("cleared:hi") }));

	// A click elsewhere moves the focus: the person's move.
	Log.Commits.Reset();
	FSlateApplication::Get().SetKeyboardFocus(Box);
	FSlateApplication::Get().SetKeyboardFocus(Other, EFocusCause::Mouse);
	EXPECT_EQ(Log.Commits, (TArray<FString>{ TEXT("moved:hi") }));

	// Up, Down and Tab stay unhandled by the box, so focus navigation works.
	FSlateApplication::Get().SetKeyboardFocus(Box);
	Harness.Frame();
	Harness.PressKey(EKeys::Down);
	EXPECT_TRUE(Other->HasKeyboardFocus());
}

TEST_F(SlateTest, ABoxThatKeepsFocusOnCommitStaysFocusedAfterEnter)
{
	FCommitLog Log;
	TSharedRef<SEditableTextBox> Box = MakeBox(Log, false, false);
	FYelkSlateHarness Harness(Box, 300, 40);
	Harness.Frame();
	FSlateApplication::Get().SetKeyboardFocus(Box);
	Harness.TypeText(TEXT("one"));
	Harness.PressKey(EKeys::Enter);
	EXPECT_TRUE(Box->HasKeyboardFocus());
	EXPECT_EQ(Log.Commits, (TArray<FString>{ TEXT("enter:one") }));
	// A held Enter does not commit again.
	Harness.KeyDown(EKeys::Enter, false, true);
	EXPECT_EQ(Log.Commits.Num(), 1);
}

TEST_F(SlateTest, APasswordBoxPaintsBulletsAndNeverItsCharacters)
{
	FCommitLog Log;
	TSharedRef<SEditableTextBox> Box = MakeBox(Log, true);
	FYelkSlateHarness Harness(Box, 300, 40);
	Harness.Frame();
	EXPECT_NE(DrawnTexts(Harness).Find(TEXT("type here")), INDEX_NONE) << "the hint shows while it is empty";

	FSlateApplication::Get().SetKeyboardFocus(Box);
	const FString Secret = TEXT("s3cr") + FString::FromUtf8("\xC3\xA9");
	Harness.TypeText(Secret);
	Harness.Frame();
	EXPECT_EQ(Box->GetText().ToString(), Secret) << "the owner reads the real text";
	const FString Drawn = DrawnTexts(Harness);
	EXPECT_EQ(Drawn, FString::FromUtf8("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2|")) << "one bullet per code point";
	for (const TCHAR C : Secret)
	{
		EXPECT_EQ(Drawn.Find(FString::Chr(C)), INDEX_NONE);
	}
	// The caret sits behind the fifth bullet, inside the box.
	bool bCaret = false;
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		if (Element.Kind == EYelkDrawElementKind::Box && Element.Size.X == 1.0)
		{
			bCaret = true;
			EXPECT_GT(Element.Position.X, 20.0);
			EXPECT_LT(Element.Position.X, 300.0);
		}
	}
	EXPECT_TRUE(bCaret);
}

TEST_F(SlateTest, ALongTextScrollsToKeepTheCaretInsideTheBox)
{
	FCommitLog Log;
	TSharedRef<SEditableTextBox> Box = SNew(SEditableTextBox);
	TSharedRef<SBox> Frame = SNew(SBox).WidthOverride(120.0f).HeightOverride(30.0f)[Box];
	FYelkSlateHarness Harness(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Frame], 400, 40);
	Harness.Frame();
	FSlateApplication::Get().SetKeyboardFocus(Box);
	Harness.TypeText(TEXT("a long line that never fits into the box"));
	Harness.Frame();
	const FSlateRect Rect = Harness.GetRect(Box);
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		if (Element.Kind == EYelkDrawElementKind::Text || (Element.Kind == EYelkDrawElementKind::Box && Element.Size.X == 1.0))
		{
			// Drawn clipped to the box, with the caret inside it.
			EXPECT_GE(Element.ClipRect.Left, Rect.Left);
			EXPECT_LE(Element.ClipRect.Right, Rect.Right);
		}
		if (Element.Kind == EYelkDrawElementKind::Box && Element.Size.X == 1.0)
		{
			EXPECT_LE(Element.Position.X + 1.0, Rect.Right);
		}
	}
	// Home scrolls back: the text starts at the left padding again.
	Harness.PressKey(EKeys::Home);
	Harness.Frame();
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		if (Element.Kind == EYelkDrawElementKind::Text)
		{
			EXPECT_GE(Element.Position.X, Rect.Left);
		}
	}
}

TEST_F(SlateTest, InjectedTextReachesTheFocusedBoxAfterTheKeysOfTheFrame)
{
	FCommitLog Log;
	TSharedRef<SEditableTextBox> Box = MakeBox(Log);
	FYelkSlateHarness Harness(Box, 300, 40);
	Harness.Frame();
	FSlateApplication::Get().SetKeyboardFocus(Box);
	FYelkStandinInput::TypeText(TEXT("ab"));
	YelkRouteStandinInputToSlate();
	FYelkStandinInput::EndFrame();
	YelkRouteStandinInputToSlate();
	EXPECT_EQ(Box->GetText().ToString(), TEXT("ab")) << "once: the typed text belongs to one frame";

	// The key events of a frame come first: BackSpace, then the text.
	FYelkStandinInput::TapKey(EKeys::BackSpace);
	FYelkStandinInput::TypeText(TEXT("c"));
	YelkRouteStandinInputToSlate();
	FYelkStandinInput::EndFrame();
	EXPECT_EQ(Box->GetText().ToString(), TEXT("ac"));
}

TEST_F(SlateTest, ADisabledWidgetTakesNoClickNorFocusAndOpacityFadesWhatItDraws)
{
	int32 Clicks = 0;
	bool bEnabled = false;
	TSharedPtr<SButton> Button;
	TSharedPtr<SEditableTextBox> Box;
	TSharedRef<SVerticalBox> Root = SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[SNew(SBox).IsEnabled_Lambda([&bEnabled]() { return bEnabled; })[SAssignNew(Button, SButton)
			.OnClicked_Lambda([&Clicks]() {
				++Clicks;
				return FReply::Handled();
			})[SNew(SBox).WidthOverride(50.0f).HeightOverride(20.0f)]]]
		+ SVerticalBox::Slot().AutoHeight()[SNew(SBox).IsEnabled(false).RenderOpacity(0.5f)[SAssignNew(Box, SEditableTextBox)]];
	FYelkSlateHarness Harness(Root, 200, 100);
	Harness.Frame();

	Harness.ClickWidget(Button);
	EXPECT_EQ(Clicks, 0);
	EXPECT_FALSE(FSlateApplication::Get().SetKeyboardFocus(Box)) << "inside a disabled box";
	Harness.ClickWidget(Box);
	EXPECT_FALSE(Box->HasKeyboardFocus());

	// The getter is read every frame.
	bEnabled = true;
	Harness.Frame();
	Harness.ClickWidget(Button);
	EXPECT_EQ(Clicks, 1);

	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		const bool bInBox = Element.OwnerRect.Top >= Harness.GetRect(Box).Top;
		EXPECT_FLOAT_EQ(Element.Tint.A, bInBox ? 0.5f : 1.0f) << "opacity multiplies the children's elements";
	}
}

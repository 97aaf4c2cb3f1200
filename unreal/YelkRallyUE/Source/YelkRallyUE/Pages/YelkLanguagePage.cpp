/*
 * Builds the language page and runs it from the first highlight to the final callback. Keys go
 * through the grid rules and pointer events through the cards, and both end in Selected, which the
 * brushes and texts read back through lambdas, so a change needs no explicit refresh. Tick follows
 * up by claiming the focus and scrolling to the highlight. Choose and Close are the two ways out
 * and share bDone, so whichever comes first is the one that counts.
 */
#include "Pages/YelkLanguagePage.h"

#include "Input/YelkMouseInput.h"
#include "Input/YelkPageKeys.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Text/STextBlock.h"
#include "Input/YelkInputConfig.h"
#include "Pages/YelkLanguageChoice.h"
#include "Pages/YelkFlag.h"
#include "Pages/YelkLanguageGrid.h"
#include "Loc/YelkLoc.h"

namespace
{
	// A six-digit sRGB colour as a linear colour.
	FLinearColor Hex(const TCHAR* Text, float Alpha = 1.0f)
	{
		// The conversion from FColor also turns sRGB into linear values. Six digits carry no
		// alpha, so it is set afterwards.
		FLinearColor Colour(FColor::FromHex(Text));
		Colour.A = Alpha;
		return Colour;
	}

	FSlateFontInfo Font(const TCHAR* Typeface, float Size) { return FCoreStyle::GetDefaultFontStyle(Typeface, Size); }

	// Counted over the page's whole life, so the page stops competing for the focus if another
	// widget keeps taking it.
	constexpr int32 MaxFocusAttempts = 30;
	constexpr float ScrollPadding = 8.0f;

	// One card: passes the pointer's hover, press and release to the page.
	class SYelkLanguageCard : public SCompoundWidget
	{
	public:
		SLATE_BEGIN_ARGS(SYelkLanguageCard) {}
		SLATE_DEFAULT_SLOT(FArguments, Content)
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs, SYelkLanguagePage* InPage, int32 InIndex)
		{
			Page = InPage;
			Index = InIndex;
			ChildSlot[InArgs._Content.ToSharedRef()];
		}

		FReply OnMouseMove(const FGeometry&, const FPointerEvent& Event) override
		{
			const FVector2D Delta = Event.GetCursorDelta();
			// Slate also sends moves for a cursor at rest when widgets shift beneath it. Without
			// the delta test, scrolling by key would hand the highlight to whatever card slid
			// under the pointer. Touches are left out so that dragging the list does not move the
			// highlight.
			if (!Event.IsTouchEvent() && (FMath::Abs(Delta.X) > 0.0001 || FMath::Abs(Delta.Y) > 0.0001))
			{
				Page->OnCardHovered(Index);
			}
			return FReply::Unhandled();
		}
		FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& Event) override
		{
			if (IsPrimaryButton(Event) || Event.IsTouchEvent())
			{
				Page->OnCardPressed(Index);
			}
			// Left unhandled so the press bubbles on to the scroll box and to the page's own
			// handler, which takes the focus.
			return FReply::Unhandled();
		}
		FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent& Event) override
		{
			// The release is consumed only when it chose a card; any other bubbles on.
			if ((IsPrimaryButton(Event) || Event.IsTouchEvent()) && Page->OnCardReleased(Index))
			{
				return FReply::Handled();
			}
			return FReply::Unhandled();
		}

	private:
		SYelkLanguagePage* Page = nullptr; // the page owns the card
		int32 Index = 0;
	};
}

SYelkLanguagePage::SYelkLanguagePage()
	: BackgroundBrush(Hex(TEXT("0b0a08"), 0.97f)), PanelBrush(Hex(TEXT("1b1916")), 14.0f, Hex(TEXT("4a4134")), 1.0f),
	  RowBrush(Hex(TEXT("1d1b18")), 9.0f, Hex(TEXT("3a352c")), 1.0f), RowSelectedBrush(Hex(TEXT("b8661c")), 9.0f, Hex(TEXT("ffffff")), 2.0f)
{
}

SYelkLanguagePage::~SYelkLanguagePage()
{
	// Ends the hold taken in Construct. Choose and Close leave it in place, so it lasts as long as
	// the page does.
	FocusHold.Release();
}

TSharedRef<SYelkLanguagePage> MakeLanguagePage(UWorld* World, const FSimpleDelegate& OnDone)
{
	return SNew(SYelkLanguagePage, World, OnDone);
}

FString SYelkLanguagePage::GetSelectedCode() const
{
	return Codes.IsValidIndex(Selected) ? Codes[Selected] : FString(TEXT("en"));
}

void SYelkLanguagePage::Construct(const FArguments& InArgs, UWorld* InWorld, const FSimpleDelegate& InOnDone)
{
	OnDone = InOnDone;
	// The languages, and the one to highlight first.
	Codes = FYelkLoc::AvailableLanguages();
	if (Codes.IsEmpty())
	{
		// Codes must not be empty: the grid navigation checks for at least one card, and index 0
		// is the fallback highlight.
		Codes.Add(TEXT("en"));
	}
	FYelkSystemLanguage System;
	FParse::Value(FCommandLine::Get(), TEXT("YelkSysLang="), System.CommandLineTag);
	System.DefaultLanguage = FPlatformMisc::GetDefaultLanguage();
	System.DefaultLocale = FPlatformMisc::GetDefaultLocale();
	Selected = FindLanguageIndex(Codes, GetWantedLanguage(System));
	Columns = GetLanguageGridColumns(Codes.Num());
	FocusHold.Take(EYelkFocusKind::Page);
	// Sized before the grid is built, because BuildRow stores each card by its index.
	RowWidgets.SetNum(Codes.Num());

	// The grid: rows of Columns equal cells.
	SAssignNew(ScrollBox, SScrollBox);
	for (int32 First = 0; First < Codes.Num(); First += Columns)
	{
		TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
		for (int32 Column = 0; Column < Columns; ++Column)
		{
			const int32 Index = First + Column;
			// An empty box fills the places after the last card, so the cards there keep their
			// width: 5 languages in 2 columns leave one such box beside card 4.
			Row->AddSlot().FillWidth(1.0f).Padding(FMargin(4.0f))[Index < Codes.Num() ? BuildRow(Index) : SNew(SBox)];
		}
		ScrollBox->AddSlot()[Row];
	}

	// The texts follow the highlight, so they speak the highlighted language.
	auto HighlightedText = [this](const TCHAR* Key) {
		// Only the pointer to Key is captured, so callers must pass text that outlives the
		// widgets, such as a literal.
		return TAttribute<FText>::CreateLambda([this, Key]() { return FText::FromString(FYelkLoc::TextIn(GetSelectedCode(), Key)); });
	};
	// The images and borders hold addresses of the page's brush members, which therefore have to
	// live as long as these widgets. Only the card list sits in the scroll box, capped at 640
	// high, so title, note and hint stay visible however many languages there are.
	ChildSlot[SNew(SOverlay)
		+ SOverlay::Slot()[SNew(SImage).Image(&BackgroundBrush)]
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SNew(SBox)
			.WidthOverride(GetLanguagePanelWidth(Columns))
			[SNew(SBorder)
				.BorderImage(&PanelBrush)
				.Padding(FMargin(26.0f, 22.0f, 26.0f, 22.0f))
				[SNew(SVerticalBox)
					+ SVerticalBox::Slot().AutoHeight()[SNew(STextBlock)
						.Text(HighlightedText(TEXT("lang.title")))
						.Font(Font(TEXT("Bold"), 28.0f))
						.ColorAndOpacity(Hex(TEXT("ffb35c")))]
					+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 4.0f, 0.0f, 0.0f)[SNew(STextBlock)
						.Text_Lambda([this]() { return FText::FromString(GetLanguageSubtitle(GetSelectedCode())); })
						.Font(Font(TEXT("Regular"), 14.0f))
						.ColorAndOpacity(Hex(TEXT("a59d8f")))]
					+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 14.0f, 0.0f, 8.0f)[SNew(SBox).MaxDesiredHeight(640.0f)[ScrollBox.ToSharedRef()]]
					+ SVerticalBox::Slot().AutoHeight()[SNew(STextBlock)
						.Text(HighlightedText(TEXT("lang.note")))
						.Font(Font(TEXT("Regular"), 13.0f))
						.ColorAndOpacity(Hex(TEXT("cfc8bb")))
						.AutoWrapText(true)]
					+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 10.0f, 0.0f, 0.0f)[SNew(STextBlock)
						.Text(HighlightedText(TEXT("lang.hint")))
						.Font(Font(TEXT("Regular"), 12.0f))
						.ColorAndOpacity(Hex(TEXT("8d877c")))
						.AutoWrapText(true)]]]]];
}

TSharedRef<SWidget> SYelkLanguagePage::BuildRow(int32 Index)
{
	const FString Code = Codes[Index];
	TSharedRef<SWidget> Card = SNew(SYelkLanguageCard, this, Index)
		[SNew(SBorder)
			.BorderImage_Lambda([this, Index]() -> const FSlateBrush* { return Index == Selected ? &RowSelectedBrush : &RowBrush; })
			.Padding(FMargin(14.0f, 10.0f, 14.0f, 10.0f))
			[SNew(SHorizontalBox)
				+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.0f, 0.0f, 14.0f, 0.0f)[MakeLanguageFlag(Code, 38.0f)]
				+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[SNew(SVerticalBox)
					+ SVerticalBox::Slot().AutoHeight()[SNew(STextBlock)
						.Text(FText::FromString(FYelkLoc::LanguageName(Code)))
						.Font(Font(TEXT("Bold"), 20.0f))
						.ColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f))]
					+ SVerticalBox::Slot().AutoHeight()[SNew(STextBlock)
						.Text(FText::FromString(GetLanguageCardDetail(Code)))
						.Font(Font(TEXT("Regular"), 11.0f))
						.ColorAndOpacity_Lambda([this, Index]() { return FSlateColor(Hex(Index == Selected ? TEXT("ffe2bd") : TEXT("8d877c"))); })]]]];
	// Kept so that Tick can scroll to the card by its index.
	RowWidgets[Index] = Card;
	return Card;
}

void SYelkLanguagePage::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// Claim the keyboard focus, a bounded number of times, while open.
	if (!bDone && FocusAttempts < MaxFocusAttempts && !HasKeyboardFocus() && FSlateApplication::IsInitialized())
	{
		++FocusAttempts;
		FSlateApplication::Get().SetKeyboardFocus(AsShared(), EFocusCause::SetDirectly);
	}
	// Bring the highlighted card into view; the first time without animation.
	if (Selected != ScrolledTo && RowWidgets.IsValidIndex(Selected) && RowWidgets[Selected].IsValid())
	{
		ScrollBox->ScrollDescendantIntoView(RowWidgets[Selected], ScrolledTo != -1, EDescendantScrollDestination::IntoView, ScrollPadding);
		// Remembering the card makes this a single scroll per change; otherwise each frame would
		// undo the player's own scrolling.
		ScrolledTo = Selected;
	}
}

FReply SYelkLanguagePage::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Selected is passed by reference and changed in place, and Tick scrolls to it later. A move
	// that hits the grid's edge still counts as Moved, so the key is handled and does not reach
	// the engine.
	switch (NavigateLanguageGrid(GetPageCommand(InKeyEvent, EYelkPageKeys::LanguageGrid), InKeyEvent.IsShiftDown(), Codes.Num(), Columns, Selected))
	{
	case EYelkLanguageKey::Unhandled:
		return FReply::Unhandled();
	case EYelkLanguageKey::Choose:
		Choose();
		break;
	case EYelkLanguageKey::Close:
		Close();
		break;
	default:
		break;
	}
	return FReply::Handled();
}

FReply SYelkLanguagePage::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Handling the press keeps it from going on to the widgets behind the page, and a click wins
	// the focus back even after Tick has used up its attempts.
	return FReply::Handled().SetUserFocus(AsShared(), EFocusCause::Mouse);
}

void SYelkLanguagePage::OnCardHovered(int32 Index)
{
	// Hovering highlights without scrolling.
	Selected = Index;
	// With both equal, Tick sees nothing to scroll. Otherwise the list could move under the
	// pointer and bring another card there.
	ScrolledTo = Index;
}

void SYelkLanguagePage::OnCardPressed(int32 Index)
{
	Pressed = Index;
}

bool SYelkLanguagePage::OnCardReleased(int32 Index)
{
	// A press on card 2 released on card 5 chooses nothing.
	if (Pressed != Index)
	{
		return false;
	}
	Pressed = -1;
	// Set before Choose, which reads the code from Selected; a touch has not highlighted the card
	// by hovering.
	Selected = Index;
	Choose();
	return true;
}

void SYelkLanguagePage::Choose()
{
	if (bDone)
	{
		return;
	}
	// Set before the callback, so a call to Choose or Close from inside it returns at once.
	bDone = true;
	// The language is switched first, so the callback already finds the new one.
	FYelkLoc::SetLanguage(GetSelectedCode());
	// The callback may drop the page: it runs from a copy.
	const FSimpleDelegate Done = OnDone;
	Done.ExecuteIfBound();
}

void SYelkLanguagePage::Close()
{
	if (bDone)
	{
		return;
	}
	// Unlike Choose, this sets no language. The flag is shared, so closing after a choice does not
	// run the callback again.
	bDone = true;
	// Copied for the same reason as in Choose: the member would be destroyed along with the page
	// while it is still running.
	const FSimpleDelegate Done = OnDone;
	Done.ExecuteIfBound();
}

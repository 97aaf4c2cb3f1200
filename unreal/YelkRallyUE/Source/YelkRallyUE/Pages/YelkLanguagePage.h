// SYelkLanguagePage: the full-screen page on which the player picks the
// language of the game's texts: one card per language in a grid of one to
// three columns, taking keys, the game pad, the mouse and touches. Choosing
// a card switches the language and stores it; leaving keeps it; either way
// the creator's callback runs once. While the page exists the game ignores
// driving and action input (its place in the focus stack). The grid's rules and the texts'
// choices are in YelkLanguageGrid.h and YelkLanguageChoice.h.
#pragma once

#include "CoreMinimal.h"
#include "Input/YelkFocusStack.h"
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SScrollBox;
class UWorld;

class YELKRALLYUE_API SYelkLanguagePage : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkLanguagePage) {}
	SLATE_END_ARGS()

	SYelkLanguagePage();
	~SYelkLanguagePage() override;
	void Construct(const FArguments& InArgs, UWorld* InWorld, const FSimpleDelegate& InOnDone);

	// Engine overrides, in their table order.
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	bool SupportsKeyboardFocus() const override { return true; }

	// The card under the pointer: hover highlights it, a press and a release
	// on the same card choose it.
	void OnCardHovered(int32 Index);
	void OnCardPressed(int32 Index);
	bool OnCardReleased(int32 Index);

	void Choose();
	void Close();

	const TArray<FString>& GetCodes() const { return Codes; }
	int32 GetSelected() const { return Selected; }
	int32 GetColumns() const { return Columns; }
	bool IsDone() const { return bDone; }
	TSharedPtr<SWidget> GetCard(int32 Index) const { return RowWidgets.IsValidIndex(Index) ? RowWidgets[Index] : TSharedPtr<SWidget>(); }
	TSharedPtr<SScrollBox> GetScrollBox() const { return ScrollBox; }

private:
	TSharedRef<SWidget> BuildRow(int32 Index);
	FString GetSelectedCode() const;

	FSimpleDelegate OnDone;
	TArray<FString> Codes;
	TArray<TSharedPtr<SWidget>> RowWidgets;
	TSharedPtr<SScrollBox> ScrollBox;
	int32 Selected = 0;
	int32 ScrolledTo = -1;
	int32 Pressed = -1;
	int32 Columns = 1;
	int32 FocusAttempts = 0;
	bool bDone = false;
	FSlateColorBrush BackgroundBrush;
	FSlateRoundedBoxBrush PanelBrush;
	FSlateRoundedBoxBrush RowBrush;
	FSlateRoundedBoxBrush RowSelectedBrush;
	FYelkFocusHold FocusHold;
};

// A new language page; OnDone runs once when it ends. The creator places it.
YELKRALLYUE_API TSharedRef<SYelkLanguagePage> MakeLanguagePage(UWorld* World, const FSimpleDelegate& OnDone);

// The screenshot run of the page (YelkScreen=language): at every level start
// it shows the page over the game viewport, presses the keys of YelkLangSim=,
// takes the shots of YelkShots= and leaves at YelkQuit=, logging each step.
YELKRALLYUE_API void RunLanguagePageAutomation(UWorld* World);

// SYelkMenu: the one widget that shows every front-end page (main, track and
// car selection, options, pause and race end, language, online). The flow
// creates it, adds it to the game viewport and removes it. The menu itself
// never starts, restarts or leaves a race: a button that does stores the
// flow operation as the single pending action, and the flow's next Tick runs
// it outside Slate's event handling.
//
// The page is rebuilt whole when something it shows changes (a page or tab
// change, a picker, the settings store's change counter); the focus
// highlight and the option values are bound, so they follow without one.
#pragma once

#include "CoreMinimal.h"
#include "Common/YelkMenuPage.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class AYelkFlowActor;
class SScrollBox;
class UWorld;

// One navigable row of the page shown.
struct FYelkMenuRow
{
	TFunction<void()> Activate;        // Enter, Space, pad accept, a click, a letter shortcut
	TFunction<void(int32)> Adjust;     // Left and Right on the options page, step +1 or -1
	bool bEnabled = true;              // skipped by focus, not activated
	TSharedPtr<SWidget> Widget;        // the row's button, scrolled into view
};

class YELKRALLYUE_API SYelkMenu : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkMenu) {}
	SLATE_END_ARGS()

	// The options tab is clamped into the tabs (a negative one is 0).
	void Construct(const FArguments& InArgs, AYelkFlowActor* InFlow, EYelkMenuPage InPage, int32 InOptionsTab);

	// Shows the page; opening Options remembers the page to return to.
	void SetPage(EYelkMenuPage NewPage);
	EYelkMenuPage GetPage() const { return Page; }
	EYelkMenuPage GetReturnPage() const { return ReturnPage; }
	int32 GetOptionsTab() const { return OptionsTab; }
	// Any integer wraps into the tabs; the tab strip (row 0) takes the focus.
	void SelectOptionsTab(int32 Tab);

	// Stores the flow operation as the pending action, replacing one that
	// has not run; it runs only while the flow actor still lives.
	void QueueAction(TFunction<void(AYelkFlowActor&)> Operation);
	bool HasPendingAction() const { return static_cast<bool>(PendingAction); }
	// The pending action moved out; the slot is left empty.
	TFunction<void()> TakePendingAction();

	// Appends a row before its widget is built; returns its index.
	int32 AddRow(TFunction<void()> Activate, bool bEnabled = true, TFunction<void(int32)> Adjust = nullptr);
	const TArray<FYelkMenuRow>& GetRows() const { return Rows; }
	int32 GetFocusedRow() const { return FocusedRow; }
	// The row becomes the focused one when it exists and is enabled.
	void FocusRowIfEnabled(int32 Index);
	void SetRowWidget(int32 Index, const TSharedPtr<SWidget>& Widget);
	// Runs an existing, enabled row's bound Activate.
	void ActivateRow(int32 Index);
	void MoveFocus(int32 Step);
	void MarkDirty() { bDirty = true; }
	// Keyboard focus to the menu itself (nothing without a Slate application).
	void FocusSelf();
	TSharedPtr<SWidget> GetFocusTarget() const { return FocusTarget; }
	UWorld* GetMenuWorld() const;

	// Engine overrides.
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	// Every press on the menu is handled: no click falls through to the game.
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return FReply::Handled(); }
	bool SupportsKeyboardFocus() const override { return true; }

private:
	void RebuildPage();
	void ScrollFocusedIntoView();
	void ShowPage(EYelkMenuPage NewPage);
	void CloseOptions();
	bool HandlePageKey(const FKeyEvent& InKeyEvent);

	// The page builders (YelkMainPage.cpp, YelkOptionsPage.cpp, YelkPausePage.cpp).
	TSharedRef<SWidget> BuildMainPage();
	TSharedRef<SWidget> BuildSelectorPage();
	TSharedRef<SWidget> BuildOptionsPage();
	TSharedRef<SWidget> BuildPausePage();
	void AddPauseButton(class SVerticalBox& Box, const FString& Label, TFunction<void()> Activation);

	TFunction<void()> PendingAction;
	TWeakObjectPtr<AYelkFlowActor> Flow;
	EYelkMenuPage Page = EYelkMenuPage::Main;
	EYelkMenuPage ReturnPage = EYelkMenuPage::Main;
	TArray<FYelkMenuRow> Rows;
	int32 FocusedRow = -1;
	int32 OptionsTab = 0;
	TSharedPtr<SScrollBox> OptionsList;
	TSharedPtr<SWidget> FocusTarget;
	bool bFocusPending = false;
	bool bDirty = false;
	int32 SeenSettingsCounter = 0;

	friend void ApplySelectorChoice(SYelkMenu& Menu, bool bTrack, const FString& Id);
};

// The selector pages' pick: the same id goes back to the main page, another
// one is stored and the level re-opened on the main page.
YELKRALLYUE_API void ApplySelectorChoice(SYelkMenu& Menu, bool bTrack, const FString& Id);

// The race time line's clock: "%d:%05.2f" of whole minutes and the rest.
YELKRALLYUE_API FString FormatMenuRaceTime(float Seconds);

// Owned by the menu area (Menu/); the least form it keeps until the menu pages land.
//
// SYelkMenu: the one widget that shows every front-end page. The flow
// creates it, adds it to the game viewport and removes it. The menu itself
// never starts, restarts or leaves a race: a button that does stores the
// flow operation as the single pending action, and the flow's next Tick runs
// it outside Slate's event handling.
//
// Least form: each page is a titled panel with its rows (Up and Down move,
// Enter runs the focused row); the language page is the real one; the other
// pages' content comes with the menu area.
#pragma once

#include "CoreMinimal.h"
#include "Menu/YelkMenuPage.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class AYelkFlowActor;
class UWorld;

// One navigable row of the page shown.
struct FYelkMenuRow
{
	FString Label;
	TFunction<void()> Activate;
	bool bEnabled = true;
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
	int32 GetOptionsTab() const { return OptionsTab; }

	// Stores the flow operation as the pending action, replacing one that
	// has not run; it runs only while the flow actor still lives.
	void QueueAction(TFunction<void(AYelkFlowActor&)> Operation);
	bool HasPendingAction() const { return static_cast<bool>(PendingAction); }
	// The pending action moved out; the slot is left empty.
	TFunction<void()> TakePendingAction();

	const TArray<FYelkMenuRow>& GetRows() const { return Rows; }
	int32 GetFocusedRow() const { return FocusedRow; }
	// Runs an existing, enabled row.
	void ActivateRow(int32 Index);
	void MoveFocus(int32 Step);

	// Engine overrides.
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	// Every press on the menu is handled: no click falls through to the game.
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return FReply::Handled(); }
	bool SupportsKeyboardFocus() const override { return true; }

private:
	void RebuildPage();
	TSharedRef<SWidget> BuildPanel(const FString& Title, const FString& Detail);
	int32 AddRow(const FString& Label, TFunction<void()> Activate, bool bEnabled = true);
	void AddFlowRow(const FString& Label, void (AYelkFlowActor::*Operation)());
	UWorld* GetMenuWorld() const;

	TFunction<void()> PendingAction;
	TWeakObjectPtr<AYelkFlowActor> Flow;
	EYelkMenuPage Page = EYelkMenuPage::Main;
	EYelkMenuPage ReturnPage = EYelkMenuPage::Main;
	TArray<FYelkMenuRow> Rows;
	int32 FocusedRow = -1;
	int32 OptionsTab = 0;
	TSharedPtr<SWidget> FocusTarget;
	bool bFocusPending = false;
	bool bDirty = false;
	int32 SeenSettingsCounter = 0;
};

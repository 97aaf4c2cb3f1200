// SYelkControlsPage: the page on which the player edits the bindings and the
// input settings: a table of the actions (two keyboard keys and one
// game-pad control each) and the three axes, the game-pad settings, live
// bars of the driver's input and the on-screen touch mode. A click on a cell
// starts the binding capture, which waits for the key, button or stick the
// cell is to take (the state machine is FYelkBindingCapture; the page adds
// the focus moves and the capture panel over the page).
//
// The page writes YelkInput.ini itself: at once after a capture, a check box,
// the touch mode or a confirmed reset, and 0.4 s after the sliders last
// moved (FYelkControlsModel). While it exists the game ignores driving and
// action input (its place in the focus stack). Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Input/YelkFocusStack.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"
#include "Pages/YelkBindingCapture.h"
#include "Pages/YelkControlsModel.h"
#include "Input/YelkInputConfig.h"

class SButton;
class UWorld;

class YELKRALLYUE_API SYelkControlsPage : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkControlsPage) {}
	SLATE_END_ARGS()

	SYelkControlsPage();
	~SYelkControlsPage() override;
	void Construct(const FArguments& InArgs, UWorld* InWorld, const FSimpleDelegate& InOnClose);

	// Engine overrides.
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) override;
	bool SupportsKeyboardFocus() const override { return true; }

	// Binding capture.
	FReply StartCapture(int32 Action, int32 Slot);
	void HandleCaptureKey(const FKey& Key);
	void HandleCaptureAnalog(const FKey& Key, float Value);
	void ClearCaptured();
	void EndCapture();
	FText GetPromptText() const;
	FText GetHelpText() const;
	FSlateColor GetHelpColor() const;
	EVisibility GetCaptureVisibility() const;

	// Click handlers.
	FReply OnTouchModeClicked();
	FReply OnDefaultsClicked();
	FReply OnBackClicked();

	// Bound getters of the cells and rows.
	FText GetCellText(int32 Action, int32 Slot) const;
	FSlateColor GetCellColor(int32 Action, int32 Slot) const;
	FText GetPadStatusText() const;
	FSlateColor GetPadStatusColor() const;
	FText GetTouchModeText() const;
	FText GetDefaultsText() const;
	FText GetNoticeText() const;

	// For tests and automation: the model, the capture, the live preview,
	// the first cell and the cell of a slot (slot 3: of axis Action); the
	// control of a settings row by its label key.
	const FYelkControlsModel& GetModel() const { return Model; }
	const FYelkBindingCapture& GetCapture() const { return Capture; }
	const FYelkInputPreview& GetPreview() const { return Preview; }
	TSharedPtr<SWidget> GetFirstCell() const { return FirstCell; }
	TSharedPtr<SWidget> GetCell(int32 Action, int32 Slot) const;
	TSharedPtr<SWidget> GetSettingControl(const TCHAR* LabelKey) const;

private:
	// The widget tree (YelkControlsWidgets.cpp).
	TSharedRef<SWidget> BuildMainLayer();
	TSharedRef<SWidget> BuildBindingTable();
	TSharedRef<SWidget> BuildSettingsColumn();
	TSharedRef<SWidget> BuildCapturePanel();
	TSharedRef<SWidget> MakeBindingCell(int32 Action, int32 Slot);
	TSharedRef<SWidget> MakeTableRow(const FString& Label, const TSharedRef<SWidget>& Key1, const TSharedRef<SWidget>& Key2,
		const TSharedRef<SWidget>& Pad);
	TSharedRef<SWidget> MakeSliderRow(const TCHAR* LabelKey, float FYelkInputConfig::*Field, float Min, float Max, float Step, bool bCurve);
	TSharedRef<SWidget> MakeCheckRow(const TCHAR* LabelKey, bool FYelkInputConfig::*Field);
	TSharedRef<SWidget> MakeBarRow(const TCHAR* LabelKey, float FYelkInputPreview::*Field, bool bCentered);
	TSharedRef<SWidget> MakeTouchRow();

	// Gives the focus back once a capture has ended.
	void RestoreFocusIfEnded(bool bWasCapturing);
	const FKey& GetCellKey(int32 Action, int32 Slot) const;

	TWeakObjectPtr<UWorld> World;
	FSimpleDelegate OnClose;
	TSharedPtr<SWidget> FirstCell;
	TWeakPtr<SWidget> FocusBeforeCapture;
	FYelkControlsModel Model;
	FYelkBindingCapture Capture;
	FYelkInputPreview Preview;
	TMap<int32, TSharedPtr<SWidget>> Cells;
	TMap<FString, TSharedPtr<SWidget>> SettingControls;
	FYelkFocusHold FocusHold;
};

// A new controls page for World; OnClose runs when the player leaves it
// (Back, Escape or game-pad B). The caller shows it and drops it to close it.
YELKRALLYUE_API TSharedRef<SYelkControlsPage> MakeControlsPage(UWorld* World, const FSimpleDelegate& OnClose);

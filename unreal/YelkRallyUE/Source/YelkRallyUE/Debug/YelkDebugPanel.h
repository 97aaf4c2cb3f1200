// SYelkDebugPanel: the debug tools' window, 640 units wide, floating over
// the game where it was last dragged: the title bar, the debug actor's status
// lines, a scrolling list of rows in sections and the message line of the
// last action. Rows either show a value and step it (Left/Right, the arrow
// buttons) or are buttons (Enter, a click); headers and disabled rows are
// never selected.
//
// The panel holds its actor weakly: once the actor is gone every row does
// nothing and every bound text is empty.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class AYelkDebugActor;
class SBox;
class SScrollBox;
class SWidget;

struct FYelkDebugRow
{
	FString Label;
	FString Note;
	TFunction<FString()> ValueText;
	TFunction<void(int32)> Step;
	TFunction<void()> Click;
	bool bSelectable = false;
	bool bHeader = false;
	TSharedPtr<SWidget> Widget;
};

class YELKRALLYUE_API SYelkDebugPanel : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkDebugPanel) {}
	SLATE_ARGUMENT(AYelkDebugActor*, Actor)
	SLATE_END_ARGS()

	~SYelkDebugPanel() override;
	void Construct(const FArguments& InArgs);

	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	bool SupportsKeyboardFocus() const override { return true; }

	void AddSection(const FString& Label);
	FYelkDebugRow& AddRow(const FString& Label, TFunction<FString()> ValueText, TFunction<void(int32)> Step,
		TFunction<void()> Click, const FString& Note, bool bEnabled);
	// A row of a settings option; dimmed with a note when the option is missing.
	void AddSettingRow(const FString& Label, const TCHAR* OptionKey, const FString& Note, bool bRefreshLighting);
	// A row of a float console variable in 0..1, in steps of 5 %.
	void AddConsoleVariableRow(const FString& Label, const TCHAR* VariableName);

	void ActivateRow(int32 Index);
	void StepRow(int32 Index, int32 Delta);
	void MoveSelection(int32 Delta);
	void FocusPanel();

	AYelkDebugActor* GetActor() const { return Actor.Get(); }
	const TArray<FYelkDebugRow>& GetRows() const { return Rows; }
	int32 GetSelected() const { return Selected; }
	// The index of the first row with this label, or INDEX_NONE.
	int32 FindRow(const FString& Label) const;

	// Rows are built before the widget (tests build them without one).
	void ClearRows() { Rows.Reset(); }

private:
	TWeakObjectPtr<AYelkDebugActor> Actor;
	TArray<FYelkDebugRow> Rows;
	int32 Selected = -1;
	TSharedPtr<SScrollBox> List;
	TSharedPtr<SBox> Frame;

	TSharedRef<SWidget> MakeRowWidget(int32 Index);
	TSharedRef<SWidget> MakeArrowButton(int32 Index, int32 Delta);
};

// Fills the panel's rows: six sections of view switches, scene, car, sound,
// core overrides and actions.
YELKRALLYUE_API void BuildDebugPanelContent(SYelkDebugPanel& Panel);

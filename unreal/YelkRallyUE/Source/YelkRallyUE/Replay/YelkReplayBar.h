// SYelkReplayBar: the replay bar at the bottom centre of the game viewport
// while a replay plays: a title with the seek bar, the transport buttons
// with the speed and the time, the camera buttons with save and menu, and a
// hint line (the replay toast while it is fresh). Every value on it is bound
// to the replay control through a weak pointer, so the bar redraws without
// being rebuilt and shows neutral values once the control is gone. Keyboard
// control is the control's own; the bar only takes clicks.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SWidget;
class UYelkReplayControl;

class YELKRALLYUE_API SYelkReplayBar : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkReplayBar) {}
	SLATE_ARGUMENT(UYelkReplayControl*, Control)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	TWeakObjectPtr<UYelkReplayControl> Control;
};

// A borderless button around Content: clicking calls OnClicked; its border
// is ButtonActive while IsActive (when given) says so, ButtonHover while the
// pointer is over it, else Button. A ToolTip shows when the pointer rests on it.
YELKRALLYUE_API TSharedRef<SWidget> MakeReplayButton(const TSharedRef<SWidget>& Content, TFunction<void()> OnClicked,
	TFunction<bool()> IsActive = nullptr, const FString& ToolTip = FString());
// "1×", "2×", "4×", "8×"; below 1x "1/2×", "1/4×", "1/8×". "1×" without a control.
YELKRALLYUE_API FString GetSpeedLabel(const UYelkReplayControl* Control);
// "shown / length" as replay times, "… " first while a seek runs; "" without
// a control, pawn or simulation.
YELKRALLYUE_API FString GetTimeLabel(const UYelkReplayControl* Control);
// The replay toast while it is fresh, else the key hint.
YELKRALLYUE_API FString GetBarHint();

// SYelkReplayBar: the replay bar at the bottom centre of the game viewport
// while a replay plays. Every value on it is bound to the replay control
// through a weak pointer, so it redraws without being rebuilt and shows
// neutral values once the control is gone. Keyboard control is the
// control's own.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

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

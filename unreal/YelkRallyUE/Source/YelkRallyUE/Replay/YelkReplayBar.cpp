#include "Replay/YelkReplayBar.h"

#include "Replay/YelkReplayControl.h"
#include "Widgets/SOverlay.h"

void SYelkReplayBar::Construct(const FArguments& InArgs)
{
	Control = InArgs._Control;
	ChildSlot[SNew(SOverlay)];
}

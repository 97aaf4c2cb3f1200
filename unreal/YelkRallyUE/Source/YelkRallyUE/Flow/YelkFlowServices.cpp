#include "Flow/YelkFlowServices.h"

#include "Fonts/SlateFontInfo.h"
#include "Framework/Application/SlateApplication.h"
#include "Net/YelkNetSubsystem.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

bool WantsOnlinePage()
{
	return UYelkNetSubsystem::WantsOnlinePage();
}

bool IsInOnlineRace()
{
	return UYelkNetSubsystem::IsInOnlineRace();
}

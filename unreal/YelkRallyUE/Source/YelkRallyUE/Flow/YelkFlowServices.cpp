/*
 * Answers the online questions from the net subsystem's current state; asking about the page also
 * changes that state.
 */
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
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (Net == nullptr)
	{
		return false;
	}
	const bool bWants = Net->ConnectionState == ConnectionState::LoggedIn || Net->bReturnToLobby;
	// Cleared only after bWants has read it, so one request counts for one call.
	Net->bReturnToLobby = false;
	return bWants;
}

bool IsInOnlineRace()
{
	const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	return Net != nullptr && Net->bInOnlineRace;
}

#include "Flow/YelkOnlineState.h"

#include "Net/YelkNetSubsystem.h"

bool WantsOnlinePage()
{
	return UYelkNetSubsystem::WantsOnlinePage();
}

bool IsInOnlineRace()
{
	return UYelkNetSubsystem::IsInOnlineRace();
}

/*
 * Keeps the flow's globals and works out from the command line and GYelkRaceMode what kind of run
 * this is. The queries parse the switches afresh and change nothing, so they may be asked in
 * whatever order; IsMenuMode combines them with the race flag.
 */
#include "Common/YelkFlowState.h"
#include "Common/Testing/YelkFlowStateForTests.h"

#include "Common/YelkRaceSwitches.h"

bool GYelkRaceMode = false;
EYelkMenuPage GYelkNextMenuPage = EYelkMenuPage::Main;
int32 GYelkFlowAutomationStage = -1;
bool GYelkScreenConsumed = false;
bool GYelkFirstRunChecked = false;
bool GYelkRaceOptionsParsed = false;
bool GYelkFlowRestartDone = false;
FString GYelkFlowStartRefusal;
bool GYelkCreditsShown = false;

namespace
{
	// The screens other subsystems stage; the flow stays inert for them.
	bool IsExternalScreen(const FString& Value)
	{
		for (const TCHAR* Screen : { TEXT("tracksel"), TEXT("carsel"), TEXT("controls"), TEXT("language") })
		{
			if (Value.Equals(Screen, ESearchCase::IgnoreCase))
			{
				return true;
			}
		}
		return false;
	}
}

bool IsFlowScreenRun()
{
	FString Screen;
	return YelkSwitchValue(TEXT("YelkScreen="), Screen) && !IsExternalScreen(Screen);
}

bool IsPageScreenRun()
{
	FString Screen;
	return YelkSwitchValue(TEXT("YelkScreen="), Screen) && IsExternalScreen(Screen);
}

bool IsExternalAutomationRun()
{
	FString Value;
	if (YelkSwitchValue(TEXT("YelkScreen="), Value) && IsExternalScreen(Value))
	{
		return true;
	}
	// A flow screen is checked before the other switches because it outranks them: YelkScreen=flow
	// with YelkQuit=30 returns false here, while YelkQuit=30 alone falls through and returns true.
	if (IsFlowScreenRun())
	{
		return false;
	}
	return YelkSwitch(TEXT("YelkReplay")) || YelkSwitchValue(TEXT("YelkShots="), Value, true) || YelkSwitchValue(TEXT("YelkQuit="), Value);
}

bool IsMenuMode()
{
	return !IsExternalAutomationRun() && !GYelkRaceMode;
}

// Repeats the initial values at the top of the file; a new global needs its line in both places.
void ResetFlowStateForTests()
{
	GYelkRaceMode = false;
	GYelkNextMenuPage = EYelkMenuPage::Main;
	GYelkFlowAutomationStage = -1;
	GYelkScreenConsumed = false;
	GYelkFirstRunChecked = false;
	GYelkRaceOptionsParsed = false;
	GYelkFlowRestartDone = false;
	GYelkFlowStartRefusal.Empty();
	GYelkCreditsShown = false;
}

// AYelkFlowActor: the unattended screen runs. YelkScreen=flow tours menu,
// race, pause page, race-end page and options page over three level starts
// (the stage crosses the re-opens in GYelkFlowAutomationStage); the other
// YelkScreen= values open one page, with screenshots at YelkShots= times and
// a quit at YelkQuit=, at the level start that consumed the switch.
#include "Flow/YelkFlowActor.h"

#include "Flow/YelkFlowLog.h"
#include "Flow/YelkFlowMenu.h"
#include "Common/YelkFlowState.h"
#include "Flow/YelkRaceStart.h"
#include "Flow/YelkStartProblem.h"
#include "HAL/PlatformMisc.h"
#include "Logging/LogMacros.h"
#include "Pawn/YelkCarPawn.h"
#include "Settings/YelkSettings.h"
#include "UnrealClient.h"
#include "YelkSimulation.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkFlowTour, Log, All);

namespace
{
	// The tour's race cannot start: the reason goes to the log and to
	// standard error at once, and the tour stays in the menu.
	void RefuseTourRace(const FString& Track, const FString& Car)
	{
		const FString Missing = FindMissingStartFile(Track, Car);
		GYelkFlowStartRefusal = FString::Printf(TEXT("trať %s s autem %s nelze odstartovat (%s)"), *Track, *Car,
			Missing.IsEmpty() ? *FString::Printf(TEXT("chybí startovní snímek data/start/%s_%s.mem"), *Track, *Car)
							  : *(TEXT("v datech chybí ") + Missing));
		FlowLog(TEXT("tok: ") + GYelkFlowStartRefusal + TEXT(", tok zůstává v menu"));
		UE_LOG(LogYelkFlowTour, Error, TEXT("tok: %s"), *GYelkFlowStartRefusal);
	}

	// ECMAScript-style rounding of a shot time to whole seconds: halves go up.
	int32 RoundHalfUp(float Seconds)
	{
		return static_cast<int32>(FMath::FloorToDouble(static_cast<double>(Seconds) + 0.5));
	}
}

void AYelkFlowActor::TakeFlowScreenshot(const FString& StageName)
{
	FScreenshotRequest::RequestScreenshot(FString::Printf(TEXT("yelk_flow_%s.png"), *StageName), true, false);
	FlowLog(FString::Printf(TEXT("tok: %s (krok %d, čas %.1f s, %s)"), *StageName, GYelkFlowAutomationStage, FlowTime,
		bRaceMode ? TEXT("závod") : TEXT("menu")));
}

bool AYelkFlowActor::RunAutomationStep()
{
	// A step every 2 s of this level start; the first action comes at 4 s.
	const int32 Step = static_cast<int32>(FlowTime * 0.5f);
	if (Step <= AutomationStep)
	{
		return true;
	}
	AutomationStep = Step;
	switch (GYelkFlowAutomationStage)
	{
	case 0:
		if (Step == 2)
		{
			TakeFlowScreenshot(TEXT("1_menu"));
		}
		else if (Step == 3)
		{
			GYelkFlowAutomationStage = 1;
			const FYelkSettings& Settings = FYelkSettings::Get();
			if (CanStartRace(Settings.TrackName, Settings.CarId))
			{
				GYelkRaceMode = true;
				ReopenLevel();
				return false;
			}
			RefuseTourRace(Settings.TrackName, Settings.CarId);
		}
		break;
	case 1:
		if (Step == 2)
		{
			PauseAndShowPage(EYelkMenuPage::Pause);
		}
		else if (Step == 3)
		{
			TakeFlowScreenshot(TEXT("2_pause"));
		}
		else if (Step == 4)
		{
			// A reload starts the race level again at step 0, so a restart at
			// every pass would repeat the stage for ever: it runs once per
			// tour, and a reloaded level runs the stage again without it.
			if (!GYelkFlowRestartDone)
			{
				GYelkFlowRestartDone = true;
				const FString Before = FYelkSettings::Get().GetQualitySummary();
				const bool bWillReload = !Before.Equals(QualitySummary, ESearchCase::IgnoreCase) || !HasRunningRace() ||
										 (Car->Sim != nullptr && Car->Sim->GetReplayLength() >= 1);
				FlowLog(bWillReload ? TEXT("tok: restart znovuotevřením úrovně") : TEXT("tok: restart na místě"));
				RestartRace();
				if (bWillReload)
				{
					return false;
				}
			}
		}
		else if (Step == 5)
		{
			PauseAndShowPage(EYelkMenuPage::RaceEnd);
		}
		else if (Step == 6)
		{
			TakeFlowScreenshot(TEXT("3_end"));
		}
		else if (Step == 7)
		{
			GYelkFlowAutomationStage = 2;
			GYelkRaceMode = false;
			GYelkNextMenuPage = EYelkMenuPage::Main;
			ReopenLevel();
			return false;
		}
		break;
	case 2:
		if (Step == 2)
		{
			if (Menu.IsValid())
			{
				FYelkFlowMenu::Get().SetPage(*Menu, EYelkMenuPage::Options);
			}
		}
		else if (Step == 3)
		{
			TakeFlowScreenshot(TEXT("4_options"));
		}
		else if (Step == 4)
		{
			GYelkFlowAutomationStage = -1;
			if (!GYelkFlowStartRefusal.IsEmpty())
			{
				// A tour whose race never ran has not shown what it tours: a
				// script must not read it as a pass.
				const FString Line = TEXT("tok: konec – CHYBA, závod neodstartoval: ") + GYelkFlowStartRefusal;
				FlowLog(Line);
				UE_LOG(LogYelkFlowTour, Error, TEXT("%s"), *Line);
				FPlatformMisc::RequestExitWithStatus(false, AYelkCarPawn::FailedStartExitCode);
			}
			else
			{
				FlowLog(TEXT("tok: konec – OK"));
			}
			QuitGame();
			return false;
		}
		break;
	default:
		break;
	}
	return true;
}

bool AYelkFlowActor::RunScreenSwitches()
{
	if (bRaceMode && !bScreenPageShown && FlowTime >= 1.5f)
	{
		bScreenPageShown = true;
		PauseAndShowPage(ScreenValue.Equals(TEXT("end"), ESearchCase::IgnoreCase) ? EYelkMenuPage::RaceEnd : EYelkMenuPage::Pause);
	}

	FString ScreenName = ScreenValue;
	int32 Colon = INDEX_NONE;
	if (ScreenValue.FindChar(TEXT(':'), Colon))
	{
		ScreenName = ScreenValue.Left(Colon);
	}
	for (int32 Index = ShotTimes.Num() - 1; Index >= 0; --Index)
	{
		if (ShotTimes[Index] > FlowTime)
		{
			continue;
		}
		const FString File = FString::Printf(TEXT("yelk_%s_%d.png"), *ScreenName, RoundHalfUp(ShotTimes[Index]));
		FScreenshotRequest::RequestScreenshot(File, true, false);
		FlowLog(FString::Printf(TEXT("snímek %s v čase %.1f s"), *File, FlowTime));
		ShotTimes.RemoveAt(Index);
	}

	if (QuitTime > 0.0f && QuitTime <= FlowTime)
	{
		QuitTime = 0.0f;
		FlowLog(FString::Printf(TEXT("konec v čase %.1f s"), FlowTime));
		QuitGame();
		return false;
	}
	return true;
}

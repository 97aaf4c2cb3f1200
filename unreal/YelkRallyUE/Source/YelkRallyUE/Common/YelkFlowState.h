// The screen flow's process-wide state and the questions every subsystem may
// ask of it.
//
// The menu and the race are the same level; the flow moves between them only
// by re-opening the level, so what decides the next level start lives here,
// outside any level object, and survives the re-open. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Common/YelkMenuPage.h"

// The next level start runs the race.
extern YELKRALLYUE_API bool GYelkRaceMode;
// The page the next menu level start opens; BeginPlay puts Main back at once.
extern YELKRALLYUE_API EYelkMenuPage GYelkNextMenuPage;
// Stage of the flow tour (YelkScreen=flow): -1 off, 0 menu, 1 race, 2 options.
extern YELKRALLYUE_API int32 GYelkFlowAutomationStage;
// YelkScreen= has been read; it is honoured at most once per process.
extern YELKRALLYUE_API bool GYelkScreenConsumed;
// The first-run language check has been made.
extern YELKRALLYUE_API bool GYelkFirstRunChecked;
// The race switches have been read into the settings store.
extern YELKRALLYUE_API bool GYelkRaceOptionsParsed;
// The credits splash has been shown in an ordinary run.
extern YELKRALLYUE_API bool GYelkCreditsShown;
// The tour's restart step has run once (see the tour in YelkFlowAutomation.cpp).
extern YELKRALLYUE_API bool GYelkFlowRestartDone;
// Why the tour's race did not start; empty while nothing refused it. The tour
// goes on in the menu but ends as a failure.
extern YELKRALLYUE_API FString GYelkFlowStartRefusal;

// YelkScreen= names a screen another subsystem drives ("tracksel", "carsel",
// "controls", "language"), or no flow screen stands on the command line and
// YelkReplay, YelkShots= or YelkQuit= does. Parsed at every call.
YELKRALLYUE_API bool IsExternalAutomationRun();
// YelkScreen= names a screen this flow stages (any value but the four above).
YELKRALLYUE_API bool IsFlowScreenRun();
// YelkScreen= names one of the four pages another subsystem drives; that run
// takes the YelkShots= shots and quits at YelkQuit= itself, so the race under
// the page leaves both switches alone.
YELKRALLYUE_API bool IsPageScreenRun();
// This level start shows the menu: no external automation and no race mode.
YELKRALLYUE_API bool IsMenuMode();

// Returns the process-wide state that game tests change to how a fresh
// process finds it, for fixtures to call before and after each case: the
// stand-in's (YelkResetStandin), every console variable at its registered
// default and lowest priority (the settings store sets them by console, which
// no later code set could override), the settings store and the input table
// made anew, the touch pad gone, the automation log off (its next first
// line replacing the file), the replay selection and toast cleared, the quality,
// clouds, weather and vegetation switches not yet applied (the vegetation's
// asset cache empty), the screen flow's process-wide values back at their
// start, the C run time's rand() at a fresh process's seed (ambient motion
// draws from it), the language tables read afresh from the data root of the
// moment, and the game-data catalogue (with its wheel looks and paints) read
// again on its next use. The game keeps these for the whole run, as it
// should; only tests start them over. The main page's car thumbnail finds no
// preview to take over.
#pragma once

#include "Ambient/YelkAmbient.h"
#include "Ambient/Testing/YelkAmbientForTests.h"
#include "Car/YelkTrailerComponent.h"
#include "Debug/YelkCollisionView.h"
#include "Debug/YelkDebugState.h"
#include "Debug/Testing/YelkDebugStateForTests.h"
#include "Environment/YelkLighting.h"
#include "Environment/Testing/YelkLightingForTests.h"
#include "Environment/YelkVegAssets.h"
#include "Environment/Testing/YelkVegAssetsForTests.h"
#include "Environment/YelkWeather.h"
#include "Environment/Testing/YelkWeatherForTests.h"
#include "Flow/YelkEarlyAccess.h"
#include "Flow/Testing/YelkEarlyAccessForTests.h"
#include "Common/YelkFlowState.h"
#include "Common/Testing/YelkFlowStateForTests.h"
#include "GameData/YelkCatalog.h"
#include "HAL/IConsoleManager.h"
#include "Hud/YelkBikeHud.h"
#include "Hud/Testing/YelkBikeHudForTests.h"
#include "Hud/YelkHUD.h"
#include "Input/YelkInputConfig.h"
#include "Input/YelkTouchPad.h"
#include "Loc/YelkLoc.h"
#include "Common/YelkAutoTestLog.h"
#include "Common/Testing/YelkAutoTestLogForTests.h"
#include "Replay/YelkReplaySelection.h"
#include "Replay/Testing/YelkReplaySelectionForTests.h"
#include "Selectors/YelkCarThumb.h"
#include "Selectors/Testing/YelkCarThumbForTests.h"
#include "Settings/YelkQuality.h"
#include "Settings/Testing/YelkQualityForTests.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinReset.h"

#include <cstdlib>

inline void YelkResetProcessForTests()
{
	YelkResetStandin();
	FYelkSettings::DestroyInstanceForTests();
	FYelkInputConfig::Get() = FYelkInputConfig();
	FYelkFocusStack::Get().Reset();
	GYelkTouchPad.Reset();
	SetAutoTestLogEnabled(false);
	ResetAutoTestLogForTests();
	ResetReplayStateForTests();
	ResetQualitySwitchForTests();
	ResetCloudsSwitchForTests();
	ResetWeatherSwitchesForTests();
	ResetVegSwitchesForTests();
	YelkConsoleLog::RestoreDefaults();
	ResetFlowStateForTests();
	ResetVersionTextForTests();
	ResetAmbientSwitchForTests();
	UYelkTrailerComponent::ResetTrailerLoadForTests();
	ResetBikeHudForTests();
	GYelkDebugText = false;
	ResetCollisionMeshCache();
	ResetDebugStateForTests();
	ResetCarThumbsForTests();
	std::srand(1);
	FYelkLoc::Get().Init();
	FYelkCatalog::Destroy();
}

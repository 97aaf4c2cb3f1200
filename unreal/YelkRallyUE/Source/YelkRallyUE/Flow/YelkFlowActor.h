// Owned by the flow and menus area (Flow/); the least form it keeps until that area is built.
// The screen flow of a level start. Least form until the menus and screen
// flow land: every level start runs the race; the selection of the settings
// store is handed to the pawn, and automation runs keep what the command
// line chose.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkFlowActor.generated.h"

class AYelkCarPawn;
class AYelkGameMode;
class UWorld;

// Decides whether the level shows the menu or runs the race (here: the race).
UCLASS()
class YELKRALLYUE_API AYelkFlowActor : public AActor
{
	GENERATED_BODY()
};

// An automation run: a screen, replay, screenshot or quit switch stands on
// the command line (YelkScreen=, YelkReplay, YelkShots=, YelkQuit=).
YELKRALLYUE_API bool IsAutomationRun();
// Least forms until the screen flow lands: an automation run that other
// subsystems drive (here every automation run), and whether this level start
// shows the menu (here never: every start runs the race).
YELKRALLYUE_API bool IsExternalAutomationRun();
YELKRALLYUE_API bool IsMenuMode();

// Outside an automation run, the game mode's Track becomes the selected
// track, or "TEST" when that track has no generated track_<id>.json.
YELKRALLYUE_API void SelectStartTrack(AYelkGameMode* GameMode);
// The menu selection onto a freshly spawned pawn: the core options JSON,
// the gearbox, the opponent and its car; outside an automation run also the
// selected track, and the selected car when a track start of the two works.
YELKRALLYUE_API void ApplySelectionToPawn(AYelkCarPawn* Pawn);
// Spawns the screen-flow actor.
YELKRALLYUE_API void SpawnFlowActor(AYelkGameMode* GameMode);
// The selector screenshot automation (YelkScreen= tracksel or carsel): none yet.
YELKRALLYUE_API void StartSelectorAutomation(UWorld* World);

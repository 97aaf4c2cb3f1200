// What the areas above the player's car attach to it. The pawn only drives
// its car: at these points of its start and its frame it calls out to the
// debug actor, the replay player and the ghost, which sit above it and know
// the pawn, never the other way round. The game's wiring (Game/) fills them
// when the program starts, so that every pawn gets them, with the game mode
// or without; an empty hook does nothing.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class AYelkCarPawn;
class UYelkGhost;

struct YELKRALLYUE_API FYelkPawnAttachments
{
	// First in BeginPlay, before the race exists: the debug actor, which may
	// still change the options the race starts with.
	TFunction<void(AYelkCarPawn&)> BeforeRace;
	// After the car's own components (audio, effects, trailer, damage): the
	// replay control.
	TFunction<void(AYelkCarPawn&)> AfterCarComponents;

	// The ghost of the player's run, made when the rewind is set up; null
	// for none. It records every simulation step and hears of every rewind.
	TFunction<UYelkGhost*(AYelkCarPawn&)> CreateGhost;
	TFunction<void(UYelkGhost&)> GhostStep;
	TFunction<void(UYelkGhost&, int32 Steps)> GhostRewind;

	// The frame's time as the replay player runs it (paused, seeking, at a
	// speed); the frame's own time without a hook.
	TFunction<float(AYelkCarPawn&, float DeltaSeconds)> ScaleFrameTime;
	// The replay player's save of the live race or the loaded replay: true
	// when saved; Toast is the outcome the player is shown.
	TFunction<bool(AYelkCarPawn&, FString& Toast)> SaveReplay;

	// The one set of attachments of the program.
	static FYelkPawnAttachments& Get();
};

// The levels the stand-in can open. A level is a name, the class of its game
// mode, and the actors placed in it (spawned, in this order, when it loads,
// before the player logs in). Tests and the headless game register theirs.
//
// Stand-in only: there are no map files.
#pragma once

#include "GameFramework/GameModeBase.h"

class UWorld;

struct FYelkStandinLevel
{
	FName Name;
	TSubclassOf<AGameModeBase> GameModeClass;
	TFunction<void(UWorld& World)> PlaceActors;
};

// Adds the level, or replaces the one of the same name.
void YelkRegisterStandinLevel(const FYelkStandinLevel& Level);
const FYelkStandinLevel* YelkFindStandinLevel(FName Name);
void YelkClearStandinLevels();

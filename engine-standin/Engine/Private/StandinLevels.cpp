/*
 * Keeps one process-wide list of levels, unique by name.
 */
#include "Standin/StandinLevels.h"

namespace
{
	TArray<FYelkStandinLevel>& Levels()
	{
		static TArray<FYelkStandinLevel> List;
		return List;
	}
}

void YelkRegisterStandinLevel(const FYelkStandinLevel& Level)
{
	for (FYelkStandinLevel& Known : Levels())
	{
		if (Known.Name == Level.Name)
		{
			Known = Level;
			return;
		}
	}
	Levels().Add(Level);
}

const FYelkStandinLevel* YelkFindStandinLevel(FName Name)
{
	// The result points into the array, so registering or clearing levels may invalidate it.
	return Levels().FindByPredicate([Name](const FYelkStandinLevel& Level) { return Level.Name == Name; });
}

void YelkClearStandinLevels()
{
	Levels().Empty();
}

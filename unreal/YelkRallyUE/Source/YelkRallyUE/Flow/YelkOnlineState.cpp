#include "Flow/YelkOnlineState.h"

FYelkOnlineQueries& FYelkOnlineQueries::Get()
{
	// Made on first use: the game's wiring fills it from a static initialiser.
	static FYelkOnlineQueries Queries;
	return Queries;
}

bool WantsOnlinePage()
{
	const FYelkOnlineQueries& Queries = FYelkOnlineQueries::Get();
	return Queries.WantsOnlinePage && Queries.WantsOnlinePage();
}

bool IsInOnlineRace()
{
	const FYelkOnlineQueries& Queries = FYelkOnlineQueries::Get();
	return Queries.IsInOnlineRace && Queries.IsInOnlineRace();
}

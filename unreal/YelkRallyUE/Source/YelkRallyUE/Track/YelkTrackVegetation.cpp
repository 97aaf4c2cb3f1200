#include "Track/YelkTrackVegetation.h"

FYelkTrackVegetation& FYelkTrackVegetation::Get()
{
	// Made on first use: the game's wiring fills it from a static initialiser.
	static FYelkTrackVegetation Hooks;
	return Hooks;
}

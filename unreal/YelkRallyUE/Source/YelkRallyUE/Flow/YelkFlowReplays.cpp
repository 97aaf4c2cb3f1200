#include "Flow/YelkFlowReplays.h"

FYelkFlowReplays& FYelkFlowReplays::Get()
{
	// Made on first use: the game's wiring fills it from a static initialiser.
	static FYelkFlowReplays Hooks;
	return Hooks;
}

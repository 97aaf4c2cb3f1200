#include "Flow/YelkFlowMenu.h"

FYelkFlowMenu& FYelkFlowMenu::Get()
{
	// Made on first use: the game's wiring fills it from a static initialiser.
	static FYelkFlowMenu Hooks;
	return Hooks;
}

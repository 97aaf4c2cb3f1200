// The pages of the menu widget, by the number the flow stores across a level
// re-open. Any other value shows an empty page.
#pragma once

#include "CoreMinimal.h"

enum class EYelkMenuPage : uint8
{
	None = 0,
	Main = 1,
	TrackSelect = 2,
	CarSelect = 3,
	Options = 4,
	Pause = 5,
	RaceEnd = 6,
	Language = 7,
	Online = 8,
};

// The fill of the controls page's live bars (steering, throttle, brake,
// handbrake), without the widget.
#pragma once

#include "CoreMinimal.h"

struct FYelkBarFill
{
	float X = 0.0f;     // left edge, from the bar's left
	float Width = 0.0f;
	bool bDraw = false; // fills of half a unit or less are not drawn
};

// A centred bar spans -1..1 from its middle; a plain one 0..1 from the left.
FYelkBarFill ComputeBarFill(float Value, bool bCentered, float BarWidth);

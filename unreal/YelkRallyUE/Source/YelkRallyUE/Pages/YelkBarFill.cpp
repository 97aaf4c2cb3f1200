/*
 * Turns an input value into a bar's fill rectangle, clamping it first so the fill stays inside the
 * bar.
 */
#include "Pages/YelkBarFill.h"

FYelkBarFill ComputeBarFill(float Value, bool bCentered, float BarWidth)
{
	FYelkBarFill Fill;
	const float V = bCentered ? FMath::Clamp(Value, -1.0f, 1.0f) : FMath::Clamp(Value, 0.0f, 1.0f);
	if (bCentered)
	{
		// On a bar 120 wide, -0.5 fills from 30 to 60 and 0.5 from 60 to 90.
		Fill.X = (FMath::Min(V, 0.0f) + 1.0f) * 0.5f * BarWidth;
		Fill.Width = FMath::Abs(V) * 0.5f * BarWidth;
	}
	else
	{
		Fill.Width = V * BarWidth;
	}
	// A hair-thin sliver would flicker at rest.
	Fill.bDraw = Fill.Width > 0.5f;
	return Fill;
}

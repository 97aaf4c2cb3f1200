// The window's frame beside the software renderer's picture of the same
// state: with YelkCompareRenderers=<seconds> the game, in its window, reads
// the first frame it showed at or after that time of the race back (from
// the card when the OpenGL back end drew it), renders the same frame with
// the software renderer, writes both as PNGs into Saved/RendererCompare/ and
// prints how far they lie apart, then quits:
//
//   renderer compare: <back end> mean 1.52 1.40 1.61 over24 0.0123
//
// (the mean absolute difference per channel in bytes, and the share of
// pixels whose largest channel differs by more than 24).
#pragma once

#include "CoreMinimal.h"

class UWorld;

// The time the switch asks for, or a negative one without it.
double YelkRendererCompareSeconds();
// Compares the last frame shown with the software renderer's; false (with
// a line on standard error) when either picture could not be had.
bool YelkCompareWindowWithSoftware(const UWorld* World);

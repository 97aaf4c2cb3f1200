// The high-resolution clock.
#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

struct FPlatformTime
{
	// Seconds from an arbitrary start, monotonic.
	static double Seconds();
	// Stand-in only: the clock behind Seconds, so tests can drive time by hand
	// (an injected clock); an unset function restores the real clock.
	static void SetSecondsSource(TFunction<double()> Source);
	// Counter ticks; GetSecondsPerCycle converts them to seconds.
	static uint32 Cycles();
	static uint64 Cycles64();
	static double GetSecondsPerCycle();
	static double GetSecondsPerCycle64();
	static double ToMilliseconds(uint32 Cycles) { return static_cast<double>(Cycles) * GetSecondsPerCycle() * 1000.0; }
	static double ToSeconds(uint32 Cycles) { return static_cast<double>(Cycles) * GetSecondsPerCycle(); }
	static double ToMilliseconds64(uint64 Cycles) { return static_cast<double>(Cycles) * GetSecondsPerCycle64() * 1000.0; }
	static double ToSeconds64(uint64 Cycles) { return static_cast<double>(Cycles) * GetSecondsPerCycle64(); }
};

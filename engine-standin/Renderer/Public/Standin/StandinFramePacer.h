// FYelkStandinFramePacer: frames at a steady rate against the wall clock, for
// the window's frame loop (the headless loop runs as fast as it can).
//
// Each frame asks BeginFrame for its frame time and calls EndFrame when it has
// shown its picture; EndFrame waits out what is left of the frame's share of
// a second. A frame that took longer than its share is slow: the next frame
// time is what it really took (at most a quarter of a second), so the game's
// clock keeps to the wall clock and the fps box shows the drop; otherwise
// the frame time is exactly 1 / rate, and the simulation's fixed steps come
// as regularly as in a headless run.
//
// Time comes from FPlatformTime::Seconds (which tests may drive); the wait is
// a real sleep unless a test gives its own.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class FYelkStandinFramePacer
{
public:
	// Frames a second, kept to 1 .. 1000.
	explicit FYelkStandinFramePacer(int32 InRate = 60);

	void SetRate(int32 InRate);
	int32 GetRate() const { return Rate; }

	float BeginFrame();
	void EndFrame();

	bool WasLastFrameSlow() const { return bLastSlow; }
	int64 GetSlowFrames() const { return SlowFrames; }

	// Replaces the real sleep (seconds to wait).
	TFunction<void(double Seconds)> Sleep;

private:
	int32 Rate = 60;
	double FrameStart = -1.0;
	double LastFrameSeconds = 0.0;
	int64 SlowFrames = 0;
	bool bLastSlow = false;
};

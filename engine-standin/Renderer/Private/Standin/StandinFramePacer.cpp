/*
 * Holds a loop to a chosen rate: BeginFrame hands out the time step, and EndFrame sleeps off what
 * is left of the frame's share and stores its full length, which the next BeginFrame judges.
 */
#include "Standin/StandinFramePacer.h"

#include "HAL/PlatformTime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
	constexpr double LongestFrame = 0.25;
}

FYelkStandinFramePacer::FYelkStandinFramePacer(int32 InRate)
{
	SetRate(InRate);
	Sleep = [](double Seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(Seconds)); };
}

void FYelkStandinFramePacer::SetRate(int32 InRate)
{
	Rate = std::clamp(InRate, 1, 1000);
}

float FYelkStandinFramePacer::BeginFrame()
{
	const double Now = FPlatformTime::Seconds();
	const double Budget = 1.0 / Rate;
	// The frame before ran over when it took longer than its share, with a
	// little slack for the sleep's wake-up.
	bLastSlow = FrameStart >= 0.0 && LastFrameSeconds > Budget * 1.05;
	SlowFrames += bLastSlow ? 1 : 0;
	// At a rate of 50 the share is 0.02 s: a frame of 0.0205 s still steps 0.02, one of 0.03 steps
	// 0.03, one of 2 s steps 0.25.
	const double FrameTime = bLastSlow ? std::min(LastFrameSeconds, LongestFrame) : Budget;
	FrameStart = Now;
	return static_cast<float>(FrameTime);
}

void FYelkStandinFramePacer::EndFrame()
{
	const double Budget = 1.0 / Rate;
	const double Spent = FPlatformTime::Seconds() - FrameStart;
	if (Spent < Budget && Sleep)
	{
		Sleep(Budget - Spent);
	}
	LastFrameSeconds = FPlatformTime::Seconds() - FrameStart;
}

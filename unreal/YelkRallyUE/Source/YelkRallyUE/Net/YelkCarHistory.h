// The received states of one other car in an online race, with the estimate
// of the car's clock, and the car's state at a given moment.
//
// The clock estimate is the local time of the car's step 0. It follows the
// fastest packets: each arrival can only lower it to its own candidate
// (arrival time - step x 50 ms), and between arrivals it may rise by 1 % of
// the elapsed time, so jitter is filtered out while a growing delay or a
// drifting clock is followed slowly.
#pragma once

#include "CoreMinimal.h"
#include "Net/YelkCarStateRecord.h"

struct NetCarHistory
{
	int32 CarId = 0;
	TArray<NetCarSample> States;  // accepted states, oldest first, steps never falling
	TArray<double> ArrivalMs;     // local arrival time of each state
	double OffsetMs = 0.0;        // local time of the car's step 0
	bool bHasOffset = false;
	double LastArrivalMs = 0.0;
};

namespace YelkNet
{
	inline constexpr int32 MaxCarHistoryStates = 60;
}

// Takes one received state into the car's history at local time NowMs.
// A state with a lower step than the newest is late and dropped, unless it
// carries the discontinuity flag: then the car was reset or rewound, and its
// history and clock start again from this state, so the history never holds
// a step below an earlier one. False when the state was dropped.
bool AddNetCarState(NetCarHistory& History, const NetCarSample& Sample, double NowMs);

// The car's state at NowMs - DelayMs on the car's clock: interpolated
// between the two states around that moment (never across a discontinuity),
// the first state before the history starts, or the newest one moved on by
// its velocity for at most 0.25 s after it ends. OutAgeSeconds is the time
// since the newest arrival. False when the history holds no state.
bool SampleNetCarHistory(const NetCarHistory& History, double NowMs, double DelayMs, NetCarSample& OutSample,
	double& OutAgeSeconds);

// The order in which one frame runs a world's tick functions (see
// Engine/EngineBaseTypes.h for the rule).
#pragma once

#include "Engine/EngineBaseTypes.h"

class FYelkTickSchedule
{
public:
	// Functions: the world's registered functions in registration order.
	FYelkTickSchedule(const TArray<FTickFunction*>& Functions, bool bPaused);

	// The functions of one group in their order this frame.
	const TArray<FTickFunction*>& GetGroup(ETickingGroup Group) const { return Groups[Group]; }
	// True when prerequisites formed a cycle, which was broken in registration order.
	bool HadCycle() const { return bHadCycle; }

private:
	ETickingGroup EffectiveGroup(int32 Index);
	void OrderGroup(ETickingGroup Group);

	TArray<FTickFunction*> Candidates;
	TArray<int32> Groupings; // effective group per candidate, TG_MAX while unknown
	TArray<bool> Visiting;
	TArray<FTickFunction*> Groups[TG_MAX];
	bool bHadCycle = false;
};

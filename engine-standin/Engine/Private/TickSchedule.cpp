#include "TickSchedule.h"

namespace
{
	bool Runs(const FTickFunction* Function, bool bPaused)
	{
		return Function->IsTickFunctionRegistered() && Function->IsTickFunctionEnabled() && (!bPaused || Function->bTickEvenWhenPaused);
	}
}

FYelkTickSchedule::FYelkTickSchedule(const TArray<FTickFunction*>& Functions, bool bPaused)
{
	for (FTickFunction* Function : Functions)
	{
		if (Runs(Function, bPaused))
		{
			Candidates.Add(Function);
		}
	}
	Groupings.Init(TG_MAX, Candidates.Num());
	Visiting.Init(false, Candidates.Num());

	// Demotion: a function runs no earlier than the group of its latest prerequisite.
	for (int32 Index = 0; Index < Candidates.Num(); ++Index)
	{
		EffectiveGroup(Index);
	}
	for (int32 Group = 0; Group < TG_MAX; ++Group)
	{
		OrderGroup(static_cast<ETickingGroup>(Group));
	}
}

ETickingGroup FYelkTickSchedule::EffectiveGroup(int32 Index)
{
	if (Groupings[Index] != TG_MAX)
	{
		return static_cast<ETickingGroup>(Groupings[Index]);
	}
	if (Visiting[Index])
	{
		// A cycle: this edge is ignored; the function keeps its own group.
		bHadCycle = true;
		return Candidates[Index]->TickGroup;
	}
	Visiting[Index] = true;
	ETickingGroup Group = Candidates[Index]->TickGroup;
	for (const FTickPrerequisite& Prerequisite : Candidates[Index]->Prerequisites)
	{
		const int32 Found = Candidates.Find(Prerequisite.Get());
		if (Found != INDEX_NONE)
		{
			const ETickingGroup Before = EffectiveGroup(Found);
			Group = Before > Group ? Before : Group;
		}
	}
	Visiting[Index] = false;
	Groupings[Index] = Group;
	return Group;
}

void FYelkTickSchedule::OrderGroup(ETickingGroup Group)
{
	// Kahn's order over the group's own prerequisite edges, taking the
	// earliest-registered ready function each time.
	TArray<int32> Members;
	for (int32 Index = 0; Index < Candidates.Num(); ++Index)
	{
		if (Groupings[Index] == Group)
		{
			Members.Add(Index);
		}
	}
	TArray<bool> Done;
	Done.Init(false, Candidates.Num());
	for (int32 Placed = 0; Placed < Members.Num(); ++Placed)
	{
		int32 Next = INDEX_NONE;
		for (int32 Index : Members)
		{
			if (Done[Index])
			{
				continue;
			}
			bool bReady = true;
			for (const FTickPrerequisite& Prerequisite : Candidates[Index]->Prerequisites)
			{
				const int32 Found = Candidates.Find(Prerequisite.Get());
				if (Found != INDEX_NONE && Found != Index && Groupings[Found] == Group && !Done[Found])
				{
					bReady = false;
					break;
				}
			}
			if (bReady)
			{
				Next = Index;
				break;
			}
		}
		if (Next == INDEX_NONE)
		{
			// Only a cycle is left: break it at its earliest-registered function.
			bHadCycle = true;
			for (int32 Index : Members)
			{
				if (!Done[Index])
				{
					Next = Index;
					break;
				}
			}
		}
		Done[Next] = true;
		Groups[Group].Add(Candidates[Next]);
	}
}

// FCollisionQueryParams: how a trace runs: its tag, whether it tests the
// complex (triangle) collision, and actors it ignores. The stand-in always
// tests triangles.
#pragma once

#include "CoreMinimal.h"

class AActor;

struct FCollisionQueryParams
{
	FName TraceTag;
	bool bTraceComplex = false;
	TArray<const AActor*> IgnoredActors;

	FCollisionQueryParams() = default;
	FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr)
		: TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
	{
		AddIgnoredActor(InIgnoreActor);
	}

	void AddIgnoredActor(const AActor* InIgnoreActor)
	{
		if (InIgnoreActor != nullptr)
		{
			IgnoredActors.AddUnique(InIgnoreActor);
		}
	}
	bool IsIgnored(const AActor* Actor) const { return Actor != nullptr && IgnoredActors.Contains(Actor); }
};

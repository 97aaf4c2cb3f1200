/*
 * Keeps a locked list of the live FGCObject instances, which enter it on construction and leave on
 * destruction, and asks them all for the objects they hold.
 */
#include "UObject/GCObject.h"

#include <mutex>
#include <vector>

namespace
{
	struct FReferencers
	{
		std::mutex Lock;
		std::vector<FGCObject*> Live;
	};

	FReferencers& Referencers()
	{
		static FReferencers Instance;
		return Instance;
	}
}

FGCObject::FGCObject()
{
	FReferencers& R = Referencers();
	std::lock_guard<std::mutex> Guard(R.Lock);
	R.Live.push_back(this);
}

FGCObject::~FGCObject()
{
	FReferencers& R = Referencers();
	std::lock_guard<std::mutex> Guard(R.Lock);
	std::erase(R.Live, this);
}

TArray<UObject*> FGCObject::GatherStandinReferences()
{
	std::vector<FGCObject*> Live;
	{
		FReferencers& R = Referencers();
		std::lock_guard<std::mutex> Guard(R.Lock);
		// Copied so the calls below run unlocked: a referencer that makes or destroys another
		// FGCObject would otherwise deadlock on this mutex.
		Live = R.Live;
	}
	FReferenceCollector Collector;
	for (FGCObject* Referencer : Live)
	{
		Referencer->AddReferencedObjects(Collector);
	}
	return Collector.GetStandinFound();
}

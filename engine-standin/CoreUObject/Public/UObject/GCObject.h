// FGCObject: a plain C++ object that keeps engine objects alive. The
// collector asks every live referencer for its objects (AddReferencedObjects)
// and keeps those, as it keeps rooted ones; the stand-in asks at every purge
// of unrooted objects (a level change, the end of a test).
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

class FReferenceCollector
{
public:
	template <typename T>
	void AddReferencedObject(T*& Object)
	{
		if (Object != nullptr)
		{
			Found.Add(Object);
		}
	}
	template <typename T>
	void AddReferencedObjects(TArray<T*>& Objects)
	{
		for (T* Object : Objects)
		{
			if (Object != nullptr)
			{
				Found.Add(Object);
			}
		}
	}

	// Stand-in: what the referencers reported.
	const TArray<UObject*>& GetStandinFound() const { return Found; }

private:
	TArray<UObject*> Found;
};

class FGCObject
{
public:
	FGCObject();
	virtual ~FGCObject();
	FGCObject(const FGCObject&) = delete;
	FGCObject& operator=(const FGCObject&) = delete;

	virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
	virtual FString GetReferencerName() const = 0;

	// Stand-in: every object the live referencers hold now.
	static TArray<UObject*> GatherStandinReferences();
};

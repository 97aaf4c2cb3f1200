// Iterating a world's actors: TActorIterator<T> visits the actors of class T
// (or derived) that lived when it started and still live, in spawn order;
// TActorRange<T> does the same in a range-for.
#pragma once

#include "Engine/World.h"
#include "GameFramework/Actor.h"

template <typename T>
class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* World)
	{
		if (World)
		{
			for (AActor* Actor : World->GetActors())
			{
				if (dynamic_cast<T*>(Actor) && !Actor->IsActorBeingDestroyed())
				{
					Actors.Add(Actor);
				}
			}
		}
		SkipGone();
	}

	explicit operator bool() const { return Index < Actors.Num(); }
	T* operator*() const { return static_cast<T*>(Actors[Index].Get()); }
	T* operator->() const { return **this; }
	TActorIterator& operator++()
	{
		++Index;
		SkipGone();
		return *this;
	}

private:
	void SkipGone()
	{
		while (Index < Actors.Num() && (!Actors[Index].IsValid() || Actors[Index]->IsActorBeingDestroyed()))
		{
			++Index;
		}
	}

	TArray<TWeakObjectPtr<AActor>> Actors;
	int32 Index = 0;
};

template <typename T>
class TActorRange
{
public:
	explicit TActorRange(const UWorld* World) : World(World) {}

	struct FIterator
	{
		TActorIterator<T>* It;
		T* operator*() const { return **It; }
		FIterator& operator++()
		{
			++*It;
			return *this;
		}
		bool operator!=(const FIterator&) const { return It && static_cast<bool>(*It); }
	};
	FIterator begin()
	{
		Iterator.Reset(new TActorIterator<T>(World));
		return FIterator{ Iterator.Get() };
	}
	FIterator end() { return FIterator{ nullptr }; }

private:
	const UWorld* World;
	TUniquePtr<TActorIterator<T>> Iterator;
};

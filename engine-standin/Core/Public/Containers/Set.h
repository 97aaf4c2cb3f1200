// TSet: a hash set that keeps its elements in insertion order.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Templates/TypeHash.h"

#include <unordered_map>
#include <utility>

// Keeps the elements in an array, which sets the iteration order, and finds them through a
// multimap from an element's hash to its array index. Adding, finding and removing go through
// IndexOf, which compares only the elements filed under the same hash. Array and index must agree
// after every change: a new element files its own index, while removing and sorting move elements
// and so rebuild the whole index. Equal elements must have equal hashes, or duplicates go
// unnoticed.
template <typename ElementType>
class TSet
{
public:
	TSet() = default;
	TSet(std::initializer_list<ElementType> Init)
	{
		for (const ElementType& Element : Init)
		{
			Add(Element);
		}
	}
	explicit TSet(const TArray<ElementType>& Init)
	{
		for (const ElementType& Element : Init)
		{
			Add(Element);
		}
	}

	int32 Num() const { return Elements.Num(); }
	bool IsEmpty() const { return Elements.IsEmpty(); }

	// Adding an element that is already there replaces it (the stored copy
	// becomes the new one) and keeps its place.
	void Add(const ElementType& Element, bool* bIsAlreadyInSet = nullptr) { Emplace(Element, bIsAlreadyInSet); }
	void Add(ElementType&& Element, bool* bIsAlreadyInSet = nullptr) { Emplace(std::move(Element), bIsAlreadyInSet); }
	template <typename T>
	void Emplace(T&& Element, bool* bIsAlreadyInSet = nullptr)
	{
		const int32 Found = IndexOf(Element);
		if (bIsAlreadyInSet)
		{
			*bIsAlreadyInSet = Found != INDEX_NONE;
		}
		if (Found != INDEX_NONE)
		{
			// The new copy equals the old one and stays at the same index, so Buckets needs no
			// change.
			Elements[Found] = std::forward<T>(Element);
			return;
		}
		// The hash is taken before the element is forwarded, because a move into the array may
		// leave the source emptied.
		const uint32 Hash = GetTypeHash(Element);
		const int32 Index = Elements.Emplace(std::forward<T>(Element));
		Buckets.emplace(Hash, Index);
	}
	void Append(const TArray<ElementType>& Items)
	{
		for (const ElementType& Element : Items)
		{
			Add(Element);
		}
	}
	void Append(const TSet& Other)
	{
		for (const ElementType& Element : Other)
		{
			Add(Element);
		}
	}

	bool Contains(const ElementType& Element) const { return IndexOf(Element) != INDEX_NONE; }
	ElementType* Find(const ElementType& Element)
	{
		const int32 Found = IndexOf(Element);
		// The pointer leads into the array, so adding or removing elements can invalidate it. A
		// change made through it must not alter the element's hash or equality, since Buckets
		// would not follow.
		return Found != INDEX_NONE ? &Elements[Found] : nullptr;
	}
	const ElementType* Find(const ElementType& Element) const
	{
		const int32 Found = IndexOf(Element);
		return Found != INDEX_NONE ? &Elements[Found] : nullptr;
	}
	int32 Remove(const ElementType& Element)
	{
		const int32 Found = IndexOf(Element);
		if (Found == INDEX_NONE)
		{
			return 0;
		}
		Elements.RemoveAt(Found);
		// Removing index 1 of four elements moves those at 2 and 3 down to 1 and 2, so their filed
		// indices are stale until this runs.
		Rehash();
		return 1;
	}
	void Empty(int32 ExpectedNumElements = 0)
	{
		Elements.Empty(ExpectedNumElements);
		Buckets.clear();
	}
	void Reset()
	{
		Elements.Reset();
		Buckets.clear();
	}
	void Reserve(int32 Count) { Elements.Reserve(Count); }

	TArray<ElementType> Array() const { return Elements; }
	TSet Union(const TSet& Other) const
	{
		TSet Result(*this);
		// Where both sets hold an equal element, Other's copy replaces this set's copy but takes
		// over its position.
		Result.Append(Other);
		return Result;
	}
	TSet Intersect(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : Elements)
		{
			if (Other.Contains(Element))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}
	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : Elements)
		{
			if (!Other.Contains(Element))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}
	bool Includes(const TSet& Other) const
	{
		for (const ElementType& Element : Other)
		{
			if (!Contains(Element))
			{
				return false;
			}
		}
		// An empty Other skips the loop, so every set includes it.
		return true;
	}
	template <typename Predicate>
	void Sort(Predicate Pred)
	{
		Elements.StableSort(Pred);
		Rehash();
	}

	const ElementType* begin() const { return Elements.begin(); }
	const ElementType* end() const { return Elements.end(); }

private:
	TArray<ElementType> Elements;
	std::unordered_multimap<uint32, int32> Buckets;

	int32 IndexOf(const ElementType& Element) const
	{
		const auto Range = Buckets.equal_range(GetTypeHash(Element));
		for (auto It = Range.first; It != Range.second; ++It)
		{
			if (Elements[It->second] == Element)
			{
				return It->second;
			}
		}
		return INDEX_NONE;
	}
	void Rehash()
	{
		Buckets.clear();
		for (int32 Index = 0; Index < Elements.Num(); ++Index)
		{
			Buckets.emplace(GetTypeHash(Elements[Index]), Index);
		}
	}
};

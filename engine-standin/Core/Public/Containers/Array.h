// TArray: the engine's dynamic array. Indices and sizes are int32; every
// element access is range-checked (a failed check stops the process rather
// than reading outside the array).
#pragma once

#include "CoreTypes.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace YelkArrayDetail
{
	// std::vector<bool> packs bits and cannot hand out bool&; a one-byte slot
	// whose only member is the bool keeps element references real.
	struct FBoolSlot
	{
		bool Value = false;
		FBoolSlot() = default;
		FBoolSlot(bool In) : Value(In) {}
	};
	// Only bool is swapped for the slot; other element types are stored as themselves, which is
	// why AsElement has two branches.
	template <typename T>
	using TStorage = std::conditional_t<std::is_same_v<T, bool>, FBoolSlot, T>;
}

// All state is one std::vector of StorageType. Elements are converted to StorageType on the way in
// and reach the caller as T through Ptr and AsElement. References and pointers handed out stay
// good only until an operation reallocates the storage or shifts or removes the element.
template <typename T>
class TArray
{
	using StorageType = YelkArrayDetail::TStorage<T>;

public:
	using ElementType = T;
	using SizeType = int32;

	TArray() = default;
	TArray(std::initializer_list<T> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }
	TArray(const T* Ptr, int32 Count) { Append(Ptr, Count); }
	TArray(const TArray&) = default;
	TArray(TArray&& Other) noexcept : Items(std::move(Other.Items)) { Other.Items.clear(); }
	TArray& operator=(const TArray&) = default;
	// A vector that was moved from by assignment has unspecified content, so the source is cleared
	// to leave it reliably empty. The self test keeps that clear from wiping an array assigned to
	// itself.
	TArray& operator=(TArray&& Other) noexcept
	{
		if (this != &Other)
		{
			Items = std::move(Other.Items);
			Other.Items.clear();
		}
		return *this;
	}
	TArray& operator=(std::initializer_list<T> Init)
	{
		Items.clear();
		Append(Init.begin(), static_cast<int32>(Init.size()));
		return *this;
	}

	// Size and access

	int32 Num() const { return static_cast<int32>(Items.size()); }
	int32 Max() const { return static_cast<int32>(Items.capacity()); }
	bool IsEmpty() const { return Items.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// Counts capacity, not Num, and leaves out memory the elements themselves own. With 4-byte
	// elements, 3 in use and room for 8 gives 32.
	int64 GetAllocatedSize() const { return static_cast<int64>(Items.capacity()) * sizeof(T); }
	static constexpr uint32 GetTypeSize() { return sizeof(T); }

	T* GetData() { return Items.empty() ? nullptr : Ptr(0); }
	const T* GetData() const { return Items.empty() ? nullptr : Ptr(0); }

	T& operator[](int32 Index)
	{
		check(IsValidIndex(Index));
		return *Ptr(Index);
	}
	const T& operator[](int32 Index) const
	{
		check(IsValidIndex(Index));
		return *Ptr(Index);
	}
	// Counts back from the end: with 5 elements, Last(0) is index 4 and Last(4) is index 0. On an
	// empty array the index becomes -1 and the check in operator[] fails.
	T& Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - 1 - IndexFromTheEnd]; }
	const T& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - 1 - IndexFromTheEnd]; }
	T& Top() { return Last(); }
	const T& Top() const { return Last(); }

	// Adding

	int32 Add(const T& Item) { Items.push_back(StorageType(Item)); return Num() - 1; }
	int32 Add(T&& Item) { Items.push_back(StorageType(std::move(Item))); return Num() - 1; }
	template <typename... ArgTypes>
	int32 Emplace(ArgTypes&&... Args)
	{
		Items.emplace_back(std::forward<ArgTypes>(Args)...);
		return Num() - 1;
	}
	template <typename... ArgTypes>
	T& Emplace_GetRef(ArgTypes&&... Args)
	{
		Items.emplace_back(std::forward<ArgTypes>(Args)...);
		return *Ptr(Num() - 1);
	}
	T& Add_GetRef(const T& Item) { return Emplace_GetRef(Item); }
	T& Add_GetRef(T&& Item) { return Emplace_GetRef(std::move(Item)); }
	void Push(const T& Item) { Add(Item); }
	void Push(T&& Item) { Add(std::move(Item)); }
	// The returned index does not tell whether Item was already there or has just been added. Each
	// call searches linearly, so filling a large array this way takes quadratic time.
	int32 AddUnique(const T& Item)
	{
		const int32 Found = Find(Item);
		return Found != INDEX_NONE ? Found : Add(Item);
	}

	// The added elements are value-initialised (zero for plain types): the
	// stand-in never hands out uninitialised memory.
	int32 AddDefaulted(int32 Count = 1) { return Grow(Count); }
	int32 AddZeroed(int32 Count = 1) { return Grow(Count); }
	int32 AddUninitialized(int32 Count = 1) { return Grow(Count); }
	// Grow returns the index of the first new element, which here is the only one.
	T& AddDefaulted_GetRef() { return *Ptr(Grow(1)); }
	T& AddZeroed_GetRef() { return *Ptr(Grow(1)); }

	void Append(const T* Source, int32 Count)
	{
		check(Count >= 0);
		if (Count > 0)
		{
			check(Source != nullptr);
			GrowCapacityFor(static_cast<size_t>(Count));
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Items.push_back(StorageType(Source[Index]));
			}
		}
	}
	void Append(const TArray& Source)
	{
		if (&Source == this)
		{
			// A self-append reads from a copy, because growing may move the storage that the
			// source pointer refers to.
			const TArray Copy(Source);
			Append(Copy.GetData(), Copy.Num());
			return;
		}
		Append(Source.GetData(), Source.Num());
	}
	// The items are moved one by one behind the existing ones. The source ends up empty but keeps
	// its allocation.
	void Append(TArray&& Source)
	{
		GrowCapacityFor(Source.Items.size());
		for (StorageType& Item : Source.Items)
		{
			Items.push_back(std::move(Item));
		}
		Source.Items.clear();
	}
	void Append(std::initializer_list<T> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }
	TArray& operator+=(const TArray& Other) { Append(Other); return *this; }
	TArray& operator+=(TArray&& Other) { Append(std::move(Other)); return *this; }

	int32 Insert(const T& Item, int32 Index)
	{
		check(Index >= 0 && Index <= Num());
		// The StorageType temporary is built before anything shifts, so Item may refer to an
		// element of this array.
		Items.insert(Items.begin() + Index, StorageType(Item));
		return Index;
	}
	int32 Insert(T&& Item, int32 Index)
	{
		check(Index >= 0 && Index <= Num());
		Items.insert(Items.begin() + Index, StorageType(std::move(Item)));
		return Index;
	}
	int32 Insert(const TArray& Source, int32 Index)
	{
		check(Index >= 0 && Index <= Num());
		// std::vector's range insert must not be given iterators into itself; the copy makes it
		// possible to insert an array into itself.
		const TArray Copy(Source);
		Items.insert(Items.begin() + Index, Copy.Items.begin(), Copy.Items.end());
		return Index;
	}
	void InsertDefaulted(int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Index <= Num() && Count >= 0);
		Items.insert(Items.begin() + Index, static_cast<size_t>(Count), StorageType());
	}
	void InsertZeroed(int32 Index, int32 Count = 1) { InsertDefaulted(Index, Count); }

	// Removing

	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		// Index may equal Num() when Count is 0, and nothing is removed then. Otherwise the later
		// elements shift down by Count and the capacity stays as it was.
		check(Count >= 0 && Index >= 0 && Index + Count <= Num());
		Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
	}
	void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		check(Count >= 0 && Index >= 0 && Index + Count <= Num());
		for (int32 Step = 0; Step < Count; ++Step)
		{
			const int32 LastIndex = Num() - 1;
			if (Index + Step != LastIndex)
			{
				Items[static_cast<size_t>(Index + Step)] = std::move(Items[static_cast<size_t>(LastIndex)]);
			}
			Items.pop_back();
		}
	}
	int32 Remove(const T& Item)
	{
		const T Copy = Item; // Item may live in this array
		return RemoveAll([&Copy](const T& Element) { return Element == Copy; });
	}
	// Removes the first match only and keeps the order of the rest. Item may live in this array,
	// since it is not read again once Find has returned.
	int32 RemoveSingle(const T& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index);
		return 1;
	}
	int32 RemoveSwap(const T& Item)
	{
		const T Copy = Item;
		int32 Removed = 0;
		// Walking from the back means that the element swapped into Index has already been tested.
		// Removing 5 from [5,7,5,9] first gives [5,7,9], then [9,7], and returns 2; the order is
		// not kept.
		for (int32 Index = Num() - 1; Index >= 0; --Index)
		{
			if ((*this)[Index] == Copy)
			{
				RemoveAtSwap(Index);
				++Removed;
			}
		}
		return Removed;
	}
	template <typename Predicate>
	int32 RemoveAll(Predicate Pred)
	{
		const size_t Before = Items.size();
		// remove_if moves the kept elements forward in their old order, and erase cuts off what is
		// left behind them. With a predicate matching even numbers, [1,2,3,4] becomes [1,3] and
		// the size difference, 2, is returned.
		Items.erase(std::remove_if(Items.begin(), Items.end(),
			[&Pred](const StorageType& Element) { return static_cast<bool>(Pred(AsElement(Element))); }), Items.end());
		return static_cast<int32>(Before - Items.size());
	}
	T Pop(bool bAllowShrinking = true)
	{
		check(!Items.empty());
		T Result = std::move(*Ptr(Num() - 1));
		Items.pop_back();
		return Result;
	}

	// Empty drops the allocation unless Slack asks to keep room; Reset keeps it.
	void Empty(int32 Slack = 0)
	{
		Items.clear();
		if (Slack <= 0)
		{
			Items.shrink_to_fit();
		}
		else
		{
			// clear keeps the capacity and reserve never lowers it, so a positive Slack is a
			// minimum and does not shrink a larger allocation.
			Items.reserve(static_cast<size_t>(Slack));
		}
	}
	void Reset(int32 NewSize = 0)
	{
		Items.clear();
		if (NewSize > 0)
		{
			Items.reserve(static_cast<size_t>(NewSize));
		}
	}
	void SetNum(int32 NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		// Shrinking drops elements from the end. Growing value-initialises the added ones, so
		// SetNumUninitialized yields zeros for plain types as well.
		Items.resize(static_cast<size_t>(NewNum));
	}
	void SetNumZeroed(int32 NewNum, bool bAllowShrinking = true) { SetNum(NewNum); }
	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true) { SetNum(NewNum); }
	void Reserve(int32 Count)
	{
		if (Count > 0)
		{
			Items.reserve(static_cast<size_t>(Count));
		}
	}
	void Shrink() { Items.shrink_to_fit(); }
	void Init(const T& Element, int32 Count)
	{
		check(Count >= 0);
		// Element is copied into a temporary before assign discards the old content, so it may be
		// one of this array's own elements.
		Items.assign(static_cast<size_t>(Count), StorageType(Element));
	}

	// Searching

	int32 Find(const T& Item) const
	{
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (*Ptr(Index) == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	bool Find(const T& Item, int32& OutIndex) const
	{
		OutIndex = Find(Item);
		return OutIndex != INDEX_NONE;
	}
	// Scans from the back: in [4,7,4], FindLast(4) gives 2 where Find(4) gives 0.
	int32 FindLast(const T& Item) const
	{
		for (int32 Index = Num() - 1; Index >= 0; --Index)
		{
			if (*Ptr(Index) == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	bool FindLast(const T& Item, int32& OutIndex) const
	{
		OutIndex = FindLast(Item);
		return OutIndex != INDEX_NONE;
	}
	bool Contains(const T& Item) const { return Find(Item) != INDEX_NONE; }
	// Needs only an operator== that takes the element on the left and the key on the right, so a
	// struct can be looked up by one field without building a whole T.
	template <typename KeyType>
	int32 IndexOfByKey(const KeyType& Key) const
	{
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (*Ptr(Index) == Key)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename Predicate>
	int32 IndexOfByPredicate(Predicate Pred) const
	{
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (Pred(*Ptr(Index)))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename KeyType>
	T* FindByKey(const KeyType& Key)
	{
		const int32 Index = IndexOfByKey(Key);
		return Index == INDEX_NONE ? nullptr : Ptr(Index);
	}
	template <typename KeyType>
	const T* FindByKey(const KeyType& Key) const
	{
		const int32 Index = IndexOfByKey(Key);
		return Index == INDEX_NONE ? nullptr : Ptr(Index);
	}
	template <typename Predicate>
	T* FindByPredicate(Predicate Pred)
	{
		const int32 Index = IndexOfByPredicate(Pred);
		return Index == INDEX_NONE ? nullptr : Ptr(Index);
	}
	template <typename Predicate>
	const T* FindByPredicate(Predicate Pred) const
	{
		const int32 Index = IndexOfByPredicate(Pred);
		return Index == INDEX_NONE ? nullptr : Ptr(Index);
	}
	template <typename Predicate>
	bool ContainsByPredicate(Predicate Pred) const { return IndexOfByPredicate(Pred) != INDEX_NONE; }
	template <typename Predicate>
	TArray FilterByPredicate(Predicate Pred) const
	{
		TArray Result;
		for (const T& Element : *this)
		{
			if (Pred(Element))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	// Ordering. Sort is not stable; StableSort keeps the order of equal elements.

	void Sort() { std::sort(begin(), end()); }
	// Pred must be a strict weak ordering, like less-than. One that returns true for equal
	// elements breaks what std::sort requires.
	template <typename Predicate>
	void Sort(Predicate Pred) { std::sort(begin(), end(), Pred); }
	void StableSort() { std::stable_sort(begin(), end()); }
	template <typename Predicate>
	void StableSort(Predicate Pred) { std::stable_sort(begin(), end(), Pred); }
	void Swap(int32 A, int32 B)
	{
		check(IsValidIndex(A) && IsValidIndex(B));
		std::swap(Items[static_cast<size_t>(A)], Items[static_cast<size_t>(B)]);
	}

	bool operator==(const TArray& Other) const
	{
		if (Num() != Other.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			// Relies on operator== alone, so T does not need operator!=. Position counts: [1,2]
			// and [2,1] differ.
			if (!(*Ptr(Index) == *Other.Ptr(Index)))
			{
				return false;
			}
		}
		return true;
	}
	bool operator!=(const TArray& Other) const { return !(*this == Other); }

	// Iteration

	T* begin() { return Items.empty() ? nullptr : Ptr(0); }
	// Begin and end are both null for an empty array, so a range loop runs zero times and Ptr(0)
	// is not asked for an element that does not exist.
	T* end() { return Items.empty() ? nullptr : Ptr(0) + Num(); }
	const T* begin() const { return Items.empty() ? nullptr : Ptr(0); }
	const T* end() const { return Items.empty() ? nullptr : Ptr(0) + Num(); }

private:
	std::vector<StorageType> Items;

	// Unwraps the slot for bool and passes other types through. GetData and iteration step over
	// the slots with a bool pointer, which relies on FBoolSlot being exactly as large as bool.
	static T& AsElement(StorageType& Slot)
	{
		if constexpr (std::is_same_v<T, bool>) { return Slot.Value; } else { return Slot; }
	}
	static const T& AsElement(const StorageType& Slot)
	{
		if constexpr (std::is_same_v<T, bool>) { return Slot.Value; } else { return Slot; }
	}
	// Does no range check itself; callers check the index first or derive it from Num().
	T* Ptr(int32 Index) { return &AsElement(Items[static_cast<size_t>(Index)]); }
	const T* Ptr(int32 Index) const { return &AsElement(Items[static_cast<size_t>(Index)]); }
	// Room for Extra more items. An append grows the allocation
	// geometrically, as the engine's arrays do, so that a loop of small
	// appends copies each item a bounded number of times; reserving only
	// what one append needs would copy the whole array on every call.
	void GrowCapacityFor(size_t Extra)
	{
		// With 10 items in a capacity of 10, 3 more need 13 and reserve 20, while 15 more need 25
		// and reserve 25.
		const size_t Needed = Items.size() + Extra;
		if (Needed > Items.capacity())
		{
			Items.reserve(std::max(Needed, Items.capacity() * 2));
		}
	}
	// Returns the index of the first added element: growing 3 elements by 2 returns 3 and leaves
	// Num() at 5. A Count of 0 returns Num() and adds nothing.
	int32 Grow(int32 Count)
	{
		check(Count >= 0);
		const int32 First = Num();
		Items.resize(Items.size() + static_cast<size_t>(Count));
		return First;
	}
};

// TMap: a hash map that keeps its pairs in insertion order (iteration visits
// them in the order they were first added; re-adding a key replaces its value
// in place). Keys compare with == and hash with GetTypeHash, so FString keys
// ignore ASCII case, as the engine's string keys do.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Templates/Tuple.h"
#include "Templates/TypeHash.h"

#include <unordered_map>
#include <utility>

// Pairs holds the data in order and Buckets maps each key's hash to its index in Pairs. Every pair
// has exactly one bucket entry, and no two pairs have equal keys. Code that moves pairs to other
// indices must call Rehash, or lookups will reach the wrong pair.
template <typename KeyType, typename ValueType>
class TMap
{
public:
	using ElementType = TPair<KeyType, ValueType>;

	TMap() = default;
	// When Init repeats a key, the last value wins but the pair stays at the position of the
	// first.
	TMap(std::initializer_list<ElementType> Init)
	{
		for (const ElementType& Pair : Init)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	int32 Num() const { return Pairs.Num(); }
	bool IsEmpty() const { return Pairs.IsEmpty(); }

	ValueType& Add(const KeyType& Key, const ValueType& Value) { return Emplace(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return Emplace(Key, std::move(Value)); }
	ValueType& Add(KeyType&& Key, ValueType&& Value) { return Emplace(std::move(Key), std::move(Value)); }
	ValueType& Add(KeyType&& Key, const ValueType& Value) { return Emplace(std::move(Key), Value); }
	ValueType& Add(const KeyType& Key) { return Emplace(Key, ValueType()); }
	template <typename K, typename V>
	ValueType& Emplace(K&& Key, V&& Value)
	{
		const int32 Found = IndexOf(Key);
		if (Found != INDEX_NONE)
		{
			// Only the value is replaced; the stored key remains the one first added, even if the
			// new key is spelled differently but compares equal.
			Pairs[Found].Value = std::forward<V>(Value);
			return Pairs[Found].Value;
		}
		// The hash is taken before the key is forwarded, since forwarding may move its content
		// into the new pair.
		const uint32 Hash = GetTypeHash(Key);
		const int32 Index = Pairs.Emplace(std::forward<K>(Key), std::forward<V>(Value));
		Buckets.emplace(Hash, Index);
		return Pairs[Index].Value;
	}
	template <typename K>
	ValueType& Emplace(K&& Key) { return Emplace(std::forward<K>(Key), ValueType()); }

	// Leaves an existing value untouched, where Add would overwrite it.
	ValueType& FindOrAdd(const KeyType& Key)
	{
		const int32 Found = IndexOf(Key);
		return Found != INDEX_NONE ? Pairs[Found].Value : Emplace(Key, ValueType());
	}
	ValueType& FindOrAdd(const KeyType& Key, const ValueType& Default)
	{
		const int32 Found = IndexOf(Key);
		return Found != INDEX_NONE ? Pairs[Found].Value : Emplace(Key, Default);
	}

	ValueType* Find(const KeyType& Key)
	{
		const int32 Found = IndexOf(Key);
		return Found != INDEX_NONE ? &Pairs[Found].Value : nullptr;
	}
	const ValueType* Find(const KeyType& Key) const
	{
		const int32 Found = IndexOf(Key);
		return Found != INDEX_NONE ? &Pairs[Found].Value : nullptr;
	}
	ValueType FindRef(const KeyType& Key) const
	{
		const ValueType* Value = Find(Key);
		return Value ? *Value : ValueType();
	}
	ValueType& FindChecked(const KeyType& Key)
	{
		ValueType* Value = Find(Key);
		check(Value != nullptr);
		return *Value;
	}
	const ValueType& FindChecked(const KeyType& Key) const
	{
		const ValueType* Value = Find(Key);
		check(Value != nullptr);
		return *Value;
	}
	// Unlike std::map, indexing does not insert: a key that is absent fails the check in
	// FindChecked.
	ValueType& operator[](const KeyType& Key) { return FindChecked(Key); }
	const ValueType& operator[](const KeyType& Key) const { return FindChecked(Key); }
	bool Contains(const KeyType& Key) const { return IndexOf(Key) != INDEX_NONE; }
	// A linear scan that returns the first pair holding Value; the buckets cannot help, as they
	// index keys only.
	const KeyType* FindKey(const ValueType& Value) const
	{
		for (const ElementType& Pair : Pairs)
		{
			if (Pair.Value == Value)
			{
				return &Pair.Key;
			}
		}
		return nullptr;
	}

	// Removes the key; the other pairs keep their order.
	int32 Remove(const KeyType& Key)
	{
		const int32 Found = IndexOf(Key);
		if (Found == INDEX_NONE)
		{
			return 0;
		}
		Pairs.RemoveAt(Found);
		// RemoveAt shifts the later pairs down, so removing index 1 of 4 turns indices 2 and 3
		// into 1 and 2. The rebuild brings the buckets back in step, which makes each removal
		// linear in the map's size.
		Rehash();
		return 1;
	}
	// OutValue is left unchanged when the key is absent. Otherwise the value is moved out before
	// its pair is erased.
	bool RemoveAndCopyValue(const KeyType& Key, ValueType& OutValue)
	{
		const int32 Found = IndexOf(Key);
		if (Found == INDEX_NONE)
		{
			return false;
		}
		OutValue = std::move(Pairs[Found].Value);
		Pairs.RemoveAt(Found);
		Rehash();
		return true;
	}
	ValueType FindAndRemoveChecked(const KeyType& Key)
	{
		ValueType Value{};
		const bool bFound = RemoveAndCopyValue(Key, Value);
		check(bFound);
		return Value;
	}
	void Empty(int32 ExpectedNumElements = 0)
	{
		Pairs.Empty(ExpectedNumElements);
		// Cleared together with Pairs, because leftover entries would point at indices that no
		// longer exist.
		Buckets.clear();
	}
	void Reset()
	{
		Pairs.Reset();
		Buckets.clear();
	}
	void Reserve(int32 Count) { Pairs.Reserve(Count); }
	// For a key in both maps the value from Other wins and the pair keeps its place here; new keys
	// follow at the end in Other's order.
	void Append(const TMap& Other)
	{
		for (const ElementType& Pair : Other)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	int32 GetKeys(TArray<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}
	void GenerateKeyArray(TArray<KeyType>& OutKeys) const { GetKeys(OutKeys); }
	void GenerateValueArray(TArray<ValueType>& OutValues) const
	{
		OutValues.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutValues.Add(Pair.Value);
		}
	}
	// Changes the iteration order itself, which then lasts until pairs are sorted again; keys
	// added later still go to the end. Pairs that compare equal keep their relative order.
	template <typename Predicate>
	void KeySort(Predicate Pred)
	{
		Pairs.StableSort([&Pred](const ElementType& A, const ElementType& B) { return Pred(A.Key, B.Key); });
		Rehash();
	}
	template <typename Predicate>
	void ValueSort(Predicate Pred)
	{
		Pairs.StableSort([&Pred](const ElementType& A, const ElementType& B) { return Pred(A.Value, B.Value); });
		Rehash();
	}
	template <typename Predicate>
	TMap FilterByPredicate(Predicate Pred) const
	{
		TMap Result;
		for (const ElementType& Pair : Pairs)
		{
			if (Pred(Pair))
			{
				Result.Add(Pair.Key, Pair.Value);
			}
		}
		return Result;
	}

	// Order is ignored. Since the counts match and keys are unique, looking up this map's keys in
	// Other is enough; no second pass the other way is needed.
	bool operator==(const TMap& Other) const
	{
		if (Num() != Other.Num())
		{
			return false;
		}
		for (const ElementType& Pair : Pairs)
		{
			const ValueType* Value = Other.Find(Pair.Key);
			if (!Value || !(*Value == Pair.Value))
			{
				return false;
			}
		}
		return true;
	}

	// Iteration in insertion order. Values may be changed while iterating;
	// adding or removing keys invalidates the iteration.
	ElementType* begin() { return Pairs.begin(); }
	ElementType* end() { return Pairs.end(); }
	const ElementType* begin() const { return Pairs.begin(); }
	const ElementType* end() const { return Pairs.end(); }

	// Holds the map and an index, not a pointer, so it survives the shifting that RemoveCurrent
	// causes.
	template <bool bConst>
	class TBaseIterator
	{
	public:
		using MapType = std::conditional_t<bConst, const TMap, TMap>;
		explicit TBaseIterator(MapType& InMap) : Map(InMap) {}
		explicit operator bool() const { return Index < Map.Num(); }
		TBaseIterator& operator++()
		{
			// After a removal the next pair has already slid into Index, so this step must not
			// advance. Removing B at index 1 of A, B, C puts C at 1, and the increment only clears
			// the flag.
			if (bRemoved)
			{
				bRemoved = false;
			}
			else
			{
				++Index;
			}
			return *this;
		}
		// Through a mutable iterator the key can be written to, but a change to its hash would
		// leave the bucket entry stale.
		auto& Key() const { return Map.Pairs[Index].Key; }
		auto& Value() const { return Map.Pairs[Index].Value; }
		auto& operator*() const { return Map.Pairs[Index]; }
		auto* operator->() const { return &Map.Pairs[Index]; }
		void RemoveCurrent()
		{
			static_assert(!bConst, "RemoveCurrent needs a mutable iterator");
			Map.Pairs.RemoveAt(Index);
			Map.Rehash();
			bRemoved = true;
		}

	private:
		MapType& Map;
		int32 Index = 0;
		bool bRemoved = false;
	};
	using TIterator = TBaseIterator<false>;
	using TConstIterator = TBaseIterator<true>;
	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

private:
	TArray<ElementType> Pairs;
	// A multimap, because different keys may share a 32-bit hash; IndexOf tells them apart by
	// comparing the keys themselves.
	std::unordered_multimap<uint32, int32> Buckets;

	int32 IndexOf(const KeyType& Key) const
	{
		const auto Range = Buckets.equal_range(GetTypeHash(Key));
		for (auto It = Range.first; It != Range.second; ++It)
		{
			if (Pairs[It->second].Key == Key)
			{
				return It->second;
			}
		}
		return INDEX_NONE;
	}
	// Rebuilds the buckets from Pairs alone, so Pairs must already be in its final order when this
	// is called.
	void Rehash()
	{
		Buckets.clear();
		for (int32 Index = 0; Index < Pairs.Num(); ++Index)
		{
			Buckets.emplace(GetTypeHash(Pairs[Index].Key), Index);
		}
	}
};

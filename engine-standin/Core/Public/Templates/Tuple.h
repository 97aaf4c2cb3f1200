// TPair and TTuple.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <tuple>
#include <utility>

template <typename KeyType, typename ValueType>
struct TPair
{
	// The braces value-initialise both members, so a default-made pair of numbers holds zeros
	// rather than leftover memory.
	KeyType Key{};
	ValueType Value{};

	TPair() = default;
	// Each argument is forwarded on its own, so one may be copied while the other is moved.
	template <typename K, typename V>
	TPair(K&& InKey, V&& InValue) : Key(std::forward<K>(InKey)), Value(std::forward<V>(InValue)) {}

	bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }
	bool operator!=(const TPair& Other) const { return !(*this == Other); }
	template <int Index>
	auto& Get()
	{
		if constexpr (Index == 0) { return Key; } else { return Value; }
	}
	template <int Index>
	const auto& Get() const
	{
		if constexpr (Index == 0) { return Key; } else { return Value; }
	}
};

// HashCombine depends on order, so swapped pairs hash differently: the integers (1, 2) give
// 0x9e3779fa and (2, 1) give 0x9e377a38.
template <typename KeyType, typename ValueType>
inline uint32 GetTypeHash(const TPair<KeyType, ValueType>& Pair)
{
	return HashCombine(GetTypeHash(Pair.Key), GetTypeHash(Pair.Value));
}

template <typename... Types>
struct TTuple : std::tuple<Types...>
{
	using std::tuple<Types...>::tuple;
	template <int Index>
	auto& Get() { return std::get<Index>(*this); }
	template <int Index>
	const auto& Get() const { return std::get<Index>(*this); }
};

// Decaying drops references and const, so the tuple holds its own values. A string literal is
// stored as a pointer, not as an array.
template <typename... Types>
TTuple<std::decay_t<Types>...> MakeTuple(Types&&... Args)
{
	return TTuple<std::decay_t<Types>...>(std::forward<Types>(Args)...);
}

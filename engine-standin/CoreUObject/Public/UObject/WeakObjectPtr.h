// TWeakObjectPtr: refers to an engine object without keeping it alive;
// Get() is null once the object is marked as garbage or destroyed.
#pragma once

#include "UObject/UObjectGlobals.h"

// Stores the object's address together with the serial it had when assigned, and checks both on
// each Get(), so callers should fetch the pointer again after anything that may collect.
template <typename T>
class TWeakObjectPtr
{
public:
	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	TWeakObjectPtr(const T* InObject) { Reset(InObject); }
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other) { Reset(Other.Get()); }

	TWeakObjectPtr& operator=(const T* InObject)
	{
		Reset(InObject);
		return *this;
	}

	T* Get() const
	{
		// IsAlive has to come first: IsGarbage reads the object itself, which may already be
		// destroyed.
		return (Object && YelkObjectDetail::IsAlive(Object, Serial) && !Object->IsGarbage()) ? const_cast<T*>(Object) : nullptr;
	}
	bool IsValid() const { return ::IsValid(Get()); }
	// Tells a pointer whose object has gone from one that was never set; both give null from
	// Get().
	bool IsStale() const { return Object != nullptr && Get() == nullptr; }
	explicit operator bool() const { return IsValid(); }
	T* operator->() const
	{
		T* Live = Get();
		check(Live != nullptr);
		return Live;
	}
	T& operator*() const { return *operator->(); }
	void Reset() { Reset(nullptr); }

	// Compares what was stored, not what is alive, so a stale pointer does not equal a null one.
	bool operator==(const TWeakObjectPtr& Other) const { return Object == Other.Object && Serial == Other.Serial; }
	bool operator!=(const TWeakObjectPtr& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const TWeakObjectPtr& Ptr) { return GetTypeHash(static_cast<const void*>(Ptr.Object)); }

private:
	const T* Object = nullptr;
	uint64 Serial = 0;

	void Reset(const T* InObject)
	{
		Object = InObject;
		Serial = InObject ? YelkObjectDetail::SerialOf(InObject) : 0;
	}
};

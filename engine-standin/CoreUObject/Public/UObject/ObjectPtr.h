// TObjectPtr: a reflected member that refers to an engine object.
#pragma once

#include "UObject/Object.h"

// Wraps a bare pointer: it neither keeps the object alive nor turns null when the object is
// collected, which is what TWeakObjectPtr is for.
template <typename T>
class TObjectPtr
{
public:
	TObjectPtr() = default;
	TObjectPtr(std::nullptr_t) {}
	TObjectPtr(T* InObject) : Object(InObject) {}
	// Takes part only where U* converts to T*, so derived to base compiles and the reverse does
	// not.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TObjectPtr(const TObjectPtr<U>& Other) : Object(Other.Get()) {}

	T* Get() const { return Object; }
	operator T*() const { return Object; }
	T* operator->() const
	{
		check(Object != nullptr);
		return Object;
	}
	T& operator*() const { return *operator->(); }
	explicit operator bool() const { return Object != nullptr; }
	friend uint32 GetTypeHash(const TObjectPtr& Ptr) { return GetTypeHash(static_cast<const void*>(Ptr.Object)); }

private:
	T* Object = nullptr;
};

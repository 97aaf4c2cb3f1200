// Shared, weak and shared-from-this pointers of the engine, over the standard
// library's reference-counted pointers (whose counts are thread-safe, so both
// engine modes behave alike).
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace ESPMode
{
	// Mode is only a tag on the types: counting is the same for both values. The converting
	// constructors ask for the same Mode on both sides, so pointers of different modes do not mix,
	// while Fast and ThreadSafe name one and the same type.
	enum class Type { NotThreadSafe, ThreadSafe, Fast = ThreadSafe };
	inline constexpr Type NotThreadSafe = Type::NotThreadSafe;
	inline constexpr Type ThreadSafe = Type::ThreadSafe;
	inline constexpr Type Fast = Type::Fast;
}
using ESPModeType = ESPMode::Type;

template <typename T, ESPModeType Mode = ESPMode::ThreadSafe> class TSharedRef;
template <typename T, ESPModeType Mode = ESPMode::ThreadSafe> class TSharedPtr;
template <typename T, ESPModeType Mode = ESPMode::ThreadSafe> class TWeakPtr;

// The result of MakeShareable: takes ownership of a raw pointer once it is
// turned into a shared pointer or reference.
template <typename T>
struct TRawPtrProxy
{
	T* Object;
	explicit TRawPtrProxy(T* InObject) : Object(InObject) {}
};

// The proxy owns nothing; an object whose proxy is never converted is not deleted. Each conversion
// starts a reference count of its own, so convert a proxy exactly once, or two owners will delete
// the same object.
template <typename T>
TRawPtrProxy<T> MakeShareable(T* Object)
{
	return TRawPtrProxy<T>(Object);
}

template <typename T, ESPModeType Mode>
class TSharedPtr
{
public:
	using ElementType = T;

	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	// The converting constructors take part only when U* converts to T*, so derived to base works
	// implicitly and base to derived needs StaticCastSharedPtr. They share the source's count
	// instead of starting a new one.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedPtr(const TSharedPtr<U, Mode>& Other) : Ptr(Other.ToStd()) {}
	// Takes over the source's share without raising the count and leaves the source null.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedPtr(TSharedPtr<U, Mode>&& Other) : Ptr(std::move(Other).ReleaseStd()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedPtr(const TSharedRef<U, Mode>& Other) : Ptr(Other.ToStd()) {}
	// The standard pointer is built from the U*, so it remembers to delete a U even when T has no
	// virtual destructor. This step also links an object derived from TSharedFromThis to its
	// owner, which AsShared depends on.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedPtr(TRawPtrProxy<U> Proxy) : Ptr(Proxy.Object) {}
	explicit TSharedPtr(std::shared_ptr<T> InPtr) : Ptr(std::move(InPtr)) {}

	TSharedPtr& operator=(std::nullptr_t)
	{
		Ptr.reset();
		return *this;
	}

	bool IsValid() const { return Ptr != nullptr; }
	explicit operator bool() const { return Ptr != nullptr; }
	T* Get() const { return Ptr.get(); }
	T* operator->() const
	{
		check(Ptr != nullptr);
		return Ptr.get();
	}
	T& operator*() const
	{
		check(Ptr != nullptr);
		return *Ptr;
	}
	void Reset() { Ptr.reset(); }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }
	// Counts shared owners only, so weak pointers do not matter. A default-made or reset pointer
	// has a count of 0 and is therefore not unique.
	bool IsUnique() const { return Ptr.use_count() == 1; }
	// The pointer must be set, since a reference has no null state to convert to; test IsValid
	// first when it may be null.
	TSharedRef<T, Mode> ToSharedRef() const
	{
		check(Ptr != nullptr);
		return TSharedRef<T, Mode>(Ptr);
	}

	const std::shared_ptr<T>& ToStd() const& { return Ptr; }
	// Callable only on an rvalue, so a named pointer cannot be emptied without an explicit
	// std::move.
	std::shared_ptr<T> ReleaseStd() && { return std::move(Ptr); }

private:
	std::shared_ptr<T> Ptr;
};

// A shared reference is never null.
template <typename T, ESPModeType Mode>
class TSharedRef
{
public:
	using ElementType = T;

	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedRef(const TSharedRef<U, Mode>& Other) : Ptr(Other.ToStd()) {}
	// Takes ownership like the same constructor of TSharedPtr, but a null raw pointer fails the
	// check.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSharedRef(TRawPtrProxy<U> Proxy) : Ptr(Proxy.Object)
	{
		check(Ptr != nullptr);
	}
	explicit TSharedRef(std::shared_ptr<T> InPtr) : Ptr(std::move(InPtr))
	{
		check(Ptr != nullptr);
	}

	bool IsValid() const { return true; }
	T* operator->() const { return Ptr.get(); }
	T& operator*() const { return *Ptr; }
	T& Get() const { return *Ptr; }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }
	bool IsUnique() const { return Ptr.use_count() == 1; }
	TSharedPtr<T, Mode> ToSharedPtr() const { return TSharedPtr<T, Mode>(Ptr); }
	TWeakPtr<T, Mode> ToWeakPtr() const { return TWeakPtr<T, Mode>(*this); }

	const std::shared_ptr<T>& ToStd() const { return Ptr; }

private:
	std::shared_ptr<T> Ptr;
};

template <typename T, ESPModeType Mode>
class TWeakPtr
{
public:
	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakPtr(const TSharedPtr<U, Mode>& Other) : Ptr(Other.ToStd()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakPtr(const TSharedRef<U, Mode>& Other) : Ptr(Other.ToStd()) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakPtr(const TWeakPtr<U, Mode>& Other) : Ptr(Other.ToStd()) {}
	explicit TWeakPtr(std::weak_ptr<T> InPtr) : Ptr(std::move(InPtr)) {}

	// Gets a shared owner in one atomic step, or null once the last owner is gone. Keep the result
	// for as long as the object is used: it is what holds the object alive.
	TSharedPtr<T, Mode> Pin() const { return TSharedPtr<T, Mode>(Ptr.lock()); }
	// On threads that share the object, true can be out of date by the next statement. Code that
	// goes on to use the object should call Pin and test its result instead.
	bool IsValid() const { return !Ptr.expired(); }
	void Reset() { Ptr.reset(); }
	// An expired or unset pointer pins to null, so it matches when Other is null.
	bool HasSameObject(const void* Other) const { return Pin().Get() == Other; }
	const std::weak_ptr<T>& ToStd() const { return Ptr; }

	// Compares the ownership records rather than addresses, so two weak pointers to one object
	// stay equal after it has died. Two unset pointers are equal too, but an expired one differs
	// from an unset one.
	bool operator==(const TWeakPtr& Other) const { return !Ptr.owner_before(Other.Ptr) && !Other.Ptr.owner_before(Ptr); }
	bool operator!=(const TWeakPtr& Other) const { return !(*this == Other); }

private:
	std::weak_ptr<T> Ptr;
};

// Lets an object hand out shared references to itself. The object must be
// owned by a shared pointer (MakeShared or MakeShareable) when it asks.
template <typename T, ESPModeType Mode = ESPMode::ThreadSafe>
class TSharedFromThis : public std::enable_shared_from_this<T>
{
public:
	// Throws std::bad_weak_ptr when no shared pointer owns the object, which includes the time its
	// constructor is running, as the owner is linked only afterwards.
	TSharedRef<T, Mode> AsShared() { return TSharedRef<T, Mode>(this->shared_from_this()); }
	TSharedRef<const T, Mode> AsShared() const
	{
		return TSharedRef<const T, Mode>(std::shared_ptr<const T>(this->shared_from_this()));
	}
	// Unlike AsShared this does not throw without an owner; the result is then simply an unset
	// weak pointer.
	TWeakPtr<T, Mode> AsWeak() { return TWeakPtr<T, Mode>(this->weak_from_this()); }
	bool DoesSharedInstanceExist() const { return !this->weak_from_this().expired(); }

protected:
	// shared_from_this gives a pointer to T, the class that named itself in TSharedFromThis. A
	// class derived from T passes its own this here and gets a reference of its own type back,
	// sharing the same count. The cast is static, so This must really be an Other.
	template <typename Other>
	static TSharedRef<Other, Mode> SharedThis(Other* This)
	{
		return TSharedRef<Other, Mode>(std::static_pointer_cast<Other>(This->shared_from_this()));
	}
	template <typename Other>
	static TSharedRef<const Other, Mode> SharedThis(const Other* This)
	{
		return TSharedRef<const Other, Mode>(std::static_pointer_cast<const Other>(This->shared_from_this()));
	}
};

// std::make_shared usually places the object and its counts in one block, so the destructor runs
// with the last shared owner, but the memory may stay until the last weak pointer goes. T's
// constructor must be accessible to the standard library, so for a private one use MakeShareable
// with new.
template <typename T, ESPModeType Mode = ESPMode::ThreadSafe, typename... ArgTypes>
TSharedRef<T, Mode> MakeShared(ArgTypes&&... Args)
{
	return TSharedRef<T, Mode>(std::make_shared<T>(std::forward<ArgTypes>(Args)...));
}

// The cast is not checked at run time, so the object must really be a To. The result shares
// ownership with the source, and null stays null.
template <typename To, typename From, ESPModeType Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& Ptr)
{
	return TSharedPtr<To, Mode>(std::static_pointer_cast<To>(Ptr.ToStd()));
}

template <typename To, typename From, ESPModeType Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& Ref)
{
	return TSharedRef<To, Mode>(std::static_pointer_cast<To>(Ref.ToStd()));
}

// Removes const while sharing the same count, so changes made through the result are seen by every
// holder of the object.
template <typename To, typename From, ESPModeType Mode>
TSharedRef<To, Mode> ConstCastSharedRef(const TSharedRef<From, Mode>& Ref)
{
	return TSharedRef<To, Mode>(std::const_pointer_cast<To>(Ref.ToStd()));
}

template <typename To, typename From, ESPModeType Mode>
TSharedPtr<To, Mode> ConstCastSharedPtr(const TSharedPtr<From, Mode>& Ptr)
{
	return TSharedPtr<To, Mode>(std::const_pointer_cast<To>(Ptr.ToStd()));
}

// Equality is the identity of the object, not its contents: two pointers to separate but equal
// objects differ. Null equals null.
template <typename A, typename B, ESPModeType Mode>
bool operator==(const TSharedPtr<A, Mode>& L, const TSharedPtr<B, Mode>& R) { return L.Get() == R.Get(); }
template <typename A, typename B, ESPModeType Mode>
bool operator!=(const TSharedPtr<A, Mode>& L, const TSharedPtr<B, Mode>& R) { return L.Get() != R.Get(); }
template <typename A, ESPModeType Mode>
bool operator==(const TSharedPtr<A, Mode>& L, std::nullptr_t) { return !L.IsValid(); }
template <typename A, ESPModeType Mode>
bool operator!=(const TSharedPtr<A, Mode>& L, std::nullptr_t) { return L.IsValid(); }
template <typename A, typename B, ESPModeType Mode>
bool operator==(const TSharedRef<A, Mode>& L, const TSharedRef<B, Mode>& R) { return &L.Get() == &R.Get(); }
template <typename A, typename B, ESPModeType Mode>
bool operator!=(const TSharedRef<A, Mode>& L, const TSharedRef<B, Mode>& R) { return &L.Get() != &R.Get(); }
template <typename A, typename B, ESPModeType Mode>
bool operator==(const TSharedPtr<A, Mode>& L, const TSharedRef<B, Mode>& R) { return L.Get() == &R.Get(); }
template <typename A, typename B, ESPModeType Mode>
bool operator==(const TSharedRef<A, Mode>& L, const TSharedPtr<B, Mode>& R) { return &L.Get() == R.Get(); }

// Hashes the address, in step with operator==, so changing the object does not disturb a map or
// set keyed by its pointer.
template <typename T, ESPModeType Mode>
uint32 GetTypeHash(const TSharedPtr<T, Mode>& Ptr) { return GetTypeHash(static_cast<const void*>(Ptr.Get())); }
template <typename T, ESPModeType Mode>
uint32 GetTypeHash(const TSharedRef<T, Mode>& Ref) { return GetTypeHash(static_cast<const void*>(&Ref.Get())); }

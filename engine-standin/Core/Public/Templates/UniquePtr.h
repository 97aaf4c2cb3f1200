// TUniquePtr: sole ownership of one object.
#pragma once

#include "CoreTypes.h"

#include <memory>
#include <utility>

template <typename T, typename Deleter = std::default_delete<T>>
class TUniquePtr : public std::unique_ptr<T, Deleter>
{
	using Base = std::unique_ptr<T, Deleter>;

public:
	using Base::Base;
	TUniquePtr() = default;
	TUniquePtr(Base&& Other) : Base(std::move(Other)) {}
	// Moves pointer and deleter together through the standard base class. With default deleters, T
	// needs a virtual destructor when U is derived from it.
	template <typename U, typename E>
	TUniquePtr(TUniquePtr<U, E>&& Other) : Base(std::move(static_cast<std::unique_ptr<U, E>&>(Other))) {}

	bool IsValid() const { return this->get() != nullptr; }
	T* Get() const { return this->get(); }
	// Gives up ownership without deleting; the caller must delete the object. Reset, in contrast,
	// deletes the old one.
	T* Release() { return this->release(); }
	void Reset(T* NewPtr = nullptr) { this->reset(NewPtr); }
};

template <typename T, typename... ArgTypes>
TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
	return TUniquePtr<T>(new T(std::forward<ArgTypes>(Args)...));
}

// TFunction: a copyable function object; TUniqueFunction: a move-only one.
#pragma once

#include "CoreTypes.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename Signature>
class TFunction;

// Inherits copying, calling and the empty state from std::function, so a copy carries its own copy
// of the callable, and calling an unset TFunction throws std::bad_function_call.
template <typename Ret, typename... Args>
class TFunction<Ret(Args...)> : public std::function<Ret(Args...)>
{
	using Base = std::function<Ret(Args...)>;

public:
	using Base::Base;
	TFunction() = default;
	TFunction(std::nullptr_t) {}
	bool IsSet() const { return static_cast<bool>(*this); }
	void Reset() { *this = nullptr; }
};

template <typename Signature>
class TUniqueFunction;

// Holds any callable, also one that can only be moved.
template <typename Ret, typename... Args>
class TUniqueFunction<Ret(Args...)>
{
public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}
	// The first condition keeps a TUniqueFunction argument out of this template, so that moving
	// one picks the move constructor instead of wrapping it in a second holder. The second tests
	// an lvalue of the decayed type because Call invokes the stored member that way.
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TUniqueFunction> &&
		std::is_invocable_r_v<Ret, std::decay_t<F>&, Args...>>>
	TUniqueFunction(F&& Callable) : Holder(std::make_unique<THolder<std::decay_t<F>>>(std::forward<F>(Callable))) {}
	TUniqueFunction(TUniqueFunction&&) noexcept = default;
	TUniqueFunction& operator=(TUniqueFunction&&) noexcept = default;

	explicit operator bool() const { return Holder != nullptr; }
	bool IsSet() const { return Holder != nullptr; }
	void Reset() { Holder.reset(); }
	// Const covers only the pointer to the holder, so a mutable callable may still change its own
	// state between calls. Calling while unset fails the check.
	Ret operator()(Args... Arguments) const
	{
		check(Holder != nullptr);
		return Holder->Call(std::forward<Args>(Arguments)...);
	}

private:
	struct IHolder
	{
		virtual ~IHolder() = default;
		virtual Ret Call(Args... Arguments) = 0;
	};
	template <typename F>
	struct THolder final : IHolder
	{
		F Callable;
		// F belongs to the struct, so F&& is a plain rvalue reference here; an lvalue callable
		// takes the copying overload below.
		explicit THolder(F&& In) : Callable(std::move(In)) {}
		explicit THolder(const F& In) : Callable(In) {}
		Ret Call(Args... Arguments) override { return std::invoke(Callable, std::forward<Args>(Arguments)...); }
	};
	std::unique_ptr<IHolder> Holder;
};

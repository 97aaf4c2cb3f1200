// TAttribute<T>: a widget's property that is either a fixed value or bound to
// a getter; a bound attribute asks its getter every time it is read, so a
// widget shows the state of the moment at every frame.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

#include <type_traits>
#include <utility>

template <typename ObjectType>
class TAttribute
{
public:
	using FGetter = TDelegate<ObjectType()>;

	TAttribute() = default;
	template <typename OtherType, typename = std::enable_if_t<std::is_constructible_v<ObjectType, const OtherType&>>>
	TAttribute(const OtherType& InValue) : Value(InValue), bIsSet(true)
	{
	}
	TAttribute(const FGetter& InGetter) : Getter(InGetter), bIsSet(true) {}
	template <typename UserClass, typename MethodType>
	TAttribute(UserClass* Object, MethodType Method) : Getter(FGetter::CreateSP(Object, Method)), bIsSet(true)
	{
	}

	static TAttribute Create(const FGetter& InGetter) { return TAttribute(InGetter); }
	template <typename F>
	static TAttribute CreateLambda(F&& Functor)
	{
		return TAttribute(FGetter::CreateLambda(std::forward<F>(Functor)));
	}

	void Set(const ObjectType& InValue)
	{
		Getter.Unbind();
		Value = InValue;
		bIsSet = true;
	}
	void Bind(const FGetter& InGetter)
	{
		Getter = InGetter;
		bIsSet = true;
	}

	// The value now: the getter's answer while one is bound and alive.
	const ObjectType& Get() const
	{
		if (Getter.IsBound())
		{
			Value = Getter.Execute();
		}
		return Value;
	}
	const ObjectType& Get(const ObjectType& DefaultValue) const { return bIsSet ? Get() : DefaultValue; }
	bool IsSet() const { return bIsSet; }
	bool IsBound() const { return Getter.IsBound(); }

private:
	FGetter Getter;
	mutable ObjectType Value {};
	bool bIsSet = false;
};

// Cast: the object as class To, or null when it is not one.
#pragma once

#include "UObject/Object.h"

#include <typeinfo>

template <typename To, typename From>
To* Cast(From* Object)
{
	return dynamic_cast<To*>(Object);
}

template <typename To, typename From>
const To* Cast(const From* Object)
{
	return dynamic_cast<const To*>(Object);
}

template <typename To, typename From>
To* CastChecked(From* Object)
{
	To* Result = dynamic_cast<To*>(Object);
	check(Result != nullptr);
	return Result;
}

template <typename To, typename From>
To* ExactCast(From* Object)
{
	To* Result = dynamic_cast<To*>(Object);
	return (Result && typeid(*Object) == typeid(To)) ? Result : nullptr;
}

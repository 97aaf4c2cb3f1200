/*
 * Pretty layout as a compile-time flag that TJsonWriter passes to its base.
 */
#pragma once

#include "Policies/CondensedJsonPrintPolicy.h"

template <typename CharType = TCHAR>
struct TPrettyJsonPrintPolicy
{
	static constexpr bool bPretty = true;
};

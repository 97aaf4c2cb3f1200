// The JSON writer's layouts: condensed (no white space) and pretty (CR LF
// line ends and tab indentation, "key": value).
#pragma once

#include "CoreMinimal.h"

template <typename CharType = TCHAR>
struct TCondensedJsonPrintPolicy
{
	static constexpr bool bPretty = false;
};

// A memo of one costly function of a double: the result for the last argument
// met, computed again only when the argument's bits change. Pixels next to
// each other mostly repeat their inputs (a triangle's colour, a picture's fog
// entry height), and the function's own result is returned, so a memo never
// changes a pixel.
#pragma once

#include "CoreMinimal.h"

#include <cstring>

template <double (*Function)(double)>
struct TYelkLastResultMemo
{
	uint64 Bits = 0;
	double Result = 0.0;
	bool bValid = false;

	double operator()(double Argument)
	{
		uint64 Key;
		std::memcpy(&Key, &Argument, sizeof(Key));
		if (!bValid || Key != Bits)
		{
			Bits = Key;
			Result = Function(Argument);
			bValid = true;
		}
		return Result;
	}
};

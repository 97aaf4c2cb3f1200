// FTimerHandle: names one timer of a world's timer manager.
#pragma once

#include "CoreTypes.h"

struct FTimerHandle
{
	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }
	bool operator==(const FTimerHandle& Other) const { return Handle == Other.Handle; }
	bool operator!=(const FTimerHandle& Other) const { return Handle != Other.Handle; }

	uint64 Handle = 0;
};

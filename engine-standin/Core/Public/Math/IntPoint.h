// FIntPoint: a pair of int32, used for pixel sizes and positions.
#pragma once

#include "CoreTypes.h"

struct FIntPoint
{
	int32 X = 0;
	int32 Y = 0;

	constexpr FIntPoint() = default;
	constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}

	friend constexpr bool operator==(const FIntPoint& A, const FIntPoint& B) { return A.X == B.X && A.Y == B.Y; }
	friend constexpr bool operator!=(const FIntPoint& A, const FIntPoint& B) { return !(A == B); }
};

// FMargin: space around a widget's content, left, top, right and bottom.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector2D.h"

// Holds four side widths and adds them up per axis, so FMargin(10, 4) takes 20 across and 8 down.
struct FMargin
{
	float Left = 0.0f;
	float Top = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;

	FMargin() = default;
	// Not explicit, so a plain number converts to an equal margin on the four sides.
	FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
	FMargin(float Horizontal, float Vertical) : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
	FMargin(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}

	// Widened before adding, so the sum is made in double, unlike GetTotalSpaceAlong.
	FVector2D GetDesiredSize() const { return FVector2D(static_cast<double>(Left) + Right, static_cast<double>(Top) + Bottom); }
	float GetTotalSpaceAlong(bool bHorizontal) const { return bHorizontal ? Left + Right : Top + Bottom; }

	bool operator==(const FMargin& Other) const
	{
		return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
	}
};

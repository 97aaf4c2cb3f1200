// Placing a child inside a slot: how a slot's alignment and padding turn the
// room it is given and the child's desired size into the child's box.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"

struct FYelkAlignmentResult
{
	float Offset = 0.0f;
	float Size = 0.0f;
};

// One axis: Fill takes all the room between the margins; the others take the
// desired size (no more than the room) at the start, centre or end.
inline FYelkAlignmentResult YelkAlignChild(float Allotted, float Desired, float MarginStart, float MarginEnd, int32 Alignment, bool bFill)
{
	const float Room = FMath::Max(0.0f, Allotted - MarginStart - MarginEnd);
	FYelkAlignmentResult Result;
	if (bFill)
	{
		Result.Offset = MarginStart;
		Result.Size = Room;
		return Result;
	}
	Result.Size = FMath::Min(Desired, Room);
	switch (Alignment)
	{
	case 2: // centre
		Result.Offset = MarginStart + (Room - Result.Size) * 0.5f;
		break;
	case 3: // end
		Result.Offset = MarginStart + Room - Result.Size;
		break;
	default:
		Result.Offset = MarginStart;
		break;
	}
	return Result;
}

inline FYelkAlignmentResult YelkAlignHorizontally(float Allotted, float Desired, const FMargin& Padding, EHorizontalAlignment Align)
{
	return YelkAlignChild(Allotted, Desired, Padding.Left, Padding.Right, static_cast<int32>(Align), Align == HAlign_Fill);
}

inline FYelkAlignmentResult YelkAlignVertically(float Allotted, float Desired, const FMargin& Padding, EVerticalAlignment Align)
{
	return YelkAlignChild(Allotted, Desired, Padding.Top, Padding.Bottom, static_cast<int32>(Align), Align == VAlign_Fill);
}

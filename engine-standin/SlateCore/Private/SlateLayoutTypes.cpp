/*
 * Defines the shared visibility constants with their names, and the intersection of two
 * rectangles.
 */
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"

const EVisibility EVisibility::Visible(EVisibility::EValue::Visible);
const EVisibility EVisibility::Collapsed(EVisibility::EValue::Collapsed);
const EVisibility EVisibility::Hidden(EVisibility::EValue::Hidden);
const EVisibility EVisibility::HitTestInvisible(EVisibility::EValue::HitTestInvisible);
const EVisibility EVisibility::SelfHitTestInvisible(EVisibility::EValue::SelfHitTestInvisible);

FString EVisibility::ToString() const
{
	switch (Value)
	{
	case EValue::Collapsed:
		return TEXT("Collapsed");
	case EValue::Hidden:
		return TEXT("Hidden");
	case EValue::HitTestInvisible:
		return TEXT("HitTestInvisible");
	case EValue::SelfHitTestInvisible:
		return TEXT("SelfHitTestInvisible");
	// Visible shares the default branch, so a value outside the listed cases also gives this name.
	default:
		return TEXT("Visible");
	}
}

FSlateRect FSlateRect::IntersectionWith(const FSlateRect& Other) const
{
	FSlateRect Result(FMath::Max(Left, Other.Left), FMath::Max(Top, Other.Top), FMath::Min(Right, Other.Right), FMath::Min(Bottom, Other.Bottom));
	if (Result.IsEmpty())
	{
		// Rectangles that do not meet would come out inverted: spans 0 to 10 and 20 to 30 give
		// left 20 and right 10. Pulling right and bottom back to left and top yields zero size
		// instead of a negative one.
		return FSlateRect(Result.Left, Result.Top, Result.Left, Result.Top);
	}
	return Result;
}

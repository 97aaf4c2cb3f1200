// FGeometry: where a widget was arranged: its local size and its place on the
// screen (absolute, in pixels of the viewport). The stand-in has no render
// transforms and a layout scale of 1, so local units are pixels.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector2D.h"

// An axis-aligned rectangle in absolute coordinates.
struct FSlateRect
{
	float Left = 0.0f;
	float Top = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;

	FSlateRect() = default;
	FSlateRect(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}
	FSlateRect(const FVector2D& TopLeft, const FVector2D& BottomRight)
		: Left(static_cast<float>(TopLeft.X)), Top(static_cast<float>(TopLeft.Y)), Right(static_cast<float>(BottomRight.X)),
		  Bottom(static_cast<float>(BottomRight.Y))
	{
	}

	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	FVector2D GetSize() const { return FVector2D(static_cast<double>(Right) - Left, static_cast<double>(Bottom) - Top); }
	bool IsEmpty() const { return !(Right > Left && Bottom > Top); }
	bool ContainsPoint(const FVector2D& Point) const { return Point.X >= Left && Point.X < Right && Point.Y >= Top && Point.Y < Bottom; }
	FSlateRect IntersectionWith(const FSlateRect& Other) const;
	// Whether Inner lies wholly inside (edges may touch).
	bool Contains(const FSlateRect& Inner) const
	{
		return Inner.Left >= Left && Inner.Top >= Top && Inner.Right <= Right && Inner.Bottom <= Bottom;
	}
};

// A place for a draw element: absolute position and size.
struct FPaintGeometry
{
	FVector2D DrawPosition = FVector2D::ZeroVector;
	FVector2D DrawSize = FVector2D::ZeroVector;

	FPaintGeometry() = default;
	FPaintGeometry(const FVector2D& InPosition, const FVector2D& InSize) : DrawPosition(InPosition), DrawSize(InSize) {}
	const FVector2D& GetLocalSize() const { return DrawSize; }
};

// A translation from a widget's local space; the only layout transform here.
struct FSlateLayoutTransform
{
	FVector2D Translation = FVector2D::ZeroVector;
	FSlateLayoutTransform() = default;
	explicit FSlateLayoutTransform(const FVector2D& InTranslation) : Translation(InTranslation) {}
	explicit FSlateLayoutTransform(float Scale, const FVector2D& InTranslation) : Translation(InTranslation) { (void)Scale; }
};

class FGeometry
{
public:
	FGeometry() = default;
	FGeometry(const FVector2D& InAbsolutePosition, const FVector2D& InLocalSize) : AbsolutePosition(InAbsolutePosition), Size(InLocalSize) {}

	const FVector2D& GetLocalSize() const { return Size; }
	// Stand-in: the UI is laid out at scale 1.
	float GetScale() const { return 1.0f; }
	const FVector2D& GetAbsoluteSize() const { return Size; }
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	FVector2D GetAbsolutePositionAtCoordinates(const FVector2D& NormalCoordinates) const
	{
		return AbsolutePosition + Size * NormalCoordinates;
	}
	FVector2D AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const { return AbsoluteCoordinate - AbsolutePosition; }
	FVector2D LocalToAbsolute(const FVector2D& LocalCoordinate) const { return AbsolutePosition + LocalCoordinate; }
	bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const { return GetLayoutBoundingRect().ContainsPoint(AbsoluteCoordinate); }
	FSlateRect GetLayoutBoundingRect() const { return FSlateRect(AbsolutePosition, AbsolutePosition + Size); }

	// A child placed at LocalOffset with LocalSize.
	FGeometry MakeChild(const FVector2D& LocalOffset, const FVector2D& LocalSize) const
	{
		return FGeometry(AbsolutePosition + LocalOffset, LocalSize);
	}
	FGeometry MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& Transform) const
	{
		return MakeChild(Transform.Translation, LocalSize);
	}

	FPaintGeometry ToPaintGeometry() const { return FPaintGeometry(AbsolutePosition, Size); }
	FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize) const
	{
		return FPaintGeometry(AbsolutePosition + LocalOffset, LocalSize);
	}
	FPaintGeometry ToPaintGeometry(const FVector2D& LocalSize, const FSlateLayoutTransform& Transform) const
	{
		return ToPaintGeometry(Transform.Translation, LocalSize);
	}

	bool operator==(const FGeometry& Other) const { return AbsolutePosition == Other.AbsolutePosition && Size == Other.Size; }

private:
	FVector2D AbsolutePosition = FVector2D::ZeroVector;
	FVector2D Size = FVector2D::ZeroVector;
};

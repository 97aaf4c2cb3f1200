// The draw-element list a paint pass fills: boxes (plain or rounded, with an
// outline), texts and lines, each on a layer and inside the clipping
// rectangle of the moment, in absolute coordinates. The stand-in's painter
// (Standin/StandinSlatePainter.h in Engine) turns a list into a picture, and
// tests read the list to see what a frame shows.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Geometry.h"
#include "Rendering/RenderingCommon.h"
#include "Styling/SlateBrush.h"

class FSlateWindowElementList;

enum class EYelkDrawElementKind : uint8
{
	Box,
	Text,
	Lines,
};

class FSlateDrawElement
{
public:
	EYelkDrawElementKind Kind = EYelkDrawElementKind::Box;
	int32 Layer = 0;
	FVector2D Position = FVector2D::ZeroVector; // absolute top left
	FVector2D Size = FVector2D::ZeroVector;
	FSlateBrush Brush;                          // a copy of the brush (boxes)
	FLinearColor Tint = FLinearColor::White;    // multiplies the brush's colours
	FString Text;                               // texts: one line
	FSlateFontInfo Font;
	TArray<FVector2D> Points;                   // lines: absolute points
	float Thickness = 1.0f;
	FSlateRect ClipRect;                        // drawn only inside
	FSlateRect OwnerRect;                       // stand-in: the painting widget's box
	int32 Order = 0;                            // the order of the paint calls

	// The fill colour of a box: the brush's tint times the element's.
	FLinearColor GetFillColor() const;

	static void MakeBox(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
		ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	static void MakeText(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText,
		const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	static void MakeText(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FText& InText,
		const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	// Points are local to the paint geometry.
	static void MakeLines(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& InPoints,
		ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true,
		float Thickness = 1.0f);
};

// Clipping zones pushed by widgets that clip their children (scroll boxes).
struct FSlateClippingZone
{
	FSlateRect Rect;
	explicit FSlateClippingZone(const FGeometry& Geometry) : Rect(Geometry.GetLayoutBoundingRect()) {}
	explicit FSlateClippingZone(const FSlateRect& InRect) : Rect(InRect) {}
};

class FSlateWindowElementList
{
public:
	// The list of a window ViewportSize large (the first clipping rectangle).
	explicit FSlateWindowElementList(const FVector2D& InViewportSize = FVector2D(1920.0, 1080.0));

	void PushClip(const FSlateClippingZone& Zone);
	void PopClip();
	const FSlateRect& GetClipRect() const { return ClipStack.Last(); }

	void Add(FSlateDrawElement&& Element);
	// Stand-in: the box of the widget painting now, noted on its elements so
	// tests can see whether what a widget draws stays inside it.
	void SetStandinPaintOwner(const FSlateRect& OwnerRect) { PaintOwner = OwnerRect; }
	const FSlateRect& GetStandinPaintOwner() const { return PaintOwner; }
	const TArray<FSlateDrawElement>& GetElements() const { return Elements; }
	// The elements by layer, equal layers in paint order: the order they are drawn.
	TArray<const FSlateDrawElement*> GetSortedElements() const;
	const FVector2D& GetViewportSize() const { return ViewportSize; }
	void Reset();

private:
	FVector2D ViewportSize;
	TArray<FSlateDrawElement> Elements;
	TArray<FSlateRect> ClipStack;
	FSlateRect PaintOwner;
};

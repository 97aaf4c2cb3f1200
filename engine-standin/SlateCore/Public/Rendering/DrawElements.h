// The draw-element list a paint pass fills: boxes (plain or rounded, with an
// outline), texts, lines and custom triangle lists, each on a layer and inside the clipping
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
	CustomVerts,
};

// One vertex of a custom triangle list: an absolute position and an sRGB
// colour (the texture coordinates are kept but the painter draws the
// colours only, as with the plain white box).
struct FSlateVertex
{
	float TexCoords[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	FVector2f MaterialTexCoords = FVector2f(0.0f, 0.0f);
	FVector2f Position = FVector2f(0.0f, 0.0f);
	FColor Color = FColor(255, 255, 255, 255);
};
using SlateIndex = uint32;

// What a brush is drawn with; valid for any brush that draws something.
class FSlateResourceHandle
{
public:
	bool IsValid() const { return bValid; }
	bool bValid = false;
};

class FSlateRenderer
{
public:
	FSlateResourceHandle GetResourceHandle(const FSlateBrush& Brush) const
	{
		FSlateResourceHandle Handle;
		Handle.bValid = Brush.DrawAs != ESlateBrushDrawType::NoDrawType;
		return Handle;
	}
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
	FVector2D ShadowOffset = FVector2D::ZeroVector;                  // texts: the shadow's offset in pixels
	FLinearColor ShadowColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f); // texts: drawn first, under the glyphs
	TArray<FVector2D> Points;                   // lines: absolute points
	float Thickness = 1.0f;
	TArray<FSlateVertex> Vertices;              // custom verts: absolute positions
	TArray<SlateIndex> Indices;                 // custom verts: a triangle list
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
	// Stand-in: a text with its drop shadow, the glyphs again in
	// ShadowColor at ShadowOffset under the text (one element, so the shadow
	// never parts from its text in the drawing order).
	static void MakeShadowedText(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText,
		const FSlateFontInfo& InFontInfo, const FLinearColor& InTint, const FVector2D& InShadowOffset, const FLinearColor& InShadowColor);
	// Points are local to the paint geometry.
	static void MakeLines(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& InPoints,
		ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true,
		float Thickness = 1.0f);
	// A triangle list in absolute coordinates; nothing without a valid
	// resource, vertices or a whole triangle. Instancing is not drawn.
	static void MakeCustomVerts(FSlateWindowElementList& ElementList, uint32 InLayer, const FSlateResourceHandle& InRenderResourceHandle,
		const TArray<FSlateVertex>& InVerts, const TArray<SlateIndex>& InIndexes, void* InInstanceData = nullptr, uint32 InInstanceOffset = 0,
		uint32 InNumInstances = 0, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None);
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
	// Stand-in: the render opacity of the widgets painting now (the product
	// down the tree); it multiplies the alpha of every element added.
	void SetStandinOpacity(float InOpacity) { Opacity = InOpacity; }
	float GetStandinOpacity() const { return Opacity; }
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
	float Opacity = 1.0f;
};

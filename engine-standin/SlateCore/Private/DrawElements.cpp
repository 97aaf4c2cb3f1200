/*
 * Turns paint calls into a flat list of draw elements. The Make functions drop what would not
 * show, fill in an element and pass it to Add, which stamps it with the state of the list at that
 * moment: clip rectangle, owner, order and opacity. Clips and opacity must therefore be set before
 * the elements they apply to are made. GetSortedElements then gives the back-to-front order, and
 * Reset readies the list for another round.
 */
#include "Rendering/DrawElements.h"

#include <algorithm>

// Multiplies channel by channel, so a brush alpha of 0.5 under a tint alpha of 0.5 gives 0.25. The
// list's opacity is already in the tint, put there by Add.
FLinearColor FSlateDrawElement::GetFillColor() const
{
	const FLinearColor& BrushColor = Brush.TintColor.GetSpecifiedColor();
	return FLinearColor(BrushColor.R * Tint.R, BrushColor.G * Tint.G, BrushColor.B * Tint.B, BrushColor.A * Tint.A);
}

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
	ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (InBrush == nullptr || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType)
	{
		return;
	}
	FSlateDrawElement Element;
	Element.Kind = EYelkDrawElementKind::Box;
	Element.Layer = static_cast<int32>(InLayer);
	Element.Position = PaintGeometry.DrawPosition;
	Element.Size = PaintGeometry.DrawSize;
	// The brush is copied, so the element stays valid if the caller's brush later changes or goes
	// away.
	Element.Brush = *InBrush;
	Element.Tint = InTint;
	ElementList.Add(std::move(Element));
}

namespace
{
	FSlateDrawElement TextElement(uint32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText, const FSlateFontInfo& InFontInfo,
		const FLinearColor& InTint)
	{
		FSlateDrawElement Element;
		Element.Kind = EYelkDrawElementKind::Text;
		Element.Layer = static_cast<int32>(InLayer);
		Element.Position = PaintGeometry.DrawPosition;
		Element.Size = PaintGeometry.DrawSize;
		Element.Text = InText;
		Element.Font = InFontInfo;
		Element.Tint = InTint;
		return Element;
	}
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText,
	const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (!InText.IsEmpty())
	{
		ElementList.Add(TextElement(InLayer, PaintGeometry, InText, InFontInfo, InTint));
	}
}

// The shadow travels in the same element as its text, so the two share one layer and one place in
// the order.
void FSlateDrawElement::MakeShadowedText(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry,
	const FString& InText, const FSlateFontInfo& InFontInfo, const FLinearColor& InTint, const FVector2D& InShadowOffset, const FLinearColor& InShadowColor)
{
	if (InText.IsEmpty())
	{
		return;
	}
	FSlateDrawElement Element = TextElement(InLayer, PaintGeometry, InText, InFontInfo, InTint);
	Element.ShadowOffset = InShadowOffset;
	Element.ShadowColor = InShadowColor;
	ElementList.Add(std::move(Element));
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry, const FText& InText,
	const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	MakeText(ElementList, InLayer, PaintGeometry, InText.ToString(), InFontInfo, InDrawEffects, InTint);
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, uint32 InLayer, const FPaintGeometry& PaintGeometry,
	const TArray<FVector2D>& InPoints, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint, bool bAntialias, float Thickness)
{
	if (InPoints.Num() < 2)
	{
		return;
	}
	FSlateDrawElement Element;
	Element.Kind = EYelkDrawElementKind::Lines;
	Element.Layer = static_cast<int32>(InLayer);
	Element.Position = PaintGeometry.DrawPosition;
	Element.Size = PaintGeometry.DrawSize;
	for (const FVector2D& Point : InPoints)
	{
		// Points come in relative to the geometry and are stored absolute: with a draw position of
		// (10, 20), the point (5, 5) becomes (15, 25).
		Element.Points.Add(PaintGeometry.DrawPosition + Point);
	}
	Element.Tint = InTint;
	// Lines are at least one unit thick; a thickness of 0 becomes 1.
	Element.Thickness = FMath::Max(Thickness, 1.0f);
	ElementList.Add(std::move(Element));
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& ElementList, uint32 InLayer, const FSlateResourceHandle& InRenderResourceHandle,
	const TArray<FSlateVertex>& InVerts, const TArray<SlateIndex>& InIndexes, void* InInstanceData, uint32 InInstanceOffset, uint32 InNumInstances,
	ESlateDrawEffect InDrawEffects)
{
	(void)InInstanceData;
	(void)InInstanceOffset;
	(void)InNumInstances;
	// Fewer than three indices cannot make a triangle.
	if (!InRenderResourceHandle.IsValid() || InVerts.Num() == 0 || InIndexes.Num() < 3)
	{
		return;
	}
	FSlateDrawElement Element;
	Element.Kind = EYelkDrawElementKind::CustomVerts;
	Element.Layer = static_cast<int32>(InLayer);
	Element.Vertices = InVerts;
	Element.Indices = InIndexes;
	ElementList.Add(std::move(Element));
}

FSlateWindowElementList::FSlateWindowElementList(const FVector2D& InViewportSize) : ViewportSize(InViewportSize)
{
	// Puts the window's rectangle on the clip stack, which Add and PushClip need, as both read its
	// last entry.
	Reset();
}

void FSlateWindowElementList::PushClip(const FSlateClippingZone& Zone)
{
	// Each clip is cut to the one below it, so a nested clip can only shrink the visible area: 50
	// to 150 inside 0 to 100 leaves 50 to 100.
	ClipStack.Add(ClipStack.Last().IntersectionWith(Zone.Rect));
}

void FSlateWindowElementList::PopClip()
{
	// The window's own rectangle stays at the bottom of the stack.
	if (ClipStack.Num() > 1)
	{
		ClipStack.Pop();
	}
}

void FSlateWindowElementList::Add(FSlateDrawElement&& Element)
{
	Element.ClipRect = ClipStack.Last();
	Element.OwnerRect = PaintOwner;
	// The count before adding is also the index this element will have.
	Element.Order = Elements.Num();
	// Fades the tint, the shadow and each vertex, since custom vertices carry their own colours: a
	// vertex alpha of 200 at opacity 0.5 becomes 100.
	if (Opacity < 1.0f)
	{
		Element.Tint.A *= Opacity;
		Element.ShadowColor.A *= Opacity;
		for (FSlateVertex& Vertex : Element.Vertices)
		{
			Vertex.Color.A = static_cast<uint8>(FMath::RoundToInt(static_cast<float>(Vertex.Color.A) * Opacity));
		}
	}
	Elements.Add(std::move(Element));
}

// The pointers lead into Elements, so use them before the next Add or Reset, either of which can
// invalidate them.
TArray<const FSlateDrawElement*> FSlateWindowElementList::GetSortedElements() const
{
	TArray<const FSlateDrawElement*> Sorted;
	for (const FSlateDrawElement& Element : Elements)
	{
		Sorted.Add(&Element);
	}
	// The sort must be stable: elements on the same layer keep the order they were added in, so
	// later ones still paint over earlier ones.
	std::stable_sort(Sorted.begin(), Sorted.end(), [](const FSlateDrawElement* A, const FSlateDrawElement* B) { return A->Layer < B->Layer; });
	return Sorted;
}

void FSlateWindowElementList::Reset()
{
	Elements.Reset();
	ClipStack.Reset();
	Opacity = 1.0f;
	// The stack was just emptied, so the window's rectangle has to go back in before anything is
	// added.
	ClipStack.Add(FSlateRect(0.0f, 0.0f, static_cast<float>(ViewportSize.X), static_cast<float>(ViewportSize.Y)));
}

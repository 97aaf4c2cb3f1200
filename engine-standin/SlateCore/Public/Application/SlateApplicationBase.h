// FSlateApplicationBase: what widgets ask of the user-interface layer: who
// holds keyboard focus, which pointer a widget captured, and which frame is
// being painted. FSlateApplication (Slate) routes the input and runs the
// frames on top of it.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Geometry.h"
#include "Rendering/DrawElements.h"

class SWidget;

// A widget painted in the last frame, in paint order, with its geometry and
// the clipping rectangle it was painted in.
struct FYelkPaintedWidget
{
	TWeakPtr<SWidget> Widget;
	FGeometry Geometry;
	FSlateRect ClipRect;
	bool bHitTestable = false;
};

class FSlateApplicationBase
{
public:
	virtual ~FSlateApplicationBase() = default;

	// The running application; check IsInitialized first.
	static FSlateApplicationBase& Get();
	static bool IsInitialized() { return CurrentBaseApplication != nullptr; }

	// What turns brushes into rendering resources (custom vertices ask it).
	FSlateRenderer* GetRenderer() { return &Renderer; }

	TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return FocusedWidget.Pin(); }
	bool HasFocusedDescendants(const SWidget& Widget) const;
	// The frame being painted (from 1); a widget painted in it is on screen.
	uint64 GetStandinPaintFrame() const { return PaintFrame; }

	// The widgets the last paint pass drew, in paint order.
	const TArray<FYelkPaintedWidget>& GetStandinPaintedWidgets() const { return Painted; }

	// Called by SWidget::Paint: notes a widget and whether the pointer can hit
	// it (it and every ancestor let hits through, and it is painted enabled);
	// the return value is whether its children can be hit, to hand to
	// EndPaintWidget.
	bool BeginPaintWidget(const SWidget& Widget, const FGeometry& Geometry, const FSlateRect& ClipRect, bool bEnabled = true);
	void EndPaintWidget(bool bChildrenHitTestable);

protected:
	static FSlateApplicationBase* CurrentBaseApplication;

	TArray<FYelkPaintedWidget> Painted;
	FSlateRenderer Renderer;
	bool bChildrenHitTestable = true;

	TWeakPtr<SWidget> FocusedWidget;
	uint64 PaintFrame = 0;
};

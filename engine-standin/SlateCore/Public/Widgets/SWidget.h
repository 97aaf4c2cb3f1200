// SWidget: the base of every user-interface element.
//
// Layout runs in two passes each frame. The prepass goes from the leaves up
// and caches every widget's desired size (ComputeDesiredSize; a collapsed
// widget desires nothing). The paint pass goes from the root down: a widget
// is given its geometry, ticks (Tick) and paints (OnPaint), placing its
// children with ArrangeChildren and painting them in turn. Input events go
// to the widgets under the pointer or along the focus path (see
// FSlateApplication); each handler answers with an FReply.
#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"
#include "Rendering/DrawElements.h"
#include "Rendering/RenderingCommon.h"

class SWidget;

// A child with the geometry it was given.
struct FArrangedWidget
{
	TSharedRef<SWidget> Widget;
	FGeometry Geometry;
	FArrangedWidget(const TSharedRef<SWidget>& InWidget, const FGeometry& InGeometry) : Widget(InWidget), Geometry(InGeometry) {}
};

class FArrangedChildren
{
public:
	void AddWidget(const FArrangedWidget& Arranged) { Array.Add(Arranged); }
	int32 Num() const { return Array.Num(); }
	const FArrangedWidget& operator[](int32 Index) const { return Array[Index]; }
	const TArray<FArrangedWidget>& GetInternalArray() const { return Array; }

private:
	TArray<FArrangedWidget> Array;
};

class SWidget : public TSharedFromThis<SWidget>
{
public:
	SWidget();
	virtual ~SWidget();
	SWidget(const SWidget&) = delete;
	SWidget& operator=(const SWidget&) = delete;

	// Layout

	// Caches the desired sizes of the children, then this widget's.
	void SlatePrepass(float LayoutScaleMultiplier = 1.0f);
	const FVector2D& GetDesiredSize() const { return DesiredSize; }
	// Places the visible children inside AllottedGeometry.
	void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const;
	// Every child, visible or not, in the order the widget holds them.
	virtual void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const;
	// Whether the widget clips what its children draw to its own geometry.
	virtual bool ClipsChildren() const { return false; }

	// Paint: ticks when the widget can tick, records the geometry, then OnPaint.
	int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
		int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
	// The geometry of the last paint.
	const FGeometry& GetCachedGeometry() const { return CachedGeometry; }
	const FGeometry& GetPaintSpaceGeometry() const { return CachedGeometry; }
	// Whether the widget was painted in the last frame.
	bool WasPaintedLastFrame() const;

	virtual void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) {}

	// Input

	virtual FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	// A typed character, after the key events of the same key press.
	virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) { return FReply::Unhandled(); }
	virtual FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	// The second press of a double click (FSlateApplication's rule), in place
	// of its OnMouseButtonDown; unhandled, it arrives as a press after all.
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	// The wheel turned over the widget (GetWheelDelta: notches, up positive).
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) {}
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) {}
	virtual FReply OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) { return FReply::Unhandled(); }
	virtual FReply OnTouchMoved(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) { return FReply::Unhandled(); }
	virtual FReply OnTouchEnded(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) { return FReply::Unhandled(); }
	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) { return FReply::Unhandled(); }
	virtual void OnFocusLost(const FFocusEvent& InFocusEvent) {}
	virtual bool SupportsKeyboardFocus() const { return false; }

	// Focus and hover

	bool HasKeyboardFocus() const;
	bool HasAnyUserFocus() const { return HasKeyboardFocus(); }
	bool HasFocusedDescendants() const;
	bool IsHovered() const { return bIsHovered; }
	bool IsDirectlyHovered() const { return bIsHovered; }
	// Stand-in: set by the application as the pointer moves.
	void SetStandinHovered(bool bHovered) { bIsHovered = bHovered; }

	// Visibility and the parent

	EVisibility GetVisibility() const { return Visibility.Get(EVisibility::Visible); }
	void SetVisibility(TAttribute<EVisibility> InVisibility) { Visibility = InVisibility; }
	TSharedPtr<SWidget> GetParentWidget() const { return ParentWidget.Pin(); }
	void AssignParentWidget(const TSharedPtr<SWidget>& InParent) { ParentWidget = InParent; }
	bool IsParentValid() const { return ParentWidget.IsValid(); }
	void SetCanTick(bool bInCanTick) { bCanTick = bInCanTick; }

	// Enabled state (an attribute, read every frame) and render opacity. A
	// widget is painted enabled only when it and every ancestor are; the
	// pointer does not hit a disabled widget nor its children, and it takes
	// no keyboard focus.
	bool IsEnabled() const { return EnabledState.Get(true); }
	void SetEnabled(TAttribute<bool> InEnabledState) { EnabledState = InEnabledState; }
	// Stand-in: the widget and all its ancestors are enabled.
	bool IsEnabledWithAncestors() const;
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity) { RenderOpacity = InOpacity; }

	// The tool tip's text (an attribute, read while it shows): the
	// application shows it by the pointer once the pointer has stayed on
	// the widget for the tool-tip delay; an empty text shows nothing.
	void SetToolTipText(const TAttribute<FText>& InToolTipText) { ToolTipText = InToolTipText; }
	FText GetToolTipText() const { return ToolTipText.Get(FText()); }
	bool HasToolTip() const { return ToolTipText.IsSet(); }

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const = 0;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const {}
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const = 0;

	// Paints the arranged children one after another on the same layer and
	// answers the highest layer they used.
	int32 PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& Children, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;

	TAttribute<EVisibility> Visibility;
	TAttribute<bool> EnabledState = true;
	float RenderOpacity = 1.0f;
	TAttribute<FText> ToolTipText;

private:
	FVector2D DesiredSize = FVector2D::ZeroVector;
	mutable FGeometry CachedGeometry;
	mutable uint64 LastPaintFrame = 0;
	TWeakPtr<SWidget> ParentWidget;
	bool bIsHovered = false;
	bool bCanTick = true;
};

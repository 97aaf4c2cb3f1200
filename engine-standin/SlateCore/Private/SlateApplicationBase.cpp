/*
 * Holds the current application and the paint-time record of widgets used for hit testing. During
 * painting SWidget::Paint calls BeginPaintWidget before a widget's content and EndPaintWidget
 * after it. Between the two, bChildrenHitTestable carries the ancestors' hit rules down to the
 * children, and the old value travels back through the caller.
 */
#include "Application/SlateApplicationBase.h"

#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

FSlateApplicationBase* FSlateApplicationBase::CurrentBaseApplication = nullptr;

FSlateApplicationBase& FSlateApplicationBase::Get()
{
	check(CurrentBaseApplication != nullptr);
	return *CurrentBaseApplication;
}

bool FSlateApplicationBase::HasFocusedDescendants(const SWidget& Widget) const
{
	TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	if (!Focused.IsValid() || Focused.Get() == &Widget)
	{
		return false;
	}
	// Starts at the parent, so a widget that holds the focus itself does not count as its own
	// descendant.
	for (TSharedPtr<SWidget> Parent = Focused->GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
	{
		if (Parent.Get() == &Widget)
		{
			return true;
		}
	}
	return false;
}

bool FSlateApplicationBase::BeginPaintWidget(const SWidget& Widget, const FGeometry& Geometry, const FSlateRect& ClipRect, bool bEnabled)
{
	const bool bParentLetsHitsThrough = bChildrenHitTestable;
	// A disabled widget is drawn but neither it nor its children are hit.
	const bool bLetsHits = bParentLetsHitsThrough && bEnabled;
	const EVisibility Visibility = Widget.GetVisibility();
	// Entries are appended in paint order, so a parent stands before its children.
	FYelkPaintedWidget& Entry = Painted.AddDefaulted_GetRef();
	Entry.Widget = TWeakPtr<SWidget>(const_cast<SWidget&>(Widget).AsShared());
	Entry.Geometry = Geometry;
	Entry.ClipRect = ClipRect;
	// The empty widget stands in many slots at once and is never hit.
	Entry.bHitTestable = bLetsHits && Visibility.IsVisible() && Visibility.IsHitTestVisible() && &Widget != &SNullWidget::NullWidget.Get();
	// Once an ancestor blocks hits, bLetsHits stays false for the whole subtree, whatever the
	// children's own visibility says.
	bChildrenHitTestable = bLetsHits && Visibility.IsVisible() && Visibility.AreChildrenHitTestVisible();
	// The caller must hand this value to EndPaintWidget, or the widget's siblings would be
	// recorded under its rules.
	return bParentLetsHitsThrough;
}

void FSlateApplicationBase::EndPaintWidget(bool bParentLetsHitsThrough)
{
	bChildrenHitTestable = bParentLetsHitsThrough;
}

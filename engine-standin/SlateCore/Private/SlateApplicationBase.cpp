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
	for (TSharedPtr<SWidget> Parent = Focused->GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
	{
		if (Parent.Get() == &Widget)
		{
			return true;
		}
	}
	return false;
}

bool FSlateApplicationBase::BeginPaintWidget(const SWidget& Widget, const FGeometry& Geometry, const FSlateRect& ClipRect)
{
	const bool bParentLetsHitsThrough = bChildrenHitTestable;
	const EVisibility Visibility = Widget.GetVisibility();
	FYelkPaintedWidget& Entry = Painted.AddDefaulted_GetRef();
	Entry.Widget = TWeakPtr<SWidget>(const_cast<SWidget&>(Widget).AsShared());
	Entry.Geometry = Geometry;
	Entry.ClipRect = ClipRect;
	// The empty widget stands in many slots at once and is never hit.
	Entry.bHitTestable = bParentLetsHitsThrough && Visibility.IsVisible() && Visibility.IsHitTestVisible() && &Widget != &SNullWidget::NullWidget.Get();
	bChildrenHitTestable = bParentLetsHitsThrough && Visibility.IsVisible() && Visibility.AreChildrenHitTestVisible();
	return bParentLetsHitsThrough;
}

void FSlateApplicationBase::EndPaintWidget(bool bParentLetsHitsThrough)
{
	bChildrenHitTestable = bParentLetsHitsThrough;
}

/*
 * Drives the measure, arrange and paint passes that widgets share, leaving the type-specific parts
 * to virtual methods. SlatePrepass works from the children upwards and caches DesiredSize, which
 * arranging then relies on. Paint works from parent to child, recording the widget with the
 * application, ticking it and drawing it while owner and opacity are passed down through the
 * element list. The focus and last-frame queries read application state and answer false when no
 * application is set up.
 */
#include "Widgets/SWidget.h"

#include "Application/SlateApplicationBase.h"
#include "Widgets/DeclarativeSyntaxSupport.h"

SWidget::SWidget() = default;
SWidget::~SWidget() = default;

void YelkApplyBaseArguments(SWidget& Widget, const TAttribute<EVisibility>& InVisibility, const TAttribute<bool>& InIsEnabled, float InRenderOpacity)
{
	Widget.SetVisibility(InVisibility);
	Widget.SetEnabled(InIsEnabled);
	Widget.SetRenderOpacity(InRenderOpacity);
}

bool SWidget::IsEnabledWithAncestors() const
{
	if (!IsEnabled())
	{
		return false;
	}
	// Walks up the parent links, so one disabled ancestor is enough to make the answer false.
	for (TSharedPtr<SWidget> Parent = GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
	{
		if (!Parent->IsEnabled())
		{
			return false;
		}
	}
	return true;
}

void SWidget::GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const
{
}

void SWidget::SlatePrepass(float LayoutScaleMultiplier)
{
	// Collapsed widgets take no room, so their children need no size either.
	if (GetVisibility().IsCollapsed())
	{
		// Clears the size left from when the widget was last shown, so that a parent cannot read a
		// stale one.
		DesiredSize = FVector2D::ZeroVector;
		return;
	}
	TArray<TSharedRef<SWidget>> Children;
	GetChildWidgets(Children);
	// Children go first because ComputeDesiredSize reads their cached sizes.
	for (const TSharedRef<SWidget>& Child : Children)
	{
		Child->SlatePrepass(LayoutScaleMultiplier);
	}
	DesiredSize = ComputeDesiredSize(LayoutScaleMultiplier);
}

void SWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	FArrangedChildren All;
	// The widget's own layout fills a temporary list, so OnArrangeChildren overrides may include
	// collapsed children without their reaching the caller.
	OnArrangeChildren(AllottedGeometry, All);
	for (const FArrangedWidget& Arranged : All.GetInternalArray())
	{
		if (!Arranged.Widget->GetVisibility().IsCollapsed())
		{
			ArrangedChildren.AddWidget(Arranged);
		}
	}
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	CachedGeometry = AllottedGeometry;
	const bool bEnabled = bParentEnabled && IsEnabled();
	// Decided once, so that BeginPaintWidget and EndPaintWidget stay paired even if the tick or
	// the painting changes something. BeginPaintWidget calls AsShared, hence the need for a shared
	// instance.
	const bool bRecorded = FSlateApplicationBase::IsInitialized() && DoesSharedInstanceExist();
	bool bParentHitTestable = true;
	if (bRecorded)
	{
		LastPaintFrame = FSlateApplicationBase::Get().GetStandinPaintFrame();
		bParentHitTestable = FSlateApplicationBase::Get().BeginPaintWidget(*this, AllottedGeometry, OutDrawElements.GetClipRect(), bEnabled);
	}
	// Widgets tick in the paint pass, parents before children, with the
	// geometry they are painted at.
	if (bCanTick)
	{
		const_cast<SWidget*>(this)->Tick(AllottedGeometry, Args.GetCurrentTime(), Args.GetDeltaTime());
	}
	int32 MaxLayer = LayerId;
	// Visibility is read after the tick, which may have changed it. A widget that is not visible
	// has still ticked and been recorded, but it returns LayerId unchanged.
	if (GetVisibility().IsVisible())
	{
		const FSlateRect OuterOwner = OutDrawElements.GetStandinPaintOwner();
		OutDrawElements.SetStandinPaintOwner(AllottedGeometry.GetLayoutBoundingRect());
		const float OuterOpacity = OutDrawElements.GetStandinOpacity();
		// Opacity multiplies down the tree: 0.5 inside a parent at 0.5 draws at 0.25. The outer
		// values are put back after OnPaint so that siblings do not inherit them.
		OutDrawElements.SetStandinOpacity(OuterOpacity * FMath::Clamp(RenderOpacity, 0.0f, 1.0f));
		MaxLayer = OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bEnabled);
		OutDrawElements.SetStandinOpacity(OuterOpacity);
		OutDrawElements.SetStandinPaintOwner(OuterOwner);
	}
	if (bRecorded)
	{
		FSlateApplicationBase::Get().EndPaintWidget(bParentHitTestable);
	}
	return MaxLayer;
}

bool SWidget::WasPaintedLastFrame() const
{
	// Frame 0 counts as not painted, even while the application's own counter is at 0.
	return FSlateApplicationBase::IsInitialized() && LastPaintFrame != 0 && LastPaintFrame == FSlateApplicationBase::Get().GetStandinPaintFrame();
}

int32 SWidget::PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& Children, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	int32 MaxLayer = LayerId;
	for (const FArrangedWidget& Child : Children.GetInternalArray())
	{
		// Siblings start from the same LayerId, and the highest layer used is returned so that the
		// caller can draw above them.
		const int32 Used = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
		MaxLayer = FMath::Max(MaxLayer, Used);
	}
	return MaxLayer;
}

bool SWidget::HasKeyboardFocus() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().GetKeyboardFocusedWidget().Get() == this;
}

bool SWidget::HasFocusedDescendants() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().HasFocusedDescendants(*this);
}

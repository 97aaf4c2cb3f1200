// SBox: one child in a box whose size can be fixed (width and height
// overrides) or kept between a minimum and a maximum; unset limits leave the
// child's desired size.
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// An optional size: unset means no override.
struct FOptionalSize
{
	FOptionalSize() = default;
	// Not explicit, so a plain float can be passed as a size. Whatever it holds counts as set: 0
	// is a real size of nothing, not the absence of one.
	FOptionalSize(float InSize) : Size(InSize), bSet(true) {}
	bool IsSet() const { return bSet; }
	// Gives 0 when unset, which looks the same as a size set to 0, so ask IsSet first.
	float Get() const { return Size; }

private:
	float Size = 0.0f;
	bool bSet = false;
};

class SBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SBox) : _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(0.0f)) {}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ATTRIBUTE(FOptionalSize, WidthOverride)
	SLATE_ATTRIBUTE(FOptionalSize, HeightOverride)
	SLATE_ATTRIBUTE(FOptionalSize, MinDesiredWidth)
	SLATE_ATTRIBUTE(FOptionalSize, MinDesiredHeight)
	SLATE_ATTRIBUTE(FOptionalSize, MaxDesiredWidth)
	SLATE_ATTRIBUTE(FOptionalSize, MaxDesiredHeight)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot.AttachWidget(InContent); }
	void SetWidthOverride(const TAttribute<FOptionalSize>& InWidth) { WidthOverride = InWidth; }
	void SetHeightOverride(const TAttribute<FOptionalSize>& InHeight) { HeightOverride = InHeight; }

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	// Works on one axis at a time, taking the child's desired length and that axis's three limits,
	// so width and height can share one rule.
	float SizeAlong(float ChildDesired, const TAttribute<FOptionalSize>& Override, const TAttribute<FOptionalSize>& Min,
		const TAttribute<FOptionalSize>& Max) const;

	// The arguments give these six no default, so a limit can be absent in two ways: the attribute
	// was never set, or it holds an unset FOptionalSize. Code that reads them has to allow for
	// both.
	TAttribute<FOptionalSize> WidthOverride;
	TAttribute<FOptionalSize> HeightOverride;
	TAttribute<FOptionalSize> MinDesiredWidth;
	TAttribute<FOptionalSize> MinDesiredHeight;
	TAttribute<FOptionalSize> MaxDesiredWidth;
	TAttribute<FOptionalSize> MaxDesiredHeight;
};

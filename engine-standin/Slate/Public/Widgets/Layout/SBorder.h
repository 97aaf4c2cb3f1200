// SBorder: a brush drawn over the whole area with the content inside it,
// inset by the padding.
#pragma once

#include "Styling/CoreStyle.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// The brush and its colour are kept here, while the content and its padding live in the inherited
// child slot, so those setters write straight into the slot.
class SBorder : public SCompoundWidget
{
public:
	// With no arguments the padding is 2 units a side, so a 100 by 40 border leaves its content 96
	// by 36.
	SLATE_BEGIN_ARGS(SBorder)
		: _BorderImage(FCoreStyle::Get().GetBrush(TEXT("WhiteBrush"))), _Padding(FMargin(2.0f)), _HAlign(HAlign_Fill), _VAlign(VAlign_Fill),
		  _BorderBackgroundColor(FLinearColor::White)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FSlateColor, BorderBackgroundColor)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot.AttachWidget(InContent); }
	void SetBorderImage(const TAttribute<const FSlateBrush*>& InBorderImage) { BorderImage = InBorderImage; }
	void SetPadding(const TAttribute<FMargin>& InPadding) { ChildSlot.SlotPadding = InPadding; }

protected:
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// Holds a pointer, not a copy: the brush must outlive the border or be replaced through
	// SetBorderImage first.
	TAttribute<const FSlateBrush*> BorderImage;
	TAttribute<FSlateColor> BorderBackgroundColor;
};

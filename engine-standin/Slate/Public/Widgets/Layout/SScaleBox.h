// SScaleBox: one child scaled to the room it is given (Stretch).
//
// Stand-in: there is no layout scaling (a unit is a pixel), so the child
// keeps its desired size, centred in the room and clipped to it.
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

namespace EStretch
{
	enum Type : uint8
	{
		None,
		Fill,
		ScaleToFit,
		ScaleToFitX,
		ScaleToFitY,
		ScaleToFill,
		UserSpecified,
	};
}

class SScaleBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SScaleBox) : _Stretch(EStretch::ScaleToFit) {}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(EStretch::Type, Stretch)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		Stretch = InArgs._Stretch;
		ChildSlot.HAlign(HAlign_Center).VAlign(VAlign_Center);
		if (InArgs._Content.IsValid())
		{
			ChildSlot.AttachWidget(InArgs._Content.ToSharedRef());
		}
	}

	bool ClipsChildren() const override { return true; }
	EStretch::Type GetStretch() const { return Stretch; }

private:
	EStretch::Type Stretch = EStretch::ScaleToFit;
};

// SYelkDragBar: the debug panel's title bar. Dragging it with the left
// button moves the panel (GYelkPanelPosition) by the cursor's movement in UI
// units; a double click centres the panel at its next tick.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// Where the panel sits: its offset from the viewport's top-left corner in
// UI units; x < 0 centres it at the next tick. Kept for the whole process,
// so a re-opened panel comes back where it was left.
extern YELKRALLYUE_API FVector2D GYelkPanelPosition;
// Until the panel is first dragged or centred it keeps to its start place,
// the viewport's top-right corner (36 units in from the right, 56 down), so
// that it covers neither the radar nor the version label at the top left.
extern YELKRALLYUE_API bool GYelkPanelAtStart;

class YELKRALLYUE_API SYelkDragBar : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkDragBar) {}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	~SYelkDragBar() override;
	void Construct(const FArguments& InArgs);

	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

	bool IsDragging() const { return bDragging; }

private:
	bool bDragging = false;
};

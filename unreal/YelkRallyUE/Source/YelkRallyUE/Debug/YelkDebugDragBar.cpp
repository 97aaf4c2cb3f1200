/*
 * Lets the user drag the debug panel by its title bar: a primary button press captures the mouse,
 * moves shift the shared panel position, and the release ends the capture. The bar does not place
 * the panel itself; it only writes the two globals that carry the position and whether the start
 * place still applies.
 */
#include "Debug/YelkDebugDragBar.h"

#include "Input/YelkMouseInput.h"
#include "Debug/YelkDebugPalette.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "Widgets/Layout/SBorder.h"

FVector2D GYelkPanelPosition(36.0, 56.0);
bool GYelkPanelAtStart = true;

SYelkDragBar::~SYelkDragBar() = default;

void SYelkDragBar::Construct(const FArguments& InArgs)
{
	ChildSlot[SNew(SBorder)
			.BorderImage(&FYelkDebugPalette::Get().TitleBarBrush)
			.Padding(FMargin(10.0f, 6.0f, 6.0f, 6.0f))[InArgs._Content.ToSharedRef()]];
}

FReply SYelkDragBar::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!IsPrimaryButton(MouseEvent))
	{
		return FReply::Unhandled();
	}
	bDragging = true;
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SYelkDragBar::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging || !IsPrimaryButton(MouseEvent))
	{
		return FReply::Unhandled();
	}
	bDragging = false;
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SYelkDragBar::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Capture can be lost without a button-up, leaving bDragging set, so the capture itself is
	// tested too.
	if (!bDragging || !FSlateApplication::Get().DoesWidgetHaveMouseCapture(AsShared()))
	{
		return FReply::Unhandled();
	}
	// A centring request (x < 0) waits for the panel's tick to place it.
	if (GYelkPanelPosition.X >= 0.0)
	{
		// Cursor movement is in screen pixels: at scale 1.5, 30 pixels move the panel by 20 units.
		// The floor prevents a division by zero.
		const double Scale = FMath::Max(double(MyGeometry.GetScale()), 0.01);
		GYelkPanelPosition += MouseEvent.GetCursorDelta() / Scale;
		GYelkPanelAtStart = false;
	}
	return FReply::Handled();
}

FReply SYelkDragBar::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	GYelkPanelPosition.X = -1.0;
	GYelkPanelAtStart = false;
	return FReply::Handled();
}

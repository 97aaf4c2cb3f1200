/*
 * Takes one frame's mouse state from the player controller for the camera and names the button
 * that counts as a click.
 */
#include "Input/YelkMouseInput.h"

#include "GameFramework/PlayerController.h"
#include "Input/Events.h"
#include "InputCoreTypes.h"

FYelkCameraMouse ReadCameraMouse(const APlayerController& Player, bool bLeftDrags)
{
	FYelkCameraMouse Mouse;
	Mouse.bWheelUp = Player.WasInputKeyJustPressed(EKeys::MouseScrollUp);
	Mouse.bWheelDown = Player.WasInputKeyJustPressed(EKeys::MouseScrollDown);
	Mouse.bDragging = Player.IsInputKeyDown(EKeys::RightMouseButton) || (bLeftDrags && Player.IsInputKeyDown(EKeys::LeftMouseButton));
	// Without a drag button both deltas keep their 0 defaults, so a plain mouse move reports no
	// travel.
	if (Mouse.bDragging)
	{
		Player.GetInputMouseDelta(Mouse.DeltaX, Mouse.DeltaY);
	}
	return Mouse;
}

bool IsPrimaryButton(const FPointerEvent& Event)
{
	return Event.GetEffectingButton() == EKeys::LeftMouseButton;
}

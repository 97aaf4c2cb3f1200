// The mouse as the game reads it: the camera's wheel and drag buttons, and
// the button that clicks the pages' controls. The mouse is no action of the
// binding table (its slots take keyboard keys and pad controls only), but
// like every key it is read here and nowhere else.
#pragma once

#include "CoreMinimal.h"

class APlayerController;
class FPointerEvent;

// What the camera takes from the mouse in a frame.
struct FYelkCameraMouse
{
	bool bWheelUp = false;   // a wheel click up in this frame
	bool bWheelDown = false; // a wheel click down in this frame
	bool bDragging = false;  // a drag button is held: DeltaX and DeltaY turn the view
	float DeltaX = 0.0f;
	float DeltaY = 0.0f;
};

// The right button drags the view, the left one too when bLeftDrags (the
// free camera).
YELKRALLYUE_API FYelkCameraMouse ReadCameraMouse(const APlayerController& Player, bool bLeftDrags);

// The left button is the one that presses, drags and scrolls the pages'
// controls.
YELKRALLYUE_API bool IsPrimaryButton(const FPointerEvent& Event);

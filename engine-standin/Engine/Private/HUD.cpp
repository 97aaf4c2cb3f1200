/*
 * Finds the controller and pawn behind a HUD through its owner, and lends it a canvas for drawing.
 */
#include "GameFramework/HUD.h"

#include "GameFramework/PlayerController.h"

APlayerController* AHUD::GetOwningPlayerController() const
{
	return dynamic_cast<APlayerController*>(GetOwner());
}

APawn* AHUD::GetOwningPawn() const
{
	const APlayerController* Controller = GetOwningPlayerController();
	return Controller ? Controller->GetPawn() : nullptr;
}

void AHUD::PostRender(UCanvas* InCanvas)
{
	if (InCanvas == nullptr || !bShowHUD)
	{
		return;
	}
	// Canvas is set only while DrawHUD runs; clearing it afterwards leaves no stale pointer
	// behind.
	Canvas = InCanvas;
	DrawHUD();
	Canvas = nullptr;
}

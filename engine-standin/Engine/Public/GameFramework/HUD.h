// AHUD: the player's heads-up display, owned by the player controller.
// PostRender hands the HUD the frame's canvas and, when bShowHUD, calls
// DrawHUD, where a HUD draws its frame onto Canvas; the stand-in's screenshot
// does so when it shows the user interface.
#pragma once

#include "GameFramework/Actor.h"

#include "HUD.generated.h"

class APawn;
class UCanvas;
class APlayerController;

UCLASS()
class AHUD : public AActor
{
	GENERATED_BODY()

public:
	virtual void DrawHUD() {}
	// Canvas is set for the call and cleared after it.
	void PostRender(UCanvas* InCanvas);
	APlayerController* GetOwningPlayerController() const;
	APawn* GetOwningPawn() const;
	bool bShowHUD = true;
	UCanvas* Canvas = nullptr;
};

// AHUD: the player's heads-up display, owned by the player controller. The
// stand-in draws nothing yet; DrawHUD is where a HUD draws its frame.
#pragma once

#include "GameFramework/Actor.h"

#include "HUD.generated.h"

class APawn;
class APlayerController;

UCLASS()
class AHUD : public AActor
{
	GENERATED_BODY()

public:
	virtual void DrawHUD() {}
	APlayerController* GetOwningPlayerController() const;
	APawn* GetOwningPawn() const;
	bool bShowHUD = true;
};

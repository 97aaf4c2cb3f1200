// Owned by the HUD area (Hud/); the least form it keeps until that area is built.
// AYelkHUD: the race overlay drawn on the canvas. Least form until the race
// overlays land: the HUD class the game mode names, drawing nothing, and the
// process-wide debug-text flag the pawn's status line follows.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/HUD.h"
#include "YelkHUD.generated.h"

UCLASS()
class YELKRALLYUE_API AYelkHUD : public AHUD
{
	GENERATED_BODY()
};

// Set by the switch YelkDebugHud at the first HUD's construction; while set,
// the pawn shows its status line. False at start.
extern YELKRALLYUE_API bool GYelkDebugText;

// The motorbike's dashboard overlay on the HUD's canvas (YelkBikeHud.cpp).
#pragma once

#include "CoreMinimal.h"

class AYelkCarPawn;
class UCanvas;

// Draws the overlay for a canvas of Width x Height, from the rider's seat
// when bInCar; true when Pawn's race runs a motorbike, else false with
// nothing drawn (the car's dashboard is then the HUD's to draw).
YELKRALLYUE_API bool DrawBikeHud(UCanvas* Canvas, const AYelkCarPawn* Pawn, float Width, float Height, bool bInCar);
// The race's lean peaks the overlay shows, degrees (left negative).
YELKRALLYUE_API void GetBikeHudLeanPeaks(double& OutLow, double& OutHigh);

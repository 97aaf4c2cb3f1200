// UExponentialHeightFogComponent: fog that thins out with height above the
// component. The renderer blends towards the in-scattering colour with the
// fog's optical depth along each view ray (Standin/StandinRenderer.h).
#pragma once

#include "Components/SceneComponent.h"
#include "Math/Color.h"

#include "ExponentialHeightFogComponent.generated.h"

UCLASS()
class UExponentialHeightFogComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	float FogDensity = 0.02f;
	float FogHeightFalloff = 0.2f;
	float FogMaxOpacity = 1.0f;
	float StartDistance = 0.0f;
	FLinearColor FogInscatteringLuminance = FLinearColor(0.447f, 0.638f, 1.0f, 1.0f);
	FLinearColor DirectionalInscatteringLuminance = FLinearColor(0.25f, 0.25f, 0.125f, 1.0f);
	float DirectionalInscatteringExponent = 4.0f;
	float DirectionalInscatteringStartDistance = 10000.0f;

	void SetFogDensity(float Value) { FogDensity = Value; }
	void SetFogHeightFalloff(float Value) { FogHeightFalloff = Value; }
	void SetFogMaxOpacity(float Value) { FogMaxOpacity = Value; }
	void SetStartDistance(float Value) { StartDistance = Value; }
	void SetFogInscatteringColor(const FLinearColor& Value) { FogInscatteringLuminance = Value; }
	void SetDirectionalInscatteringColor(const FLinearColor& Value) { DirectionalInscatteringLuminance = Value; }
	void SetDirectionalInscatteringExponent(float Value) { DirectionalInscatteringExponent = Value; }
	void SetDirectionalInscatteringStartDistance(float Value) { DirectionalInscatteringStartDistance = Value; }
};

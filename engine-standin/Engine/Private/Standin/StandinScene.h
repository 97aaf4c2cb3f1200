// What one view of a world needs to be drawn: its primitives, lights, sky
// and fog, gathered in the world's actor order (internal to the renderer).
#pragma once

#include "Components/PrimitiveComponent.h"
#include "Standin/StandinRenderer.h"

struct FYelkSceneLight
{
	enum class EKind : uint8
	{
		Directional,
		Point,
		Spot,
	};
	EKind Kind = EKind::Directional;
	FLightingChannels Channels;
	// Linear colour times intensity times the renderer's scale.
	FVector Radiance = FVector::ZeroVector;
	// Directional: the way the light travels; spot: the cone's axis.
	FVector Direction = FVector(1.0, 0.0, 0.0);
	FVector Position = FVector::ZeroVector;
	double Radius = 0.0;
	double FalloffExponent = 2.0;
	double CosInner = 1.0;
	double CosOuter = 0.0;
};

struct FYelkSceneFog
{
	bool bEnabled = false;
	double Height = 0.0;
	double Extinction = 0.0;  // per unit at the fog's height
	double Falloff = 0.0;     // per unit of height
	double StartDistance = 0.0;
	double MaxOpacity = 1.0;
	FVector Color = FVector::ZeroVector;
};

struct FYelkSceneDrawItem
{
	const UPrimitiveComponent* Primitive = nullptr;
	FTransform ToWorld;
	TArray<FYelkStandinSection> Sections;
};

struct FYelkRenderScene
{
	TArray<FYelkSceneDrawItem> Items;
	TArray<FYelkSceneLight> Lights;
	// Sky-light radiance (grey scale per channel), added as ambient.
	FVector SkyAmbient = FVector::ZeroVector;
	bool bSkyAtmosphere = false;
	FYelkSceneFog Fog;
};

void YelkGatherRenderScene(const UWorld& World, const FYelkStandinView& View, FYelkRenderScene& OutScene);

// What one view of a world needs to be drawn: its primitives, lights, sky
// and fog, gathered in the world's actor order (internal to the renderer).
#pragma once

#include "Components/PrimitiveComponent.h"
#include "Materials/Material.h"
#include "Standin/StandinRenderer.h"

#include <functional>
#include <memory>
#include <vector>

struct FBatchedLine;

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
	double Extinction = 0.0; // per unit at the fog's height
	double Falloff = 0.0;    // per unit of height
	double StartDistance = 0.0;
	double MaxOpacity = 1.0;
	FVector Color = FVector::ZeroVector;
};

// A sphere round every corner of a section, in the primitive's own space;
// a negative radius for a section without corners.
struct FYelkSectionBounds
{
	FVector Centre = FVector::ZeroVector;
	double Radius = -1.0;
};

// What one primitive draws; the instances of an instanced primitive share it.
struct FYelkSceneMesh
{
	const UPrimitiveComponent* Primitive = nullptr;
	TArray<FYelkStandinSection> Sections;
	// Per section: the particle look of its material (drawn translucent,
	// after every opaque section), or none.
	TArray<const FYelkStandinSprite*> Sprites;
	// Per section: its material's blend mode.
	TArray<EBlendMode> Blends;
	// Per section: the factor of its blended alpha from its material's
	// opacity parameter (1 without one).
	TArray<double> OpacityScales;
	// Per section: drawn without the scene's lights, its colours times
	// ColorScales (a shaded section's bytes hold its colours over their
	// largest channel).
	TArray<uint8> Unlit;
	TArray<double> ColorScales;
	// Per section: drawn from both sides (a two-sided material).
	TArray<uint8> TwoSided;
	// Per section: a translucent section whose quads are soft round discs.
	TArray<uint8> SoftQuads;
	// The vertices of sections whose material shades them, as the shader
	// left them; such a section's vertex view points here.
	struct FShadedVertex
	{
		FVector Position;
		FVector Normal;
		FColor Color;
	};
	std::vector<std::vector<FShadedVertex>> ShadedVertices;
	// Per section, filled by the renderer before it draws.
	std::vector<FYelkSectionBounds> Bounds;
};

// One drawing of a mesh: the primitive's, or one of its instances'.
struct FYelkSceneDrawItem
{
	const FYelkSceneMesh* Mesh = nullptr;
	FTransform ToWorld;
};

// The post-process look of the view: the unbound, enabled volumes' overridden
// values in the order of their priority, each blended in by its weight.
struct FYelkScenePost
{
	// Linear colours are multiplied by this before the look.
	double ExposureScale = 1.0;
	double Saturation = 1.0;
	FVector Tint = FVector(1.0, 1.0, 1.0);
};

struct FYelkRenderScene
{
	// The meshes the items draw, in the order their primitives were met.
	std::vector<std::unique_ptr<FYelkSceneMesh>> Meshes;
	TArray<FYelkSceneDrawItem> Items;
	TArray<FYelkSceneLight> Lights;
	// Sky-light radiance (grey scale per channel), added as ambient.
	FVector SkyAmbient = FVector::ZeroVector;
	bool bSkyAtmosphere = false;
	// How bright the sky (and what the sky light captures of it) is, from
	// the atmosphere's sun: 1 by day, falling to a night glow below the
	// horizon; 1 without an atmosphere sun light.
	double SkyBrightness = 1.0;
	FYelkSceneFog Fog;
	FYelkScenePost Post;
};

// The sky where nothing is drawn (linear colours): a gradient from the
// horizon to the zenith, a haze below the horizon.
inline const FVector YelkStandinSkyHorizon(0.55, 0.68, 0.86);
inline const FVector YelkStandinSkyZenith(0.10, 0.26, 0.62);
inline constexpr double YelkStandinGroundHaze = 0.75;

// The drawn rectangle of a view's picture: the whole picture, or the largest
// one of the wanted shape centred in it (black bars keep the rest).
struct FYelkDrawnRect
{
	int32 X = 0;
	int32 Y = 0;
	int32 Width = 0;
	int32 Height = 0;
};
FYelkDrawnRect YelkDrawnRectOf(const FYelkStandinView& View);

// Where a view looks from, its axes, and the tangents of half its fields
// of view (the horizontal one kept, the vertical one following the drawn
// rectangle's shape).
struct FYelkViewAxes
{
	FVector Location;
	FVector Forward;
	FVector Right;
	FVector Up;
	double TanHalfX = 1.0;
	double TanHalfY = 1.0;
	// The four sides of the drawn rectangle as planes through the eye,
	// unit normals pointing out of the view.
	FVector Sides[4];
};
FYelkViewAxes YelkViewAxesOf(const FYelkStandinView& View, int32 RectWidth, int32 RectHeight);

// Every debug line the world's shown line batches hold, batch after batch
// in the actors' order, each batch's in its order.
void YelkForEachDrawnLine(const UWorld& World, const std::function<void(const FBatchedLine& Line)>& Visit);

// The sphere round the corners of a section: the middle of their box and
// half its diagonal (an endless radius when a corner is not finite).
FYelkSectionBounds YelkSectionBoundsOf(const FYelkStandinSection& Section);
// Whether a section with these bounds drawn at the transform lies wholly
// outside the view (every triangle of it would be clipped away or cover no
// pixel centre); true for a section without corners.
bool YelkIsOutsideView(const FYelkSectionBounds& Bounds, const FTransform& ToWorld, const FYelkViewAxes& Frame);

void YelkGatherRenderScene(const UWorld& World, const FYelkStandinView& View, FYelkRenderScene& OutScene);

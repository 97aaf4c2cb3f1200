// UMaterial: a material asset. The engine's own materials (the default
// surface material, the vertex-colour debug material) always exist.
#pragma once

#include "Materials/MaterialInterface.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Templates/Function.h"

#include "Material.generated.h"

// Stand-in only: what a particle material draws in the software renderer,
// since it runs no shader. With bEnabled, every four vertices of a section
// wearing the material are one particle at their shared centre, drawn as a
// translucent particle facing the camera: Width across, Length long; a
// streak hangs down along the world's vertical, a flake is a disc centred on
// the particle; either's alpha falls to zero at its rim. Colour is linear,
// lit like a face turned up; Opacity blends it.
struct FYelkStandinSprite
{
	bool bEnabled = false;
	bool bStreak = false;
	float Width = 4.0f;
	float Length = 4.0f;
	FLinearColor Color = FLinearColor::White;
	float Opacity = 0.5f;
};

class UWorld;

// Stand-in only: what a material's shader is given at one vertex of a
// section that wears it, for StandinShade.
struct FYelkStandinShadeInput
{
	// In the primitive's own space.
	FVector Position = FVector::ZeroVector;
	FVector Normal = FVector(0.0, 0.0, 1.0);
	// The vertex colour's bytes as the material reads them, 0 .. 1.
	FLinearColor VertexColor = FLinearColor::White;
	FVector2D UV0 = FVector2D::ZeroVector;
	// The slot's material: the material itself or a dynamic instance of it,
	// whose parameters the shader reads.
	const UMaterialInterface* Material = nullptr;
	const UWorld* World = nullptr;
};

// Stand-in only: a shader's result at one vertex. Color is linear: an albedo
// the scene's lights light, or with the material's bStandinUnlit the colour
// drawn as it is (an emissive surface). Opacity is the vertex's alpha, which a
// translucent section blends by.
struct FYelkStandinShadeOutput
{
	FLinearColor Color = FLinearColor::White;
	float Opacity = 1.0f;
};

// How a material's surface combines with what lies behind it.
enum EBlendMode : uint8
{
	BLEND_Opaque,
	BLEND_Masked,
	BLEND_Translucent,
	BLEND_Additive,
};

UCLASS()
class UMaterial : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UMaterial* GetMaterial() override { return this; }

	// The engine's default material of a domain: never null.
	static UMaterial* GetDefaultMaterial(EMaterialDomain Domain);

	FYelkStandinSprite StandinSprite;
	// Both faces of its triangles are drawn, the back ones lit from their side.
	bool TwoSided = false;
	// Translucent and additive sections are drawn after everything opaque,
	// from both sides, each pixel blended by its corners' alpha; translucent
	// ones are lit like a face turned up, additive ones glow unlit.
	EBlendMode BlendMode = BLEND_Opaque;
	// Stand-in only, for the opacity a shader would compute from a parameter:
	// when named, a translucent or additive section's alpha is multiplied by
	// StandinOpacityScale times that scalar of the section's dynamic
	// instance (instances without it, and the material itself, keep their alpha).
	FName StandinOpacityParameter;
	float StandinOpacityScale = 1.0f;
	// Stand-in only, for what a material's shader computes from its
	// parameters and textures: called per vertex of every section that wears
	// the material (or an instance of it) each time a picture is drawn, on
	// the renderer's threads, so it only reads. Unset, a section shows its
	// vertex colours.
	TFunction<FYelkStandinShadeOutput(const FYelkStandinShadeInput&)> StandinShade;
	// Stand-in only: the section's colours are drawn as they are, without
	// the scene's lights (the sky, a painted horizon, glowing sparks).
	bool bStandinUnlit = false;
	// Stand-in only, for a particle material whose texture is a soft round
	// puff: a translucent section's every four vertices (a quad) are drawn
	// as the disc inscribed in the quad, its alpha falling to zero at the rim.
	bool bStandinSoftQuads = false;
};

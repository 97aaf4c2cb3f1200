// UMaterial: a material asset. The engine's own materials (the default
// surface material, the vertex-colour debug material) always exist.
#pragma once

#include "Materials/MaterialInterface.h"
#include "Math/Color.h"

#include "Material.generated.h"

// Stand-in only: what a particle material draws in the software renderer,
// since it runs no shader. With bEnabled, every four vertices of a section
// wearing the material are one particle at their shared centre, drawn as a
// translucent quad facing the camera: Width across, Length long; a streak
// hangs down along the world's vertical, a flake is a square centred on the
// particle. Colour is linear, lit like a face turned up; Opacity blends it.
struct FYelkStandinSprite
{
	bool bEnabled = false;
	bool bStreak = false;
	float Width = 4.0f;
	float Length = 4.0f;
	FLinearColor Color = FLinearColor::White;
	float Opacity = 0.5f;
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
	// Translucent and additive sections are drawn after everything opaque,
	// unlit in their vertex colours, from both sides, each triangle with the
	// mean alpha of its corners.
	EBlendMode BlendMode = BLEND_Opaque;
	// Stand-in only, for the opacity a shader would compute from a parameter:
	// when named, a translucent or additive section's alpha is multiplied by
	// StandinOpacityScale times that scalar of the section's dynamic
	// instance (instances without it, and the material itself, keep their alpha).
	FName StandinOpacityParameter;
	float StandinOpacityScale = 1.0f;
};

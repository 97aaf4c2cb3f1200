// The headless game's stand-ins for packaged assets that the software
// renderer can show: the rain and snow particle materials, as sprite looks
// (the engine's particle shaders do not run here), and the car effects'
// materials as blend modes: marks and puffs translucent, sparks additive.
// Registered under the paths the weather and the effects load them from.
#pragma once

#include "Materials/Material.h"
#include "UObject/UObjectGlobals.h"

inline UMaterial* YelkMakeStandinSprite()
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->StandinSprite.bEnabled = true;
	return Material;
}

inline void YelkRegisterStandinWeatherMaterials()
{
	UMaterial* Rain = YelkMakeStandinSprite();
	UMaterial* Snow = YelkMakeStandinSprite();
	// Thin pale streaks, half see-through, hanging down from each drop.
	Rain->StandinSprite.bStreak = true;
	Rain->StandinSprite.Width = 3.0f;
	Rain->StandinSprite.Length = 70.0f;
	Rain->StandinSprite.Color = FLinearColor(0.75f, 0.8f, 0.9f, 1.0f);
	Rain->StandinSprite.Opacity = 0.45f;
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/M_YelkRain.M_YelkRain"), Rain);
	// Small white flakes, nearly opaque.
	Snow->StandinSprite.Width = 9.0f;
	Snow->StandinSprite.Length = 9.0f;
	Snow->StandinSprite.Color = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	Snow->StandinSprite.Opacity = 0.9f;
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/M_YelkSnow.M_YelkSnow"), Snow);
}

inline void YelkRegisterStandinEffectMaterials()
{
	const struct
	{
		const TCHAR* Path;
		EBlendMode Blend;
	} Looks[] = {
		{ TEXT("/Game/Yelk/Fx/M_YelkFxMark.M_YelkFxMark"), BLEND_Translucent },
		{ TEXT("/Game/Yelk/Fx/M_YelkFxPuff.M_YelkFxPuff"), BLEND_Translucent },
		{ TEXT("/Game/Yelk/Fx/M_YelkFxSpark.M_YelkFxSpark"), BLEND_Additive },
	};
	for (const auto& Look : Looks)
	{
		UMaterial* Material = NewObject<UMaterial>();
		Material->BlendMode = Look.Blend;
		YelkRegisterStandinAsset(Look.Path, Material);
	}
}

// The headless game's stand-ins for packaged assets that the software
// renderer can show: the rain and snow particle materials, as sprite looks
// (the engine's particle shaders do not run here), and the car effects'
// materials as blend modes: marks and puffs translucent (the marks' by their
// "Fade", the puffs soft round discs), sparks additive.
// The HUD's textures drawn from their shapes: a round dot, a thin ring, an
// arrow pointing up, a dark rounded panel and a soft round shadow.
// Registered under the paths the weather, the effects and the HUD load them
// from.
#pragma once

#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>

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

// The flags' and the banner's cloth: a two-sided vertex-colour material,
// so that their one layer of triangles shows from both sides.
inline void YelkRegisterStandinClothMaterial()
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->TwoSided = true;
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Materials/M_YelkCloth.M_YelkCloth"), Material);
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
		if (Look.Path == Looks[0].Path)
		{
			// The marks' and the ghost car's "Fade" is their opacity.
			Material->StandinOpacityParameter = TEXT("Fade");
		}
		// The puff texture is a soft round cloud, not its square quad.
		Material->bStandinSoftQuads = Look.Path == Looks[1].Path;
	}
}

// One HUD texture, 64 x 64 BGRA texels with their edges smoothed over about a
// texel; Kind is "dot", "ring", "arrow", "panel" or "shadow".
inline UTexture2D* YelkMakeStandinHudTexture(const FString& Kind)
{
	constexpr int32 Size = 64;
	UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8);
	if (Texture == nullptr)
	{
		return nullptr;
	}
	Texture->AddressX = TA_Clamp;
	Texture->AddressY = TA_Clamp;
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	auto Clamp01 = [](double V) { return V < 0.0 ? 0.0 : (V > 1.0 ? 1.0 : V); };
	// The arrow: two triangles from its tip, each down to one back corner
	// and in to the notch on the middle line.
	auto InTriangle = [](double X, double Y, double AX, double AY, double BX, double BY, double CX, double CY) {
		const double E0 = (BX - AX) * (Y - AY) - (BY - AY) * (X - AX);
		const double E1 = (CX - BX) * (Y - BY) - (CY - BY) * (X - BX);
		const double E2 = (AX - CX) * (Y - CY) - (AY - CY) * (X - CX);
		return (E0 >= 0.0 && E1 >= 0.0 && E2 >= 0.0) || (E0 <= 0.0 && E1 <= 0.0 && E2 <= 0.0);
	};
	for (int32 Y = 0; Y < Size; ++Y)
	{
		for (int32 X = 0; X < Size; ++X)
		{
			const double PX = X + 0.5;
			const double PY = Y + 0.5;
			const double Distance = std::sqrt((PX - 32.0) * (PX - 32.0) + (PY - 32.0) * (PY - 32.0));
			double Grey = 255.0;
			double Alpha = 0.0;
			if (Kind == TEXT("dot"))
			{
				Alpha = Clamp01(31.5 - Distance);
			}
			else if (Kind == TEXT("ring"))
			{
				Alpha = Clamp01(2.0 - std::fabs(Distance - 29.5));
			}
			else if (Kind == TEXT("arrow"))
			{
				const bool bLeft = InTriangle(PX, PY, 32.0, 4.0, 32.0, 46.0, 8.0, 58.0);
				const bool bRight = InTriangle(PX, PY, 32.0, 4.0, 56.0, 58.0, 32.0, 46.0);
				Alpha = bLeft || bRight ? 1.0 : 0.0;
			}
			else if (Kind == TEXT("panel"))
			{
				// Small corners: the panel is stretched to wide, low boxes.
				const double QX = std::fabs(PX - 32.0) - 28.0;
				const double QY = std::fabs(PY - 32.0) - 28.0;
				const double OX = QX > 0.0 ? QX : 0.0;
				const double OY = QY > 0.0 ? QY : 0.0;
				const double Outside = std::sqrt(OX * OX + OY * OY) + (QX > QY ? (QX < 0.0 ? QX : 0.0) : (QY < 0.0 ? QY : 0.0)) - 3.5;
				Grey = 14.0;
				Alpha = 0.72 * Clamp01(0.5 - Outside);
			}
			else if (Kind == TEXT("shadow"))
			{
				const double Fall = Clamp01(1.0 - Distance / 32.0);
				Grey = 0.0;
				Alpha = 0.85 * Fall * Fall;
			}
			uint8* Texel = Bytes + (Y * Size + X) * 4;
			Texel[0] = Texel[1] = Texel[2] = static_cast<uint8>(Grey);
			Texel[3] = static_cast<uint8>(std::floor(Alpha * 255.0 + 0.5));
		}
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

inline void YelkRegisterStandinHudTextures()
{
	for (const TCHAR* Kind : { TEXT("ring"), TEXT("dot"), TEXT("arrow"), TEXT("panel"), TEXT("shadow") })
	{
		YelkRegisterStandinAsset(FString(TEXT("/Game/Yelk/HUD/T_Hud_")) + Kind, YelkMakeStandinHudTexture(Kind));
	}
}

// The headless game's stand-ins for the environment's packaged materials,
// made by our own code and registered under the paths the environment and
// the weather load them from:
// - M_YelkSky: the sky dome, unlit; a blue gradient from a pale horizon to a
//   deep zenith, warmed and dimmed round a low sun, greyed by the cloud
//   cover and darkened at night, from the parameters the lighting sets
//   ("CloudSun", "CloudSunC", "CloudSky", "CloudK", "FlatSky", "CloudLay").
// - M_YelkHorizon with T_Horizon_0 .. T_Horizon_4: a ring of distant hills,
//   unlit and translucent, the picture's alpha its silhouette, tinted by
//   "Tint".
// - MPC_YelkWeather, the weather's parameter collection, and the materials
//   that read its "Rain" and "Snow": M_YelkWxGrass (wet ground darker, snowy
//   ground white), M_YelkWxPieces (snow on the track elements' upward faces)
//   and M_YelkAsphalt (the road darkens in the wet).
// - M_YelkRainGlass, the rain-on-glass blendable (the software renderer
//   leaves blendables out, so it draws nothing).
// The shaders run per vertex in the software renderer (UMaterial::StandinShade).
#pragma once

#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <algorithm>
#include <cmath>

namespace YelkStandinEnvironment
{
	inline double Clamp01(double V) { return std::clamp(V, 0.0, 1.0); }

	inline FLinearColor Mix(const FLinearColor& A, const FLinearColor& B, double T)
	{
		const float F = static_cast<float>(T);
		return FLinearColor(A.R + (B.R - A.R) * F, A.G + (B.G - A.G) * F, A.B + (B.B - A.B) * F, A.A + (B.A - A.A) * F);
	}

	inline FLinearColor VectorParameter(const FYelkStandinShadeInput& In, const TCHAR* Name, const FLinearColor& Default)
	{
		const UMaterialInstanceDynamic* Instance = dynamic_cast<const UMaterialInstanceDynamic*>(In.Material);
		FLinearColor Value = Default;
		return Instance != nullptr && Instance->GetVectorParameterValue(Name, Value) ? Value : Default;
	}

	inline float ScalarParameter(const FYelkStandinShadeInput& In, const TCHAR* Name, float Default)
	{
		const UMaterialInstanceDynamic* Instance = dynamic_cast<const UMaterialInstanceDynamic*>(In.Material);
		float Value = Default;
		return Instance != nullptr && Instance->GetScalarParameterValue(Name, Value) ? Value : Default;
	}

	// A scalar of the world's instance of the weather collection, 0 until the weather sets it.
	inline double WeatherScalar(const FYelkStandinShadeInput& In, const TWeakObjectPtr<UMaterialParameterCollection>& Collection, const TCHAR* Name)
	{
		const UMaterialParameterCollectionInstance* Instance =
			In.World != nullptr ? In.World->FindStandinParameterCollectionInstance(Collection.Get()) : nullptr;
		float Value = 0.0f;
		return Instance != nullptr && Instance->GetScalarParameterValue(Name, Value) ? Clamp01(Value) : 0.0;
	}

	// The height of the hills of horizon picture Type at U (0 .. 1 round the
	// ring), as a fraction of the picture's height: three rolling waves, each
	// picture's own.
	inline double HillHeight(int32 Type, double U)
	{
		constexpr double Turn = 6.283185307179586;
		const double N = double(Type);
		return 0.5 + 0.18 * std::sin(Turn * (3.0 * U + 0.13 * N)) + 0.1 * std::sin(Turn * (7.0 * U + 0.41 * N)) +
			   0.05 * std::sin(Turn * (17.0 * U + 0.77 * N));
	}

	// Horizon picture Type: 256 x 64 BGRA texels, distant blue-green hills
	// whose alpha is 1 below their outline and falls to 0 over a tenth of the
	// picture above it; the sky between them is clear.
	inline UTexture2D* MakeHorizonTexture(int32 Type)
	{
		constexpr int32 SizeX = 256;
		constexpr int32 SizeY = 64;
		UTexture2D* Texture = UTexture2D::CreateTransient(SizeX, SizeY, PF_B8G8R8A8);
		if (Texture == nullptr)
		{
			return nullptr;
		}
		Texture->AddressY = TA_Clamp;
		uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
		for (int32 Y = 0; Y < SizeY; ++Y)
		{
			for (int32 X = 0; X < SizeX; ++X)
			{
				const double Up = 1.0 - (Y + 0.5) / SizeY;
				const double Below = HillHeight(Type, (X + 0.5) / SizeX) - Up;
				const double Alpha = Clamp01(Below / 0.1 + 1.0);
				// Hazier, lighter towards the hill tops.
				const double Haze = Clamp01(Up / 0.8);
				uint8* Texel = Bytes + (Y * SizeX + X) * 4;
				Texel[0] = static_cast<uint8>(std::floor((0.34 + 0.24 * Haze) * 255.0 + 0.5));
				Texel[1] = static_cast<uint8>(std::floor((0.42 + 0.16 * Haze) * 255.0 + 0.5));
				Texel[2] = static_cast<uint8>(std::floor((0.28 + 0.22 * Haze) * 255.0 + 0.5));
				Texel[3] = static_cast<uint8>(std::floor(Alpha * 255.0 + 0.5));
			}
		}
		Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
		Texture->UpdateResource();
		return Texture;
	}

	// The texel of Texture nearest UV, U wrapping and V clamped, as linear 0 .. 1 channels.
	inline FLinearColor SampleTexture(const UTexture* Base, const FVector2D& UV)
	{
		const UTexture2D* Texture = dynamic_cast<const UTexture2D*>(Base);
		const FTexturePlatformData* Data = Texture != nullptr ? Texture->GetPlatformData() : nullptr;
		if (Data == nullptr || Data->Mips.IsEmpty() || Data->SizeX < 1 || Data->SizeY < 1 ||
			Data->Mips[0].BulkData.GetStandinBytes().Num() < int64(Data->SizeX) * Data->SizeY * 4)
		{
			return FLinearColor::White;
		}
		const double U = UV.X - std::floor(UV.X);
		const int32 X = std::clamp(int32(U * Data->SizeX), 0, Data->SizeX - 1);
		const int32 Y = std::clamp(int32(Clamp01(UV.Y) * Data->SizeY), 0, Data->SizeY - 1);
		const uint8* Texel = Data->Mips[0].BulkData.GetStandinBytes().GetData() + (int64(Y) * Data->SizeX + X) * 4;
		return FLinearColor(Texel[2] / 255.0f, Texel[1] / 255.0f, Texel[0] / 255.0f, Texel[3] / 255.0f);
	}

	// The horizon: the picture's colour times the tint's, its alpha the opacity.
	inline FYelkStandinShadeOutput ShadeHorizon(const FYelkStandinShadeInput& In)
	{
		const UMaterialInstanceDynamic* Instance = dynamic_cast<const UMaterialInstanceDynamic*>(In.Material);
		UTexture* Picture = nullptr;
		const FLinearColor Texel =
			Instance != nullptr && Instance->GetTextureParameterValue(TEXT("Tex"), Picture) ? SampleTexture(Picture, In.UV0) : FLinearColor(0, 0, 0, 0);
		const FLinearColor Tint = VectorParameter(In, TEXT("Tint"), FLinearColor::White);
		return FYelkStandinShadeOutput{ FLinearColor(Texel.R * Tint.R, Texel.G * Tint.G, Texel.B * Tint.B, 1.0f), Texel.A };
	}

	// The sky at the direction of the dome's vertex (the dome is centred on the camera).
	inline FYelkStandinShadeOutput ShadeSky(const FYelkStandinShadeInput& In)
	{
		const FVector N = In.Position.GetSafeNormal();
		const double H = Clamp01(N.Z);
		// The sun's direction: "CloudSun" is east, up, north; the engine's axes are east, south, up.
		const FLinearColor SunEastUpNorth = VectorParameter(In, TEXT("CloudSun"), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
		const FVector Sun = FVector(SunEastUpNorth.R, -SunEastUpNorth.B, SunEastUpNorth.G).GetSafeNormal();
		// "CloudSunC" is (1.05 o, (1 - 0.3 w) o, (0.92 - 0.5 w) o): o the sun's height, w its warmth.
		const FLinearColor SunColour = VectorParameter(In, TEXT("CloudSunC"), FLinearColor(1.05f, 1.0f, 0.92f, 1.0f));
		const double O = std::max(double(SunColour.R) / 1.05, 0.05);
		const double W = Clamp01((1.0 - SunColour.G / O) / 0.3);
		const FLinearColor Warm(1.05f, static_cast<float>(1.0 - 0.45 * W), static_cast<float>(0.92 - 0.72 * W), 1.0f);
		// No glow from a sun well below the horizon.
		const double Up = Clamp01((Sun.Z + 0.1) / 0.14);

		const FLinearColor Horizon(0.5f, 0.64f, 0.86f, 1.0f);
		const FLinearColor Zenith(0.09f, 0.22f, 0.62f, 1.0f);
		FLinearColor Sky = ScalarParameter(In, TEXT("FlatSky"), 0.0f) > 0.5f ? VectorParameter(In, TEXT("CloudSky"), Horizon)
																			 : Mix(Horizon, Zenith, std::sqrt(H));
		if (N.Z < 0.0)
		{
			Sky = Mix(Horizon, Horizon * 0.8f, Clamp01(-N.Z * 4.0));
		}
		// A low sun: the sky dims and a warm band spreads along the horizon,
		// strongest towards the sun, with a glow round the sun itself.
		const double Facing = std::max(N | Sun, 0.0);
		const double Band = (1.0 - H) * (1.0 - H);
		Sky = Sky * static_cast<float>(0.3 + 0.7 * O);
		Sky = Mix(Sky, Warm * static_cast<float>(0.45 + 0.55 * Facing), std::min(1.0, 1.1 * W) * Up * Band);
		double Glow = Facing * Facing;
		Glow *= Glow;
		Glow *= Glow;
		Sky += Warm * static_cast<float>((0.5 * Glow + (Facing > 0.9995 ? 4.0 : 0.0)) * (0.3 + 0.7 * W) * Up);
		// A heavy cloud cover ("CloudLay"'s third value) greys it.
		const double Cover = VectorParameter(In, TEXT("CloudLay"), FLinearColor(0.0f, 0.0f, 0.5f, 1.0f)).B;
		const float Grey = 0.2126f * Sky.R + 0.7152f * Sky.G + 0.0722f * Sky.B;
		Sky = Mix(Sky, FLinearColor(Grey, Grey, Grey * 1.04f, 1.0f), 0.8 * Clamp01((Cover - 0.5) / 0.35));
		// "CloudK" is 1.5 times the brightness scale, tinted for the night.
		const FLinearColor K = VectorParameter(In, TEXT("CloudK"), FLinearColor(1.5f, 1.5f, 1.5f, 1.5f));
		return FYelkStandinShadeOutput{ FLinearColor(Sky.R * K.R / 1.5f, Sky.G * K.G / 1.5f, Sky.B * K.B / 1.5f, 1.0f), 1.0f };
	}

	inline const FLinearColor SnowWhite(0.82f, 0.84f, 0.88f, 1.0f);

	// Ground in the weather: darker when wet, white under snow.
	inline FYelkStandinShadeOutput ShadeWetGround(const FYelkStandinShadeInput& In, const TWeakObjectPtr<UMaterialParameterCollection>& Weather)
	{
		const double Rain = WeatherScalar(In, Weather, TEXT("Rain"));
		const double Snow = WeatherScalar(In, Weather, TEXT("Snow"));
		const FLinearColor Wet = In.VertexColor * static_cast<float>(1.0 - 0.35 * Rain);
		return FYelkStandinShadeOutput{ Mix(Wet, SnowWhite, std::min(1.0, 1.2 * Snow)), 1.0f };
	}

	// Snow lies on the faces of the track elements that look up.
	inline FYelkStandinShadeOutput ShadeSnowyPieces(const FYelkStandinShadeInput& In, const TWeakObjectPtr<UMaterialParameterCollection>& Weather)
	{
		const double Snow = WeatherScalar(In, Weather, TEXT("Snow"));
		const double Upward = Clamp01(In.Normal.GetSafeNormal().Z);
		return FYelkStandinShadeOutput{ Mix(In.VertexColor, SnowWhite, 0.85 * Snow * Upward), 1.0f };
	}

	// Wet asphalt is darker; dry, it shows its vertex colours as they are.
	inline FYelkStandinShadeOutput ShadeAsphalt(const FYelkStandinShadeInput& In, const TWeakObjectPtr<UMaterialParameterCollection>& Weather)
	{
		const double Rain = WeatherScalar(In, Weather, TEXT("Rain"));
		return FYelkStandinShadeOutput{ Rain > 0.0 ? In.VertexColor * static_cast<float>(1.0 - 0.5 * Rain) : In.VertexColor, 1.0f };
	}
}

inline void YelkRegisterStandinEnvironmentMaterials()
{
	using namespace YelkStandinEnvironment;
	UMaterial* Sky = NewObject<UMaterial>();
	Sky->bStandinUnlit = true;
	// Seen from inside, whichever way its triangles turn.
	Sky->TwoSided = true;
	Sky->StandinShade = &ShadeSky;
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/M_YelkSky.M_YelkSky"), Sky);

	UMaterial* Horizon = NewObject<UMaterial>();
	Horizon->bStandinUnlit = true;
	Horizon->BlendMode = BLEND_Translucent;
	Horizon->StandinShade = &ShadeHorizon;
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/M_YelkHorizon.M_YelkHorizon"), Horizon);
	for (int32 Type = 0; Type < 5; ++Type)
	{
		YelkRegisterStandinAsset(FString::Printf(TEXT("/Game/Yelk/Env/T_Horizon_%d.T_Horizon_%d"), Type, Type), MakeHorizonTexture(Type));
	}

	UMaterialParameterCollection* Collection = NewObject<UMaterialParameterCollection>();
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/MPC_YelkWeather.MPC_YelkWeather"), Collection);
	const TWeakObjectPtr<UMaterialParameterCollection> Weather(Collection);
	const struct
	{
		const TCHAR* Path;
		FYelkStandinShadeOutput (*Shade)(const FYelkStandinShadeInput&, const TWeakObjectPtr<UMaterialParameterCollection>&);
	} Weathered[] = {
		{ TEXT("/Game/Yelk/Weather/M_YelkWxGrass.M_YelkWxGrass"), &ShadeWetGround },
		{ TEXT("/Game/Yelk/Weather/M_YelkWxPieces.M_YelkWxPieces"), &ShadeSnowyPieces },
		{ TEXT("/Game/Yelk/Materials/M_YelkAsphalt.M_YelkAsphalt"), &ShadeAsphalt },
	};
	for (const auto& Entry : Weathered)
	{
		UMaterial* Material = NewObject<UMaterial>();
		auto* Shade = Entry.Shade;
		Material->StandinShade = [Shade, Weather](const FYelkStandinShadeInput& In) { return Shade(In, Weather); };
		YelkRegisterStandinAsset(Entry.Path, Material);
	}
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/M_YelkRainGlass.M_YelkRainGlass"), NewObject<UMaterial>());
}

// AYelkEnvironment::ApplyTimeOfDay: the whole lighting update. From the
// graphics quality, the clouds mode and the sun of the current kind it sets
// the sun and moon, the clouds, the sky light, the height fog, the exposure
// and look of the post-process volume and the sky and horizon materials,
// then switches the car lights. It keeps no state beyond the members it
// writes: two runs with the same inputs give the same result.
#include "Environment/YelkEnvironment.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/VolumetricCloudComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/SkyLight.h"
#include "Environment/YelkLighting.h"
#include "Environment/YelkSunPosition.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Settings/YelkQuality.h"

#include <cmath>

namespace
{
	// The moon stands still: azimuth 235, elevation 28 degrees.
	const FVector MoonLightDirection(0.7232683256904343, -0.5064379337967579, -0.4694715627858908);

	double Clamp(double Value, double Low, double High) { return Value < Low ? Low : (Value > High ? High : Value); }

	// The inputs of one lighting update. ApplyTimeOfDay fills them once, so the Apply functions
	// below all work from the same sun, quality and factors.
	struct FLightingContext
	{
		FYelkLightingFactors Factors;
		double Azimuth = 0.0;
		double Elevation = 0.0;
		int32 Quality = 3;
		int32 CloudsMode = 2;
		EYelkTimeOfDay Kind = EYelkTimeOfDay::Noon;
		float CloudCover = 0.0f;
	};

	void ApplySun(ADirectionalLight* Sun, const FLightingContext& C)
	{
		Sun->SetActorRotation(YelkSunLightDirection(C.Azimuth, C.Elevation).Rotation());
		if (ULightComponent* Light = Sun->GetLightComponent())
		{
			// The light stays on until the sun is 3 degrees below the horizon, but its shadows
			// already end at 0.5 degrees above it. ApplyMoon tests the same 0.5 the other way
			// round, so only one of the two lights is set to cast shadows; change both together.
			Light->SetVisibility(C.Elevation > -3.0, true);
			Light->SetIntensity(YelkSunIntensity(C.Elevation));
			Light->SetCastShadows(C.Elevation > 0.5);
		}
	}

	void ApplyMoon(ADirectionalLight* Moon, const FLightingContext& C)
	{
		Moon->SetActorRotation(MoonLightDirection.Rotation());
		if (ULightComponent* Light = Moon->GetLightComponent())
		{
			const float T = C.Factors.Night;
			// Below this the moon's intensity would be at most 0.16 * 0.02 = 0.0032, so the light
			// is switched off instead.
			Light->SetVisibility(T > 0.02f, true);
			Light->SetIntensity(0.16f * T);
			Light->SetLightColor(FLinearColor(0.55f, 0.68f, 1.0f, 1.0f), true);
			// The moon casts the shadows once the sun no longer does.
			Light->SetCastShadows(C.Elevation <= 0.5);
		}
	}

	void ApplySkyLight(ASkyLight* SkyLight, const FLightingContext& C, float& OutRecaptureTimer)
	{
		USkyLightComponent* Light = SkyLight->GetLightComponent();
		if (Light == nullptr)
		{
			return;
		}
		const double T = C.Factors.Night;
		// With LowSun and Night both 0 this gives 1.4, or 0.9 at quality 0. A full night with
		// LowSun 0 adds 1.2, for 2.6 or 2.1.
		Light->SetIntensity(static_cast<float>(1.8 * C.Factors.LowSun + (C.Quality == 0 ? 0.9 : 1.4) + 1.2 * T));
		// From quality 2 up the sky light follows the sky by itself, so the recapture timer is
		// left alone.
		Light->SetRealTimeCapture(C.Quality >= 2);
		if (C.Quality < 2)
		{
			// Captured now and once more when the new sky has settled.
			Light->RecaptureSky();
			// Tick counts this down and captures again. The capture above runs before this update
			// has set the fog and the sky material, so it can still hold the old look.
			OutRecaptureTimer = 0.5f;
		}
	}

	void ApplyFog(AExponentialHeightFog* Fog, const FLightingContext& C)
	{
		UExponentialHeightFogComponent* Component = Fog->GetComponent();
		if (Component == nullptr)
		{
			return;
		}
		// The morning mist at sunrise; the web look draws no fog otherwise.
		const bool bMist = C.Kind == EYelkTimeOfDay::Sunrise;
		Component->SetVisibility(bMist || C.Quality != 0, true);
		Component->SetFogDensity(bMist ? 0.02f : 0.0012f);
		Component->SetFogHeightFalloff(bMist ? 0.5f : 0.08f);
		Component->SetStartDistance(bMist ? 1500.0f : 0.0f);
		Component->SetFogMaxOpacity(bMist ? 0.75f : 1.0f);

		const double T = C.Factors.Night;
		const double G = C.Factors.LowSun;
		const double K = C.Factors.Brightness;
		// The colour starts from a day tone that the low sun warms, then blends to a night tone by
		// T. With G and T at 0 it is (0.45, 0.62, 0.95), a light blue; with G at 1 it is about
		// (0.83, 0.62, 0.55), a pale orange; with T at 1 it is (0.1, 0.14, 0.26) whatever G is.
		const double H = 0.75 * G;
		const double R0 = 0.45 + 0.5 * H;
		double R = R0 + (0.1 - R0) * T;
		double Gr = 0.62 - 0.48 * T;
		const double B0 = 0.95 - 0.53 * H;
		double B = B0 + (0.26 - B0) * T;
		// Mist pulls the colour halfway to a pale grey: a red of 0.45 becomes 0.6.
		if (bMist)
		{
			R += (0.75 - R) * 0.5;
			Gr += (0.68 - Gr) * 0.5;
			B += (0.66 - B) * 0.5;
		}
		Component->SetFogInscatteringColor(FLinearColor(static_cast<float>(K * R), static_cast<float>(K * Gr), static_cast<float>(K * B),
			static_cast<float>(K)));
		// The glow towards the sun grows with the low sun and vanishes when G is 0. With G and K
		// at 1 it is (1.6, 0.99, 0.51), a strong orange.
		const double W = 1.6 * G * K;
		Component->SetDirectionalInscatteringColor(
			FLinearColor(static_cast<float>(W), static_cast<float>(0.62 * W), static_cast<float>(0.32 * W), static_cast<float>(W)));
		Component->SetDirectionalInscatteringExponent(10.0f);
		Component->SetDirectionalInscatteringStartDistance(3000.0f);
	}

	// A post-process value counts only while its bOverride flag is set, so each setting is written
	// together with its flag.
	void ApplyPostProcess(APostProcessVolume* Volume, const FLightingContext& C)
	{
		FPostProcessSettings& S = Volume->Settings;
		const double T = C.Factors.Night;
		const double G = C.Factors.LowSun;
		const float X = static_cast<float>(C.Factors.Exposure);
		S.bOverride_AutoExposureMethod = true;
		S.AutoExposureMethod = AEM_Histogram;
		S.bOverride_AutoExposureBias = true;
		S.AutoExposureBias = 0.0f;
		// Equal bounds fix the exposure at X.
		S.bOverride_AutoExposureMinBrightness = true;
		S.AutoExposureMinBrightness = X;
		S.bOverride_AutoExposureMaxBrightness = true;
		S.AutoExposureMaxBrightness = X;
		S.bOverride_BloomIntensity = true;
		// Outside quality 0 bloom runs from 0.35 with both factors at 0 to 0.7 with G alone at 1,
		// or 0.65 with T alone at 1.
		S.BloomIntensity = C.Quality == 0 ? 0.2f : static_cast<float>(0.35 + 0.35 * G + 0.3 * T);
		S.bOverride_LensFlareIntensity = true;
		S.LensFlareIntensity = C.Quality >= 2 ? static_cast<float>(0.015 + 0.03 * G) : 0.0f;
		S.bOverride_LensFlareBokehSize = true;
		S.LensFlareBokehSize = 2.0f;
		S.bOverride_VignetteIntensity = true;
		S.VignetteIntensity = static_cast<float>(0.25 + 0.15 * T);
		S.bOverride_MotionBlurAmount = true;
		S.MotionBlurAmount = C.Quality == 0 ? 0.0f : 0.35f;
		S.bOverride_MotionBlurMax = true;
		S.MotionBlurMax = 3.0f;
		// Here the flag makes the choice, not the value. At quality 0 global illumination is
		// forced off and reflections to screen space; at other levels the flags are cleared again,
		// so the settings from elsewhere apply, even after a change of quality.
		S.DynamicGlobalIlluminationMethod = EDynamicGlobalIlluminationMethod::None;
		S.bOverride_DynamicGlobalIlluminationMethod = C.Quality == 0;
		S.ReflectionMethod = EReflectionMethod::ScreenSpace;
		S.bOverride_ReflectionMethod = C.Quality == 0;
	}

	void ApplyHorizon(UMaterialInstanceDynamic* Material, const FLightingContext& C)
	{
		const double T = C.Factors.Night;
		const double G = C.Factors.LowSun;
		// Each channel goes from white to a low-sun tone by G, then to a night tone by T. G at 1
		// with T at 0 gives (0.62, 0.46, 0.36); T at 1 gives (0.208, 0.24, 0.384) for any G.
		const double R0 = 1.0 - 0.38 * G;
		const double R = R0 + (0.208 - R0) * T;
		const double G0 = 1.0 - 0.54 * G;
		const double Gr = G0 + (0.24 - G0) * T;
		const double B0 = 1.0 - 0.64 * G;
		const double B = B0 + (0.384 - B0) * T;
		const double S = (C.Quality == 0 ? 0.8 : 0.62) * C.Factors.Brightness;
		// Alpha is not a copy of the colour's scale: it rises to 1.6 * S at night while the colour
		// darkens.
		Material->SetVectorParameterValue(TEXT("Tint"), FLinearColor(static_cast<float>(R * S), static_cast<float>(Gr * S),
															 static_cast<float>(B * S), static_cast<float>((1.0 + 0.6 * T) * S)));
	}

	FLinearColor Colour(double R, double G, double B, double A)
	{
		return FLinearColor(static_cast<float>(R), static_cast<float>(G), static_cast<float>(B), static_cast<float>(A));
	}

	void ApplySky(UMaterialInstanceDynamic* Material, const FLightingContext& C)
	{
		constexpr double DegToRad = 0.017453292519943295;
		const double T = C.Factors.Night;
		const double K = C.Factors.Brightness;
		const double E = C.Elevation;
		const double SinA = std::sin(C.Azimuth * DegToRad);
		const double CosA = std::cos(C.Azimuth * DegToRad);
		const double SinE = std::sin(E * DegToRad);
		const double CosE = std::cos(E * DegToRad);
		// Squaring T holds the stars back in twilight: at T 0.5 they have a quarter of their full
		// strength, not half.
		const double Stars = 2.2 * T * T * K;
		Material->SetVectorParameterValue(TEXT("StarK"), Colour(Stars, Stars, Stars, 1.0));
		// Towards the sun: east, up, north.
		Material->SetVectorParameterValue(TEXT("CloudSun"), Colour(SinA * CosE, SinE, CosA * CosE, 1.0));
		// Sunlight on the clouds is full from 10 degrees up, since 10 / 14 + 2 / 7 = 1, and falls
		// to its floor of 0.25 at -0.5 degrees.
		const double O = Clamp(E / 14.0 + 2.0 / 7.0, 0.25, 1.0);
		// The warm tint is absent from 14 degrees up and full at 0 or below. At elevation 0, O is
		// about 0.286 and W is 1, so CloudSunC comes to about (0.30, 0.20, 0.12).
		const double W = Clamp((14.0 - E) / 14.0, 0.0, 1.0);
		Material->SetVectorParameterValue(TEXT("CloudSunC"), Colour(1.05 * O, (1.0 - 0.3 * W) * O, (0.92 - 0.5 * W) * O, 1.0));
		Material->SetVectorParameterValue(TEXT("CloudSky"),
			C.Quality == 0 ? FLinearColor(0.09304246f, 0.8424368f, 0.85f, 0.85f) : FLinearColor(0.3f, 0.5f, 0.92f, 1.0f));
		const double V = 1.5 * K;
		// At full night the clouds keep 13, 15 and 24 percent of red, green and blue, which leaves
		// them dark and bluish.
		Material->SetVectorParameterValue(TEXT("CloudK"), Colour((1.0 - 0.87 * T) * V, (1.0 - 0.85 * T) * V, (1.0 - 0.76 * T) * V, V));
		// Only mode 1 paints clouds in this material; in mode 2 the volumetric cloud actor is
		// shown instead.
		Material->SetScalarParameterValue(TEXT("CloudOn"), C.CloudsMode == 1 ? 1.0f : 0.0f);
		Material->SetScalarParameterValue(TEXT("FlatSky"), C.Quality == 0 ? 1.0f : 0.0f);
		const double Cover = Clamp(static_cast<double>(C.CloudCover), 0.0, 1.0);
		// The third value grows with the cover: 0.3 at cover 0, 0.4925 at the default 0.35 and
		// 0.85 at 1.
		Material->SetVectorParameterValue(TEXT("CloudLay"), Colour(10580.0, 27580.0, 0.3 + 0.55 * Cover, 1.0));
		Material->SetVectorParameterValue(TEXT("CloudWind"), FLinearColor(0.9f, 0.36f, 0.0f, 1.0f));
	}
}

// Runs at BeginPlay and on each change of the kind. It stores its results in the members first,
// then passes one context to each target that exists; a null actor or material is skipped.
void AYelkEnvironment::ApplyTimeOfDay()
{
	// Quality and clouds: the web look paints its clouds at most.
	Quality = GetQualityLevel();
	CloudsMode = GetCloudsMode();
	if (Quality == 0)
	{
		// At quality 0 a request for volumetric clouds (2) becomes painted ones (1), while 0 stays
		// 0.
		CloudsMode = FMath::Min(CloudsMode, 1);
	}

	// The sun of the kind's minute.
	const float Minute = ClockMinutesFor(TimeOfDay);
	// Writes SunAzimuth and SunElevation, from which the factors below are worked out, so it has
	// to come before them.
	ComputeSunMoon(YelkLocalMinuteToUtc(GetSunPlace(), Minute), Latitude, Longitude, SunAzimuth, SunElevation);

	FLightingContext Context;
	Context.Factors = YelkLightingFactors(SunElevation);
	Context.Azimuth = SunAzimuth;
	Context.Elevation = SunElevation;
	Context.Quality = Quality;
	Context.CloudsMode = CloudsMode;
	Context.Kind = TimeOfDay;
	Context.CloudCover = CloudCover;
	// Must be set before UpdateCarLights at the end, which reads NightFactor and not the context.
	NightFactor = Context.Factors.Night;

	if (Sun != nullptr)
	{
		ApplySun(Sun, Context);
	}
	if (Clouds != nullptr)
	{
		// The clouds are hidden, not destroyed, so a later update in mode 2 can show them again.
		Clouds->SetActorHiddenInGame(CloudsMode != 2);
	}
	if (Moon != nullptr)
	{
		ApplyMoon(Moon, Context);
	}
	if (SkyLight != nullptr)
	{
		ApplySkyLight(SkyLight, Context, SkyRecaptureTimer);
	}
	if (Fog != nullptr)
	{
		ApplyFog(Fog, Context);
	}
	if (PostProcess != nullptr)
	{
		ApplyPostProcess(PostProcess, Context);
	}
	if (HorizonMat != nullptr)
	{
		ApplyHorizon(HorizonMat, Context);
	}
	if (SkyMat != nullptr)
	{
		ApplySky(SkyMat, Context);
	}
	UpdateCarLights();
}

// What the rain and snow amounts do to the scene: thicker, greyer fog, a
// dimmer sun, more cloud, a greyer and paler picture, and snowy or wet
// materials on the track and the ground; all undone when the weather clears.
//
// The fog density and the sun intensity belong to the lighting update,
// which rewrites them whenever the time of day changes. The weather
// therefore never assumes its last values are still in place: it keeps the
// base it found and the value it applied, restores the base only when its
// own value is still there, and puts itself on top of every new base.
#include "Environment/YelkWeather.h"
#include "Environment/Testing/YelkWeatherForTests.h"

#include "Components/ExponentialHeightFogComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/World.h"
#include "Environment/YelkEnvironment.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInterface.h"
#include "Materials/MaterialParameterCollection.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"
#include "Track/YelkTrackActor.h"

namespace
{
	bool bRainSwitchApplied = false;
	bool bSnowSwitchApplied = false;

	// The tagged actor of the class, else the first of the class whatever
	// its tags, else none.
	template <typename T>
	T* FindTaggedOrAnyActor(UWorld* World, FName Tag)
	{
		if (World == nullptr)
		{
			return nullptr;
		}
		T* Any = nullptr;
		for (AActor* Actor : World->GetActors())
		{
			T* Typed = Cast<T>(Actor);
			if (Typed == nullptr || Actor->IsActorBeingDestroyed())
			{
				continue;
			}
			if (Actor->ActorHasTag(Tag))
			{
				return Typed;
			}
			if (Any == nullptr)
			{
				Any = Typed;
			}
		}
		return Any;
	}

	UExponentialHeightFogComponent* FindFog(UWorld* World)
	{
		AExponentialHeightFog* Fog = FindTaggedOrAnyActor<AExponentialHeightFog>(World, TEXT("Yelk_Fog"));
		return Fog ? Fog->GetComponent() : nullptr;
	}

	ULightComponent* FindSunLight(UWorld* World)
	{
		ADirectionalLight* Sun = FindTaggedOrAnyActor<ADirectionalLight>(World, TEXT("Yelk_Sun"));
		return Sun ? Sun->GetLightComponent() : nullptr;
	}

	float Lerp(float From, float To, float Alpha) { return From + (To - From) * Alpha; }
}

void ResetWeatherSwitchesForTests()
{
	bRainSwitchApplied = false;
	bSnowSwitchApplied = false;
}

float GetWeatherAmount(const TCHAR* CVarName, const TCHAR* Switch, bool& bOnceFlag)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(CVarName);
	if (Variable == nullptr)
	{
		Variable = IConsoleManager::Get().RegisterConsoleVariable(CVarName, 0.0f, TEXT("Yelk Rally: počasí 0–1"));
	}
	if (!bOnceFlag)
	{
		bOnceFlag = true;
		float Wanted = 0.0f;
		if (Variable != nullptr && FParse::Value(FCommandLine::Get(), Switch, Wanted))
		{
			// 1 means all of it; above 1 the value is a percentage.
			Variable->Set(*FString::Printf(TEXT("%g"), static_cast<double>(Wanted > 1.0f ? Wanted * 0.01f : Wanted)),
				ECVF_SetByConsole);
		}
	}
	const float Value = Variable ? Variable->GetFloat() : 0.0f;
	// Not a number reads as none.
	return Value > 0.0f ? (Value < 1.0f ? Value : 1.0f) : 0.0f;
}

FYelkWeatherLook YelkWeatherLookFor(float Rain, float Snow)
{
	FYelkWeatherLook Look;
	Look.SunFactor = 1.0f - 0.3f * Snow - 0.45f * Rain + 0.135f * Rain * Snow;
	Look.Tint = 1.0f - 0.28f * Rain - 0.12f * Snow + 0.0336f * Rain * Snow;
	Look.Saturation = 1.0f - 0.4f * Rain - 0.15f * Snow;
	return Look;
}

float YelkWeatherCloudCover(float BaseCover, float Rain, float Snow)
{
	const float W = FMath::Max(Rain, Snow);
	const float Target = W > 0.01f ? 0.45f + 0.5f * W : BaseCover;
	return FMath::Max(BaseCover, Target);
}

void AYelkWeather::ApplyWeather()
{
	const float Rain = GetWeatherAmount(TEXT("yelk.Rain"), TEXT("YelkRain="), bRainSwitchApplied);
	const float Snow = GetWeatherAmount(TEXT("yelk.Snow"), TEXT("YelkSnow="), bSnowSwitchApplied);
	if (Rain == LastRain && Snow == LastSnow)
	{
		return;
	}
	LastRain = Rain;
	LastSnow = Snow;
	UWorld* World = GetWorld();

	// Back to the bases, where nobody changed the weather's values meanwhile;
	// the next AdaptFogAndSun reads the bases afresh and applies the amounts.
	if (UExponentialHeightFogComponent* Fog = FindFog(World))
	{
		if (AppliedFogDensity >= 0.0f && Fog->FogDensity == AppliedFogDensity)
		{
			Fog->SetFogDensity(BaseFogDensity);
			Fog->SetFogInscatteringColor(BaseFogColor);
			Fog->SetVisibility(bBaseFogVisible, true);
		}
	}
	if (ULightComponent* Sun = FindSunLight(World))
	{
		if (AppliedSunIntensity >= 0.0f && Sun->Intensity == AppliedSunIntensity)
		{
			Sun->SetIntensity(BaseSunIntensity);
		}
	}
	AppliedFogDensity = -1.0f;
	AppliedSunIntensity = -1.0f;

	SetWeatherScalar(TEXT("Rain"), Rain);
	SetWeatherScalar(TEXT("Snow"), Snow);

	// More cloud in weather, the base again when it clears; the lighting
	// redraws the sky's cloud layer.
	if (Env != nullptr)
	{
		Env->Rain = Rain;
		Env->Snow = Snow;
		if (BaseCloudCover < 0.0f)
		{
			BaseCloudCover = Env->CloudCover;
		}
		const float Cover = YelkWeatherCloudCover(BaseCloudCover, Rain, Snow);
		if (Cover != Env->CloudCover)
		{
			Env->CloudCover = Cover;
			Env->SetTimeOfDay(Env->TimeOfDay);
		}
	}

	// A greyer, paler picture, a touch bluer in rain.
	if (Post != nullptr)
	{
		const bool bWet = Rain + Snow > 0.001f;
		const FYelkWeatherLook Look = YelkWeatherLookFor(Rain, Snow);
		FPostProcessSettings& Settings = Post->Settings;
		Settings.bOverride_SceneColorTint = bWet;
		Settings.SceneColorTint = FLinearColor(Look.Tint, Look.Tint, Look.Tint * (1.0f + 0.04f * Rain), 1.0f);
		Settings.bOverride_ColorSaturation = bWet;
		Settings.ColorSaturation = FVector4(Look.Saturation, Look.Saturation, Look.Saturation, 1.0);
	}

	WetRefreshTimer = 0.0f;
	ApplyWetMaterials();
}

void AYelkWeather::AdaptFogAndSun()
{
	const float Rain = LastRain;
	const float Snow = LastSnow;
	const float W = FMath::Max(Rain, Snow);
	UWorld* World = GetWorld();

	UExponentialHeightFogComponent* Fog = FindFog(World);
	if (Fog != nullptr && Fog->FogDensity != AppliedFogDensity)
	{
		// A new base from the lighting, or nothing applied yet.
		BaseFogDensity = Fog->FogDensity;
		bBaseFogVisible = Fog->IsVisible();
		BaseFogColor = Fog->FogInscatteringLuminance;
		AppliedFogDensity = BaseFogDensity;
		if (W > 0.001f)
		{
			// A hidden base fog counts as none under the weather's own.
			AppliedFogDensity = 0.0045f * Rain + (bBaseFogVisible ? BaseFogDensity : 0.0f) + 0.0065f * Snow;
			Fog->SetVisibility(true, true);
			// Towards a grey of the base's own brightness; snow whiter than rain.
			const float L = BaseFogColor.GetLuminance();
			const float K = Rain >= Snow ? 1.05f : 1.35f;
			const float A = FMath::Min(0.75f * W + 0.2f, 1.0f);
			const FLinearColor Target(K * L, K * L, 1.05f * K * L, K);
			Fog->SetFogInscatteringColor(FLinearColor(Lerp(BaseFogColor.R, Target.R, A), Lerp(BaseFogColor.G, Target.G, A),
				Lerp(BaseFogColor.B, Target.B, A), Lerp(BaseFogColor.A, Target.A, A)));
			Fog->SetFogDensity(AppliedFogDensity);
		}
		else if (!bBaseFogVisible)
		{
			Fog->SetVisibility(false, true);
		}
	}

	ULightComponent* Sun = FindSunLight(World);
	if (Sun != nullptr && Sun->Intensity != AppliedSunIntensity)
	{
		BaseSunIntensity = Sun->Intensity;
		AppliedSunIntensity = YelkWeatherLookFor(Rain, Snow).SunFactor * Sun->Intensity;
		if (AppliedSunIntensity != Sun->Intensity)
		{
			Sun->SetIntensity(AppliedSunIntensity);
		}
	}
}

void SetMaterialOverride(TArray<FYelkMaterialOverride>& Overrides, UMeshComponent* Component, int32 Slot, UMaterialInterface* Material, bool bApply)
{
	if (Component == nullptr || Material == nullptr)
	{
		return;
	}
	FYelkMaterialOverride* Entry = Overrides.FindByPredicate(
		[Component, Slot](const FYelkMaterialOverride& Item) { return Item.Component.Get() == Component && Item.Slot == Slot; });
	UMaterialInterface* Current = Component->GetMaterial(Slot);
	if (Entry == nullptr)
	{
		FYelkMaterialOverride Added;
		Added.Component = Component;
		Added.Slot = Slot;
		Entry = &Overrides.Add_GetRef(Added);
	}
	if (Current != Material)
	{
		Entry->PreviousMaterial = Current;
	}
	UMaterialInterface* Wanted = bApply ? Material : Entry->PreviousMaterial.Get();
	if (Wanted != nullptr && Wanted != Current)
	{
		Component->SetMaterial(Slot, Wanted);
	}
}

void AYelkWeather::ApplyWetMaterials()
{
	const bool bWet = LastRain + LastSnow > 0.001f;
	const bool bSnowy = bWet && LastSnow > 0.001f;
	UMaterialInterface* VertexColor = GetVertexColorMaterial();
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	for (AActor* Actor : World->GetActors())
	{
		AYelkTrackActor* Track = Cast<AYelkTrackActor>(Actor);
		if (Track == nullptr || Track->Mesh == nullptr || Track->Mesh->GetNumSections() <= 1)
		{
			continue;
		}
		// Only snow whitens the track elements.
		if (WxPieces != nullptr)
		{
			SetMaterialOverride(MaterialOverrides, Track->Mesh, 0, WxPieces, bSnowy);
		}
		// The ground section changes only where it shows the plain
		// vertex-colour look; a real ground material is left alone.
		const FYelkMaterialOverride* Entry = MaterialOverrides.FindByPredicate(
			[Track](const FYelkMaterialOverride& Item) { return Item.Component.Get() == Track->Mesh && Item.Slot == 1; });
		UMaterialInterface* Current = Track->Mesh->GetMaterial(1);
		UMaterialInterface* Base = (Current == WxGrass && Entry != nullptr) ? Entry->PreviousMaterial.Get() : Current;
		if (Base == VertexColor)
		{
			SetMaterialOverride(MaterialOverrides, Track->Mesh, 1, WxGrass, bWet);
		}
	}
	if (Env != nullptr && WxGrass != nullptr)
	{
		for (UActorComponent* Component : Env->GetComponents())
		{
			UProceduralMeshComponent* Mesh = Cast<UProceduralMeshComponent>(Component);
			if (Mesh != nullptr && Mesh->GetFName() == FName(TEXT("Ground")))
			{
				SetMaterialOverride(MaterialOverrides, Mesh, 0, WxGrass, bWet);
			}
		}
	}
}

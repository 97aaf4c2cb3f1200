// AYelkWeather: rain and snow as looks only; they never change grip or the
// simulation. The environment spawns it at the end of its BeginPlay. It owns
// two particle meshes (rain streaks and snow flakes) that travel with the
// camera, feeds the weather parameter collection that every weather-aware
// material reads ("Rain", "Snow", "Light", "Speed", "Inside", "CamVel"), and
// an unbound post-process volume that puts drops on the glass in the in-car
// view while it rains.
//
// The amounts come from yelk.Rain and yelk.Snow (0..1). How they change the
// fog, the sun, the clouds, the colours and the materials of the track and
// the ground lives in YelkWeatherEffects.cpp: the weather remembers the base
// it found and the value it applied, and puts itself on top of any new base
// that the lighting update writes.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "UObject/WeakObjectPtr.h"

#include "YelkWeather.generated.h"

class AYelkEnvironment;
class APostProcessVolume;
class UMaterialInterface;
class UMaterialParameterCollection;
class UMeshComponent;
class UProceduralMeshComponent;
class USceneComponent;

// One swapped material slot and what it wore before the weather.
struct FYelkMaterialOverride
{
	TWeakObjectPtr<UMeshComponent> Component;
	int32 Slot = 0;
	TWeakObjectPtr<UMaterialInterface> PreviousMaterial;
};

// The particle generator: s' = 196314165 s + 907633515 (mod 2^32); a random
// number is the state's top 23 bits as a fraction in [0, 1).
struct FYelkWeatherRandom
{
	uint32 State = 0;
	uint32 Next()
	{
		State = State * 196314165u + 907633515u;
		return State;
	}
	static float Fraction(uint32 State);
};

// Particles of a set at a quality 0..3 (clamped): rain 2500, 4000, 6000,
// 8000; snow 3000, 4500, 6500, 9000.
YELKRALLYUE_API int32 YelkRainParticleCount(int32 Quality);
YELKRALLYUE_API int32 YelkSnowParticleCount(int32 Quality);

// The look of the amounts, without the world.
struct FYelkWeatherLook
{
	float SunFactor = 1.0f;  // times the sun's intensity
	float Tint = 1.0f;       // scene colour tint e (blue gets e × (1 + 0.04 rain))
	float Saturation = 1.0f;
};
YELKRALLYUE_API FYelkWeatherLook YelkWeatherLookFor(float Rain, float Snow);
// The cloud cover the weather asks for over a base cover.
YELKRALLYUE_API float YelkWeatherCloudCover(float BaseCover, float Rain, float Snow);

// A weather amount 0..1 from a float console variable (registered with 0
// when missing). The switch (a fraction 0..1 or a percentage above 1) is
// written into the variable once per run, at the first reading.
YELKRALLYUE_API float GetWeatherAmount(const TCHAR* CVarName, const TCHAR* Switch, bool& bOnceFlag);

UCLASS(config = Engine)
class YELKRALLYUE_API AYelkWeather : public AActor
{
	GENERATED_BODY()

public:
	AYelkWeather();

	UPROPERTY(VisibleAnywhere)
	USceneComponent* Root = nullptr;
	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* RainMesh = nullptr;
	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* SnowMesh = nullptr;
	UPROPERTY(Transient)
	AYelkEnvironment* Env = nullptr;
	UPROPERTY(Transient)
	APostProcessVolume* Post = nullptr;
	UPROPERTY(Transient)
	UMaterialParameterCollection* Mpc = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* GlassMat = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* WxPieces = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* WxGrass = nullptr;

	TArray<FYelkMaterialOverride> MaterialOverrides;
	// The amounts last applied; -1 so that the first application always runs.
	float LastRain = -1.0f;
	float LastSnow = -1.0f;
	int32 Quality = 3;
	bool bGlassActive = false;
	float WetRefreshTimer = 0.0f;
	FVector PrevCameraLocation = FVector::ZeroVector;
	FVector SmoothedCameraVelocity = FVector::ZeroVector;
	bool bHasPrevCamera = false;
	// What the weather set on the fog and the sun, and what they had before.
	float AppliedFogDensity = -1.0f;
	float BaseFogDensity = 0.0f;
	float AppliedSunIntensity = -1.0f;
	float BaseSunIntensity = 0.0f;
	float BaseCloudCover = -1.0f;
	bool bBaseFogVisible = false;
	FLinearColor BaseFogColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);

	void Tick(float DeltaSeconds) override;

	// YelkWeatherEffects.cpp.
	void ApplyWeather();
	void AdaptFogAndSun();
	void ApplyWetMaterials();

	// One particle per four vertices at its centre; the layout the particle
	// materials read (UV0 corners, UV1 x/y fractions, colour z fraction and
	// random data).
	static void BuildPrecipitationMesh(UProceduralMeshComponent* Component, int32 Count, const FVector& Box, uint32 Seed);
	void SetWeatherScalar(FName Name, float Value);

protected:
	void BeginPlay() override;

private:
	UProceduralMeshComponent* CreatePrecipitationComponent(FName Name);
};

// Swaps a slot to Material (bApply) or back to what it wore before; every
// swap is noted once in Overrides.
YELKRALLYUE_API void SetMaterialOverride(TArray<FYelkMaterialOverride>& Overrides, UMeshComponent* Component, int32 Slot,
	UMaterialInterface* Material, bool bApply);

// A weather actor for the environment, spawned in its world; null without
// an environment or a world.
YELKRALLYUE_API AYelkWeather* SpawnWeather(AYelkEnvironment* Env);

// AYelkEnvironment: the world around the race: the sky objects (sun, moon,
// sky atmosphere, clouds, sky light, height fog and an unbound post-process
// volume, each found in the level or spawned) and three procedural meshes
// around the track: the grass ground with a hole over the track's own
// ground, the horizon cylinder with one of five horizon pictures, and the
// sky dome. The horizon follows the camera in X and Y, the dome in all three.
//
// It also holds the place, date and time of day whose sun it shows. The
// lighting is event-driven: BeginPlay, SetTimeOfDay and the T key recompute
// it; it never advances by itself. Its pieces live in their own files: the
// switches (YelkEnvironmentSwitches.cpp), the lighting update
// (YelkEnvironmentLighting.cpp), the car lights (YelkCarLights.cpp), the
// meshes (YelkEnvironmentMeshes.cpp).
#pragma once

#include "CoreMinimal.h"
#include "Environment/YelkTimeOfDay.h"
#include "GameFramework/Actor.h"

#include "YelkEnvironment.generated.h"

class AExponentialHeightFog;
class ADirectionalLight;
class APostProcessVolume;
class ASkyLight;
class AVolumetricCloud;
class UMaterialInstanceDynamic;
class APawn;
class UPointLightComponent;
class UProceduralMeshComponent;
class USceneComponent;
class USpotLightComponent;
class UWorld;

UCLASS(config = Engine)
class YELKRALLYUE_API AYelkEnvironment : public AActor
{
	GENERATED_BODY()

public:
	AYelkEnvironment();

	// Track id whose generated file gives the horizon kind.
	UPROPERTY(EditAnywhere)
	FString TrackName = TEXT("TEST");
	UPROPERTY(EditAnywhere)
	EYelkTimeOfDay TimeOfDay = EYelkTimeOfDay::Afternoon;
	// Minute after local midnight used by the kind Clock; no range limit
	// (1500 is 01:00 of the next day).
	UPROPERTY(EditAnywhere)
	float ClockMinutes = 840.0f;
	// Degrees, north and east positive.
	UPROPERTY(EditAnywhere)
	double Latitude = 48.954;
	UPROPERTY(EditAnywhere)
	double Longitude = 17.377;
	// The local calendar date.
	UPROPERTY(EditAnywhere)
	int32 Year = 2026;
	UPROPERTY(EditAnywhere)
	int32 Month = 6;
	UPROPERTY(EditAnywhere)
	int32 Day = 21;
	// Local time minus UTC, in hours.
	UPROPERTY(EditAnywhere)
	float TimeZoneHours = 2.0f;
	// Horizon picture 0..4 after BeginPlay; negative before it: the track file decides.
	UPROPERTY(EditAnywhere)
	int32 HorizonType = -1;
	// Radius of the horizon cylinder (engine units); sizes the ground and the dome too.
	UPROPERTY(EditAnywhere)
	float HorizonRadius = 600000.0f;
	// Cloud layer density 0..1 for the sky material; raised by the weather.
	UPROPERTY(EditAnywhere)
	float CloudCover = 0.35f;
	// Rain and snow amounts 0..1, written by the weather.
	UPROPERTY(EditAnywhere)
	float Rain = 0.0f;
	UPROPERTY(EditAnywhere)
	float Snow = 0.0f;

	UPROPERTY(VisibleAnywhere)
	USceneComponent* Root = nullptr;
	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* Ground = nullptr;
	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* Horizon = nullptr;
	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* SkyDome = nullptr;

	UPROPERTY(Transient)
	ADirectionalLight* Sun = nullptr;
	UPROPERTY(Transient)
	ADirectionalLight* Moon = nullptr;
	UPROPERTY(Transient)
	ASkyLight* SkyLight = nullptr;
	UPROPERTY(Transient)
	AExponentialHeightFog* Fog = nullptr;
	UPROPERTY(Transient)
	AVolumetricCloud* Clouds = nullptr;
	UPROPERTY(Transient)
	APostProcessVolume* PostProcess = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* HorizonMat = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* SkyMat = nullptr;
	// The car pawn that carries the car lights, and its lights.
	UPROPERTY(Transient)
	APawn* LitPawn = nullptr;
	UPROPERTY(Transient)
	TArray<USpotLightComponent*> HeadLights;
	UPROPERTY(Transient)
	TArray<UPointLightComponent*> TailLights;

	// 0 by day, 1 at night; set by every lighting update.
	float NightFactor = 0.0f;
	// Graphics quality 0..3 and clouds mode (0 none, 1 painted, 2 volumetric)
	// of the last lighting update.
	int32 Quality = 3;
	int32 CloudsMode = 2;
	// Seconds until the sky light's second recapture.
	float SkyRecaptureTimer = 0.0f;
	// The sun of the last lighting update: degrees clockwise from north, and
	// above the horizon.
	double SunAzimuth = 0.0;
	double SunElevation = 0.0;

	// Sets the kind and recomputes the lighting.
	UFUNCTION(BlueprintCallable)
	void SetTimeOfDay(EYelkTimeOfDay Kind);
	// The whole lighting update (YelkEnvironmentLighting.cpp).
	void ApplyTimeOfDay();
	// The minute after local midnight of Kind at this place and date.
	float ClockMinutesFor(EYelkTimeOfDay Kind) const;
	FYelkSunPlace GetSunPlace() const;
	// The car lights (YelkCarLights.cpp): attached when the player's pawn is a
	// ready car pawn, switched on at night.
	void AttachCarLights();
	void UpdateCarLights();

	void Tick(float DeltaSeconds) override;

	// The three meshes (YelkEnvironmentMeshes.cpp), built once by BeginPlay.
	void BuildGround();
	void BuildHorizon();
	void BuildSkyDome();

protected:
	void BeginPlay() override;

private:
	UProceduralMeshComponent* CreateEnvMeshComponent(FName Name);
	// The command line and the option, in their order of precedence
	// (YelkEnvironmentSwitches.cpp).
	void ReadTimeSwitches();
	void ReadHorizonType();
	void CycleTimeOfDay();
	void SpawnSkyObjects();
	// The first live actor of the class carrying Tag (without one, with
	// bUntaggedFallback, the first whose tags are empty); else a new one at
	// Location carrying Tag.
	AActor* FindOrSpawnSkyActor(UClass* Class, FName Tag, bool bUntaggedFallback, const FVector& Location);
};

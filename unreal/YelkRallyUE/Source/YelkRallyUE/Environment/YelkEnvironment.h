// AYelkEnvironment: the world around the race: the sky objects (sun, moon,
// sky atmosphere, clouds, sky light, height fog and an unbound post-process
// volume, each found in the level or spawned) and three procedural meshes
// around the track: the grass ground with a hole over the track's own
// ground, the horizon cylinder with one of five horizon pictures, and the
// sky dome. The horizon follows the camera in X and Y, the dome in all three.
//
// This class holds what the sky geometry needs; the time of day, its
// lighting and the weather join it with their own parts.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "YelkEnvironment.generated.h"

class AExponentialHeightFog;
class ADirectionalLight;
class APostProcessVolume;
class ASkyLight;
class AVolumetricCloud;
class UMaterialInstanceDynamic;
class UProceduralMeshComponent;
class USceneComponent;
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
	// Horizon picture 0..4 after BeginPlay; negative before it: the track file decides.
	UPROPERTY(EditAnywhere)
	int32 HorizonType = -1;
	// Radius of the horizon cylinder (engine units); sizes the ground and the dome too.
	UPROPERTY(EditAnywhere)
	float HorizonRadius = 600000.0f;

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

	void Tick(float DeltaSeconds) override;

	// The three meshes (YelkEnvironmentMeshes.cpp), built once by BeginPlay.
	void BuildGround();
	void BuildHorizon();
	void BuildSkyDome();

protected:
	void BeginPlay() override;

private:
	UProceduralMeshComponent* CreateEnvMeshComponent(FName Name);
	void ReadHorizonType();
	void SpawnSkyObjects();
	// The first live actor of the class carrying Tag (without one, with
	// bUntaggedFallback, the first whose tags are empty); else a new one at
	// Location carrying Tag.
	AActor* FindOrSpawnSkyActor(UClass* Class, FName Tag, bool bUntaggedFallback, const FVector& Location);
};

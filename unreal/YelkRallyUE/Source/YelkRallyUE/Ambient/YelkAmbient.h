// AYelkAmbient: the life and decor around a track. Waving flags and pennants
// on poles at the pieces the decor data names, a biplane towing a banner,
// hot-air balloons, a passing flock, circling birds and bats at dusk. Purely
// visual: no collision, nothing stored, nothing changed in the race; every
// mesh is procedural, with the shared vertex-colour material.
//
// Ambient motion draws from the C run time's shared rand(); it is not
// reproducible between runs and nothing depends on it.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Ambient/YelkAmbientTypes.h"
#include "Track/YelkMeshBuffers.h"
#include "UObject/WeakObjectPtr.h"
#include "YelkAmbient.generated.h"

class UMaterialInterface;

class AYelkEnvironment;
class UProceduralMeshComponent;
class USceneComponent;
class UWorld;

UCLASS()
class YELKRALLYUE_API AYelkAmbient : public AActor
{
	GENERATED_BODY()

public:
	AYelkAmbient();

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString TrackName = TEXT("TEST");
	UPROPERTY()
	USceneComponent* Root = nullptr;
	UPROPERTY()
	UProceduralMeshComponent* FlagMesh = nullptr; // section 0 poles, section 1 cloth
	UPROPERTY()
	TArray<UProceduralMeshComponent*> BirdComps; // 0 flock, 1-2 circling birds, 3+ bats
	UPROPERTY()
	USceneComponent* PlaneRoot = nullptr;
	UPROPERTY()
	UProceduralMeshComponent* PlaneMesh = nullptr;
	UPROPERTY()
	UProceduralMeshComponent* PropMesh = nullptr;
	UPROPERTY()
	UProceduralMeshComponent* BannerMesh = nullptr;
	UPROPERTY()
	TArray<UProceduralMeshComponent*> Balloons;

	// Decor flags and pennants.
	void LoadDecor();
	void BuildPoles();
	void UpdateFlags(float Dt, const FVector& View);
	// Banner plane.
	void BuildPlane();
	void UpdatePlane(float Dt, float Night, const FVector& View);
	// Birds and balloons.
	void BuildBalloons();
	void BuildCirclingBirds();
	void UpdateBalloons(float Dt, float Night);
	void UpdateBirds(float Dt, float Night, const FVector& View);
	void PlaceAmbientDemo(const FVector& View, const FVector& Forward);
	void MakeBird(int32 Index, const FVector& Location, double YawDegrees, const FYelkMeshBuffers& Buffers);

	TWeakObjectPtr<AYelkEnvironment> Environment;
	TArray<FYelkDecorFlag> DecorFlags;
	int32 FlagClothVerts = -1;
	// The cloth's material (GetClothMaterial), found when the poles are built.
	UMaterialInterface* ClothMaterial = nullptr;
	TArray<int32> BirdVerts;
	float FlagTimer = 0.0f;
	bool bFlagsFrozen = false;
	TArray<FVector> BannerBaseVerts;
	TArray<FLinearColor> BannerColors;
	bool bEnabled = true;
	bool bLowQuality = false;
	bool bDemo = false;
	bool bDemoDone = false;
	int32 Quality = 3;
	float AmbientTime = 0.0f;
	float RecheckTimer = 1.0f;
	double BalloonPhase = 2000.0;
	FVector BalloonCentre = FVector::ZeroVector;
	double BalloonBaseHeight = 320.0;
	bool bPlaneActive = false;
	FVector PlanePos = FVector::ZeroVector;
	FVector PlaneDir = FVector(1.0, 0.0, 0.0);
	double PlaneRemaining = 0.0;
	float PlaneCountdown = 6.0f;
	float PropAngle = 0.0f;
	bool bFlockActive = false;
	FVector FlockPos = FVector::ZeroVector;
	FVector FlockDir = FVector(1.0, 0.0, 0.0);
	double FlockRemaining = 0.0;
	float FlockCountdown = 4.0f;
	TArray<FYelkFlockBird> FlockBirds;
	TArray<FYelkCirclingBird> CirclingBirds;
	TArray<FYelkBat> Bats;

private:
	void RefillFlock();
	// Buffers the per-frame meshes are rebuilt into; kept so that a frame
	// reuses their storage instead of allocating.
	FYelkMeshBuffers FrameBuffers;
	TArray<FVector> BannerFrameVerts;
	TArray<FVector> BannerFrameNormals;
	TArray<FVector2D> BannerFrameUVs;
	// Per banner vertex: its share w along the banner and the sines and
	// cosines of 9w and 17w, so that a frame's flutter needs four sines in all.
	struct FBannerWave
	{
		double W, Sin9, Cos9, Sin17, Cos17;
	};
	TArray<FBannerWave> BannerWaves;
	TArray<bool> BirdUsed;
};

// Spawns the ambient actor at the world origin (deferred, TrackName set,
// spawn finished); none when it does not spawn.
YELKRALLYUE_API AYelkAmbient* SpawnAmbientActor(UWorld* World, const FString& TrackName);

// Whether ambient life is on: the switch YelkAmbient=<int> decides for the
// whole run when given (non-zero on); otherwise the option "ambient",
// read afresh on every call.
YELKRALLYUE_API bool IsAmbientEnabled();

// A uniform number in [0, 1] from the C run time's rand().
float YelkAmbientRand();

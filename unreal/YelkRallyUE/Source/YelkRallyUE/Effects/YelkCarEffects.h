// UYelkCarEffects: what the player's car leaves on the road and in the air.
//
// Every simulation step it reads the wheel contacts and lays skid marks in a
// ring of mark chunks under the wheels that slide, brake hard or spin on the
// handbrake, scrape marks where the car hits a wall or lands hard, and throws
// sparks; every frame it emits dust, sand and spray from the rear wheels by
// surface, tyre, damage and crash smoke, moves the puffs and sparks and draws
// them as camera-facing quads. Geometry is built on the CPU into three
// procedural meshes in world space ("YelkFxMarks", "YelkFxPuffs",
// "YelkFxSparks"). The random source is seeded the same for every race, so
// the same race leaves the same effects. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Car/YelkTrailerMarks.h"
#include "Components/ActorComponent.h"
#include "Effects/YelkFxParticles.h"
#include "Effects/YelkFxRing.h"
#include "YelkSimTypes.h"
#include "YelkSimViews.h"
#include "YelkCarEffects.generated.h"

class APawn;
class AYelkEnvironment;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;

struct FYelkFxWheelState
{
	FVector PrevPoint = FVector::ZeroVector;
	FVector Point = FVector::ZeroVector;
	FVector PrevNormal = FVector(0, 0, 1);
	FVector Normal = FVector(0, 0, 1);
	FVector MarkPoint = FVector::ZeroVector;
	bool bValid = false;
	bool bHadPrevious = false;
	bool bStripActive = false;
	bool bWasMarking = false;
	bool bMarking = false;
	bool bRear = false;
	float PrevAlpha = 0.0f;
	float Alpha = 0.0f;
	int32 Surface = 0;
	float SmokeRate = 0.0f;
	float SmokeCarry = 0.0f;
	float ParticleCarry = 0.0f;
};

// What the settings and quality allow this frame.
struct FYelkFxSwitches
{
	bool bMarks = true;
	bool bParticles = true;
	bool bLow = false;
	float QualityFactor() const { return bLow ? 0.5f : 1.0f; }
};

UCLASS()
class YELKRALLYUE_API UYelkCarEffects : public UActorComponent, public IYelkTrailerMarks
{
	GENERATED_BODY()

public:
	UYelkCarEffects();

	static constexpr int32 MarkCapacity = 6000;
	static constexpr int32 MarkCapacityLow = 1500;
	static constexpr int32 ScrapeCapacity = 300;
	static constexpr int32 ScrapeCapacityLow = 120;
	static constexpr int32 ParticleLimit = 600;
	static constexpr int32 ParticleLimitLow = 160;
	static constexpr int32 SparkLimit = 400;
	static constexpr int32 SparkLimitLow = 100;
	static constexpr int32 StripQuads = 8;
	static constexpr float MarkHalfWidth = 18.0f;

	UPROPERTY(Transient)
	UProceduralMeshComponent* MarkMesh = nullptr;
	UPROPERTY(Transient)
	UProceduralMeshComponent* PuffMesh = nullptr;
	UPROPERTY(Transient)
	UProceduralMeshComponent* SparkMesh = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* MatMark = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* MatPuff = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* MatSpark = nullptr;
	UPROPERTY(Transient)
	TArray<UMaterialInstanceDynamic*> ChunkMids;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* PuffMid = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* SparkMid = nullptr;

	FYelkMarkRing MarkRing;
	FYelkMarkRing ScrapeRing;
	int32 SectionCount = 0;
	FVector CarVelocity = FVector::ZeroVector;
	FVector PrevCarLocation = FVector::ZeroVector;
	bool bPrevCarLocation = false;
	int32 LastContactFrame = -1;
	TArray<FYelkFxWheelState> Wheels;
	TArray<FVector> WheelMeshPositions;
	TArray<int32> WheelMatch;
	int32 AirborneFrames = 0;
	int32 TippedFrames = 0;
	int32 PrevCrash = 0;
	float LowestAirVz = 0.0f;
	float DamageSmokeCarry = 0.0f;
	float CrashSmoke = 0.0f;
	TArray<FYelkFxParticle> Particles;
	TArray<FYelkFxSpark> Sparks;
	float DemoStart = -1.0f;
	int32 DemoCount = 0;
	float Elapsed = 0.0f;
	bool bLog = false;
	bool bStarted = false;
	TWeakObjectPtr<AYelkEnvironment> Environment;
	FYelkFxRandom Random;
	FYelkFxSwitches Switches;
	// The last contacts record and the car's speed in it.
	float LastSpeedMph = 0.0f;
	int32 LastCrash = 0;
	// Rewinds seen (tests read it).
	int32 Rewinds = 0;

	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// A mark segment of the player's trailer, when skid marks are on.
	virtual void AddSkidMark(const FVector& From, const FVector& To, const FVector& Normal, float Alpha) override;
	// Wheel particles at Position by contact type and speed; Rate scales the
	// base rate per second of the kind and Carry keeps the fraction.
	virtual void EmitParticles(const FVector& Position, const FVector& Velocity, int32 ContactType, float SpeedMph, float Rate,
		float& Carry) override;
	// Count sparks at P thrown along V and N.
	void SpawnSparks(const FVector& P, const FVector& V, const FVector& N, int32 Count, float KMin, float KMax, float Spread);
	// Sparks and a scrape mark of one wall impact at Pose.
	void WallImpact(const FYelkContactEvent& Impact, const FYelkCarPose& Pose);
	// The marks and bursts of new simulation frames (F of them) at poses C and B.
	void ProcessFrames(const FYelkWheelContacts& Contacts, int32 F, const FYelkCarPose& C, const FYelkCarPose& B);
	// A rewind: strips restart, the velocity estimate and the sparks go.
	void OnRewind();
	// The per-frame emitters at the interpolated pose P.
	void SpawnPerTick(float Dt, const FYelkCarPose& P);
	// The particle, spark and mark meshes of this frame, seen from the camera.
	void BuildMeshes(const FVector& CameraLocation, const FQuat& CameraRotation, float Alpha, float Dt);
	// Ring capacities and the pool limits by the switches.
	void ApplySwitches(const FYelkFxSwitches& InSwitches);
	int32 ParticleCap() const { return Switches.bLow ? ParticleLimitLow : ParticleLimit; }
	int32 SparkCap() const { return Switches.bLow ? SparkLimitLow : SparkLimit; }
	// Sets up the rings and meshes without a level's materials (tests and the benchmark).
	void SetupMeshes();

private:
	void SpawnParticleOfKind(int32 Kind, const FVector& Position, const FVector& Velocity);
	void UploadRing(FYelkMarkRing& Ring);
	// The built puff or spark quads into section 0 of Mesh.
	void UploadQuads(UProceduralMeshComponent* Mesh, int32 Quads, int32& SectionQuads, UMaterialInterface* Material, bool bVisible);
	void BuildStrips(float Alpha);
	UProceduralMeshComponent* CreateFxMesh(const TCHAR* Name, int32 SortPriority);

	TArray<TPair<double, int32>> SortScratch;
	TArray<FVector> QuadPositions;
	TArray<FLinearColor> QuadColors;
	TArray<int32> QuadIndices;
	TArray<FVector> StripPositions;
	TArray<FLinearColor> StripColors;
	int32 PuffSectionQuads = 0;
	int32 SparkSectionQuads = 0;
	bool bStripSection = false;
};

// Creates and registers the pawn's "YelkCarEffects"; null for a null pawn.
YELKRALLYUE_API UYelkCarEffects* CreateCarEffects(APawn* Pawn);
// The actor's effects component, or null.
YELKRALLYUE_API UYelkCarEffects* FindCarEffects(AActor* Actor);

// AYelkVegetation: a track's vegetation. Trees, palms, cacti and bushes as
// hierarchical instanced meshes (one component per mesh variant), grass and
// flowers as instanced tufts in two far layers over the whole track, and
// dense tufts on the tiles around the viewer, streamed in and out with a
// pool of components (UpdateNear). Follows yelk.Vegetation, yelk.Flowers and
// yelk.Quality, rebuilding itself within half a second of a change; the site
// is placed once per actor and reused by every rebuild.
//
// Instance positions are in actor space; the actor stands at the identity,
// so they are world positions.
#pragma once

#include "CoreMinimal.h"
#include "Environment/YelkVegSite.h"
#include "Environment/YelkVegScatter.h"
#include "GameFramework/Actor.h"

#include "YelkVegetation.generated.h"

class ACameraActor;
class UInstancedStaticMeshComponent;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UStaticMesh;
class USceneComponent;

UCLASS()
class YELKRALLYUE_API AYelkVegetation : public AActor
{
	GENERATED_BODY()

public:
	AYelkVegetation();

	UPROPERTY(EditAnywhere)
	FString TrackName = TEXT("TEST");

	UPROPERTY(Transient)
	TArray<UInstancedStaticMeshComponent*> Comps;
	UPROPERTY(Transient)
	TArray<UInstancedStaticMeshComponent*> NearComps;
	UPROPERTY(Transient)
	TArray<UInstancedStaticMeshComponent*> FreeComps;
	UPROPERTY(Transient)
	TArray<UMaterialInstanceDynamic*> Mids;
	UPROPERTY(Transient)
	TArray<UStaticMesh*> TreeMeshes;
	UPROPERTY(Transient)
	UStaticMesh* TuftMesh = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* NearGrassMid = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* NearFlowerMid = nullptr;
	UPROPERTY(Transient)
	ACameraActor* ViewCam = nullptr;

	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Tick(float DeltaSeconds) override;

	// (Re)builds everything from the console variables.
	void Build();
	// Fills the near tiles; at most three new tiles unless unlimited.
	void UpdateNear(bool bUnlimited);
	// Destroys every component and forgets the near tiles; the site stays.
	void Release();

	// The site of a track's generated file; empty with Error on failure.
	static TSharedPtr<FYelkVegSite> PlaceVegetation(const FString& InTrackName, FString& Error);

	// A dynamic material of Material owned by the actor (also kept in Mids):
	// "Row", "GrassColor", "Fade" (the four distances in engine units), "Wind".
	UMaterialInstanceDynamic* MakeVegMid(UMaterialInterface* Material, float Row, double A, double B, double C, double D);

	// What the last build chose (read by tests and the statistics).
	const TSharedPtr<FYelkVegSite>& GetSite() const { return Site; }
	const TMap<int32, TArray<UInstancedStaticMeshComponent*>>& GetNearCells() const { return NearCells; }
	int32 GetGrassPerTile() const { return GrassPerTile; }
	int32 GetFlowersPerTile() const { return FlowersPerTile; }
	double GetNearDistance() const { return NearDistance; }
	double GetFarDistance() const { return FarDistance; }
	const FString& GetStatText() const { return StatText; }
	int32 GetBuiltVegetation() const { return BuiltVegetation; }
	int32 GetBuiltQuality() const { return BuiltQuality; }

private:
	void BuildTrees(int32& OutTrees, int32& OutBushes);
	int32 BuildFarTufts();
	void StartViewCamera();
	void WriteStatistics() const;
	// One near tile's tufts of a kind into a pooled or new component.
	void FillNearKind(const FYelkVegCell& Cell, int32 CellIndex, bool bFlower);
	// The viewer in game units (x, z); false without one.
	bool ViewerPosition(double& OutX, double& OutZ) const;

	UPROPERTY(VisibleAnywhere)
	USceneComponent* Root = nullptr;

	TSharedPtr<FYelkVegSite> Site;
	TMap<int32, TArray<UInstancedStaticMeshComponent*>> NearCells;
	int32 BuiltVegetation = -1;
	int32 BuiltFlowers = -1;
	int32 BuiltQuality = -1;
	int32 GrassPerTile = 0;
	int32 FlowersPerTile = 0;
	double NearDistance = 0.0;
	double FarDistance = 0.0;
	float CheckTimer = 0.0f;
	int32 TicksSinceBuild = 0;
	bool bVegStat = false;
	double StatTime = 0.0;
	double StatSum = 0.0;
	double StatMax = 0.0;
	int32 StatFrames = 0;
	FString StatText;

	// Scratch storage of the near fills, kept between ticks so that a warm
	// pool fills tiles without new allocations.
	struct FCandidate
	{
		double Distance = 0.0;
		int32 CellIndex = 0;
	};
	TArray<FCandidate> Candidates;
	TArray<int32> Released;
	TArray<FYelkVegScatter> ScratchTufts;
	TArray<FTransform> ScratchTransforms;
	TArray<float> ScratchData;
};

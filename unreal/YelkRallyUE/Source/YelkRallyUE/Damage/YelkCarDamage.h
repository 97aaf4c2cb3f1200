// UYelkCarDamage: the visible damage of the player's car.
//
// The pawn creates it in its BeginPlay. Every frame it reads the
// simulation's contact summary, turns each new step into DamageHits for its
// own CarDamageModel (always car 0), keeps a rewind history of the model
// (a snapshot every 10 frames, at most 120), repairs the car by the repair
// mode, and shows the model on the body: the first change takes over the
// car visual's body mesh, tessellates it, cuts out the six hinged panels and
// from then on writes the body's sections itself, dented from the rest shape
// (YelkDamageMesh.h). A scripted demo (YelkDmgDemo=<s>) and a fixed
// inspection camera (YelkDmgView=<angle>,<distance>,<height>) come from the
// command line. The pieces live in YelkCarDamage.cpp (frame, steps, history,
// repair, demo, view), YelkDamageHits.cpp (contacts to hits) and
// YelkCarDamageBody.cpp (the body mesh). Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Damage/YelkCarDamageModel.h"
#include "Damage/YelkDamageMesh.h"
#include "YelkSimTypes.h"
#include "YelkSimViews.h"
#include "YelkCarDamage.generated.h"

#include <vector>

class ACameraActor;
class APawn;
class AYelkEnvironment;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class UYelkCarVisualComponent;

// A point on a body triangle by its barycentric weights, evaluated on the
// current (dented) positions, so a mark follows the dents and its panel.
struct FYelkSurfacePoint
{
	int32 Section = -1;
	int32 Triangle = -1;
	float Weights[3] = { 0.0f, 0.0f, 0.0f };
};

// A scratch or a glass crack: a line between two anchored points.
struct FYelkDamageMark
{
	static constexpr uint8 NoWindow = 255;

	FYelkSurfacePoint Start;
	FYelkSurfacePoint End;
	float Width = 0.5f; // mesh units
	FColor Color = FColor(0, 0, 0, 0);
	// The simulation frame that made it.
	int32 Tag = 0;
	// 0..3 for cracks, NoWindow for scratches.
	uint8 Window = NoWindow;
};

// A panel or wheel in flight after it came off.
struct FYelkFlyingPart
{
	TWeakObjectPtr<UProceduralMeshComponent> Component;
	FVector Velocity = FVector::ZeroVector;
	FVector AngularVelocity = FVector::ZeroVector; // rad/s about world axes
	bool bResting = false;
	// A wheel copy made for the flight (destroyed with the record).
	bool bOwnedCopy = false;
	int32 Panel = -1;
	int32 Wheel = -1;
};

// One of the pawn's wheel meshes as the damage shows it.
struct FYelkDamageWheelSlot
{
	FVector RestLocation = FVector::ZeroVector;
	int32 Index = -1; // 0 FL, 1 FR, 2 RL, 3 RR
	double Radius = 30.0;
	bool bDetached = false;
};

// A glass shard thrown out of a shattered window: a triangle in world space.
struct FYelkGlassShard
{
	FVector Position = FVector::ZeroVector;
	FVector Velocity = FVector::ZeroVector;
	FVector Edge1 = FVector::ZeroVector;
	FVector Edge2 = FVector::ZeroVector;
	float Age = 0.0f;
	float Life = 1.5f;
	bool bResting = false;
};

// The model as it was at a simulation frame.
struct FYelkDamageSnapshot
{
	int32 Frame = 0;
	int32 Mode = 0;
	int32 Repair = 0;
	int32 Revision = 0;
	std::vector<CarDamageState> Cars;
	std::vector<uint8_t> Present;
};

// The hits of one simulation step group, from the contact summary, the pose
// and the car's velocity before (V0) and after (V1) the step, cm/s. The
// crash memory is the last Crash value seen; it is updated.
YELKRALLYUE_API TArray<DamageHit> MakeDamageHits(const FYelkWheelContacts& Contacts, const FYelkCarPose& Pose,
	const FVector& V0, const FVector& V1, uint8& CrashMemory);

UCLASS()
class YELKRALLYUE_API UYelkCarDamage : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkCarDamage();

	static constexpr int32 MaxSnapshots = 120;
	static constexpr int32 SnapshotInterval = 10;

	// The marks on the body; created at the first synchronisation.
	UPROPERTY(Transient)
	UProceduralMeshComponent* LinesBody = nullptr;
	UPROPERTY(Transient)
	UMaterialInterface* MatLine = nullptr;
	UPROPERTY(Transient)
	UMaterialInstanceDynamic* LineMid = nullptr;

	CarDamageModel Model;
	// The rewind history, a ring of at most MaxSnapshots: once full, a new
	// snapshot is copied into the oldest one's storage, so a step allocates nothing.
	TArray<FYelkDamageSnapshot> HistoryRing;
	int32 HistoryStart = 0;
	int32 HistoryCount = 0;
	int32 LastFrame = -1;
	uint8 CrashMemory = 0;
	FVector PrevPosition = FVector::ZeroVector; // cm
	FVector PrevVelocity = FVector::ZeroVector; // cm/s
	bool bHavePosition = false;
	bool bHaveVelocity = false;
	FVector StartPosition = FVector::ZeroVector;
	bool bHaveStart = false;
	float PitTimer = 0.0f;
	FVector GroundPoint = FVector::ZeroVector;
	FVector GroundNormal = FVector(0, 0, 1);
	bool bHaveGround = false;
	// The car's last acceleration, cm/s², decaying.
	FVector ImpactVector = FVector::ZeroVector;
	bool bLowQuality = false;
	bool bLog = false;
	float DemoDelay = -1.0f;
	float DemoClock = 0.0f;
	int32 DemoStep = -1;
	float ViewAngle = 0.0f;
	float ViewDistance = 0.0f;
	float ViewHeight = 0.0f;
	bool bView = false;
	TWeakObjectPtr<ACameraActor> ViewCamera;
	TWeakObjectPtr<AYelkEnvironment> Environment;
	bool bEnvironmentLooked = false;
	// Shared by the random choices of the marks and loose parts.
	uint32 RandomState = 0x2545F491u;

	// --- Body mesh state (YelkCarDamageBody.cpp) ---------------------------
	FYelkDamageMesh Mesh;
	bool bBodyInitialized = false;
	int32 SeenBuildCounter = 0;
	int32 ShownRevision = 0;
	bool bShownRevisionKnown = false;
	bool bBodyDirty = false;
	bool bLinesDirty = false;
	uint32 DentHash = 0;
	bool bDentHashKnown = false;
	uint8 ShownWindows[8] = {};
	uint8 ShownPanels[8] = {};
	// Body rebuilds so far (tests and the benchmark read it).
	int32 BodyRebuilds = 0;

	// --- Marks (YelkDamageMarks.cpp) ---------------------------------------
	// Scratches and cracks, oldest first.
	TArray<FYelkDamageMark> Marks;
	static constexpr int32 MaxScratches = 1600;
	static constexpr int32 MaxScratchesLow = 300;

	// --- Loose parts (YelkDamageLoose.cpp) ---------------------------------
	UPROPERTY(Transient)
	UProceduralMeshComponent* ShardMesh = nullptr;
	TArray<FYelkFlyingPart> FlyingParts;
	TArray<FYelkDamageWheelSlot> WheelSlots;
	TArray<FYelkGlassShard> Shards;
	bool bShardsShown = false;
	// The car's velocity of the last step, cm/s.
	FVector CarVelocity() const { return bHaveVelocity ? PrevVelocity : FVector::ZeroVector; }

	// --- Operations ---------------------------------------------------------

	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// Mode and repair from the settings dmgMode and dmgRepair; repairs every car.
	void ApplyDamageSettings();
	// The one entry of every hit.
	void OnDamageHit(const DamageHit& Hit, int32 Frame);
	// A scripted hit from Direction (model axes) of Strength, at Position when given.
	void ApplyPointHit(const FVector& Direction, double Strength, const FVector* Position = nullptr);
	// Forgets the marks and what the body shows, so the next tick shows the model again.
	void ClearMarks();
	// One new simulation step group of Frames frames (the pose read from the race).
	void ProcessStep(const FYelkWheelContacts& Contacts, int32 Frames);
	// The same at a given valid pose; without hits it allocates nothing once
	// the history's ring has filled.
	void ProcessStepAt(const FYelkWheelContacts& Contacts, const FYelkCarPose& Pose, int32 Frames);
	// The race went back to frame Frame.
	void RestoreHistory(int32 Frame);
	int32 NumSnapshots() const { return HistoryCount; }
	// Snapshot Index, oldest first.
	const FYelkDamageSnapshot& GetSnapshot(int32 Index) const;
	// Demo step Step (0..6).
	void RunDemoStep(int32 Step);
	// The report's lines written to the log.
	void LogReport() const;

	// Body (YelkCarDamageBody.cpp).
	bool InitBodyState();
	void SyncWithModel();
	void RebuildBodySections();
	// Tears down the body state after the car visual rebuilt the body.
	void ResetBodyState();
	// The panel's shown angle set on its component.
	void PosePanels();

	// Marks (YelkDamageMarks.cpp). The nearest body triangle hit along the
	// segment; WindowFilter < 0 tests the non-window sections, >= 0 only that
	// window's glass. Sections of kind 10 are never tested.
	bool RaycastBody(const FVector& Origin, const FVector& Direction, double MaxDistance, FYelkSurfacePoint& OutHit,
		int32 WindowFilter) const;
	// The point's mesh position; Normal, when asked, is the triangle's face
	// normal turned to agree with its vertex normals.
	FVector SurfacePointPosition(const FYelkSurfacePoint& Point, FVector* OutNormal = nullptr) const;
	void AddScratches(const DamageHit& Hit, double Strength, int32 Tag);
	void AddCracks(int32 Window, int32 Tag);
	void RemoveWindowMarks(int32 Window);
	// Removes the marks made after Frame; true when any went.
	bool RemoveMarksAfter(int32 Frame);
	void RebuildMarkMeshes();
	int32 NumScratches() const;
	// xorshift32 draw in [0, 1) of the component's random source.
	float RandomUnit();

	// Loose parts (YelkDamageLoose.cpp), every tick in this order.
	void AnimatePanels(float W);
	void AnimateWheels();
	void MoveFlyingParts(float W);
	void TickShards(float W);
	void LaunchFlyingPart(UProceduralMeshComponent* Component, int32 Panel, int32 Wheel, bool bOwnedCopy);
	void DetachPanel(int32 Index);
	void ReattachPanel(int32 Index);
	void ShatterWindow(int32 Window);
	// The ground's height at (X, Y): the plane under the wheels, else the car's last height.
	double GroundHeight(double X, double Y) const;
	// Destroys the wheel copies and forgets flying parts and shards.
	void ClearLooseParts();

	UProceduralMeshComponent* CreateDamageMeshComponent(const FString& Name, bool bWorldSpace);

private:
	void TickPitRepair(float Dt);
	void TickView();
	void TickEnvironmentFade();
	UYelkCarVisualComponent* FindVisual() const;
};

// Creates, registers and returns the pawn's "YelkCarDamage"; null for a null pawn.
YELKRALLYUE_API UYelkCarDamage* CreateCarDamage(APawn* Pawn);
// The actor's damage component, or null.
YELKRALLYUE_API UYelkCarDamage* FindCarDamage(AActor* Actor);
// The pawn's car visual, or null.
YELKRALLYUE_API UYelkCarVisualComponent* FindCarVisual(APawn* Pawn);

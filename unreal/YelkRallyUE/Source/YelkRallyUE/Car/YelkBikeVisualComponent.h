// UYelkBikeVisualComponent: the player's motorbike and its rider, built from
// the "bike" object of car_<id>.json.
//
// The bike is a hierarchy of parts, each with its own procedural mesh
// component under the pawn's root. Every frame the parts are posed from the
// simulation's bike state, interpolated between its last two steps:
// steering, fork and swingarm travel, wheel spin, and the rider, whose hip,
// torso and head follow the bike's lean and tuck with speed, and whose arms
// and legs are two-bone chains reaching for the grips and the foot pegs.
// The component also hands the rider's fore/aft input (keys F and V, or the
// pad's right stick) to the simulation.
//
// Model space: x right, y up, z forward, in the description's own units;
// "scale" turns them into game units, and a part's place in engine axes is
// (x, -z, y) times that scale times five. The pawn creates the component as
// "BikeVisual" and calls BuildBike once. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Dom/JsonObject.h"
#include "YelkBikeVisualComponent.generated.h"

class APlayerController;
class UProceduralMeshComponent;
class USceneComponent;
class UYelkSimulation;
struct FYelkMeshLibrary;

// A 3 x 3 rotation, rows first.
struct FYelkMat3
{
	double M[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };

	FVector operator*(const FVector& V) const;
	FYelkMat3 operator*(const FYelkMat3& B) const;
	FYelkMat3 Transposed() const;
	// The rotation by Angle radians about the unit Axis (right-handed).
	static FYelkMat3 AxisAngle(const FVector& Axis, double Angle);
	// The matrix whose columns are X, Y and Z.
	static FYelkMat3 FromColumns(const FVector& X, const FVector& Y, const FVector& Z);
};

struct FYelkBoneTransform
{
	FYelkMat3 R;
	FVector T = FVector::ZeroVector;
};

struct FYelkBikePart
{
	FString Id;
	int32 Parent = 0;
	FVector Pos = FVector::ZeroVector;
	FVector Abs = FVector::ZeroVector;
	FVector Axis = FVector(1, 0, 0);
	FString Drive;
	double Min = -1e9;
	double Max = 1e9;
	int32 WheelSlot = 0;
	double SwingLength = 0.55;
	UProceduralMeshComponent* Mesh = nullptr;
};

struct FYelkBikeIkChain
{
	int32 Upper = -1;
	int32 Lower = -1;
	int32 Target = -1;
	int32 Side = -1;
	FVector TargetOffset = FVector::ZeroVector;
	FVector Pole = FVector::ZeroVector;
	FVector RestKnee = FVector::ZeroVector;
	double Len1 = 0.0;
	double Len2 = 0.0;
	bool bLeg = false;
	FYelkMat3 RestUpper;
	FYelkMat3 RestLower;
};

// The pose values of one frame, interpolated from the bike state.
struct FYelkBikePose
{
	double Lean = 0.0;
	double Steer = 0.0;
	double Fork = 0.0;
	double Swing = 0.0;
	double SpinFront = 0.0;
	double SpinRear = 0.0;
	double RiderLean = 0.0;
	double HipShift = 0.0;
	double Tuck = 0.0;
	double HipForward = 0.0;
	double Speed = 0.0;
};

UCLASS()
class YELKRALLYUE_API UYelkBikeVisualComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkBikeVisualComponent();

	float MaxRpm = 8000.0f;
	UPROPERTY(Transient)
	UYelkSimulation* Sim = nullptr;
	UPROPERTY(Transient)
	TArray<UProceduralMeshComponent*> Meshes;
	TArray<FYelkBikePart> Parts;
	TArray<FYelkBikeIkChain> IkChains;
	double ModelScale = 25.0;
	FVector ModelOrigin = FVector::ZeroVector;
	double ForkSag = 0.035;
	double SwingSag = 0.03;
	double RiderHang = 0.1;
	double RiderTuck = 20.0;
	TArray<double> PrevState;
	TArray<double> CurState;
	int32 LastStateFrame = -1;
	// The pose values and part transforms of the last UpdatePose.
	FYelkBikePose Pose;
	TArray<FYelkBoneTransform> Transforms;
	// The rider input last sent.
	float RiderInput = 0.0f;

	// Builds the parts from Description's "bike" under Parent; true when at
	// least one part mesh was made.
	bool BuildBike(const FYelkMeshLibrary& Library, const FJsonObject& Description, USceneComponent* Parent,
		UYelkSimulation* InSim);
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// Reads the description's parts, limbs and rest pose without making
	// meshes (BuildBike's first steps); the problems of damaged numbers go
	// into OutProblems.
	void ReadDescription(const FJsonObject& Bike, TArray<FString>& OutProblems);
	// The interpolated pose values at step fraction Alpha from PrevState and CurState.
	FYelkBikePose InterpolatePose(double Alpha) const;
	// The parts' model-space transforms for the pose values (limbs solved).
	void ComputePartTransforms(const FYelkBikePose& Values, TArray<FYelkBoneTransform>& Out) const;
	// Reads the newest bike state, then poses every part mesh.
	void UpdatePose(double Alpha);
	// Sends the rider's fore/aft input to the simulation.
	void UpdateRiderInput();
	// The rider's fore/aft input of this frame: keys F (+1) and V (-1), the
	// pad's right stick when it leans further; 0 while a page takes the input.
	static float ReadRiderInput(const APlayerController* Controller);

	// The two-bone rule: the middle joint of a chain from Root to Target.
	static FVector SolveTwoBone(const FVector& Root, const FVector& Target, double Len1, double Len2, const FVector& Pole);
	// A bone's frame: z along From -> To, x the pole made perpendicular to it.
	static FYelkMat3 MakeBoneFrame(const FVector& From, const FVector& To, const FVector& Pole);

private:
	void SolveLimb(const FYelkBikeIkChain& Chain, const FYelkBikePose* Values, TArray<FYelkBoneTransform>& Io) const;
	void PlaceMeshes() const;
};

// UYelkTrailerComponent: the trailer the player's car tows when the race's
// core options carry a load ("trl").
//
// The trailer is built procedurally: a flat bed with walls, posts, a
// drawbar, fenders and tail lights, a cargo heap whose height follows the
// load, and two wheels. Every frame it is placed between the simulation's
// last two trailer states (GetTrailerState, PreviousTrailer), its wheels roll
// as far as the axle travelled, and its wheels leave skid marks and dust
// through the car effects. With the switch YelkTrailerReplay it also plays
// the committed trailer reference replay and reports whether the trailer
// physics still ends on the recorded state hash.
//
// The load functions keep the trailer load in kilograms for the whole
// process: from the command line (YelkTrailer=), the user settings
// (section Yelk.Trailer, key LoadKg, never touched by automation runs) and
// the debug tools' load list, and put it into an options JSON as "trl".
//
// The car pawn creates the component at its BeginPlay; it ticks after the
// pawn, in the post-physics group. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Track/YelkMeshBuffers.h"
#include "YelkSimViews.h"
#include "YelkTrailerComponent.generated.h"

class APawn;
class UProceduralMeshComponent;

UCLASS()
class YELKRALLYUE_API UYelkTrailerComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkTrailerComponent();

	// The trailer body, created on the first build and placed in world space.
	UPROPERTY(Transient)
	UProceduralMeshComponent* BodyMesh = nullptr;
	// The left and the right wheel, children of the body.
	UPROPERTY(Transient)
	TArray<UProceduralMeshComponent*> Wheels;
	double BuiltLoadKg = -1.0;  // the load the body was built for
	bool bVisible = false;
	double WheelSpinDeg = 0.0;
	FVector PrevAxle = FVector::ZeroVector; // engine units
	bool bHasPrevAxle = false;
	int32 LastFrame = -1;       // simulation frame of the previous tick
	// Index 0 the left wheel, 1 the right one.
	FVector SkidPoints[2] = { FVector::ZeroVector, FVector::ZeroVector };
	bool bSkidActive[2] = { false, false };
	float ParticleCarry[2] = { 0.0f, 0.0f };
	bool bReplayPending = false;
	bool bReplayRunning = false;
	float ReplayClock = 0.0f;
	// Material class of each body section, in section order.
	TArray<int32> SectionClasses;
	// The body could not be made: reported once, then the trailer stays unseen.
	bool bBuildFailed = false;

	// The component "YelkTrailer" on Pawn, registered; null without a pawn.
	static UYelkTrailerComponent* CreateTrailerComponent(APawn* Pawn);

	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// --- The trailer load, kilograms ----------------------------------------------

	// Runs that must leave the user's settings alone: YelkReplay,
	// YelkTrailerReplay, YelkShots=, YelkQuit=.
	static bool IsTrailerAutomationRun();
	// The load, 0 .. 50000: YelkTrailer= when given, else the saved one.
	static double GetTrailerLoadKg();
	// Keeps the load rounded to whole kilograms and saves it (outside automation).
	static void SetTrailerLoadKg(double Kg);
	// The next (Direction > 0) or previous entry of the debug tools' load list.
	static double StepTrailerLoad(double Kg, int32 Direction);
	// "%.0f kg", or the "off" text for no load.
	static FString FormatTrailerLoad(double Kg);
	// The options JSON with "trl" set to the load, or without "trl" for none.
	static FString AddTrailerToOptionsJson(const FString& OptionsJson);
	// Forgets the cached load, as a fresh process finds it.
	static void ResetTrailerLoadForTests();

	// --- Geometry (engine units, the trailer's own frame) ------------------------------

	// Height of the cargo heap's top in game units for a load.
	static double CargoTopHeight(double LoadKg);
	// The body, cargo (only for a load above 0), frame and light buffers.
	static void BuildTrailerBuffers(double LoadKg, FYelkMeshBuffers& Body, FYelkMeshBuffers& Cargo, FYelkMeshBuffers& Frame,
		FYelkMeshBuffers& Lights);
	static void BuildTrailerWheelMesh(FYelkMeshBuffers& Tyre, FYelkMeshBuffers& Rim);
	// A box given in game units: lateral (Y), height (Z) and length (X) ranges.
	static void AddTrailerBox(FYelkMeshBuffers& Buffers, double Y0, double Y1, double Z0, double Z1, double X0, double X1,
		const FLinearColor& Colour, const FLinearColor& EndColour);
	static void AddDoubleSidedQuad(FYelkMeshBuffers& Buffers, const FVector& P0, const FVector& P1, const FVector& P2,
		const FVector& P3, FVector Normal, const FLinearColor& Colour);

	// The reference replay the trailer check plays: YelkReplayName= when it
	// is a plain name, else the committed six-degree-of-freedom tow.
	static FString TrailerReplayName();

	void BuildTrailerMesh(double LoadKg);
	void UpdateTrailerSkidMarks(const FYelkTrailerState& State);
	void CheckTrailerReplay(float DeltaSeconds);

private:
	void HideTrailer();
};

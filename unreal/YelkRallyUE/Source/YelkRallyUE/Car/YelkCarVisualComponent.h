// UYelkCarVisualComponent: the visible car built from car_<id>.json
// (YelkCarMeshes.h): the body as one procedural mesh with one section per
// material class, one procedural mesh component per wheel, the paint
// variant, and brake lights driven by the car's deceleration.
//
// The creator makes it, registers it, sets Sim, PaintIndex and bOpponent,
// calls SetupBody once and, when that succeeds, SetupWheels for every wheel
// entry; it keeps the returned wheels and turns and steers them itself. The
// body is rebuilt only by ReapplyPaint. The pawn calls it "CarVisual", the
// opponent's car "OppVisual", an online car "NetVisual".
//
// Brake lights: the tail-light sections (class 5) get dynamic instances of
// their material whose scalar "Brake" follows the brake-light level. The
// level jumps to 1 when a simulation step took off more than 2.5 m/s² at
// above 0.5 m/s, falls by 0.34 per later step, and at a standstill (below
// 0.3 m/s) fades by 2 per second. The parameter is written only when the
// level moved by more than 0.01. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Dom/JsonObject.h"
#include "Car/YelkCarMeshes.h"
#include "YelkCarVisualComponent.generated.h"

class UMaterialInstanceDynamic;
class UProceduralMeshComponent;
class USceneComponent;
class UYelkSimulation;
struct FYelkMeshLibrary;

UCLASS()
class YELKRALLYUE_API UYelkCarVisualComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkCarVisualComponent();

	// Class of each body section in section order (the damage component reads it).
	TArray<int32> SectionClasses;
	// Counts body rebuilds, so that readers notice a new body.
	int32 BodyRevision = 0;
	// The race whose speed drives the brake lights.
	UPROPERTY(Transient)
	UYelkSimulation* Sim = nullptr;
	// One instance per class-5 section made through this component.
	UPROPERTY(Transient)
	TArray<UMaterialInstanceDynamic*> TailMaterials;
	float PrevSpeed = 0.0f;      // m/s at the previous tick
	float BrakeLevel = 0.0f;     // 0..1
	float AppliedBrake = -1.0f;  // level last written to the materials; -1 none yet
	float BrakeOverride = -1.0f; // YelkBrake=, -1 none
	bool bHavePrevSpeed = false;
	// Paint variant; -1 is the player's paint choice.
	int32 PaintIndex = -1;
	// The brake lights follow the computer opponent's speed.
	bool bOpponent = false;
	// Quality level 0: every section gets the web-look material.
	bool bWebLook = false;
	FString BodyName;
	FString ExtraName;
	FString CarId;
	UPROPERTY(Transient)
	UProceduralMeshComponent* BodyMesh = nullptr;

	// Reads "body", "extra" and "id", decides the web look and builds the body
	// into InBodyMesh. False without a body mesh component or when the library
	// lacks the body mesh.
	bool SetupBody(const FYelkMeshLibrary& Library, const FJsonObject& Description, UProceduralMeshComponent* InBodyMesh);
	// The wheel "Wheel_<name>" under Parent (owned by Parent's owner), with its
	// pivot (game units) and radius; the high-detail wheel in the wheel look of
	// WheelLookCarId (none when empty) when it can be built, else the plain
	// mesh; null when neither mesh is in the library.
	UProceduralMeshComponent* SetupWheels(const FYelkMeshLibrary& Library, const FJsonObject& Entry, USceneComponent* Parent,
		FVector& OutPivot, double& OutRadius, const FString& WheelLookCarId);
	// Rebuilds the body in the current paint choice; false without a body
	// mesh, body name or mesh library.
	bool ReapplyPaint();
	void SetBrakeLight(float Level);
	// One section per class present, in ascending class order, appended after
	// the component's sections; fills TailMaterials and, for BodyMesh,
	// SectionClasses.
	void CreateSections(UProceduralMeshComponent* Mesh, const FYelkSectionMap& Sections);

	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// The brake-light level after a tick at Speed (m/s) that lasted
	// DeltaSeconds, from Level and the previous tick's speed.
	static float NextBrakeLevel(float Level, bool bHavePrevious, float Previous, float Speed, float DeltaSeconds);

private:
	bool BuildBody(const FYelkMeshLibrary& Library);
	// The followed car's speed in m/s.
	float ReadSpeed() const;
};

// AYelkCarPreview: the turning car of the car selection. The actor stands far
// below the level and holds the car's body and wheels on a turntable inside
// a small round studio (floor and backdrop) lit by three lights of its own,
// on lighting channel 1 only; a scene capture renders only these meshes
// into a render target that the selection page shows. The capture renders
// on demand: after a rebuild, a camera move or a turntable step, and at
// quality level 0 at most 20 times a second. With a capture step the table
// shows its angle in whole steps, so a slow automatic turn captures once a
// step instead of every frame: a software capture costs a large part of a
// frame, and the picture keeps until the car, paint, wheels, camera or step
// shown change.
//
// The same class makes the display cars of YelkStageCars= (SpawnStageCars):
// static copies that show their meshes in the race world, with their lights
// and capture switched off and no studio.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Math/IntPoint.h"
#include "YelkCarPreview.generated.h"

class FJsonObject;
class UPointLightComponent;
class UProceduralMeshComponent;
class USceneCaptureComponent2D;
class USceneComponent;
class USpotLightComponent;
class UTextureRenderTarget2D;
class UWorld;
struct FYelkMeshLibrary;

UCLASS()
class YELKRALLYUE_API AYelkCarPreview : public AActor
{
	GENERATED_BODY()

public:
	AYelkCarPreview();

	UPROPERTY()
	USceneComponent* Root = nullptr;
	// Carries the car and turns.
	UPROPERTY()
	USceneComponent* Turntable = nullptr;
	UPROPERTY()
	UProceduralMeshComponent* Body = nullptr;
	// Floor and backdrop.
	UPROPERTY()
	UProceduralMeshComponent* Stage = nullptr;
	// One per wheel entry, made on demand and kept for reuse.
	UPROPERTY()
	TArray<UProceduralMeshComponent*> Wheels;
	UPROPERTY()
	USceneCaptureComponent2D* Capture = nullptr;
	UPROPERTY()
	UTextureRenderTarget2D* Target = nullptr;
	UPROPERTY()
	USpotLightComponent* KeyLight = nullptr;
	UPROPERTY()
	UPointLightComponent* FillLight = nullptr;
	UPROPERTY()
	UPointLightComponent* RimLight = nullptr;

	// Radians per second of the automatic turn (car thumbnails use 0.35).
	float TurntableSpeed = 0.5f;
	// Radians of one shown turntable step; 0 shows every angle.
	float CaptureStep = 0.0f;
	FString ShownCar;
	// "design:finish", or empty for the description's own wheels.
	FString ShownWheels = TEXT("?");
	int32 ShownPaint = -1;
	int32 Quality = 3;
	bool bHasCar = false;
	bool bNeedsCapture = true;
	bool bStageCar = false;
	float Yaw = 0.9f;          // turntable angle, radians
	float Pitch = 0.32f;       // camera elevation, radians, 0.03..1.2
	float OrbitPause = 0.0f;   // seconds before the automatic turn resumes
	float SinceCapture = 1.0f; // seconds
	double CenterX = 0.0;      // middle of the body's box, engine units
	double CenterY = 0.0;
	double LookHeight = 55.0;  // half the body's top height
	float Radius = 300.0f;     // half the body's box diagonal, at least 100

	// A preview at (0, 0, -300000) rendering Size pixels (twice that above
	// quality 0); none without a world.
	static AYelkCarPreview* SpawnPreview(UWorld* World, FIntPoint Size);
	// Shows the car in the paint and wheel look ("design:finish", empty for
	// its own wheels); true when a body was built. The same arguments again
	// rebuild nothing.
	bool BuildPreviewCar(const FString& CarId, int32 PaintIndex, const FString& WheelLook);
	// Every frame from the owning page: turns the table and captures when due.
	void UpdateView(float DeltaSeconds);
	// The player's orbit; the automatic turn pauses for 2.5 s.
	void Orbit(float DeltaYaw, float DeltaPitch);
	// The turntable angle the capture shows: Yaw, in whole capture steps
	// (rounded down) when there is a step.
	float GetShownYaw() const;

	// The render target's size for a wanted image size at a quality level.
	static FIntPoint TargetSizeFor(FIntPoint Size, int32 QualityLevel);

	void InitPreview(FIntPoint Size);
	void PlaceCamera();
	void SetupPreviewMesh(UProceduralMeshComponent* Mesh);

private:
	void SetupCapture();
	void SetupLights();
	void BuildStage();
	void ClearCar();
	bool BuildBody(const FYelkMeshLibrary& Library, const FJsonObject& Description);
	void BuildWheels(const FYelkMeshLibrary& Library, const FJsonObject& Description, const FString& WheelLook);
	void FrameBody();
};

// The display cars of YelkStageCars= ("car,paint,wheels,x,y,z,yaw,pitch,roll"
// entries split by ";", game units and degrees; wheels "design.finish" or
// "-"), placed into the world once by the race level. Entries after the
// first MaxStageCarEntries are ignored, with a warning.
inline constexpr int32 MaxStageCarEntries = 16;
YELKRALLYUE_API void SpawnStageCars(UWorld* World);

// AYelkTrackActor: the selected track as one procedural mesh of four
// sections (0 elements, 1 ground, 2 road, 3 paint), built at BeginPlay from
// track_<TrackName>.json and the mesh library. The mesh has no collision.
//
// Switches: YelkRoadOld (the older road and paint look: paint 0.4 instead of
// 0.1 game units above the road, plain materials), YelkRoadPerf (the
// frame-time probe), YelkRoadCam=x,y,z,pitch,yaw (a fixed camera at the
// game position, looked through 0.5 s after the start).
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "YelkTrackActor.generated.h"

class UProceduralMeshComponent;

UCLASS()
class YELKRALLYUE_API AYelkTrackActor : public AActor
{
	GENERATED_BODY()

public:
	AYelkTrackActor();

	UPROPERTY(VisibleAnywhere)
	UProceduralMeshComponent* Mesh = nullptr;

	UPROPERTY(EditAnywhere)
	FString TrackName = TEXT("TEST");

	// Builds the named track; on failure returns false with Error set and
	// leaves the sections as they were.
	UFUNCTION(BlueprintCallable)
	bool BuildTrack(const FString& Track, FString& Error);

	void Tick(float DeltaSeconds) override;

protected:
	void BeginPlay() override;

private:
	void StartRoadCamera();
	void ProbeFrameTime(float DeltaSeconds);

	// The frame-time probe of YelkRoadPerf: frames and seconds of the window.
	int32 ProbeFrames = 0;
	double ProbeSeconds = 0.0;
};

// What the car audio reads of the race each frame, in the form it uses: the
// simulation's audio state since the previous query, the car's pose, the
// camera mode and the listener. The car pawn provides it from its simulation
// and camera rig; tests provide a scripted race. Game thread only.
#pragma once

#include "CoreMinimal.h"

struct CarAudioWheel
{
	int32 Surface = 0;
	float Slip = -1.0f; // -1: no value for the wheel
};

// A car event or rigid-body impact. Kind: 0 collision (SubKind 1 wood,
// 2 metal wall), 1 crash, 2 landing, 3 kerb, 4 body scrape, 5 scene object.
struct CarAudioImpact
{
	int32 Kind = 0;
	int32 Frame = 0;
	float Strength = 0.0f;
	int32 SubKind = 0;
	FVector Position = FVector(0, 0, 0);
	float Speed = 0.0f; // m/s
	FString Material;
};

struct CarAudioRoll
{
	int32 Object = 0;
	FString Material;
	FVector Position = FVector(0, 0, 0);
	float Speed = 0.0f; // m/s
	float Volume = 0.0f;
};

struct CarAudioSimState
{
	int32 Frame = 0;
	bool bReset = false;
	float Rpm = 0.0f;
	float SpeedMph = 0.0f;
	int32 Gear = 0;
	bool bThrottle = false;
	bool bCutA = false;
	bool bCutB = false;
	bool bEngineRunning = false;
	int32 Crash = 0;
	int32 SkidFlags = 0; // bit 1 skid on asphalt, bit 2 skid off road
	int32 Surface = 0;
	bool bGround = false;
	bool bSlipValid = false;
	float Slip = 0.0f;
	bool bBodyContact = false;
	float BodyAngle = 0.0f; // rad
	TArray<CarAudioWheel> Wheels;
	TArray<CarAudioImpact> Impacts;
	TArray<CarAudioRoll> Rolls;
};

class IYelkCarAudioSource
{
public:
	virtual ~IYelkCarAudioSource() = default;
	// A simulation exists and runs.
	virtual bool IsLive() const = 0;
	// Unstepped time of the fixed clock x 20.
	virtual float GetInterpAlpha() const = 0;
	// False leaves everything as it was.
	virtual bool GetAudioState(CarAudioSimState& Out) = 0;
	// The car's location at the latest and at the previous step (cm).
	virtual bool GetPose(FVector& OutLocation) const = 0;
	virtual bool GetPreviousPose(FVector& OutLocation) const = 0;
	virtual FString GetCarId() const = 0;
	// The camera rig's mode; 1 is the in-car view.
	virtual int32 GetCameraMode() const = 0;
	// The first player's camera; false when there is none.
	virtual bool GetListener(FVector& OutLocation, FRotator& OutRotation) const = 0;
};

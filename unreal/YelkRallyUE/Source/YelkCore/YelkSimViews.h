// The per-frame views of the player's car that effects, damage, audio, the
// trailer visual and the debug tools read from UYelkSimulation: wheel
// contacts with the step's contact events, the audio state, the physics view
// of the chassis model and the trailer state. All positions are engine units
// in engine axes. Each query resets its record to the defaults below first,
// so a record read while no race runs (or without the model it shows) holds
// exactly these values.
#pragma once

#include "CoreMinimal.h"
#include "YelkSimViews.generated.h"

USTRUCT(BlueprintType)
struct YELKCORE_API FYelkContactWheel
{
	GENERATED_BODY()

	FVector Point = FVector(0, 0, 0);
	FVector Normal = FVector(0, 0, 1);
	bool bContact = false;
	int32 Surface = 0;
};

// One contact event of the last step (an impact): its strength, its flag and,
// for flag 1, the direction it came from.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkContactEvent
{
	GENERATED_BODY()

	float Value = 0.0f;
	int32 Flag = 0;
	FVector Direction = FVector(0, 0, 0);
};

USTRUCT(BlueprintType)
struct YELKCORE_API FYelkWheelContacts
{
	GENERATED_BODY()

	bool bValid = false;
	int32 Frame = 0;
	float SpeedMph = 0.0f;
	float Rpm = 0.0f;
	int32 CrashFlag = 0;
	bool bSliding = false;
	bool bBraking = false;
	bool bAccelerating = false;
	bool bHandbrake = false;
	int32 SurfaceSum = 0;
	int32 StateByteCF = 0;
	uint32 EventFlags = 0;
	TArray<FYelkContactWheel> Wheels;
	TArray<FYelkContactEvent> Events;
};

USTRUCT(BlueprintType)
struct YELKCORE_API FYelkAudioWheel
{
	GENERATED_BODY()

	int32 Surface = 0;
	bool bContact = false;
	// -1 when the chassis model gives no value for the wheel.
	float SlipValue = -1.0f;
};

// A car event or a rigid-body impact since the previous audio query. Kind:
// car events 0 to 3, any other car event 4, a rigid-body impact 5.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkAudioImpact
{
	GENERATED_BODY()

	uint8 Kind = 0;
	int32 Frame = 0;
	float Strength = 0.0f;
	int32 Param = 0;
	FVector Direction = FVector(0, 0, 0);
	FVector Position = FVector(0, 0, 0);
	float Speed = 0.0f; // m/s
	FString Material;
};

// A rigid body rolling or sliding on the ground.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkAudioRoll
{
	GENERATED_BODY()

	int32 Index = 0;
	FString Material;
	FVector Position = FVector(0, 0, 0);
	float Speed = 0.0f; // m/s
	float Volume = 0.0f;
};

USTRUCT(BlueprintType)
struct YELKCORE_API FYelkAudioState
{
	GENERATED_BODY()

	bool bValid = false;
	int32 Frame = 0;
	// Frames since the previous call; 0 with bReset.
	int32 ElapsedFrames = 0;
	// This call does not continue the previous one (new race, rewind, seek).
	bool bReset = false;
	float Rpm = 0.0f;
	float IdleRpm = 0.0f;
	float SpeedMph = 0.0f; // absolute
	int32 Gear = 0;
	bool bAccelerating = false;
	bool bBraking = false;
	bool bHandbrake = false;
	bool bChangingGear = false;
	bool bLimiter = false;
	int32 Crash = 0;
	bool bIntact = false;
	int32 EventBits = 0;
	bool bSliding = false;
	bool bDriveRpmValid = false;
	float DriveRpm = 0.0f;
	// The surface id 0..7 under most wheels; ties keep the lower id.
	int32 DominantSurface = 0;
	bool bAnySurface = false;
	TArray<FYelkAudioWheel> Wheels;
	bool bTrailer = false;
	float TrailerYaw = 0.0f; // rad
	TArray<FYelkAudioImpact> Impacts;
	TArray<FYelkAudioRoll> Rolls;
};

USTRUCT(BlueprintType)
struct YELKCORE_API FYelkPhysicsWheel
{
	GENERATED_BODY()

	FVector PointUE = FVector(0, 0, 0);
	FVector Normal = FVector(0, 0, 1);
	bool bContact = false;
	// The chassis model's wheel values; set only with the view's bDetail.
	double LoadN = 0.0;
	double StaticN = 0.0;
	double CompressionM = 0.0;
	double Fx = 0.0;
	double Fy = 0.0;
};

// The chassis model's view of the player's car. Without the chassis model
// only CgUE is set; bDetail says the model's diagnostics were current.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkPhysicsView
{
	GENERATED_BODY()

	bool bValid = false;
	bool bChassis6Dof = false;
	bool bDetail = false;
	FVector CgUE = FVector(0, 0, 0);
	double MassKg = 0.0;
	double CgHeightM = 0.0;
	double Ax = 0.0;
	double Ay = 0.0;
	double RollDeg = 0.0;
	double PitchDeg = 0.0;
	double WeightN = 0.0;
	double DiagValue = 0.0;
	TArray<FYelkPhysicsWheel> Wheels;
};

// The towed trailer. Also the simulation's PreviousTrailer, the state before
// the last step.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkTrailerState
{
	GENERATED_BODY()

	bool bValid = false;
	double CargoKg = 0.0;
	bool bSixDof = false;
	FVector Location = FVector(0, 0, 0);
	FVector Forward = FVector(1, 0, 0);
	FVector Up = FVector(0, 0, 1);
	float Yaw = 0.0f; // rad
	float Pitch = 0.0f;
	float Roll = 0.0f;
	// Left (A) and right (B) wheel: sliding flag, surface id and load; set
	// only while the trailer model marks them current.
	bool bExtraA = false;
	bool bExtraB = false;
	int32 ExtraIntA = 0;
	int32 ExtraIntB = 0;
	float ExtraValueA = 0.0f;
	float ExtraValueB = 0.0f;
};

// The three records that cross between the simulation core and the engine
// every frame: the driver input of one step, the pose of one car in engine
// space and the driving state after the last step.
//
// Units: the core's game units are 64 classic units (5 per foot); engine
// units are game units x 5. Game space is Y-up, engine space Z-up: a game
// position (x, y, z) is the engine position (5x, -5z, 5y). Angles of the
// classic game have 1024 units per turn; its speed word is mph x 256.
#pragma once

#include "CoreMinimal.h"
#include "YelkSimTypes.generated.h"

// The digital driver input of one simulation step. It reaches the core as
// the classic input byte (PackInput): throttle 1, brake 2, right 4, left 8,
// shift up 16, shift down 32, handbrake 64; bit 7 stays clear. Note that
// bRight is the lower bit although bLeft comes first here.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkInput
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bThrottle = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bBrake = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bLeft = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bRight = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bShiftUp = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bShiftDown = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bHandbrake = false;
};

// The pose of one car in engine space. The default is the pose of a car the
// core has no pose for: identity rotation, the engine axes, no wheels.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkCarPose
{
	GENERATED_BODY()

	// The core had a pose for this car.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	bool bValid = false;
	// The car's model position, engine units.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	FVector Location = FVector(0, 0, 0);
	// The orientation of the car's engine model: its X axis along the car's
	// right, its -Y axis forward (turned half a turn about Up by a negative
	// forward sign).
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	FQuat Rotation = FQuat(0, 0, 0, 1);
	// The car's axes in engine space, never carrying the forward sign.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	FVector Forward = FVector(1, 0, 0);
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	FVector Right = FVector(0, 1, 0);
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	FVector Up = FVector(0, 0, 1);
	// Wheel contact points, engine units, at most 8, in the core's wheel order.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	TArray<FVector> Wheels;
	// Front-wheel steering angle, degrees.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	float SteerDeg = 0.0f;
	// The car's position in game units and game axes, unconverted.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	FVector GamePos = FVector(0, 0, 0);
};

// The player's driving state after the last step; all zero (and Surface
// empty) while no race runs.
USTRUCT(BlueprintType)
struct YELKCORE_API FYelkTelemetry
{
	GENERATED_BODY()

	// Signed speed in mph (reversing is negative).
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	float SpeedMph = 0.0f;
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	float SpeedKmh = 0.0f;
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	float Rpm = 0.0f;
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	int32 Gear = 0;
	// The car's state byte: 0 driving, 1 or 2 crashed, 3 finished.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	int32 Crash = 0;
	// Four surface ids, one per wheel, while a race runs.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	TArray<int32> Surface;
	// Steps since the start or the last rebuild.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	int32 Frame = 0;
	// Features of the custom-track scene the core does not support.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	int32 Unsupported = 0;
	// The 32-bit FNV-1a state hash of image bytes [0, 252016), zero-extended.
	UPROPERTY(BlueprintReadOnly, Category = "Yelk")
	int64 StateHash = 0;
};

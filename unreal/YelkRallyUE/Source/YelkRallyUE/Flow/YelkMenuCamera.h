// The menu camera's orbit: around the player's car when its race started,
// else high above the track's centre (engine units: a 30 × 30 tile track is
// 153600 wide, its centre at x 76800, y −76800).
#pragma once

#include "CoreMinimal.h"

struct FYelkMenuCameraPose
{
	FVector Position = FVector::ZeroVector;
	FVector LookAt = FVector::ZeroVector;
	// Where the wall trace starts (only with the car).
	FVector TraceStart = FVector::ZeroVector;
};

// The orbit at OrbitAngle degrees: around Centre when bAroundCar, else over
// the track's centre.
YELKRALLYUE_API FYelkMenuCameraPose MakeMenuCameraPose(float OrbitAngle, bool bAroundCar, const FVector& Centre);
// How far from the trace start the camera stands when the trace hit a wall
// HitDistance away: 80 in front of it, at least 250 while that stays in
// front of the wall, and always nearer than the wall.
YELKRALLYUE_API double MenuCameraDistanceBeforeWall(double HitDistance);

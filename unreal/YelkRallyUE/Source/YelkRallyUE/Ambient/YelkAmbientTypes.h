// The records of the ambient life: decor flags and their placements, the
// passing flock's members, circling birds, bats and the balloon table's rows.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"

// One pole with its flag or pennant; game units, Y up.
struct FYelkDecorFlag
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
	int32 Seed = 0;
	bool bPennant = false;
	int32 Kind = 0;   // 0 ordinary; 1 and 2 the two start-flag styles
};

// One decoration in the own frame of a track piece; game units.
struct FYelkDecorPlacement
{
	bool bPennant = false;
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
};

// A track piece that carries decor.
struct FYelkDecorInstance
{
	int32 SortKey = 0;
	int32 TileX = 0;
	int32 TileRow = 0;
	FString Mesh;
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
	int32 Rot = 0;   // quarter turns
	bool bOverlay = false;
};

struct FYelkFlockBird
{
	double OffsetX = 0.0;   // hundreds of units, -15 to 15
	double OffsetY = 0.0;
	double OffsetZ = 0.0;   // -4 to 4
	float FlapPhase = 0.0f; // radians
	float FlapSpeed = 7.0f; // radians per second, 7 to 10
};

struct FYelkCirclingBird
{
	FVector Centre = FVector::ZeroVector;
	float Radius = 40.0f;        // hundreds of units
	float Angle = 0.0f;          // radians
	float AngularSpeed = 0.0f;   // radians per second, signed
};

struct FYelkBat
{
	float Clock = 0.0f;    // seconds
	float Angle = 0.0f;    // radians
	float Radius = 20.0f;  // hundreds of units, 20 to 50
	float Height = 6.0f;   // hundreds of units, 6 to 16
};

struct FYelkBalloonSpec
{
	double X = 0.0;   // hundreds of units
	double Y = 0.0;
	double Z = 0.0;
	double Speed = 1.0;
	double HueA = 0.0;  // 0 to 1
	double HueB = 0.0;
	int32 Stripes = 3;  // 3 to 6
};

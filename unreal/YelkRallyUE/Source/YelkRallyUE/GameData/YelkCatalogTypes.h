// The records of the game-data catalogue: tracks, cars, wheel looks and
// paints. Ids compare without regard to letter case everywhere.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

// A reference best time of a track.
struct FYelkBestTime
{
	FString Name;     // driver
	FString Car;      // car id
	int32 Frames = 0; // 1..65534 frames of 0.05 s
};

struct FYelkTrackInfo
{
	FString Id;             // never empty
	FString Scenery;        // "Desert", "Tropical", "Alpine", "City", "Country" or empty
	bool bOrig = false;     // one of the classic game's own tracks
	bool bHasTrackFile = false; // track_<Id>.json in the generated data folder
	bool bFreeCar = false;  // the classic start takes any car
	int32 StartStatus = 0;  // the classic start's verdict the data set records (0: the track check passes)
	bool bPlayable = false; // bHasTrackFile and (bFreeCar or a FixedCar)
	FString FixedCar;       // car id of the track's start snapshot ("?" when unreadable), empty without one
	TArray<FYelkBestTime> Best; // the first is the track's record
};

struct FYelkCarInfo
{
	FString Id;   // never empty
	FString Name; // defaults to Id
	FString Sub;
	TArray<FString> Spec;
	int32 Gears = 0;
	int32 Mass = 0;
	int32 MaxRpm = 0;
	int32 ShiftUpRpm = 0;
	int32 Brake = 0;
	int32 Grip = 0;
	int32 Hp = 0;
	int32 TopMph = 0;
	int32 RealKg = 0;
	float T060 = 0.0f;
	float WdistFront = 0.0f;
	float Rating = 0.0f;
	TArray<FColor> Colors; // sRGB
	bool bHasCarFile = false;       // car_<Id>.json in the generated data folder
	bool bClassicStartable = false; // bHasCarFile and the classic start of "TEST" takes it
	bool bDrivable = false;         // bClassicStartable, or a playable track's fixed car
	int32 Veh = 0;                  // vehicle kind, above 0 for a motorbike
	bool bBike = false;
};

struct FYelkWheelDesign
{
	FString Id;
	FString Name;  // defaults to Id
	FString Mesh;  // mesh-library name of the wheel
	FString MeshS; // the variant for ":s" high-detail wheels
};

struct FYelkWheelFinish
{
	FString Id;
	FString Name; // defaults to Id
	FColor Color = FColor(0xBD, 0xC2, 0xC9, 0xFF);
	int32 MaterialClass = 9; // material class of the rim triangles with this finish
};

// A car's wheel look: a design and a finish.
struct FYelkWheelChoice
{
	FString Design;
	FString Finish;

	static FYelkWheelChoice Fallback() { return FYelkWheelChoice{ TEXT("star5"), TEXT("alu") }; }
	// Both ids equal without regard to case.
	bool operator==(const FYelkWheelChoice& Other) const
	{
		return Design.Equals(Other.Design, ESearchCase::IgnoreCase) && Finish.Equals(Other.Finish, ESearchCase::IgnoreCase);
	}
	bool operator!=(const FYelkWheelChoice& Other) const { return !(*this == Other); }
};

// The paint variants of a car's body: per variant one linear colour for each
// listed body triangle.
struct FYelkCarPaints
{
	TArray<int32> Tris;
	TArray<TArray<FLinearColor>> Cols;
};

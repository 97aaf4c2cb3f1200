// The ghost car: a copy of the player's own body and wheels in one mesh
// section, in the car root's frame, shaded by a fixed light in the car's
// frame in pale blue, drawn with the translucent mark material whose "Fade"
// is the ghost's visibility. It stands on an actor of its own that starts
// hidden; the ghost component places it and shows it each frame.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Quat.h"
#include "Math/Vector.h"

class AYelkCarPawn;
class UMaterialInstanceDynamic;
class UProceduralMeshComponent;

struct FYelkGhostCarMesh
{
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	TArray<FLinearColor> Colours;
};

// The ghost's colour for a unit normal in the car's frame: with the light
// L = (0.35, 0.25, 0.9) normalised, d = max(N.L, 0), a = 0.75d + 0.35 and
// h = 0.35 d^8, (0.16a + h, 0.4a + h, a + h, 1).
YELKRALLYUE_API FLinearColor GhostShade(const FVector& Normal);
// The visible sections of the pawn's body and wheels, moved into the car
// root's frame; false when they hold no triangle.
YELKRALLYUE_API bool CopyGhostCarMesh(const AYelkCarPawn& Pawn, FYelkGhostCarMesh& Out);
// Spawns the ghost's actor with the copied mesh "YelkGhostMesh" as its root,
// hidden, with its material instance at "Fade" 0. Null without the pawn's
// body, car root, world or the material, or with nothing to copy.
YELKRALLYUE_API UProceduralMeshComponent* SpawnGhostCar(AYelkCarPawn& Pawn, UMaterialInstanceDynamic*& OutMaterial);
// The frame's ghost: placed at the pose with its fade when bPlaced, and
// shown only while bVisible.
YELKRALLYUE_API void PlaceGhostCar(UProceduralMeshComponent& Mesh, UMaterialInstanceDynamic* Material, bool bPlaced,
	const FVector& Location, const FQuat& Rotation, double Fade, bool bVisible);

// The material of the ghost car.
inline constexpr const TCHAR* YelkGhostMaterialPath = TEXT("/Game/Yelk/Fx/M_YelkFxMark.M_YelkFxMark");

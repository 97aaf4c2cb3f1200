// The vegetation's assets and shared helpers: the process-wide cache of the
// tree meshes, tuft mesh and materials under "/Game/Yelk/Vegetation/", the
// component maker every vegetation component goes through, and the console
// variables with their command-line switches.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UInstancedStaticMeshComponent;
class UMaterialInterface;
class UStaticMesh;

namespace YelkVeg
{
	constexpr int32 NumTreeMeshes = 28;
	// The asset name of tree mesh Index ("SM_YelkVeg_oak1" … "SM_YelkVeg_bush6").
	YELKRALLYUE_API FString TreeMeshName(int32 Index);
	// "/Game/Yelk/Vegetation/<Name>.<Name>".
	YELKRALLYUE_API FString AssetPath(const FString& Name);
}

struct FYelkVegAssets
{
	bool bLoaded = false;
	bool bTreesOk = false;
	bool bGrassOk = false;
	TWeakObjectPtr<UStaticMesh> TreeMeshes[YelkVeg::NumTreeMeshes];
	TWeakObjectPtr<UStaticMesh> TuftMesh;
	TWeakObjectPtr<UMaterialInterface> TreeMaterial;
	TWeakObjectPtr<UMaterialInterface> GrassMaterial;
	TWeakObjectPtr<UMaterialInterface> FlowerMaterial;
	// Bounding-sphere radius of each tree mesh (engine units; 0 when missing).
	float TreeRadius[YelkVeg::NumTreeMeshes] = {};
};

// Loaded on first use and again when the tree material was collected.
YELKRALLYUE_API const FYelkVegAssets& GetVegAssets();

// A component of the actor (hierarchical or plain) with the mesh and, on
// every slot, the material; static, without collision, overlap events,
// navigation, ray tracing, decals or distance-field lighting, attached to the
// root. The caller registers it.
YELKRALLYUE_API UInstancedStaticMeshComponent* CreateVegComponent(AActor* Owner, UStaticMesh* Mesh, UMaterialInterface* Material,
	bool bHierarchical, const TCHAR* BaseName);

// The integer value of a console variable, registering it with the default
// when it does not exist yet.
YELKRALLYUE_API int32 GetVegCVar(const TCHAR* Name, int32 Default);
// YelkVeg=, YelkFlowers= and YelkQuality= onto their variables, once per process.
YELKRALLYUE_API void ApplyVegSwitches();

/*
 * Finds materials by asset path and falls back step by step when one does not load. The road
 * loader hands over to the general loader, which hands over to the vertex-colour material, so
 * callers can use the result without a null check. Failed paths and the last fallback are
 * remembered in function statics.
 */
#include "Track/YelkGameMaterials.h"

#include "Logging/LogMacros.h"
#include "Materials/Material.h"
#include "Materials/MaterialInterface.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkMaterials, Log, All);

namespace
{
	// A quiet load; a path that fails is reported once, so a missing asset
	// shows in the log without flooding it on every track build.
	UMaterialInterface* LoadMaterial(const FString& Path)
	{
		// The flags silence the engine's own warnings, leaving the single line below as the
		// report.
		UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, *Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
		if (Material == nullptr)
		{
			static TSet<FString> Reported;
			if (!Reported.Contains(Path))
			{
				Reported.Add(Path);
				UE_LOG(LogYelkMaterials, Log, TEXT("material %s is missing; its fallback is used"), *Path);
			}
		}
		return Material;
	}

	FString AssetPath(const TCHAR* Folder, const FString& Name)
	{
		// The name appears twice, as package and as object: "Road" and "A" give
		// /Game/Yelk/Road/A.A.
		return FString::Printf(TEXT("/Game/Yelk/%s/%s.%s"), Folder, *Name, *Name);
	}
}

UMaterialInterface* LoadGameMaterial(const FString& Name)
{
	if (UMaterialInterface* Material = LoadMaterial(AssetPath(TEXT("Materials"), Name)))
	{
		return Material;
	}
	return GetVertexColorMaterial();
}

UMaterialInterface* LoadRoadMaterial(const FString& Name, const FString& FallbackName)
{
	if (UMaterialInterface* Material = LoadMaterial(AssetPath(TEXT("Road"), Name)))
	{
		return Material;
	}
	return LoadGameMaterial(FallbackName);
}

UMaterialInterface* GetVertexColorMaterial()
{
	// A weak pointer does not keep its object alive; adding the material to the root set below
	// protects it from garbage collection.
	static TWeakObjectPtr<UMaterialInterface> Remembered;
	if (UMaterialInterface* Material = Remembered.Get())
	{
		return Material;
	}
	UMaterialInterface* Material = LoadMaterial(TEXT("/Game/Yelk/Materials/M_YelkVertexColor.M_YelkVertexColor"));
	if (Material == nullptr)
	{
		Material = LoadMaterial(TEXT("/Engine/EngineDebugMaterials/VertexColorMaterial.VertexColorMaterial"));
	}
	if (Material == nullptr)
	{
		Material = UMaterial::GetDefaultMaterial(MD_Surface);
	}
	// Kept for the rest of the run.
	Material->AddToRoot();
	Remembered = Material;
	return Material;
}

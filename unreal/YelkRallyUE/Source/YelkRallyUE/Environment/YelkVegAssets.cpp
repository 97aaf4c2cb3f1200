/*
 * Loads the vegetation meshes and materials once into a shared record, builds instanced mesh
 * components for them, and carries the command line's vegetation switches into console variables.
 * GetVegAssets fills the record on first use and hands out the same one afterwards, with separate
 * flags telling whether the trees and the grass are complete. The switches have their own
 * once-only flag, and the test reset clears both it and the record.
 */
#include "Environment/YelkVegAssets.h"
#include "Environment/Testing/YelkVegAssetsForTests.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "GameFramework/Actor.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInterface.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Settings/YelkQuality.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	FYelkVegAssets GAssets;
	bool bSwitchesApplied = false;

	template <typename T>
	T* LoadQuietly(const FString& Name)
	{
		// The flags silence the loader's warnings, so a missing asset shows up only as a null
		// result.
		return LoadObject<T>(nullptr, *YelkVeg::AssetPath(Name), nullptr, LOAD_NoWarn | LOAD_Quiet);
	}

	template <typename T>
	void LoadInto(const TCHAR* Name, TWeakObjectPtr<T>& Out)
	{
		T* Asset = LoadQuietly<T>(Name);
		Out = Asset;
		if (Asset != nullptr)
		{
			// Out is a weak pointer and keeps nothing alive; the root set is what holds the asset
			// through garbage collection.
			Asset->AddToRoot();
		}
	}
}

// Walks the species in table order, taking each count off the index until the rest falls inside
// one. Index 7 passes the six oaks, leaves 1 and gives SM_YelkVeg_pine2. A negative index, or one
// from 28 up, gives an empty string. Reordering the table changes which mesh an index means.
FString YelkVeg::TreeMeshName(int32 Index)
{
	struct FSpecies
	{
		const TCHAR* Name;
		int32 Count;
	};
	static const FSpecies Species[] = { { TEXT("oak"), 6 }, { TEXT("pine"), 4 }, { TEXT("palm"), 6 }, { TEXT("cactus"), 6 }, { TEXT("bush"), 6 } };
	int32 Rest = Index;
	for (const FSpecies& S : Species)
	{
		if (Rest >= 0 && Rest < S.Count)
		{
			return FString::Printf(TEXT("SM_YelkVeg_%s%d"), S.Name, Rest + 1);
		}
		Rest -= S.Count;
	}
	return FString();
}

FString YelkVeg::AssetPath(const FString& Name)
{
	return FString::Printf(TEXT("/Game/Yelk/Vegetation/%s.%s"), *Name, *Name);
}

const FYelkVegAssets& GetVegAssets()
{
	// A failed tree load is cached too, so missing trees are not searched for again at every call.
	// Once the trees are complete, only the tree material is checked for having gone.
	if (GAssets.bLoaded && (!GAssets.bTreesOk || GAssets.TreeMaterial.IsValid()))
	{
		return GAssets;
	}
	// First use, or the tree material went with the collector: load again.
	GAssets.bLoaded = true;
	GAssets.bTreesOk = true;
	for (int32 Index = 0; Index < YelkVeg::NumTreeMeshes; ++Index)
	{
		UStaticMesh* Mesh = LoadQuietly<UStaticMesh>(YelkVeg::TreeMeshName(Index));
		GAssets.TreeMeshes[Index] = Mesh;
		if (Mesh != nullptr)
		{
			GAssets.TreeRadius[Index] = static_cast<float>(Mesh->GetBounds().SphereRadius);
			Mesh->AddToRoot();
		}
		else
		{
			GAssets.TreeRadius[Index] = 0.0f;
			// One missing mesh marks the whole tree set as incomplete, but the loop goes on to
			// fill the remaining entries.
			GAssets.bTreesOk = false;
		}
	}
	LoadInto(TEXT("M_YelkVegTree"), GAssets.TreeMaterial);
	LoadInto(TEXT("M_YelkVegGrass"), GAssets.GrassMaterial);
	LoadInto(TEXT("M_YelkVegFlower"), GAssets.FlowerMaterial);
	LoadInto(TEXT("SM_YelkVegTuft"), GAssets.TuftMesh);
	GAssets.bTreesOk = GAssets.bTreesOk && GAssets.TreeMaterial.IsValid();
	GAssets.bGrassOk = GAssets.TuftMesh.IsValid() && GAssets.GrassMaterial.IsValid() && GAssets.FlowerMaterial.IsValid();
	return GAssets;
}

UInstancedStaticMeshComponent* CreateVegComponent(AActor* Owner, UStaticMesh* Mesh, UMaterialInterface* Material, bool bHierarchical,
	const TCHAR* BaseName)
{
	UInstancedStaticMeshComponent* Component = nullptr;
	if (bHierarchical)
	{
		Component = NewObject<UHierarchicalInstancedStaticMeshComponent>(Owner,
			MakeUniqueObjectName(Owner, UHierarchicalInstancedStaticMeshComponent::StaticClass(), FName(BaseName)));
	}
	else
	{
		Component = NewObject<UInstancedStaticMeshComponent>(Owner,
			MakeUniqueObjectName(Owner, UInstancedStaticMeshComponent::StaticClass(), FName(BaseName)));
	}
	Component->SetMobility(EComponentMobility::Static);
	Component->SetStaticMesh(Mesh);
	if (Material != nullptr && Mesh != nullptr)
	{
		// The one material replaces every slot of the mesh; with a null material the mesh keeps
		// its own.
		for (int32 Slot = 0; Slot < Mesh->GetStaticMaterials().Num(); ++Slot)
		{
			Component->SetMaterial(Slot, Material);
		}
	}
	Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Component->SetGenerateOverlapEvents(false);
	Component->SetCanEverAffectNavigation(false);
	Component->SetVisibleInRayTracing(false);
	Component->SetReceivesDecals(false);
	Component->SetAffectDistanceFieldLighting(false);
	if (Owner != nullptr && Owner->GetRootComponent() != nullptr)
	{
		Component->SetupAttachment(Owner->GetRootComponent());
	}
	// The component is not registered yet; that is left to the caller, and until then it does not
	// render.
	return Component;
}

int32 GetVegCVar(const TCHAR* Name, int32 Default)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
	if (Variable == nullptr)
	{
		// Default counts only when the variable is registered here; one that exists already keeps
		// its value.
		Variable = IConsoleManager::Get().RegisterConsoleVariable(Name, Default,
			TEXT("Yelk Rally – úroveň kvality (smlouva agentů grafiky; zaregistrovala vegetace)"));
	}
	return Variable != nullptr ? Variable->GetInt() : Default;
}

void ApplyVegSwitches()
{
	if (bSwitchesApplied)
	{
		return;
	}
	bSwitchesApplied = true;
	struct FSwitch
	{
		const TCHAR* Switch;
		const TCHAR* Variable;
		int32 Default;
	};
	const FSwitch Switches[] = { { TEXT("YelkVeg="), TEXT("yelk.Vegetation"), 2 }, { TEXT("YelkFlowers="), TEXT("yelk.Flowers"), 1 } };
	for (const FSwitch& S : Switches)
	{
		// Called for its side effect: it registers the variable if needed, so that the lookup
		// below finds it.
		GetVegCVar(S.Variable, S.Default);
		int32 Value = 0;
		if (FParse::Value(FCommandLine::Get(), S.Switch, Value))
		{
			// By console, as the options store mirrors the options: a switch given
			// on the command line wins over the saved options.
			IConsoleManager::Get().FindConsoleVariable(S.Variable)->Set(*FString::Printf(TEXT("%d"), Value), ECVF_SetByConsole);
		}
	}
	// YelkQuality= goes through the quality level's own once-per-run switch,
	// so a quality the options set later is not overridden by a second copy.
	GetVegCVar(TEXT("yelk.Quality"), 3);
	GetQualityLevel();
}

void ResetVegSwitchesForTests()
{
	bSwitchesApplied = false;
	GAssets = FYelkVegAssets();
}

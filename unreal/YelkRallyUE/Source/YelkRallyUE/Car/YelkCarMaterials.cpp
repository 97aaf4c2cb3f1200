/*
 * Hands out car materials by class number, loading each on first request. The number is brought
 * into the table's range, then Remember returns the material held in that slot or runs the slot's
 * loader. The loaders try the named asset and turn to a shared material when it does not load. The
 * slots are function statics, so all callers share them.
 */
#include "Car/YelkCarMaterials.h"

#include "Materials/MaterialInterface.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "Track/YelkGameMaterials.h"

namespace
{
	constexpr int32 NumCarClasses = 11;

	// What a class falls back to when its own asset does not load.
	enum class ECarFallback : uint8
	{
		VertexColour,
		CarPaint,
	};

	struct FCarClassMaterial
	{
		const TCHAR* Name;
		ECarFallback Fallback;
	};

	// The class number is the index here, so the order of the rows carries meaning.
	const FCarClassMaterial CarClasses[NumCarClasses] = {
		{ TEXT("M_CarOther"), ECarFallback::VertexColour },
		{ TEXT("M_CarPaint"), ECarFallback::CarPaint },
		{ TEXT("M_CarGlass"), ECarFallback::CarPaint },
		{ TEXT("M_CarChrome"), ECarFallback::CarPaint },
		{ TEXT("M_CarRubber"), ECarFallback::VertexColour },
		{ TEXT("M_CarTail"), ECarFallback::VertexColour },
		{ TEXT("M_CarHead"), ECarFallback::VertexColour },
		{ TEXT("M_CarDark"), ECarFallback::VertexColour },
		{ TEXT("M_CarSignal"), ECarFallback::VertexColour },
		{ TEXT("M_CarAlu"), ECarFallback::CarPaint },
		// Class 10 is a second glass whose fallback has no paint look.
		{ TEXT("M_CarGlass"), ECarFallback::VertexColour },
	};

	UMaterialInterface* LoadCarAsset(const FString& Name)
	{
		const FString Path = FString::Printf(TEXT("/Game/Yelk/Car/%s.%s"), *Name, *Name);
		return LoadObject<UMaterialInterface>(nullptr, *Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
	}

	// The remembered material, or the loaded one (with its fallback) remembered.
	UMaterialInterface* Remember(TWeakObjectPtr<UMaterialInterface>& Slot, UMaterialInterface* (*Load)(int32), int32 Class)
	{
		// A weak slot does not keep its material alive: once it has been collected, Get returns
		// null and the material is loaded again.
		if (UMaterialInterface* Held = Slot.Get())
		{
			return Held;
		}
		UMaterialInterface* Loaded = Load(Class);
		// A fallback is remembered too, so the absent asset is not tried again while the fallback
		// lives.
		Slot = Loaded;
		return Loaded;
	}

	UMaterialInterface* LoadClassMaterial(int32 Class)
	{
		const FCarClassMaterial& Entry = CarClasses[Class];
		if (UMaterialInterface* Material = LoadCarAsset(Entry.Name))
		{
			return Material;
		}
		return Entry.Fallback == ECarFallback::CarPaint ? LoadGameMaterial(TEXT("M_YelkCarPaint")) : GetVertexColorMaterial();
	}

	UMaterialInterface* LoadWebMaterial(int32)
	{
		UMaterialInterface* Material = LoadCarAsset(TEXT("M_CarWeb"));
		return Material != nullptr ? Material : GetVertexColorMaterial();
	}
}

int32 CarMaterialTableClass(int32 MaterialClass)
{
	// Numbers outside 0 to 10 share class 0, so -1 and 11 both give M_CarOther.
	return MaterialClass >= 0 && MaterialClass < NumCarClasses ? MaterialClass : 0;
}

UMaterialInterface* GetCarMaterial(int32 MaterialClass)
{
	static TWeakObjectPtr<UMaterialInterface> Loaded[NumCarClasses];
	const int32 Class = CarMaterialTableClass(MaterialClass);
	return Remember(Loaded[Class], &LoadClassMaterial, Class);
}

UMaterialInterface* GetCarWebMaterial()
{
	static TWeakObjectPtr<UMaterialInterface> Loaded;
	return Remember(Loaded, &LoadWebMaterial, 0);
}

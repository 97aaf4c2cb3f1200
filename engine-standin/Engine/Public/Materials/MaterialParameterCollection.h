// UMaterialParameterCollection: named scalar and vector parameters that many
// materials read at once. The asset holds the defaults; each world has its
// own instance (UWorld::GetParameterCollectionInstance) that the game sets.
// Stand-in: the instance records what was set, for tests to read.
#pragma once

#include "CoreUObject.h"
#include "Math/Color.h"

#include "MaterialParameterCollection.generated.h"

UCLASS()
class UMaterialParameterCollection : public UObject
{
	GENERATED_BODY()
};

UCLASS()
class UMaterialParameterCollectionInstance : public UObject
{
	GENERATED_BODY()

public:
	UMaterialParameterCollection* GetCollection() const { return Collection; }
	bool SetScalarParameterValue(FName ParameterName, float Value)
	{
		Scalars.Add(ParameterName, Value);
		return true;
	}
	bool SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
	{
		Vectors.Add(ParameterName, Value);
		return true;
	}
	// False when the parameter was never set (the output stays as it was).
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;

	// Stand-in: made by the world for its collection.
	void SetStandinCollection(UMaterialParameterCollection* InCollection) { Collection = InCollection; }

private:
	UMaterialParameterCollection* Collection = nullptr;
	TMap<FName, float> Scalars;
	TMap<FName, FLinearColor> Vectors;
};

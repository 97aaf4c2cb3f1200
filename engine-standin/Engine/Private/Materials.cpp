/*
 * Supplies built-in materials, dynamic material instances and parameter lookups. The built-in
 * materials are made once on first use, rooted and shared by all callers; the vertex colour one is
 * found by path through a registered content provider. A lookup that finds no value returns false
 * and leaves the caller's output untouched.
 */
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"

namespace
{
	const TCHAR* const VertexColorMaterialPath = TEXT("/Engine/EngineDebugMaterials/VertexColorMaterial.VertexColorMaterial");

	// Engine content lives for the process, outside the collector's count,
	// as the engine's always-loaded materials do.
	UMaterial* MakeEngineMaterial(const TCHAR* Name)
	{
		UMaterial* Material = new UMaterial();
		Material->InitObject(GetTransientPackage(), FName(Name));
		// Rooted because the static pointers that hold these materials do not keep them alive for
		// the collector.
		Material->AddToRoot();
		return Material;
	}

	UObject* EngineContent(const FString& Path)
	{
		// Object paths ignore case, so the comparison does too. Null tells the caller that this
		// provider does not have the path.
		if (Path.Equals(VertexColorMaterialPath, ESearchCase::IgnoreCase))
		{
			static UMaterial* VertexColor = MakeEngineMaterial(TEXT("VertexColorMaterial"));
			return VertexColor;
		}
		return nullptr;
	}

	// Registers the provider as a side effect of initialising this constant. The material itself
	// waits for the first request, so no object is built during static initialisation.
	const bool bEngineContentProvided = [] {
		YelkAddStandinContentProvider(&EngineContent);
		return true;
	}();
}

UMaterial* UMaterial::GetDefaultMaterial(EMaterialDomain Domain)
{
	(void)bEngineContentProvided;
	// The surface domain gets the grid material and the other domains share one. Both are created
	// on the first call, whichever domain it asks for.
	static UMaterial* Surface = MakeEngineMaterial(TEXT("WorldGridMaterial"));
	static UMaterial* Other = MakeEngineMaterial(TEXT("DefaultDomainMaterial"));
	return Domain == MD_Surface ? Surface : Other;
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter)
{
	return Create(ParentMaterial, InOuter, NAME_None);
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name)
{
	// Without an outer the instance goes into the transient package, which is never saved.
	UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(InOuter ? InOuter : GetTransientPackage(), Name);
	Instance->Parent = ParentMaterial;
	return Instance;
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	// Looks only at values set on this instance. The parent is not asked, so a parameter that
	// exists only there reports false.
	if (const float* Value = Scalars.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	return false;
}

bool UMaterialInstanceDynamic::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	if (const FLinearColor* Value = Vectors.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	return false;
}

bool UMaterialInstanceDynamic::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
	// An entry that holds a null texture still counts as found: the result is true and the output
	// null.
	if (UTexture* const* Value = Textures.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	return false;
}

bool UMaterialParameterCollectionInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	const float* Found = Scalars.Find(ParameterName);
	if (Found == nullptr)
	{
		return false;
	}
	OutValue = *Found;
	return true;
}

bool UMaterialParameterCollectionInstance::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	const FLinearColor* Found = Vectors.Find(ParameterName);
	if (Found == nullptr)
	{
		return false;
	}
	OutValue = *Found;
	return true;
}

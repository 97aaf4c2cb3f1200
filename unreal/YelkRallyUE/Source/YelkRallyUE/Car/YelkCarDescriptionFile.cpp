/*
 * Finds and parses a car's JSON description: the path is built from the library's folder and the
 * id, and the loader checks both before reading.
 */
#include "Car/YelkCarDescriptionFile.h"

#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "Misc/Paths.h"
#include "Track/YelkMeshLibrary.h"

FString YelkCarDescriptionPath(const FYelkMeshLibrary& Library, const FString& CarId)
{
	return FPaths::Combine(Library.Folder, FString::Printf(TEXT("car_%s.json"), *CarId));
}

TSharedPtr<FJsonObject> YelkLoadCarDescription(const FYelkMeshLibrary& Library, const FString& CarId, FString& OutError)
{
	const FString Path = YelkCarDescriptionPath(Library, CarId);
	// The name is tested first, so a rejected id never reaches the disk.
	if (!YelkIsSafeDataName(CarId) || !FPaths::FileExists(Path))
	{
		OutError = TEXT("chybí ") + Path;
		return nullptr;
	}
	TSharedPtr<FJsonObject> Description = LoadJsonObjectFromFile(Path);
	if (!Description)
	{
		OutError = Path + TEXT(": chybný JSON");
	}
	return Description;
}

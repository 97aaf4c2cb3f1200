/*
 * Parses meshes.json into a library object kept in a function static and shared by later callers.
 * A failed load returns null and is not remembered, so the next call tries the file again.
 */
#include "YelkMeshLibrary.h"

#include "Misc/Paths.h"
#include "YelkCoreLibrary.h"
#include "YelkJsonFile.h"

TSharedPtr<const FYelkMeshLibrary> GetMeshLibrary(FString& Error)
{
	static TSharedPtr<const FYelkMeshLibrary> Library;
	if (Library)
	{
		// Error is left untouched on success, so test the returned pointer, not the text.
		return Library;
	}
	const FString Folder = UYelkCoreLibrary::GeneratedDataDir();
	const FString Path = FPaths::Combine(Folder, TEXT("meshes.json"));
	if (!FPaths::FileExists(Path))
	{
		Error = TEXT("chybí ") + Path;
		return nullptr;
	}
	const TSharedPtr<FJsonObject> Root = LoadJsonObjectFromFile(Path);
	const TSharedPtr<FJsonObject>* Meshes = nullptr;
	if (!Root || !Root->TryGetObjectField(TEXT("meshes"), Meshes))
	{
		Error = TEXT("meshes.json: chybný JSON");
		return nullptr;
	}
	TSharedPtr<FYelkMeshLibrary> Made = MakeShared<FYelkMeshLibrary>();
	Made->Folder = Folder;
	for (const auto& Pair : (*Meshes)->Values)
	{
		const TSharedPtr<FJsonObject>* Mesh = nullptr;
		// An entry that is not a JSON object is skipped without an error, and HasMesh is then
		// false for it.
		if (Pair.Value && Pair.Value->TryGetObject(Mesh))
		{
			Made->Meshes.Add(Pair.Key, *Mesh);
		}
	}
	Library = Made;
	return Library;
}

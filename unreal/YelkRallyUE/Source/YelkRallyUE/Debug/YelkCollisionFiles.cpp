// The files behind the collision view: read within the game-data caps, a
// missing or unreadable file counting as absent.
#include "Debug/YelkCollisionView.h"

#include "GameData/YelkJsonFile.h"
#include "Misc/Paths.h"
#include "Track/YelkMeshLibrary.h"
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"

namespace
{
	// collmesh.json is read once per process: a file made later is seen at
	// the next start, as with the mesh library.
	struct FCollisionMeshCache
	{
		bool bRead = false;
		TSharedPtr<FJsonObject> Meshes;
	};

	FCollisionMeshCache& MeshCache()
	{
		static FCollisionMeshCache Cache;
		return Cache;
	}

	const FJsonObject* CollisionMeshes()
	{
		FCollisionMeshCache& Cache = MeshCache();
		if (!Cache.bRead)
		{
			Cache.bRead = true;
			const TSharedPtr<FJsonObject> File =
				LoadJsonObjectFromFile(FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), TEXT("collmesh.json")), YelkMaxMeshLibraryBytes);
			const TSharedPtr<FJsonObject>* Meshes = nullptr;
			if (File.IsValid() && File->TryGetObjectField(TEXT("meshes"), Meshes))
			{
				Cache.Meshes = *Meshes;
			}
		}
		return Cache.Meshes.Get();
	}

	// Track ids become file names: plain names only, so no id reaches a
	// file outside its folder.
	constexpr int32 MaxTrackIdLength = 64;
}

void ResetCollisionMeshCache()
{
	MeshCache() = FCollisionMeshCache();
}

void LoadCollisionView(const FString& TrackId, TArray<FYelkCollisionTriangle>& Out)
{
	Out.Reset();
	const FJsonObject* Meshes = CollisionMeshes();
	if (!YelkIsPlainName(TrackId, 1, MaxTrackIdLength))
	{
		return;
	}
	const TSharedPtr<FJsonObject> Track = LoadJsonObjectFromFile(
		FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), FString::Printf(TEXT("track_%s.json"), *TrackId)), YelkMaxTrackFileBytes);
	const TSharedPtr<FJsonObject> Layer =
		LoadJsonObjectFromFile(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/start"), TrackId + TEXT(".layer.json")));
	FString Error;
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);

	FYelkCollisionSources Sources;
	Sources.Track = Track.Get();
	Sources.Meshes = Meshes;
	Sources.Layer = Layer.Get();
	Sources.FindTerrain = [&Library](const FString& Name) { return Library.IsValid() ? Library->Find(Name) : nullptr; };
	BuildCollisionView(Sources, Out);
}

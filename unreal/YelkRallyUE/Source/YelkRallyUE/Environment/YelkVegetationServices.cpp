#include "Environment/YelkVegetationServices.h"

#include "UObject/Object.h"
#include "Car/YelkCarPreview.h"

bool IsVegetationMesh(const FString& MeshName)
{
	(void)MeshName;
	return false;
}

AActor* FindOrSpawnVegetation(UObject* WorldContext, const FString& TrackName)
{
	(void)TrackName;
	// The vegetation's start places the race level's display cars; without
	// a vegetation actor its spawn does, once per track build.
	if (WorldContext != nullptr)
	{
		SpawnStageCars(WorldContext->GetWorld());
	}
	return nullptr;
}

/*
 * Treats no mesh as vegetation and spawns nothing, so callers must accept a null actor.
 */
#include "YelkVegetationServices.h"

bool IsVegetationMesh(const FString& MeshName)
{
	(void)MeshName;
	return false;
}

AActor* FindOrSpawnVegetation(UObject* WorldContext, const FString& TrackName)
{
	(void)WorldContext;
	(void)TrackName;
	return nullptr;
}

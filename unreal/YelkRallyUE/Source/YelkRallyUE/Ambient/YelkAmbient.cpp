#include "Ambient/YelkAmbient.h"

#include "Engine/World.h"

AYelkAmbient* SpawnAmbientActor(UWorld* World, const FString& TrackName)
{
	if (World == nullptr)
	{
		return nullptr;
	}
	AYelkAmbient* Ambient = World->SpawnActorDeferred<AYelkAmbient>(AYelkAmbient::StaticClass(), FTransform::Identity);
	if (Ambient != nullptr)
	{
		Ambient->TrackName = TrackName;
		Ambient->FinishSpawning(FTransform::Identity);
	}
	return Ambient;
}

#include "Debug/YelkDebugActor.h"

#include "Engine/World.h"
#include "Pawn/YelkCarPawn.h"

void SpawnDebugActor(AYelkCarPawn* Pawn)
{
	UWorld* World = Pawn != nullptr ? Pawn->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	AYelkDebugActor* Debug = World->SpawnActorDeferred<AYelkDebugActor>(AYelkDebugActor::StaticClass(), FTransform::Identity);
	if (Debug != nullptr)
	{
		Debug->Pawn = Pawn;
		Debug->FinishSpawning(FTransform::Identity);
	}
}

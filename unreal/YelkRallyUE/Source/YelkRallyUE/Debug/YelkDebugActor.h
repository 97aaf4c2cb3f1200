// Owned by the debug tools area (Debug/); the least form it keeps until that area is built.
// AYelkDebugActor: the debug panel and physics view. Least form until the
// debug tools land: SpawnDebugActor spawns the actor bound to the pawn; it
// reads no debug switch and leaves the pawn's options alone.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkDebugActor.generated.h"

class AYelkCarPawn;

UCLASS()
class YELKRALLYUE_API AYelkDebugActor : public AActor
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	AYelkCarPawn* Pawn = nullptr;
};

YELKRALLYUE_API void SpawnDebugActor(AYelkCarPawn* Pawn);

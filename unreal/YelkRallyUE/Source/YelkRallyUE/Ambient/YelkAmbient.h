// Owned by the ambient life area (Ambient/); the least form it keeps until that area is built.
// AYelkAmbient: the ambient life of a track. Least form until the ambient
// life lands: SpawnAmbientActor spawns it with the track id; it does nothing.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkAmbient.generated.h"

class UWorld;

UCLASS()
class YELKRALLYUE_API AYelkAmbient : public AActor
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString TrackName;
};

// Spawns the ambient actor at the world origin (deferred, TrackName set,
// spawn finished); none when it does not spawn.
YELKRALLYUE_API AYelkAmbient* SpawnAmbientActor(UWorld* World, const FString& TrackName);

// AYelkTrackActor: the track of the race. Least form until the track actor
// lands: it keeps the track id the game mode gives it and builds nothing.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkTrackActor.generated.h"

UCLASS()
class YELKRALLYUE_API AYelkTrackActor : public AActor
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString TrackName;
};

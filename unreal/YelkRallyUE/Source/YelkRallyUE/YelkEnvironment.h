// AYelkEnvironment: sky, sun, weather and time of day of a track. Least form
// until the environment lands: it keeps the track id and makes nothing.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkEnvironment.generated.h"

UCLASS()
class YELKRALLYUE_API AYelkEnvironment : public AActor
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Yelk")
	FString TrackName;
};

// Owned by the ghosts and replays area (Replay/); the least form it keeps until that area is built.
// The replay control of the pawn. Least form until replay playback lands:
// the component exists (ticking before physics, with the pawn) and the frame
// time reaches the race unchanged, as with no replay control.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "YelkReplayControl.generated.h"

class AYelkCarPawn;

UCLASS()
class YELKRALLYUE_API UYelkReplayControl : public UActorComponent
{
	GENERATED_BODY()

public:
	UYelkReplayControl();
};

// Creates and registers the replay control "YelkReplayControl" on the pawn.
YELKRALLYUE_API void CreateReplayControl(AYelkCarPawn* Pawn);
// The frame time for the race: unchanged without playback controls.
YELKRALLYUE_API float ScaleReplayDeltaTime(AYelkCarPawn* Pawn, float DeltaSeconds);

// Owned by the ghosts and replays area (Replay/); the least form it keeps until that area is built.
// UYelkGhost: the ghost car of the best earlier run. Least form until the
// ghosts land: the component the pawn creates, counting the steps it is told
// of and the rewinds, recording and showing nothing.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "YelkGhost.generated.h"

class AYelkCarPawn;

UCLASS()
class YELKRALLYUE_API UYelkGhost : public UActorComponent
{
	GENERATED_BODY()

public:
	int32 RecordedSteps = 0;
	int32 RewoundSteps = 0;

	// After every simulation step.
	void RecordStep() { ++RecordedSteps; }
	// After a rewind of Steps steps: the recording continues from there.
	void LogRewind(int32 Steps) { RewoundSteps += Steps; }
};

// Creates and registers the ghost component "YelkGhost" on the pawn.
YELKRALLYUE_API UYelkGhost* CreateGhost(AYelkCarPawn* Pawn);

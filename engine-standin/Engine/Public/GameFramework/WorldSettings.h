// AWorldSettings: the settings of one world, spawned first into it. Its time
// dilation scales the frame time that ticks and timers see.
#pragma once

#include "GameFramework/Actor.h"

#include "WorldSettings.generated.h"

UCLASS()
class AWorldSettings : public AActor
{
	GENERATED_BODY()

public:
	// The dilation clamped to MinGlobalTimeDilation .. MaxGlobalTimeDilation.
	void SetTimeDilation(float NewTimeDilation);
	float GetEffectiveTimeDilation() const { return TimeDilation; }

	float TimeDilation = 1.0f;
	float MinGlobalTimeDilation = 0.0001f;
	float MaxGlobalTimeDilation = 20.0f;
};

// UGameInstanceSubsystem: a subsystem of the game instance: made when the game
// instance starts (UGameInstance::Init), alive across level changes, ended
// when it shuts down.
#pragma once

#include "Subsystems/Subsystem.h"

#include "GameInstanceSubsystem.generated.h"

class UGameInstance;

UCLASS(Abstract)
class UGameInstanceSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const override;
};

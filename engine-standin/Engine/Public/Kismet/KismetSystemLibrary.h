// UKismetSystemLibrary: engine-wide calls: quitting the game.
#pragma once

#include "Kismet/BlueprintFunctionLibrary.h"

#include "KismetSystemLibrary.generated.h"

class APlayerController;

namespace EQuitPreference
{
	enum Type : uint8
	{
		Quit,
		Background,
	};
}

UCLASS()
class UKismetSystemLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Quit: the player controller (or else the first one) runs "quit", which
	// asks the engine to leave its frame loop. Background does nothing on a
	// desktop.
	static void QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer,
		EQuitPreference::Type QuitPreference, bool bIgnorePlatformRestrictions);
};

// FYelkKeyReader: the input source every drive-input query reads through,
// made on the stack for each call from the player controller (which may be
// null) and the analog values the controls page reported.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class APlayerController;

class YELKRALLYUE_API FYelkKeyReader
{
public:
	FYelkKeyReader(const APlayerController* InPlayerController, const TMap<FKey, float>& InAnalogFallback)
		: PlayerController(InPlayerController), AnalogFallback(InAnalogFallback)
	{
	}

	// Held now, as the player controller's input reports it; false for an
	// invalid key or without a player controller.
	bool IsKeyDown(const FKey& Key) const;
	// Went down since the last frame; false as IsKeyDown.
	bool WasKeyPressed(const FKey& Key) const;
	// The key's value in the player's input; when that is 0 (or there is no
	// player input) the controls page's value for it, else 0.
	float GetKeyValue(const FKey& Key) const;

private:
	const APlayerController* PlayerController;
	const TMap<FKey, float>& AnalogFallback;
};

/*
 * Answers key queries from the player controller, and falls back to the caller's map only when a
 * key's value is asked for.
 */
#include "Input/YelkKeyReader.h"

#include "GameFramework/PlayerController.h"

bool FYelkKeyReader::IsKeyDown(const FKey& Key) const
{
	return Key.IsValid() && PlayerController != nullptr && PlayerController->IsInputKeyDown(Key);
}

bool FYelkKeyReader::WasKeyPressed(const FKey& Key) const
{
	return Key.IsValid() && PlayerController != nullptr && PlayerController->WasInputKeyJustPressed(Key);
}

float FYelkKeyReader::GetKeyValue(const FKey& Key) const
{
	if (!Key.IsValid())
	{
		return 0.0f;
	}
	// PlayerInput is tested apart from the controller, since a controller can exist without one.
	const float Value = (PlayerController && PlayerController->PlayerInput) ? PlayerController->PlayerInput->GetKeyValue(Key) : 0.0f;
	if (Value != 0.0f)
	{
		return Value;
	}
	const float* Fallback = AnalogFallback.Find(Key);
	return Fallback ? *Fallback : 0.0f;
}

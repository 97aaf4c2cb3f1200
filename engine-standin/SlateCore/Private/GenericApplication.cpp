#include "GenericPlatform/GenericApplication.h"

#include "Standin/StandinInput.h"

bool GenericApplication::IsGamepadAttached() const
{
	return FYelkStandinInput::IsGamepadAttached();
}

TSharedRef<GenericApplication> GenericApplication::GetStandinPlatformApplication()
{
	// The function-local static is built on the first call, and later calls share that same
	// object.
	static const TSharedRef<GenericApplication> Application = MakeShared<GenericApplication>();
	return Application;
}

// The built-in car ids.
#include "YelkCarIds.h"

#include "rivlox/mode_settings.hpp"

// The player's id comes from the core's constant; the opponent's is set here.
FString YelkDefaultCarId()
{
	return FString(std::string(rivlox::kDefaultCarId));
}

FString YelkDefaultOpponentCarId()
{
	return FString(TEXT("YKR2"));
}

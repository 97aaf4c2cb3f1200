// The flag of a language card. Least form until the menus' flags land: a
// plain card of the flag's aspect (3 : 2) at the given height showing the
// flag's name (FYelkLoc::FlagOf) in capitals.
#pragma once

#include "CoreMinimal.h"

class SWidget;

YELKRALLYUE_API TSharedRef<SWidget> MakeLanguageFlag(const FString& LanguageCode, float Height);

// The engine's configuration: sections of keys read from the project's ini
// files. GConfig->GetString(Section, Key, Out, GGameIni) reads the game
// configuration, <project>/Config/DefaultGame.ini.
//
// Stand-in: the file is read at each call (lines "[Section]" and
// "Key=Value"; a later line of the same key wins); only the game
// configuration exists.
#pragma once

#include "CoreMinimal.h"

class FConfigCacheIni
{
public:
	// False, Out unchanged, when the file, the section or the key is missing.
	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename) const;
};

extern CORE_API FConfigCacheIni* GConfig;
// The game configuration's name.
extern CORE_API FString GGameIni;

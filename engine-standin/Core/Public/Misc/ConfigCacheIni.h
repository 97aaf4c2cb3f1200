// The engine's configuration: sections of keys read from the project's ini
// files. GConfig->GetString(Section, Key, Out, GGameIni) reads the game
// configuration, <project>/Config/DefaultGame.ini.
//
// Stand-in: the file is read at each call (lines "[Section]" and
// "Key=Value"; a later line of the same key wins); the game configuration
// and the per-user settings, <project>/Saved/Config/GameUserSettings.ini
// (GGameUserSettingsIni), exist. Only the user settings are written: a set
// value replaces the key's line in the file at once (or adds it), so Flush
// has nothing left to do.
#pragma once

#include "CoreMinimal.h"

class FConfigCacheIni
{
public:
	// False, Out unchanged, when the file, the section or the key is missing.
	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename) const;
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename) const;
	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);
	void SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename);
	void Flush(bool bRemoveFromCache, const FString& Filename = FString());
};

extern CORE_API FConfigCacheIni* GConfig;
// The game configuration's name.
extern CORE_API FString GGameIni;
// The per-user settings' name.
extern CORE_API FString GGameUserSettingsIni;

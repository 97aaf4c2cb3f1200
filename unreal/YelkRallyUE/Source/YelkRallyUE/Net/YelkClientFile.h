// The online page's memory of the last server address and player name:
// <Saved>/YelkNet/client.txt, two lines "address=..." and "name=..." ended by
// CR LF, one byte per character when all are ASCII, else UTF-16 LE with a
// byte-order mark. The server password is never written.
#pragma once

#include "CoreMinimal.h"

struct FYelkClientSettings
{
	FString Address;
	FString Name;
};

FString GetClientSettingsPath();

// The address and name of the file. Keys are compared without regard to
// case and neither key nor value is trimmed; the later of two equal keys
// wins; other lines are ignored. A missing or empty address is
// "127.0.0.1:26262", a missing or empty name "Racer%03d" with a random number
// from 1 to 999. The defaults are not written back. Never fails visibly.
FYelkClientSettings LoadClientSettings();

// Replaces the file with the two lines. Failures are ignored (the connection
// that follows runs all the same); false tells a caller that cares.
bool SaveClientSettings(const FString& Address, const FString& Name);

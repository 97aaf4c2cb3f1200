// The early-access marks and the data version: a banner for the main page,
// a one-line label for the pause and race-end pages, and the texts the race
// HUD draws.
#pragma once

#include "CoreMinimal.h"

class SWidget;

// "v" and the data version of yelkdata.index's first line ("YELKDATA",
// format, version), from the data root, else from Content/YelkData; without
// one, "v", the configured project version (else "0.0.0") and " dev".
// Computed at the first call and kept for the process.
YELKRALLYUE_API FString GetVersionText();
// The version text of a first line of yelkdata.index; empty when the line is
// no data index line.
YELKRALLYUE_API FString VersionFromIndexLine(const FString& Text);
YELKRALLYUE_API FString GetEarlyAccessText();
YELKRALLYUE_API TSharedRef<SWidget> MakeEarlyAccessBanner();
YELKRALLYUE_API TSharedRef<SWidget> MakeEarlyAccessLine();

// The language page. Least form until the language page lands: its
// automation (YelkScreen=language) does nothing yet.
#pragma once

#include "CoreMinimal.h"

class UWorld;

YELKRALLYUE_API void RunLanguagePageAutomation(UWorld* World);

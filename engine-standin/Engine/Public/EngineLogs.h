// The engine's log categories.
#pragma once

#include "CoreMinimal.h"

DECLARE_LOG_CATEGORY_EXTERN(LogEngine, Log, All)
DECLARE_LOG_CATEGORY_EXTERN(LogSpawn, Log, All)

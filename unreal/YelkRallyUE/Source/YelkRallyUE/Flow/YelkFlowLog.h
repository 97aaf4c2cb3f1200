// The flow's copy of the automation log: appends the line and CR LF to
// <Saved>/yelk_auto.txt (UTF-8, no byte-order mark), creating the file,
// whether or not the pawn's automation log is on. Failures are logged as a
// warning and dropped.
#pragma once

#include "CoreMinimal.h"

YELKRALLYUE_API void FlowLog(const FString& Line);

// The replay toast: the last status message of the replay player (a save, a
// failed load, a list choice that cannot play). It is process-wide so that it
// survives the level reload that starts or ends a replay; the pause page and
// the replay bar's hint line show it while it is younger than ten seconds.
// Game thread only.
#pragma once

#include "CoreMinimal.h"

extern YELKRALLYUE_API FString GYelkReplayToast;
// Platform seconds of the last SetReplayToast; -100 before the first.
extern YELKRALLYUE_API double GYelkReplayToastTime;

// How long a toast stays shown, in platform seconds.
inline constexpr double ReplayToastSeconds = 10.0;

YELKRALLYUE_API void SetReplayToast(const FString& Text);
// The toast while it is younger than ten seconds, else "".
YELKRALLYUE_API FString GetReplayToast();

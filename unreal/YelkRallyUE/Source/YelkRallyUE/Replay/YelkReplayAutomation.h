// The replay player's automation: command-line switches for unattended runs
// (a scripted demo of the transport, timed camera changes, a test of the
// view-replay path, the opening speed, the replay list screen) and the lines
// they write to the automation log. The control's tick runs the steps; the
// parsing rules are free functions so they can be checked on their own.
#pragma once

#include "CoreMinimal.h"
#include "Replay/YelkReplayControl.h"

// Reads YelkReplayDemo, YelkReplayFlow, YelkCamAt= and YelkReplaySpeed=.
YELKRALLYUE_API void ReadReplayAutomationSwitches(UYelkReplayControl& Control);
// The speed index nearest to Value by ratio (|ln(entry / value)| strictly
// smaller wins, starting from 1x); Current for a value that is not above 0.
YELKRALLYUE_API int32 NearestReplaySpeedIndex(float Value, int32 Current);
// "2:3,4.5:8": cues in the order given; parts without ":" are skipped.
YELKRALLYUE_API TArray<FYelkCameraCue> ParseCameraSchedule(const FString& Value);
// The replay list screen has been opened in this process (YelkScreen=replays).
extern YELKRALLYUE_API bool GYelkReplayListScreenShown;

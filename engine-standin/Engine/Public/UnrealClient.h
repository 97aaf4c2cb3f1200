// FScreenshotRequest: a screenshot of the next drawn frame.
//
// Stand-in: nothing is drawn. At the end of the frame the frame loop takes a
// pending request and keeps it in the list of taken shots
// (GetStandinScreenshots); a renderer turns them into files. Names follow the
// engine: an empty name is "ScreenShot" in the screenshot folder, the suffix
// adds a running number, and a name without extension gets ".png".
#pragma once

#include "CoreMinimal.h"

struct FYelkScreenshot
{
	FString Filename;
	bool bShowUI = false;
	uint64 Frame = 0;
};

class FScreenshotRequest
{
public:
	static void RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix);
	static bool IsScreenshotRequested();
	static const FString& GetFilename();
	static bool ShouldShowUI();
	static void Reset();

	// Stand-in: the frame's end takes the pending request (if any).
	static void TakeStandinScreenshot(uint64 Frame);
	static const TArray<FYelkScreenshot>& GetStandinScreenshots();
	static void ResetStandin();
};

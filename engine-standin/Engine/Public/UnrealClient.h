// FScreenshotRequest: a screenshot of the next drawn frame.
//
// Stand-in: at the end of the frame the frame loop takes a pending request,
// keeps it in the list of taken shots (GetStandinScreenshots), renders the
// first player's view at the game viewport's size with the software renderer
// (Standin/StandinRenderer.h), paints the frame's user interface over it when
// the request shows the UI (Standin/StandinSlatePainter.h) and writes it as a
// PNG file. Names follow the engine: an empty name is "ScreenShot" in
// the screenshot folder, the suffix adds a running number, and a name
// without extension gets ".png"; a relative name is written inside the
// screenshot folder (Saved/Screenshots).
#pragma once

#include "CoreMinimal.h"

struct FYelkScreenshot
{
	FString Filename;
	bool bShowUI = false;
	uint64 Frame = 0;
	// Where the picture went, or why it did not.
	FString WrittenPath;
	bool bWritten = false;
	FString Error;
};

class FScreenshotRequest
{
public:
	static void RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix);
	static bool IsScreenshotRequested();
	static const FString& GetFilename();
	static bool ShouldShowUI();
	static void Reset();

	// Stand-in: the frame's end takes the pending request (if any); true
	// when one was taken (it is then the last of GetStandinScreenshots).
	static bool TakeStandinScreenshot(uint64 Frame);
	static FYelkScreenshot* GetLastStandinScreenshot();
	static const TArray<FYelkScreenshot>& GetStandinScreenshots();
	static void ResetStandin();
};

/*
 * Holds one pending screenshot request and the list of shots taken, in a single state that the
 * static methods share. A request waits until TakeStandinScreenshot turns it into a record and
 * clears it; a second request made before then replaces the first.
 */
#include "UnrealClient.h"

#include "Misc/Paths.h"

namespace
{
	struct FScreenshotState
	{
		FString Filename;
		bool bShowUI = false;
		bool bRequested = false;
		int32 NextSuffix = 0;
		TArray<FYelkScreenshot> Taken;
	};

	FScreenshotState& State()
	{
		static FScreenshotState S;
		return S;
	}
}

void FScreenshotRequest::RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix)
{
	FScreenshotState& S = State();
	const FString Given = InFilename.IsEmpty() ? FPaths::Combine(FPaths::ScreenShotDir(), TEXT("ScreenShot")) : InFilename;
	const FString Extension = FPaths::GetExtension(Given, true);
	FString Stem = Extension.IsEmpty() ? Given : Given.LeftChop(Extension.Len());
	if (bAddFilenameSuffix)
	{
		// The counter is shared by all names and outlives Reset: asking twice for Shot.png gives
		// Shot00000.png, then Shot00001.png.
		Stem += FString::Printf(TEXT("%05d"), S.NextSuffix++);
	}
	S.Filename = Stem + (Extension.IsEmpty() ? FString(TEXT(".png")) : Extension);
	S.bShowUI = bInShowUI;
	S.bRequested = true;
}

bool FScreenshotRequest::IsScreenshotRequested()
{
	return State().bRequested;
}

const FString& FScreenshotRequest::GetFilename()
{
	return State().Filename;
}

bool FScreenshotRequest::ShouldShowUI()
{
	return State().bShowUI;
}

void FScreenshotRequest::Reset()
{
	FScreenshotState& S = State();
	// NextSuffix and Taken are left alone, so numbering goes on and earlier shots stay readable;
	// ResetStandin clears those too.
	S.bRequested = false;
	S.Filename.Empty();
	S.bShowUI = false;
}

bool FScreenshotRequest::TakeStandinScreenshot(uint64 Frame)
{
	FScreenshotState& S = State();
	if (!S.bRequested)
	{
		return false;
	}
	FYelkScreenshot Shot;
	Shot.Filename = S.Filename;
	Shot.bShowUI = S.bShowUI;
	Shot.Frame = Frame;
	S.Taken.Add(Shot);
	Reset();
	return true;
}

FYelkScreenshot* FScreenshotRequest::GetLastStandinScreenshot()
{
	FScreenshotState& S = State();
	// Points into the array, so it holds only until another shot is added or ResetStandin runs.
	return S.Taken.IsEmpty() ? nullptr : &S.Taken.Last();
}

const TArray<FYelkScreenshot>& FScreenshotRequest::GetStandinScreenshots()
{
	return State().Taken;
}

void FScreenshotRequest::ResetStandin()
{
	State() = FScreenshotState();
}

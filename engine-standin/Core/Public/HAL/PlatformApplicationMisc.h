// FPlatformApplicationMisc: the platform's application services the game
// calls; here the system clipboard.
//
// Stand-in: the clipboard is process memory (a headless run has no desktop
// to share it with): a copy replaces its text, a paste reads it back, and
// the stand-in's reset empties it.
#pragma once

#include "Containers/UnrealString.h"

struct FPlatformApplicationMisc
{
	static void ClipboardCopy(const TCHAR* Str);
	static void ClipboardPaste(FString& Dest);

	// Stand-in: an empty clipboard, as at process start.
	static void ResetStandinClipboard();
};

/*
 * Keeps clipboard text in one process-wide string that copy, paste and reset share, without
 * touching the system clipboard; copying null empties it.
 */
#include "HAL/PlatformApplicationMisc.h"

namespace
{
	FString& Clipboard()
	{
		static FString Text;
		return Text;
	}
}

void FPlatformApplicationMisc::ClipboardCopy(const TCHAR* Str)
{
	Clipboard() = Str != nullptr ? FString(Str) : FString();
}

void FPlatformApplicationMisc::ClipboardPaste(FString& Dest)
{
	Dest = Clipboard();
}

void FPlatformApplicationMisc::ResetStandinClipboard()
{
	Clipboard() = FString();
}

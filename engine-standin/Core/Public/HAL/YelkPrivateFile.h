// FYelkPrivateFile (stand-in only): files that only the current user may read
// and write, for secrets such as identity keys. The engine leaves this to the
// platform's file permissions; the stand-in runs on POSIX, so it means mode
// 0600.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

struct FYelkPrivateFile
{
	// Writes the bytes to a new owner-only file beside Filename (created with
	// mode 0600, never readable by others at any moment), flushes it to disk
	// and renames it over Filename, so a reader sees the old file or the new
	// one, never a part. The folders are created. False with the reason in
	// OutError when any step fails; Filename is then unchanged.
	static bool SaveAtomically(const TArray<uint8>& Bytes, const FString& Filename, FString& OutError);

	// Takes every permission of group and others away from an existing file.
	// False when the file is missing or its mode cannot be changed.
	static bool RestrictToOwner(const FString& Filename);

	// True for an existing file that neither group nor others may use.
	static bool IsOwnerOnly(const FString& Filename);
};

/*
 * Finds a free replay path by probing the disk; it creates no file.
 */
#include "Common/YelkReplayNames.h"

#include "Misc/Paths.h"

FString MakeReplaySavePath(const FString& Folder, const FDateTime& Time)
{
	const FString Base = FPaths::Combine(Folder, Time.ToString(TEXT("YK%Y%m%d_%H%M%S")));
	auto Taken = [](const FString& Path) {
		return FPaths::FileExists(Path + TEXT(".RPL")) || FPaths::FileExists(Path + TEXT(".RPX"));
	};
	FString Path = Base;
	// Each try starts again from Base, giving _2 then _3, never _2_3.
	for (int32 Suffix = 2; Taken(Path); ++Suffix)
	{
		Path = FString::Printf(TEXT("%s_%d"), *Base, Suffix);
	}
	return Path;
}

/*
 * Fetches a ghost file's raw bytes under the format's size cap and turns the outcome into true or
 * false, with a logged warning for failures other than a missing file.
 */
#include "Replay/YelkGhostFile.h"

#include "Settings/YelkIniText.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkGhost, Log, All);

bool LoadGhostFileBytes(const FString& Path, TArray<uint8>& OutBytes)
{
	OutBytes.Reset();
	std::string Bytes;
	switch (YelkReadWholeFile(Path, Bytes, YelkGhostFile::MaxFileBytes))
	{
	case EYelkFileRead::Read:
		// The cap passed above is 28 + 24000 * 30 = 720028 bytes, well within int32.
		OutBytes.Append(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
		return true;
	case EYelkFileRead::Missing:
		return false;
	case EYelkFileRead::NotRegular:
		UE_LOG(LogYelkGhost, Warning, TEXT("ghost %s: not a regular file; not read"), *Path);
		return false;
	case EYelkFileRead::TooLarge:
		UE_LOG(LogYelkGhost, Warning, TEXT("ghost %s: larger than a ghost file can be (%s); not read"), *Path,
			*YelkSizeText(YelkGhostFile::MaxFileBytes));
		return false;
	case EYelkFileRead::Unreadable:
		// Leaves the switch for the general warning below.
		break;
	}
	UE_LOG(LogYelkGhost, Warning, TEXT("ghost %s: cannot be read"), *Path);
	return false;
}

// Writing a replay pair without half-written files, and new replay names.
#include "YelkReplayFiles.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace
{
	const TCHAR* const PartSuffix = TEXT(".part");

	bool WriteWhole(const FString& Path, const std::vector<uint8_t>& Bytes)
	{
		return FFileHelper::SaveArrayToFile(Bytes.data(), static_cast<int64>(Bytes.size()), *Path);
	}

	bool ReplayExists(const FString& Base)
	{
		return FPaths::FileExists(Base + TEXT(".RPL")) || FPaths::FileExists(Base + TEXT(".RPX"));
	}
}

bool YelkWriteReplayPair(const FString& RplPath, const std::vector<uint8_t>& Rpl, const FString& RpxPath,
	const std::vector<uint8_t>& Rpx)
{
	IFileManager& Files = IFileManager::Get();
	const FString RplPart = RplPath + PartSuffix;
	const FString RpxPart = RpxPath + PartSuffix;

	// Both temporary files first: a failure here leaves the old pair alone.
	if (!WriteWhole(RplPart, Rpl) || !WriteWhole(RpxPart, Rpx))
	{
		Files.Delete(*RplPart, false, true, true);
		Files.Delete(*RpxPart, false, true, true);
		return false;
	}
	if (!Files.Move(*RplPath, *RplPart, true, true))
	{
		Files.Delete(*RplPart, false, true, true);
		Files.Delete(*RpxPart, false, true, true);
		return false;
	}
	if (!Files.Move(*RpxPath, *RpxPart, true, true))
	{
		// A classic replay without its extension cannot be played: take it back.
		Files.Delete(*RplPath, false, true, true);
		Files.Delete(*RpxPart, false, true, true);
		return false;
	}
	return true;
}

FString YelkNewReplayBase(const FString& Dir, const FDateTime& Now)
{
	const FString Stem = FPaths::Combine(Dir, Now.ToString(TEXT("YK%Y%m%d_%H%M%S")));
	FString Base = Stem;
	for (int32 Suffix = 2; ReplayExists(Base); ++Suffix)
	{
		Base = FString::Printf(TEXT("%s_%d"), *Stem, Suffix);
	}
	return Base;
}

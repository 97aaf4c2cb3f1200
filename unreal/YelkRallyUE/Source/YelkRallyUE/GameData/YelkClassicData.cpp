/*
 * Answers the catalogue's questions about the classic data, mostly by reading a few bytes at fixed
 * offsets of its binary files. The functions that take a track id check it with YelkIsSafeDataName
 * before it becomes part of a path, and an unusable file ends in an empty text, a "?" or false.
 * The start check alone is passed on to a simulation object.
 */
#include "GameData/YelkClassicData.h"

#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"
#include "Templates/UniquePtr.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkClassicData, Log, All);

namespace
{
	constexpr int64 TrackSceneryOffset = 900;

	bool Exists(const FString& Path)
	{
		return IFileManager::Get().FileExists(*Path);
	}

	// Count bytes at Offset of the file, when it is longer than the end of them.
	bool ReadBytesAt(const FString& Path, int64 Offset, int64 Count, uint8* Out)
	{
		TUniquePtr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path));
		// For the scenery byte this asks for 900 + 1 = 901 bytes, so a file of 900 is turned away.
		if (!Reader || Reader->TotalSize() < Offset + Count)
		{
			return false;
		}
		Reader->Seek(Offset);
		Reader->Serialize(Out, Count);
		return !Reader->IsError();
	}

	FString StartDir()
	{
		return FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/start"));
	}
}

bool YelkCanStartTrack(const FString& Track, const FString& Car)
{
	// The check reads no state of the object; the probe goes with the next collection.
	UYelkSimulation* Probe = NewObject<UYelkSimulation>();
	const bool bCan = Probe->CanStartTrack(Track, Car);
	Probe->MarkAsGarbage();
	return bCan;
}

bool YelkReadSnapshotCar(const FString& Path, FString& OutCarId, bool* OutFlag)
{
	TUniquePtr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path));
	if (!Reader)
	{
		return false;
	}
	const int64 Size = Reader->TotalSize();
	// The minimum is the offset plus the six bytes read below, 223908 + 6 = 223914.
	if (Size < YelkSnapshotMinBytes)
	{
		UE_LOG(LogYelkClassicData, Warning, TEXT("start snapshot %s: %lld bytes, a snapshot holds more than %lld"), *Path, Size,
			YelkSnapshotMinBytes - 1);
		return false;
	}
	uint8 Bytes[6] = {};
	Reader->Seek(YelkSnapshotCarOffset);
	Reader->Serialize(Bytes, 6);
	if (Reader->IsError())
	{
		UE_LOG(LogYelkClassicData, Warning, TEXT("start snapshot %s: the car bytes cannot be read"), *Path);
		return false;
	}
	// Cleared only now, so a failed read leaves the caller's text untouched.
	OutCarId.Empty();
	// Bytes 65, 66, 0, 67 give "AB": the zero ends the id.
	for (int32 Index = 0; Index < 4 && Bytes[Index] != 0; ++Index)
	{
		OutCarId.AppendChar(static_cast<TCHAR>(Bytes[Index]));
	}
	if (OutFlag != nullptr)
	{
		*OutFlag = Bytes[5] != 0;
	}
	return true;
}

FString ReadStartSnapshotCarId(const FString& TrackId)
{
	if (!YelkIsSafeDataName(TrackId))
	{
		return FString();
	}
	const FString Snapshot = FPaths::Combine(StartDir(), TrackId + TEXT(".mem"));
	// Both files have to exist; the content of the layer file is not looked at here.
	if (!Exists(Snapshot) || !Exists(FPaths::Combine(StartDir(), TrackId + TEXT(".layer.json"))))
	{
		return FString();
	}
	FString CarId;
	// A track with a snapshot always has a fixed car, known or not.
	if (!YelkReadSnapshotCar(Snapshot, CarId) || CarId.IsEmpty())
	{
		return TEXT("?");
	}
	return CarId;
}

FString ReadTrackScenery(const FString& TrackId)
{
	static const TCHAR* const Names[] = { TEXT("Desert"), TEXT("Tropical"), TEXT("Alpine"), TEXT("City"), TEXT("Country") };
	if (!YelkIsSafeDataName(TrackId))
	{
		return FString();
	}
	uint8 Byte = 0xFF;
	const FString TrackFile = FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/tracks"), TrackId + TEXT(".TRK"));
	// The test against 4 also keeps the index inside the five names.
	if (!ReadBytesAt(TrackFile, TrackSceneryOffset, 1, &Byte) || Byte > 4)
	{
		return FString();
	}
	return Names[Byte];
}

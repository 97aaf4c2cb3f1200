#include "GameData/YelkClassicData.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Templates/UniquePtr.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

namespace
{
	// Where the start snapshot keeps the car id of the race it was saved from.
	constexpr int64 SnapshotCarIdOffset = 223908;
	constexpr int64 SnapshotCarIdBytes = 4;
	constexpr int64 TrackSceneryOffset = 900;

	bool Exists(const FString& Path)
	{
		return IFileManager::Get().FileExists(*Path);
	}

	// Count bytes at Offset of the file, when it is longer than the end of them.
	bool ReadBytesAt(const FString& Path, int64 Offset, int64 Count, uint8* Out)
	{
		TUniquePtr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path));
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

bool YelkIsSafeDataName(const FString& Id)
{
	if (Id.IsEmpty())
	{
		return false;
	}
	for (const TCHAR C : Id.View())
	{
		const bool bPlain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
		if (!bPlain)
		{
			return false;
		}
	}
	return true;
}

bool YelkCanStartTrack(const FString& Track, const FString& Car)
{
	// The check reads no state of the object; the probe goes with the next collection.
	UYelkSimulation* Probe = NewObject<UYelkSimulation>();
	const bool bCan = Probe->CanStartTrack(Track, Car);
	Probe->MarkAsGarbage();
	return bCan;
}

FString ReadStartSnapshotCarId(const FString& TrackId)
{
	if (!YelkIsSafeDataName(TrackId))
	{
		return FString();
	}
	const FString Snapshot = FPaths::Combine(StartDir(), TrackId + TEXT(".mem"));
	if (!Exists(Snapshot) || !Exists(FPaths::Combine(StartDir(), TrackId + TEXT(".layer.json"))))
	{
		return FString();
	}
	uint8 Bytes[SnapshotCarIdBytes] = {};
	FString CarId;
	if (ReadBytesAt(Snapshot, SnapshotCarIdOffset, SnapshotCarIdBytes, Bytes))
	{
		for (const uint8 Byte : Bytes)
		{
			if (Byte == 0)
			{
				break;
			}
			CarId.AppendChar(static_cast<TCHAR>(Byte));
		}
	}
	// A track with a snapshot always has a fixed car, known or not.
	return CarId.IsEmpty() ? FString(TEXT("?")) : CarId;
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
	if (!ReadBytesAt(TrackFile, TrackSceneryOffset, 1, &Byte) || Byte > 4)
	{
		return FString();
	}
	return Names[Byte];
}

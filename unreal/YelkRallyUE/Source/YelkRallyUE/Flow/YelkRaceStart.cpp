#include "Flow/YelkRaceStart.h"

#include "Dom/JsonObject.h"
#include "Engine/World.h"
#include "Flow/YelkFlowActor.h"
#include "Common/YelkFlowState.h"
#include "Flow/YelkRaceRequestSources.h"
#include "GameData/YelkCatalog.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"
#include "Settings/YelkSettings.h"
#include "Templates/UniquePtr.h"
#include "YelkCarIds.h"
#include "YelkCoreLibrary.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkRaceStart, Log, All);

void ParseRaceOptions()
{
	if (GYelkRaceOptionsParsed)
	{
		return;
	}
	FYelkSettings& Settings = FYelkSettings::Get();
	const FYelkRaceSwitches Switches = ReadRaceSwitches();
	if (Switches.bTrack)
	{
		Settings.TrackName = Switches.Track;
	}
	if (Switches.bCar)
	{
		Settings.CarId = Switches.Car;
	}
	if (Switches.bGear)
	{
		Settings.bManualGear = Switches.bManualGear;
	}
	if (Switches.bOpponent)
	{
		Settings.Opponent = Switches.Opponent;
	}
	if (Switches.bOppCar)
	{
		Settings.OppCar = Switches.OppCar;
	}
	GYelkRaceOptionsParsed = true;
}

void SpawnFlowActor(UWorld* World)
{
	if (World == nullptr)
	{
		return;
	}
	FYelkSettings::Get().ApplyStartupDisplay(World);
	World->SpawnActor<AYelkFlowActor>(FVector::ZeroVector, FRotator::ZeroRotator);
}

bool CanStartRace(const FString& Track, const FString& Car, FString* OutStartName)
{
	if (FYelkCatalog::Get().CanDrive(Track, Car))
	{
		if (OutStartName != nullptr)
		{
			*OutStartName = Track;
		}
		return true;
	}
	FString StoredCar;
	const FString PairName = Track + TEXT("_") + Car;
	if (ReadStartSnapshotCar(PairName, StoredCar))
	{
		if (OutStartName != nullptr)
		{
			*OutStartName = PairName;
		}
		return true;
	}
	if (ReadStartSnapshotCar(Track, StoredCar) && StoredCar.Equals(Car, ESearchCase::IgnoreCase))
	{
		if (OutStartName != nullptr)
		{
			*OutStartName = Track;
		}
		return true;
	}
	return false;
}

bool ReadStartSnapshotCar(const FString& Name, FString& OutCarId, bool* OutFlag)
{
	// The name becomes part of a path: only plain data names are looked up.
	if (!YelkIsSafeDataName(Name))
	{
		return false;
	}
	return YelkReadSnapshotCar(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/start"), Name + TEXT(".mem")), OutCarId, OutFlag);
}

TArray<FString> ReadManifestTracks(const FString& Key)
{
	TArray<FString> Tracks;
	const FString Path = FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), TEXT("manifest.json"));
	const TSharedPtr<FJsonObject> Manifest = LoadJsonObjectFromFile(Path);
	const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
	if (!Manifest || !Manifest->TryGetArrayField(Key, Items) || Items == nullptr)
	{
		if (FPaths::FileExists(Path))
		{
			UE_LOG(LogYelkRaceStart, Warning, TEXT("%s: no JSON object with an array \"%s\""), *Path, *Key);
		}
		return Tracks;
	}
	for (const TSharedPtr<FJsonValue>& Item : *Items)
	{
		FString Text;
		if (Item.IsValid() && Item->TryGetString(Text))
		{
			Tracks.Add(Text);
		}
	}
	return Tracks;
}

TArray<FString> GetManifestTracks()
{
	TArray<FString> Tracks = ReadManifestTracks(TEXT("tracks"));
	if (Tracks.Num() == 0)
	{
		Tracks.Add(TEXT("TEST"));
	}
	return Tracks;
}

FString GetCarDisplayName(const FString& CarId)
{
	const FYelkCarInfo* Info = FYelkCatalog::Get().FindCar(CarId);
	return Info != nullptr && !Info->Name.IsEmpty() ? Info->Name : CarId;
}

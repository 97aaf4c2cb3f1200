/*
 * Turns the stored selection of track, car, gearbox and opponent into a race start. The race
 * switches are folded into the settings store once, SelectStartTrack then settles the level's
 * track, and ApplySelectionToPawn copies the settings onto the pawn. Without a replay, the pawn
 * gets either a car in StartCar with the plain track name, or an empty StartCar with the start
 * name that CanStartRace finds. In race mode a pending replay goes before the settings in both
 * hooks.
 */
#include "Flow/YelkRaceStart.h"

#include "Dom/JsonObject.h"
#include "Engine/World.h"
#include "Flow/YelkFlowActor.h"
#include "Replay/YelkReplaySelection.h"
#include "Common/YelkFlowState.h"
#include "GameData/YelkCatalog.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/CString.h"
#include "Misc/Paths.h"
#include "Pawn/YelkCarPawn.h"
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkSettings.h"
#include "Templates/UniquePtr.h"
#include "YelkCarIds.h"
#include "YelkCoreLibrary.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkRaceStart, Log, All);

namespace
{
	// The name test runs first, so a text that is no plain data name never becomes part of a path.
	bool HasTrackData(const FString& Track)
	{
		return YelkIsSafeDataName(Track) &&
			   FPaths::FileExists(FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), FString::Printf(TEXT("track_%s.json"), *Track)));
	}

	// The catalogue lets the player pick any drivable car on the track.
	bool IsFreeCarTrack(const FString& Track)
	{
		const FYelkTrackInfo* Info = FYelkCatalog::Get().FindTrack(Track);
		return Info != nullptr && Info->bFreeCar;
	}

	bool IsDrivableCar(const FString& Car)
	{
		const FYelkCarInfo* Info = FYelkCatalog::Get().FindCar(Car);
		return Info != nullptr && Info->bDrivable;
	}
}

void ParseRaceOptions()
{
	// Several start steps call this. Without the early return, a later call would put the command
	// line's values back over a choice made in the store since.
	if (GYelkRaceOptionsParsed)
	{
		return;
	}
	FYelkSettings& Settings = FYelkSettings::Get();
	FString Value;
	if (YelkSwitchValue(TEXT("YelkTrack="), Value))
	{
		Settings.TrackName = Value.ToUpper();
	}
	if (YelkSwitchValue(TEXT("YelkCar="), Value))
	{
		Settings.CarId = Value.ToUpper();
	}
	if (YelkSwitchValue(TEXT("YelkGear="), Value))
	{
		// Any value other than "manual", in any letter case, switches the manual gearbox off.
		Settings.bManualGear = Value.Equals(TEXT("manual"), ESearchCase::IgnoreCase);
	}
	if (YelkSwitchValue(TEXT("YelkOpp="), Value))
	{
		// Text that is no number reads as 0: no opponent.
		const int32 Opponent = FCString::Atoi(*Value);
		// Clamps to 0 to 6: -3 gives 0, 4 stays 4 and 9 gives 6.
		Settings.Opponent = Opponent < 1 ? 0 : FMath::Min(Opponent, 6);
	}
	// A value that is not exactly four characters long leaves the stored opponent car as it was.
	if (YelkSwitchValue(TEXT("YelkOppCar="), Value) && Value.Len() == 4)
	{
		Settings.OppCar = Value.ToUpper();
	}
	GYelkRaceOptionsParsed = true;
}

void SelectStartTrack(FString& Track)
{
	if (IsExternalAutomationRun())
	{
		return;
	}
	ParseRaceOptions();
	FString ReplayTrack;
	// The replay's track goes into a local first, so Track is untouched when no replay can be
	// prepared.
	if (GYelkRaceMode && PreparePendingReplay(ReplayTrack))
	{
		Track = ReplayTrack;
		return;
	}
	FYelkSettings& Settings = FYelkSettings::Get();
	if (!HasTrackData(Settings.TrackName))
	{
		UE_LOG(LogYelkRaceStart, Warning, TEXT("track %s has no generated track file; TEST instead"), *Settings.TrackName);
		// The fallback is written to the store, not just to Track, because ApplySelectionToPawn
		// reads the store and must arrive at the same track as the level.
		Settings.TrackName = TEXT("TEST");
	}
	Track = Settings.TrackName;
}

void ApplySelectionToPawn(AYelkCarPawn* Pawn)
{
	if (Pawn == nullptr || IsExternalAutomationRun())
	{
		return;
	}
	ParseRaceOptions();
	if (GYelkRaceMode && ApplyReplaySelection(Pawn))
	{
		return;
	}
	const FYelkSettings& Settings = FYelkSettings::Get();
	Pawn->OptionsJson = Settings.BuildCoreOptionsJson();
	Pawn->bManualGear = Settings.bManualGear;
	Pawn->Opponent = Settings.Opponent;
	Pawn->OppCar = Settings.OppCar;

	const FString& Track = Settings.TrackName;
	const FString& Car = Settings.CarId;
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	// A car or an opponent named on the command line is the pawn's to start:
	// its race switches bring their own track, model and gearbox, also for a
	// track the catalogue does not hold. The selection names the track only.
	FString Ignored;
	if (YelkSwitchValue(TEXT("YelkCar="), Ignored) || YelkSwitchValue(TEXT("YelkOpp="), Ignored))
	{
		FString StartName = Track;
		// The result can be ignored: StartName already holds the track, and a refusal leaves it
		// unchanged.
		CanStartRace(Track, Car, &StartName);
		Pawn->TrackName = StartName;
		Pawn->StartCar.Empty();
		return;
	}
	// CanDrive alone is not enough here. It also accepts a track's fixed car, which has to come
	// from a snapshot, and an empty car id on a playable track, which names no car to start with.
	if (Catalog.CanDrive(Track, Car) && IsFreeCarTrack(Track) && IsDrivableCar(Car))
	{
		Pawn->TrackName = Track;
		Pawn->StartCar = Car;
		return;
	}
	const FString DefaultCar = YelkDefaultCarId();
	// The selected car does not fit this free-car track, so the pawn takes the default car; the
	// settings keep the player's choice.
	if (Catalog.CanDrive(Track, DefaultCar) && IsFreeCarTrack(Track))
	{
		Pawn->TrackName = Track;
		Pawn->StartCar = DefaultCar;
		return;
	}
	// A track with a fixed car starts from a snapshot with that car in it.
	FString StartName = Track;
	CanStartRace(Track, Car, &StartName);
	Pawn->TrackName = StartName;
	Pawn->StartCar.Empty();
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
		// A missing manifest is passed over silently; the warning is for one that exists but
		// cannot be used.
		if (FPaths::FileExists(Path))
		{
			UE_LOG(LogYelkRaceStart, Warning, TEXT("%s: no JSON object with an array \"%s\""), *Path, *Key);
		}
		return Tracks;
	}
	for (const TSharedPtr<FJsonValue>& Item : *Items)
	{
		FString Text;
		// Entries that yield no string, such as null or an object, are skipped; the rest keep
		// their order and any duplicates.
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
	// Covers a missing manifest, a damaged one and an empty array alike, so callers can rely on at
	// least one entry.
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

#include "GameData/YelkCatalog.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Templates/UniquePtr.h"
#include "GameData/YelkCatalogJson.h"
#include "GameData/YelkClassicData.h"
#include "YelkCoreLibrary.h"
#include "GameData/YelkJsonFile.h"
#include "Settings/YelkSettings.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogYelkCatalog, Log, All);

namespace
{
	TUniquePtr<FYelkCatalog>& Instance()
	{
		static TUniquePtr<FYelkCatalog> Catalog;
		return Catalog;
	}

	// The ids of the files in DataDir named Prefix*.json, in file-name order
	// (letter case ignored): the base name without Prefix.
	TArray<FString> ScanIds(const FString& DataDir, const FString& Prefix)
	{
		TArray<FString> Names;
		IFileManager::Get().FindFiles(Names, *FPaths::Combine(DataDir, Prefix + TEXT("*.json")), true, false);
		std::stable_sort(Names.begin(), Names.end(),
			[](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });
		TArray<FString> Ids;
		for (const FString& Name : Names)
		{
			Ids.Add(FPaths::GetBaseFilename(Name).RightChop(Prefix.Len()));
		}
		return Ids;
	}

	// The names of the files Prefix*.json in DataDir (a set that compares
	// without regard to letter case, as ids do).
	TSet<FString> DataFileNames(const FString& DataDir, const TCHAR* Prefix)
	{
		TArray<FString> Names;
		IFileManager::Get().FindFiles(Names, *FPaths::Combine(DataDir, FString(Prefix) + TEXT("*.json")), true, false);
		return TSet<FString>(Names);
	}

	// Whether the folder holds <Prefix><Id>.json; an id that cannot name a
	// file has none (and is reported).
	bool HasDataFile(const TSet<FString>& Names, const TCHAR* Prefix, const FString& Id)
	{
		if (!YelkIsSafeDataName(Id))
		{
			UE_LOG(LogYelkCatalog, Warning, TEXT("catalogue id \"%s\" names no file: it is listed without data"), *Id);
			return false;
		}
		return Names.Contains(FString(Prefix) + Id + TEXT(".json"));
	}
}

FYelkCatalog& FYelkCatalog::Get()
{
	TUniquePtr<FYelkCatalog>& Catalog = Instance();
	if (!Catalog)
	{
		// Installed before loading, so that a Get during the load sees the
		// catalogue being filled rather than starting another.
		Catalog.Reset(new FYelkCatalog());
		Catalog->Load();
	}
	return *Catalog;
}

namespace
{
	TArray<void (*)()>& ForgetHooks()
	{
		static TArray<void (*)()> Hooks;
		return Hooks;
	}
}

void FYelkCatalog::ForgetWithCatalog(void (*Forget)())
{
	ForgetHooks().Add(Forget);
}

void FYelkCatalog::Destroy()
{
	Instance().Reset();
	for (void (*Forget)() : ForgetHooks())
	{
		Forget();
	}
}

void FYelkCatalog::Load()
{
	// The catalogue file.
	const FString DataDir = UYelkCoreLibrary::GeneratedDataDir();
	const TSharedPtr<FJsonObject> Catalog = LoadJsonObjectFromFile(FPaths::Combine(DataDir, TEXT("catalog.json")));
	Source = FPaths::Combine(DataDir, Catalog.IsValid() ? TEXT("catalog.json") : TEXT("track_*.json / car_*.json (bez catalog.json)"));

	// The ids seen in this load, letter case ignored.
	TSet<FString> TrackIds;
	TSet<FString> CarIds;
	if (Catalog.IsValid())
	{
		ReadCatalogEntries(*Catalog, *this, TrackIds, CarIds);
	}

	// Wheel looks.
	if (const TSharedPtr<FJsonObject> Wheels = LoadJsonObjectFromFile(FPaths::Combine(DataDir, TEXT("wheels.json"))))
	{
		ReadWheelLooks(*Wheels, *this);
	}

	// The tracks and cars the catalogue lacks, then what the classic data says of all.
	ScanTracks(DataDir, TrackIds);
	ScanCars(DataDir, CarIds);
	SetTrackFlags(DataDir);
	SetCarFlags(DataDir);
}

void FYelkCatalog::ScanTracks(const FString& DataDir, TSet<FString>& TrackIds)
{
	for (const FString& Id : ScanIds(DataDir, TEXT("track_")))
	{
		if (Id.IsEmpty() || TrackIds.Contains(Id))
		{
			continue;
		}
		TrackIds.Add(Id);
		FYelkTrackInfo Track;
		Track.Id = Id;
		Track.Scenery = ReadTrackScenery(Id);
		Tracks.Add(MoveTemp(Track));
	}
}

void FYelkCatalog::ScanCars(const FString& DataDir, TSet<FString>& CarIds)
{
	for (const FString& Id : ScanIds(DataDir, TEXT("car_")))
	{
		if (Id.IsEmpty() || CarIds.Contains(Id))
		{
			continue;
		}
		CarIds.Add(Id);
		FYelkCarInfo Car;
		Car.Id = Id;
		Car.Name = Id;
		// A description with a "bike" object is a motorbike, as in the catalogue.
		const TSharedPtr<FJsonObject> Description = LoadJsonObjectFromFile(FPaths::Combine(DataDir, TEXT("car_") + Id + TEXT(".json")));
		Car.bBike = Description.IsValid() && Description->HasField(TEXT("bike"));
		Cars.Add(MoveTemp(Car));
	}
}

void FYelkCatalog::SetTrackFlags(const FString& DataDir)
{
	const FString FreeCar = YelkDefaultCarId();
	const TSet<FString> Names = DataFileNames(DataDir, TEXT("track_"));
	for (FYelkTrackInfo& Track : Tracks)
	{
		Track.bHasTrackFile = HasDataFile(Names, TEXT("track_"), Track.Id);
		Track.FixedCar = ReadStartSnapshotCarId(Track.Id);
		// The start check looks for the files only; a track the data set
		// records as failing the classic track check takes no car at all.
		Track.bFreeCar = Track.StartStatus == 0 && YelkCanStartTrack(Track.Id, FreeCar);
		Track.bPlayable = Track.bHasTrackFile && (Track.bFreeCar || !Track.FixedCar.IsEmpty());
	}
}

void FYelkCatalog::SetCarFlags(const FString& DataDir)
{
	const TSet<FString> Names = DataFileNames(DataDir, TEXT("car_"));
	for (FYelkCarInfo& Car : Cars)
	{
		Car.bHasCarFile = HasDataFile(Names, TEXT("car_"), Car.Id);
		Car.bClassicStartable = Car.bHasCarFile && YelkCanStartTrack(TEXT("TEST"), Car.Id);
		const bool bFixedSomewhere = Tracks.ContainsByPredicate(
			[&Car](const FYelkTrackInfo& Track) { return Track.bPlayable && Track.FixedCar.Equals(Car.Id, ESearchCase::IgnoreCase); });
		Car.bDrivable = Car.bClassicStartable || (Car.bHasCarFile && bFixedSomewhere);
	}
}

const FYelkTrackInfo* FYelkCatalog::FindTrack(const FString& TrackId) const
{
	return Tracks.FindByPredicate([&TrackId](const FYelkTrackInfo& Track) { return Track.Id.Equals(TrackId, ESearchCase::IgnoreCase); });
}

const FYelkCarInfo* FYelkCatalog::FindCar(const FString& CarId) const
{
	return Cars.FindByPredicate([&CarId](const FYelkCarInfo& Car) { return Car.Id.Equals(CarId, ESearchCase::IgnoreCase); });
}

const FYelkWheelDesign* FYelkCatalog::FindDesign(const FString& DesignId) const
{
	return Designs.FindByPredicate([&DesignId](const FYelkWheelDesign& Design) { return Design.Id.Equals(DesignId, ESearchCase::IgnoreCase); });
}

const FYelkWheelFinish* FYelkCatalog::FindFinish(const FString& FinishId) const
{
	return Finishes.FindByPredicate([&FinishId](const FYelkWheelFinish& Finish) { return Finish.Id.Equals(FinishId, ESearchCase::IgnoreCase); });
}

bool FYelkCatalog::CanDrive(const FString& TrackId, const FString& CarId) const
{
	const FYelkTrackInfo* Track = FindTrack(TrackId);
	if (Track == nullptr || !Track->bPlayable)
	{
		return false;
	}
	if (CarId.IsEmpty())
	{
		return true;
	}
	const FYelkCarInfo* Car = FindCar(CarId);
	if (Track->bFreeCar && Car != nullptr && Car->bClassicStartable)
	{
		return true;
	}
	return CarId.Equals(Track->FixedCar, ESearchCase::IgnoreCase);
}

TArray<FString> FYelkCatalog::GetDrivableTracks(const FString& CarId) const
{
	TArray<FString> Ids;
	for (const FYelkTrackInfo& Track : Tracks)
	{
		if (CanDrive(Track.Id, CarId))
		{
			Ids.Add(Track.Id);
		}
	}
	return Ids;
}

FYelkWheelChoice FYelkCatalog::GetDefaultWheelChoice(const FString& CarId) const
{
	const FYelkWheelChoice* Choice = DefaultWheels.Find(CarId);
	return Choice ? *Choice : FYelkWheelChoice::Fallback();
}

// FYelkCatalog: which tracks and cars exist, what is known about them, which
// can be raced, and which wheel looks exist.
//
// Built once per process on the first Get from the generated data folder
// (UYelkCoreLibrary::GeneratedDataDir): catalog.json, wheels.json and a scan
// of its track_<id>.json and car_<id>.json files, so that a folder without
// catalog.json still yields lists. Whether a track or car can be raced comes
// from the classic data of the data root: track files, start snapshots and
// the classic start check.
//
// The lists hold first the catalogue's entries in file order, then the
// scanned ids it lacks in file-name order. Letter case is ignored, also in
// the file names that tell whether a track or car has its file. An id that
// could not name a file (anything but letters, digits, "_" and "-") stays
// listed, but no file is looked up for it: it has no track or car file,
// scenery or start snapshot, and is never playable or drivable.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "GameData/YelkCatalogTypes.h"

class YELKRALLYUE_API FYelkCatalog
{
public:
	// The catalogue, loaded on the first call; never rebuilt.
	static FYelkCatalog& Get();
	// Frees the catalogue together with the caches read alongside it (the
	// saved wheel looks, the paint cache); the next Get loads afresh.
	static void Destroy();
	// Forget runs on every Destroy from now on, after those registered
	// before it. A cache of the car looks registers when it first fills, so
	// the catalogue need not know the looks.
	static void ForgetWithCatalog(void (*Forget)());

	TArray<FYelkTrackInfo> Tracks;
	TArray<FYelkCarInfo> Cars;
	// Where the lists came from (written into the selectors' automation log).
	FString Source;
	TArray<FYelkWheelDesign> Designs;
	TArray<FYelkWheelFinish> Finishes;
	int32 RimClass = 9;
	// Per car id (any letter case): the catalogue's wheel look.
	TMap<FString, FYelkWheelChoice> DefaultWheels;
	// Per "design:finish": the Base64 text of the look's icon.
	TMap<FString, FString> Icons;

	const FYelkTrackInfo* FindTrack(const FString& TrackId) const;
	const FYelkCarInfo* FindCar(const FString& CarId) const;
	const FYelkWheelDesign* FindDesign(const FString& DesignId) const;
	const FYelkWheelFinish* FindFinish(const FString& FinishId) const;

	// Whether a race of the car on the track can start (an empty car: any
	// start of a playable track).
	bool CanDrive(const FString& TrackId, const FString& CarId) const;
	// The tracks, in catalogue order, on which CanDrive holds for the car.
	TArray<FString> GetDrivableTracks(const FString& CarId) const;
	// The car's entry of DefaultWheels, else ("star5", "alu").
	FYelkWheelChoice GetDefaultWheelChoice(const FString& CarId) const;

	// Fills the catalogue from the data folders (what Get runs once).
	void Load();

private:
	void ScanTracks(const FString& DataDir, TSet<FString>& TrackIds);
	void ScanCars(const FString& DataDir, TSet<FString>& CarIds);
	void SetTrackFlags(const FString& DataDir);
	void SetCarFlags(const FString& DataDir);
};

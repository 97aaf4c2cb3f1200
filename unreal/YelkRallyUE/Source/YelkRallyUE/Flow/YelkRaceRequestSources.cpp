#include "Flow/YelkRaceRequestSources.h"

#include "Common/YelkSwitches.h"

#include "Flow/YelkRaceStart.h"
#include "GameData/YelkCatalog.h"
#include "Logging/LogMacros.h"
#include "Misc/CString.h"
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkSettings.h"
#include "YelkCarIds.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkRaceRequest, Log, All);

namespace
{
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

	// The items are set into the parsed options, never spliced into the text,
	// so a value cannot break the JSON or add members of its own.
	void SetCoreOptionItems(FString& OptionsJson)
	{
		FString Items;
		if (!YelkSwitchValue(TEXT("YelkOpts="), Items))
		{
			return;
		}
		TArray<FString> Rejected;
		OptionsJson = YelkSetCoreOptions(OptionsJson, Items, Rejected);
		for (const FString& Item : Rejected)
		{
			UE_LOG(LogYelkRaceRequest, Warning, TEXT("YelkOpts=: item ignored: %s"), *Item);
		}
	}
}

FYelkRaceSwitches ReadRaceSwitches()
{
	FYelkRaceSwitches Switches;
	FString Value;
	if (YelkSwitchValue(TEXT("YelkTrack="), Value))
	{
		Switches.bTrack = true;
		Switches.Track = Value.ToUpper();
	}
	if (YelkSwitchValue(TEXT("YelkCar="), Value))
	{
		Switches.bCar = true;
		Switches.Car = Value.ToUpper();
	}
	if (YelkSwitchValue(TEXT("YelkGear="), Value))
	{
		Switches.bGear = true;
		Switches.bManualGear = Value.Equals(TEXT("manual"), ESearchCase::IgnoreCase);
	}
	if (YelkSwitchValue(TEXT("YelkOpp="), Value))
	{
		// Text that is no number reads as 0: no opponent.
		const int32 Opponent = FCString::Atoi(*Value);
		Switches.bOpponent = true;
		Switches.Opponent = Opponent < 1 ? 0 : FMath::Min(Opponent, 6);
	}
	if (YelkSwitchValue(TEXT("YelkOppCar="), Value) && Value.Len() == 4)
	{
		Switches.bOppCar = true;
		Switches.OppCar = Value.ToUpper();
	}
	Switches.bSim = YelkSwitch(TEXT("YelkSim"));
	return Switches;
}

FYelkRaceRequest RaceRequestFromSelection(const FYelkSettings& Settings, bool bSwitchesNameTheRace)
{
	FYelkRaceRequest Request;
	const FString& Track = Settings.TrackName;
	const FString& Car = Settings.CarId;
	Request.LevelTrack = Track;
	Request.OptionsJson = Settings.BuildCoreOptionsJson();
	Request.bManualGear = Settings.bManualGear;
	Request.Opponent = Settings.Opponent;
	Request.OppCar = Settings.OppCar;

	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	// Switches that name a car or an opponent bring their own track, model
	// and gearbox, also for a track the catalogue does not hold.
	if (!bSwitchesNameTheRace && Catalog.CanDrive(Track, Car) && IsFreeCarTrack(Track) && IsDrivableCar(Car))
	{
		Request.TrackName = Track;
		Request.StartCar = Car;
		return Request;
	}
	const FString DefaultCar = YelkDefaultCarId();
	if (!bSwitchesNameTheRace && Catalog.CanDrive(Track, DefaultCar) && IsFreeCarTrack(Track))
	{
		Request.TrackName = Track;
		Request.StartCar = DefaultCar;
		return Request;
	}
	// A track with a fixed car starts from a snapshot with that car in it.
	FString StartName = Track;
	CanStartRace(Track, Car, &StartName);
	Request.TrackName = StartName;
	return Request;
}

FYelkRaceRequest RaceRequestFromSwitches(const FYelkRaceRequest& Base)
{
	FYelkRaceRequest Request = Base;
	SetCoreOptionItems(Request.OptionsJson);
	const FYelkRaceSwitches Switches = ReadRaceSwitches();

	// The car switch brings its track, model and gearbox switches with it.
	if (Request.StartCar.IsEmpty() && Switches.bCar)
	{
		Request.StartCar = Switches.Car;
		if (Switches.bTrack)
		{
			Request.TrackName = Switches.Track;
		}
		if (Switches.bSim && !YelkSetCoreOption(Request.OptionsJson, TEXT("sim"), TEXT("true")))
		{
			UE_LOG(LogYelkRaceRequest, Warning, TEXT("YelkSim: the core options are no JSON object"));
		}
		if (Switches.bGear)
		{
			Request.bManualGear = Switches.bManualGear;
		}
	}

	// An opponent switch alone races the default car against it.
	if (Switches.bOpponent)
	{
		Request.Opponent = Switches.Opponent;
		if (Request.StartCar.IsEmpty() && Request.Opponent > 0)
		{
			Request.StartCar = Switches.bCar ? Switches.Car : YelkDefaultCarId();
			if (Switches.bTrack)
			{
				Request.TrackName = Switches.Track;
			}
		}
	}
	if (Switches.bOppCar)
	{
		Request.OppCar = Switches.OppCar;
	}
	return Request;
}

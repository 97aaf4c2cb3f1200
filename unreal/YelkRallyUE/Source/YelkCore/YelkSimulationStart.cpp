// Starting a race: from a track file and a car on the base image, from a
// start snapshot, the common tail of every start, the change of options
// during a race and the in-place restart.
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"
#include "YelkRaceSetup.h"
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"
#include "YelkStartMessages.h"

#include "Misc/Paths.h"

#include "rivlox/data_files.hpp"
#include "rivlox/json.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"

#include <exception>

namespace
{
	// The classic file-name limit of a track name.
	constexpr int32 MaxTrackName = 8;
	// A start snapshot is named after its track, or after its track and the
	// car stored in it ("OKRUH_SRNA"): the track name, '_' and a 4-letter id.
	constexpr int32 MaxSnapshotName = MaxTrackName + 5;

	// Race-mode settings of an options text over the defaults; throws the
	// JSON reader's exception for a text that is no JSON.
	rivlox::ModeSettings ReadOptions(const FString& OptionsJson)
	{
		rivlox::ModeSettings Defaults;
		rivlox::default_mode_settings(Defaults);
		rivlox::ModeSettings Settings;
		rivlox::read_mode_settings(Settings, rivlox::parse_json(YelkToCore(OptionsJson)), Defaults);
		return Settings;
	}

	FString StartDir()
	{
		return FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/start"));
	}
}

bool UYelkSimulation::CanStartTrack(const FString& Track, const FString& Car) const
{
	const std::string Root = YelkToCore(UYelkCoreLibrary::RepoDir());
	race::RaceRequest Request;
	Request.track = YelkToCore(Track);
	Request.car = YelkToCore(Car);
	Request.opponent = 0;
	// Names become parts of file names: plain names only. Then the files the
	// start reads, found as the start finds them.
	std::string Ignored;
	if (!race::check_start_names(Request, Ignored))
	{
		return false;
	}
	if (!FPaths::FileExists(YelkFromCore(race::join_path(Root, "data/start/DEFAULT.mem"))))
	{
		return false;
	}
	std::string Path;
	std::string Spelled;
	if (!race::find_named_file(race::join_path(Root, "data/tracks"), "", Request.track, ".TRK", Path, Spelled))
	{
		return false;
	}
	return !race::find_car_file(Root, Request.car, Spelled).empty();
}

bool UYelkSimulation::StartTrack(const FString& Track, const FString& Car, bool bManualGear,
	const FString& InOptionsJson, FString& Error)
{
	// The start data: the base image with the track, the car and, with an
	// opponent, its resources, assembled by the core's track set-up.
	race::RaceRequest Request;
	Request.track = YelkToCore(Track);
	Request.car = YelkToCore(Car);
	Request.manual = bManualGear;
	if (Opponent >= 1)
	{
		Request.opponent = Opponent;
		Request.oppCar = YelkToCore(OppCar);
		Request.setupByte11 = OppSetupByte;
	}
	else
	{
		// Without an opponent its car is not looked at at all.
		Request.opponent = 0;
	}
	race::RaceStart Start;
	race::StartFailure Failure;
	if (!race::build_race_start(YelkToCore(UYelkCoreLibrary::RepoDir()), Request, Start, Failure))
	{
		Error = YelkStartFailureText(Request, Failure);
		if (Holder)
		{
			Holder->bRunning = false;
		}
		return false;
	}
	return StartSession(Start.image, Start.layer, InOptionsJson, Error);
}

bool UYelkSimulation::StartFromRepo(const FString& Track, const FString& InOptionsJson, FString& Error)
{
	FString MemPath;
	FString LayerPath;
	if (!SnapshotPaths(Track, MemPath, LayerPath, Error))
	{
		return false;
	}
	return StartRace(MemPath, LayerPath, InOptionsJson, Error);
}

bool UYelkSimulation::StartFromRepo(const FString& Track, bool bManualGear, const FString& InOptionsJson, FString& Error)
{
	FString MemPath;
	FString LayerPath;
	std::vector<uint8_t> Image;
	std::string Layer;
	if (!SnapshotPaths(Track, MemPath, LayerPath, Error) || !ReadStartFiles(MemPath, LayerPath, Image, Layer, Error))
	{
		return false;
	}
	// The snapshot's set-up was written for its own gearbox; the player's
	// choice replaces it where the track set-up would have written it. An
	// image too short to hold those bytes is one the session start refuses
	// with its own message.
	YelkApplyGearbox(Image, bManualGear);
	return StartSession(Image, Layer, InOptionsJson, Error);
}

bool UYelkSimulation::StartRace(const FString& StartMemPath, const FString& LayerPath, const FString& InOptionsJson,
	FString& Error)
{
	std::vector<uint8_t> Image;
	std::string Layer;
	if (!ReadStartFiles(StartMemPath, LayerPath, Image, Layer, Error))
	{
		return false;
	}
	// A snapshot already holds a prepared race: no track set-up runs.
	return StartSession(Image, Layer, InOptionsJson, Error);
}

bool UYelkSimulation::SnapshotPaths(const FString& Track, FString& OutMemPath, FString& OutLayerPath, FString& Error)
{
	// The track names the snapshot file: a plain name only.
	if (!YelkIsPlainName(Track, 1, MaxSnapshotName))
	{
		Error = TEXT("chybné jméno tratě: ") + Track;
		return false;
	}
	const FString Dir = StartDir();
	OutMemPath = FPaths::Combine(Dir, Track + TEXT(".mem"));
	OutLayerPath = FPaths::Combine(Dir, Track + TEXT(".layer.json"));
	return true;
}

bool UYelkSimulation::ReadStartFiles(const FString& StartMemPath, const FString& LayerPath,
	std::vector<uint8_t>& OutImage, std::string& OutLayer, FString& Error)
{
	if (!YelkReadFileBytes(StartMemPath, OutImage))
	{
		Error = TEXT("nelze číst ") + StartMemPath;
		return false;
	}
	if (!LayerPath.IsEmpty() && !YelkReadFileText(LayerPath, OutLayer, race::kMaxLayerBytes))
	{
		Error = TEXT("nelze číst ") + LayerPath;
		return false;
	}
	return true;
}

bool UYelkSimulation::StartSession(const std::vector<uint8_t>& Image, const std::string& Layer,
	const FString& InOptionsJson, FString& Error)
{
	FYelkSessionHolder& H = EnsureHolder();

	// Settings: the options over the defaults; an invalid text changes nothing.
	rivlox::ModeSettings Settings;
	if (InOptionsJson.Len() > 0)
	{
		try
		{
			Settings = ReadOptions(InOptionsJson);
		}
		catch (const std::exception& Failure)
		{
			Error = TEXT("volby: ") + YelkFromCore(Failure.what());
			return false;
		}
	}
	else
	{
		rivlox::default_mode_settings(Settings);
	}
	H.Settings = Settings;
	UpdateSubSteps();
	H.Session.oppSubSteps = Settings.subai;

	// The session start builds the world from the image, the layer and the
	// physics settings text of the settings.
	const std::string PhysicsText = rivlox::physics_settings_json(H.Settings, H.PhysActive, H.Trig);
	std::string Why;
	const bool bStarted = H.Session.start(Image, Layer, PhysicsText, &Why);
	H.MarkNewWorld();
	if (!bStarted)
	{
		Error = YelkFromCore(Why);
		H.bRunning = false;
		return false;
	}
	// A scene the world could use only in part races, but says so.
	if (!H.Session.warnings.empty())
	{
		UE_LOG(LogYelkCore, Warning, TEXT("závod: %s"), *YelkFromCore(H.Session.warnings));
	}

	// A bike of the scene's "bikes" data always runs on the tyre model, with
	// the bike model and option bits of the settings.
	if (H.Session.player_car_is_bike())
	{
		if (!H.Settings.tm)
		{
			H.Settings.tm = true;
			H.Session.apply_settings(rivlox::physics_settings_json(H.Settings, H.PhysActive, H.Trig));
			if (!RebuildWorld(&Error))
			{
				return false;
			}
		}
		H.Session.bikeVariant = H.Settings.sim ? 2 : 1;
		H.Session.bikeOptionBits = YelkBikeOptionBits(H.Settings);
	}

	OptionsJson = InOptionsJson;
	H.bRunning = true;
	Accumulator = 0.0f;
	RecordedInputs.Empty();
	ReplayInputs.Empty();
	ReplayFrame = 0;
	SavePreviousRecords();
	PreviousTrailer = FYelkTrailerState();
	return true;
}

bool UYelkSimulation::SetOptions(const FString& InOptionsJson)
{
	if (!Holder)
	{
		return false;
	}
	rivlox::ModeSettings Settings;
	try
	{
		// An empty text is no JSON and fails here too.
		Settings = ReadOptions(InOptionsJson);
	}
	catch (const std::exception&)
	{
		return false;
	}
	Holder->Settings = Settings;
	UpdateSubSteps();
	OptionsJson = InOptionsJson;
	// In place: the world is not rebuilt; the opponent switch and the bike
	// state stay as the start set them.
	return Holder->Session.apply_settings(rivlox::physics_settings_json(Settings, Holder->PhysActive, Holder->Trig));
}

void UYelkSimulation::ResetRace()
{
	if (!IsRunning())
	{
		return;
	}
	if (!RebuildWorld(nullptr))
	{
		return;
	}
	// A loaded replay stays loaded and plays again from its first frame, with
	// its recorded bike controls.
	if (ReplayInputs.Num() > 0)
	{
		RestoreReplayBikeState();
	}
	Accumulator = 0.0f;
	RecordedInputs.Empty();
	ReplayFrame = 0;
	SavePreviousRecords();
	PreviousTrailer = FYelkTrailerState();
}

bool UYelkSimulation::RebuildWorld(FString* Error)
{
	FYelkSessionHolder& H = *Holder;
	try
	{
		H.Session.build_world();
		H.MarkNewWorld();
		return true;
	}
	catch (const std::exception& Failure)
	{
		// The session has no world now: the race cannot go on.
		H.MarkNewWorld();
		H.bRunning = false;
		const FString Why = YelkFromCore(Failure.what());
		UE_LOG(LogYelkCore, Error, TEXT("závod: svět nelze sestavit: %s"), *Why);
		if (Error)
		{
			*Error = Why;
		}
		return false;
	}
}

void UYelkSimulation::RestoreReplayBikeState()
{
	rivlox::Session& Session = Holder->Session;
	const rivlox::ModeSettings& Settings = Holder->Settings;
	Session.bikeVariant = Settings.sim ? 2 : 1;
	Session.bikeOptionBits = YelkBikeOptionBits(Settings);
	Session.replayBikeControls =
		Settings.bikeRecPresent ? Settings.bikeRec : std::vector<rivlox::BikeControlRecord>{};
	Session.replayBikeControl = true;
}

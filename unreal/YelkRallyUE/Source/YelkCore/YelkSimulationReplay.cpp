// Replays: saving the race as a replay pair, reading a replay's header,
// starting the race a replay was recorded on and loading its inputs.
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"
#include "YelkRaceSetup.h"
#include "YelkReplayFiles.h"
#include "YelkReplayHeader.h"
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"
#include "YelkStartMessages.h"

#include "Misc/Paths.h"

#include "rivlox/data_files.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"

namespace
{
	bool ReadReplay(const FString& RplPath, std::vector<uint8_t>& Bytes, rivlox::Replay& Replay, FString& Error)
	{
		if (!YelkReadFileBytes(RplPath, Bytes))
		{
			Error = TEXT("nelze číst ") + RplPath;
			return false;
		}
		std::string Message;
		if (!rivlox::parse_rpl(Bytes.data(), Bytes.size(), Replay, &Message))
		{
			Error = YelkFromCore(Message);
			return false;
		}
		return true;
	}
}

bool UYelkSimulation::SaveReplay(const FString& RplPath, const FString& RpxPath, FString& Error)
{
	if (!IsRunning())
	{
		Error = TEXT("závod neběží");
		return false;
	}
	FYelkSessionHolder& H = *Holder;
	rivlox::Session& Session = H.Session;

	// The track file of the race named by the start image.
	const FString Track = YelkSetupOfImage(Session.startImage).Track;
	if (!YelkIsPlainName(Track, 1, YelkTrackNameChars))
	{
		Error = TEXT("chybné jméno tratě: ") + Track;
		return false;
	}
	// Found as the start finds it, the letter case of the name ignored.
	std::vector<uint8_t> TrackBytes;
	std::string TrackPath;
	std::string Spelled;
	if (!race::find_named_file(race::join_path(YelkToCore(UYelkCoreLibrary::RepoDir()), "data/tracks"), "",
			YelkToCore(Track), ".TRK", TrackPath, Spelled) ||
		!YelkReadFileBytes(YelkFromCore(TrackPath), TrackBytes))
	{
		Error = TEXT("chybí data/tracks/") + Track + TEXT(".TRK");
		return false;
	}

	// The classic file: header from the start image, the track, one byte a frame.
	std::string Why;
	const std::vector<uint8_t> Inputs(RecordedInputs.GetData(), RecordedInputs.GetData() + RecordedInputs.Num());
	const std::vector<uint8_t> Rpl = rivlox::write_rpl(Session.startImage, TrackBytes, Inputs, &Why);
	if (Rpl.empty())
	{
		Error = YelkFromCore(Why);
		return false;
	}

	// The settings as this race ran them: the opponent on the floating-point
	// physics with the driver and switches it had, a bike with its model,
	// option bits and recorded controls.
	rivlox::ModeSettings Recorded = H.Settings;
	if (Session.opponent_info().present)
	{
		Recorded.floatOpp = true;
		Recorded.ai2m = false;
		Recorded.cc = false;
		Recorded.rb = false;
		Recorded.subai = Session.oppSubSteps;
	}
	if (Session.player_car_is_bike())
	{
		Recorded.bikePhPresent = true;
		Recorded.bikeMode = Session.bikeVariant;
		Recorded.bikeFlags = Session.bikeOptionBits;
		Recorded.bikeRecPresent = !Session.bikeControlChanges.empty();
		Recorded.bikeRec = Session.bikeControlChanges;
	}
	const std::vector<uint8_t> Rpx = rivlox::write_rpx(rivlox::rpx_from_mode_settings(Recorded, H.PhysActive), &Why);
	if (Rpx.empty())
	{
		Error = YelkFromCore(Why);
		return false;
	}

	if (!YelkWriteReplayPair(RplPath, Rpl, RpxPath, Rpx))
	{
		Error = TEXT("zápis selhal");
		return false;
	}
	return true;
}

bool UYelkSimulation::LoadReplay(const FString& RplPath, const FString& RpxPath, FString& Error)
{
	if (!IsRunning())
	{
		Error = TEXT("nejdřív StartRace (startovní snímek tratě replaye)");
		return false;
	}
	FYelkSessionHolder& H = *Holder;

	// Read and check everything before anything changes.
	std::vector<uint8_t> RplBytes;
	rivlox::Replay Replay;
	if (!ReadReplay(RplPath, RplBytes, Replay, Error))
	{
		return false;
	}
	std::vector<uint8_t> RpxBytes;
	YelkReadFileBytes(RpxPath, RpxBytes); // a missing extension reads as empty
	const rivlox::ReplayExt Ext = rivlox::parse_rpx(RpxBytes.data(), RpxBytes.size());
	const rivlox::ModeSettings Settings = rivlox::mode_settings_from_rpx(Ext);
	if (!Settings.on || !Settings.float_)
	{
		Error = TEXT("replay bez .RPX nového režimu (bit float)");
		return false;
	}
	// The replay's inputs reproduce only the race they were recorded on.
	const FYelkRaceSetup Recorded = YelkSetupOfHeader(Replay.header.data(), Replay.header.size());
	const FYelkRaceSetup Running = YelkSetupOfImage(H.Session.startImage);
	if (!YelkSameRace(Recorded, Running))
	{
		Error = TEXT("replay je z jiného závodu: replay ") + YelkRaceText(Recorded) + TEXT(", závod ") +
			YelkRaceText(Running);
		return false;
	}

	// The replay carries its own gearbox: a race started from a snapshot
	// with another choice is set up again with the recorded one.
	if (!YelkApplyGearbox(H.Session.startImage, Recorded.bManual))
	{
		Error = TEXT("startovní obraz závodu je příliš krátký");
		return false;
	}

	// The replay's settings, then the race again from its start.
	H.Settings = Settings;
	H.PhysActive = Ext.phys_active;
	UpdateSubSteps();
	H.Session.apply_settings(rivlox::physics_settings_json(H.Settings, H.PhysActive, H.Trig));
	H.Session.oppSubSteps = H.Settings.subai;
	if (!RebuildWorld(&Error))
	{
		return false;
	}
	RestoreReplayBikeState();

	ReplayInputs = TArray<uint8>(Replay.inputs.data(), static_cast<int32>(Replay.inputs.size()));
	ReplayFrame = 0;
	Accumulator = 0.0f;
	SavePreviousRecords();
	PreviousTrailer = FYelkTrailerState();
	return true;
}

bool UYelkSimulation::ReadReplayInfo(const FString& RplPath, FString& OutTrack, FString& OutCar, bool& bOutManual,
	int32& OutOpponent, FString& OutOppCar, int32& OutFrames)
{
	// The list reads every file of its folders: each within the largest
	// size the format has, so that a large file costs nothing.
	std::vector<uint8_t> Bytes;
	FYelkRaceSetup Setup;
	int32 Frames = 0;
	if (!YelkReadFileBytes(RplPath, Bytes, YelkMaxRplBytes) || !YelkReadReplayHeader(Bytes.data(), Bytes.size(), Setup, Frames))
	{
		return false;
	}
	OutTrack = Setup.Track;
	OutCar = Setup.Car;
	bOutManual = Setup.bManual;
	OutOpponent = Setup.Opponent;
	OutOppCar = Setup.OppCar;
	OutFrames = Frames;
	return true;
}

bool UYelkSimulation::StartFromReplay(const FString& RplPath, FString& Error)
{
	std::vector<uint8_t> RplBytes;
	rivlox::Replay Replay;
	if (!ReadReplay(RplPath, RplBytes, Replay, Error))
	{
		return false;
	}

	// The race the replay was recorded on: its own track bytes, its car and
	// gearbox, and its opponent with the set-up bytes it was started with.
	const FYelkRaceSetup Setup = YelkSetupOfHeader(Replay.header.data(), Replay.header.size());
	race::RaceRequest Request;
	Request.track = YelkToCore(Setup.Track);
	Request.car = YelkToCore(Setup.Car);
	Request.manual = Setup.bManual;
	Request.opponent = Setup.Opponent;
	Request.oppCar = YelkToCore(Setup.OppCar);
	Request.setupByte11 = Replay.header[rivlox::race_setup::kOpponentValue.offset];
	Request.oppManual = Replay.header[rivlox::kRplOpponentGearbox] == 0;
	Request.trackBytes = Replay.track;
	race::RaceStart Start;
	race::StartFailure Failure;
	if (!race::build_race_start(YelkToCore(UYelkCoreLibrary::RepoDir()), Request, Start, Failure))
	{
		Error = YelkReplayStartFailureText(Request, Failure);
		return false;
	}
	// The replay's own settings come with LoadReplay.
	return StartSession(Start.image, Start.layer, OptionsJson, Error);
}

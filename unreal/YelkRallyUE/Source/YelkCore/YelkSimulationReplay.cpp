// Replays: saving the race as a replay pair, reading a replay's header,
// starting the race a replay was recorded on and loading its inputs.
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"
#include "YelkRaceSetup.h"
#include "YelkReplayFiles.h"
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"

#include "Misc/Paths.h"

#include "race/race_start.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"

namespace
{
	constexpr int32 CarIdLength = 4;

	// Names read from a file become parts of file names: plain names only,
	// refused with the start's own messages.
	bool CheckSetupNames(const FYelkRaceSetup& Setup, FString& Error)
	{
		if (!YelkIsPlainName(Setup.Track, 1, YelkTrackNameChars))
		{
			Error = TEXT("chybné jméno tratě: ") + Setup.Track;
			return false;
		}
		if (!YelkIsPlainName(Setup.Car, CarIdLength, CarIdLength))
		{
			Error = TEXT("chybné auto (4 znaky): ") + Setup.Car;
			return false;
		}
		if (Setup.Opponent != 0 && !YelkIsPlainName(Setup.OppCar, CarIdLength, CarIdLength))
		{
			Error = TEXT("chybné auto soupeře (4 znaky): ") + Setup.OppCar;
			return false;
		}
		return true;
	}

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

	// The layer of a track: its own, else the default one, else none.
	std::string ReadLayer(const FString& StartDir, const FString& Track)
	{
		std::string Layer;
		if (!YelkReadFileText(FPaths::Combine(StartDir, Track + TEXT(".layer.json")), Layer))
		{
			Layer.clear();
			YelkReadFileText(FPaths::Combine(StartDir, TEXT("DEFAULT.layer.json")), Layer);
		}
		return Layer;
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
	std::vector<uint8_t> TrackBytes;
	if (!YelkReadFileBytes(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/tracks"), Track + TEXT(".TRK")),
			TrackBytes))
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
	std::vector<uint8_t> Bytes;
	rivlox::Replay Replay;
	FString Ignored;
	if (!ReadReplay(RplPath, Bytes, Replay, Ignored))
	{
		return false;
	}
	const FYelkRaceSetup Setup = YelkSetupOfHeader(Replay.header.data(), Replay.header.size());
	OutTrack = Setup.Track;
	OutCar = Setup.Car;
	bOutManual = Setup.bManual;
	OutOpponent = Setup.Opponent;
	OutOppCar = Setup.OppCar;
	OutFrames = static_cast<int32>(Replay.inputs.size());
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
	const FYelkRaceSetup Setup = YelkSetupOfHeader(Replay.header.data(), Replay.header.size());
	if (!CheckSetupNames(Setup, Error))
	{
		return false;
	}

	const FString Root = UYelkCoreLibrary::RepoDir();
	const FString StartDir = FPaths::Combine(Root, TEXT("data/start"));
	std::vector<uint8_t> Base;
	if (!YelkReadFileBytes(FPaths::Combine(StartDir, TEXT("DEFAULT.mem")), Base))
	{
		Error = TEXT("nelze číst data/start/DEFAULT.mem");
		return false;
	}

	// The start request of the replay's race: its own track bytes, its car
	// and gearbox, and its opponent with the set-up bytes it was started with.
	rivlox::TrackSetupInput Input;
	Input.track = Replay.track;
	Input.track_name = YelkToCore(Setup.Track);
	Input.car_id = YelkToCore(Setup.Car);
	Input.manual = Setup.bManual;
	if (!YelkReadFileBytes(YelkFromCore(race::find_car_file(YelkToCore(Root), Input.car_id)), Input.car_res))
	{
		Error = TEXT("chybí CAR") + Setup.Car + TEXT(".RES");
		return false;
	}
	if (Setup.Opponent != 0)
	{
		const FString OppFile = FPaths::Combine(Root, TEXT("data/opp"), FString::Printf(TEXT("OPP%d.RES"), Setup.Opponent));
		if (!YelkReadFileBytes(OppFile, Input.opp_res) ||
			!YelkReadFileBytes(YelkFromCore(race::find_car_file(YelkToCore(Root), YelkToCore(Setup.OppCar))),
				Input.opp_car_res))
		{
			Error = TEXT("replay se soupeřem: chybí OPP<n>.RES / CAR") + Setup.OppCar + TEXT(".RES");
			return false;
		}
		Input.opponent = Setup.Opponent;
		Input.opp_car_id = YelkToCore(Setup.OppCar);
		Input.opp_value = Replay.header[11];
		Input.opp_manual = Replay.header[rivlox::kRplOpponentGearbox] == 0;
	}
	const std::string Layer = ReadLayer(StartDir, Setup.Track);

	rivlox::Image Image;
	std::string Message;
	const int Code = rivlox::track_setup(Base, Input, Image, &Message);
	if (Code != 0)
	{
		const FString Text = Message.empty() ? YelkFromCore(rivlox::track_status_text(Code)) : YelkFromCore(Message);
		Error = FString::Printf(TEXT("start replaye %s / %s: %s (kód %d)"), *Setup.Track, *Setup.Car, *Text, Code);
		return false;
	}
	// The replay's own settings come with LoadReplay.
	return StartSession(Image, Layer, OptionsJson, Error);
}

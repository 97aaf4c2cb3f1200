/*
 * Builds the race request from the first source that applies: the command line in an external
 * automation run, a chosen replay in race mode, else the stored selection. Each path ends in
 * RaceRequestFromSwitches, so the race switches are applied last.
 */
#include "Game/YelkRaceRequestBuild.h"

#include "Common/YelkFlowState.h"
#include "Flow/YelkRaceRequestSources.h"
#include "Flow/YelkRaceStart.h"
#include "Loc/YelkLoc.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"
#include "Replay/YelkReplaySelection.h"
#include "Replay/YelkReplayToast.h"
#include "Settings/YelkSettings.h"
#include "GameData/YelkClassicData.h"
#include "YelkCoreLibrary.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkRaceStart, Log, All);

namespace
{
	bool HasTrackData(const FString& Track)
	{
		return YelkIsSafeDataName(Track) &&
			   FPaths::FileExists(FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), FString::Printf(TEXT("track_%s.json"), *Track)));
	}
}

FYelkRaceRequest BuildRaceRequest()
{
	FYelkRaceRequest Request;
	if (IsExternalAutomationRun())
	{
		// The command line's track and switches alone.
		const FYelkRaceSwitches Switches = ReadRaceSwitches();
		// Without a track switch the request keeps its default track names.
		if (Switches.bTrack)
		{
			Request.LevelTrack = Switches.Track;
			Request.TrackName = Switches.Track;
		}
		return RaceRequestFromSwitches(Request);
	}
	ParseRaceOptions();
	FYelkSettings& Settings = FYelkSettings::Get();
	if (GYelkRaceMode && !Settings.ChosenReplayFile.IsEmpty())
	{
		const FString Path = Settings.ChosenReplayFile;
		if (RaceRequestFromReplayFile(Path, Settings.BuildCoreOptionsJson(), Request))
		{
			// The shared replay state is set only after the file has been read, so a failed load
			// leaves it unchanged.
			GYelkLoadedReplayPath = Path;
			GYelkReplayCoreStart = Request.bReplayCoreStart;
			return RaceRequestFromSwitches(Request);
		}
		SetReplayToast(FYelkLoc::Format(TEXT("replay.load_fail"), { Path }));
		// Dropping the choice keeps the next start from trying the same file again; this start
		// goes on with the selection.
		Settings.ChosenReplayFile.Empty();
	}
	if (!HasTrackData(Settings.TrackName))
	{
		UE_LOG(LogYelkRaceStart, Warning, TEXT("track %s has no generated track file; TEST instead"), *Settings.TrackName);
		Settings.TrackName = TEXT("TEST");
	}
	return RaceRequestFromSwitches(RaceRequestFromSelection(Settings, ReadRaceSwitches().NameTheRace()));
}

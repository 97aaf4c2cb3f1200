/*
 * Carries a chosen replay from the menus into the next race and writes driven races to disk.
 * SetPendingReplayFile stores the path, PreparePendingReplay reports its track without using it
 * up, ApplyReplaySelection sets up the pawn from the header, and StartReplayFromFile loads the
 * file into the simulation. The state between these steps lives in global variables because the
 * level is reopened on the way. The loaded path stays behind for the hash check at the end and for
 * saving a copy.
 */
#include "Replay/YelkReplaySelection.h"
#include "Replay/Testing/YelkReplaySelectionForTests.h"

#include "Car/YelkOpponentCar.h"
#include "Dom/JsonObject.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameData/YelkJsonFile.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Loc/YelkLoc.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "Common/YelkAutoTestLog.h"
#include "Pawn/YelkCarPawn.h"
#include "Common/YelkRaceSwitches.h"
#include "Common/YelkReplayNames.h"
#include "Replay/YelkReplayAutomation.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplayList.h"
#include "Replay/Testing/YelkReplayListForTests.h"
#include "Replay/YelkReplayToast.h"
#include "Settings/YelkSettings.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

// Chosen but not yet applied to a pawn. Emptied when ApplyReplaySelection takes it or
// PreparePendingReplay cannot read its header.
FString GYelkPendingReplayFile;
// Set by ApplyReplaySelection before the file is loaded, so a value here alone does not prove that
// a replay is playing.
FString GYelkLoadedReplayPath;
// True from ApplyReplaySelection until StartReplayFromFile picks the path up.
bool GYelkReplayStartRequested = false;
// True when the simulation is started from the .RPL itself, false when the track's start snapshot
// is used.
bool GYelkReplayCoreStart = true;

namespace
{
	// The race just driven, saved and loaded again for "view replay".
	const TCHAR* const LastRaceName = TEXT("LASTRACE");

	// The false keeps the folder: "dir/A.RPL" becomes "dir/A.ref.json".
	FString ReferencePath(const FString& RplPath)
	{
		return FPaths::GetBaseFilename(RplPath, false) + TEXT(".ref.json");
	}

	// One null covers a missing pawn, a missing simulation and one that is not running, so callers
	// need a single test.
	UYelkSimulation* RunningSim(AYelkCarPawn* Pawn)
	{
		return Pawn != nullptr && Pawn->Sim != nullptr && Pawn->Sim->IsRunning() ? Pawn->Sim : nullptr;
	}

	// A JSON number as a 64-bit integer without an out-of-range cast: NaN and
	// values beyond the range give 0, fractions are cut towards zero.
	int64 JsonNumberToInt64(double Value)
	{
		// A power of two is exact as a double, whereas the largest int64 would round up to this
		// value and let an overflowing cast through. NaN fails both comparisons; -2^63 itself also
		// gives 0.
		constexpr double Limit = 9223372036854775808.0; // 2^63
		return Value > -Limit && Value < Limit ? static_cast<int64>(Value) : 0;
	}

	// The description's start text and end hash; bOutHasHash tells whether
	// a non-empty "hash" array was there.
	bool ReadReference(const FString& RplPath, FString& OutStart, uint32& OutHash, bool& bOutHasHash)
	{
		bOutHasHash = false;
		const TSharedPtr<FJsonObject> Reference = LoadJsonObjectFromFile(ReferencePath(RplPath));
		if (!Reference)
		{
			return false;
		}
		// The outputs are written only once the description has loaded; after a false return they
		// hold what the caller put there. A missing "start" leaves the text empty.
		OutStart.Empty();
		Reference->TryGetStringField(TEXT("start"), OutStart);
		OutHash = 0;
		const TArray<TSharedPtr<FJsonValue>>* Hashes = nullptr;
		// The last element counts as the end hash. A stored 4294967301, which is 2^32 + 5, is cut
		// to 5.
		if (Reference->TryGetArrayField(TEXT("hash"), Hashes) && Hashes->Num() > 0)
		{
			// Stored hashes may carry more bits than the state hash: only the
			// low 32 count.
			OutHash = static_cast<uint32>(static_cast<uint64>(JsonNumberToInt64(Hashes->Last()->AsNumber())));
			bOutHasHash = true;
		}
		return true;
	}

	// Copies Source over Dest; false when the copy failed.
	bool CopyOver(const FString& Dest, const FString& Source)
	{
		// The two flags allow replacing an existing file, even a read-only one.
		return IFileManager::Get().Copy(*Dest, *Source, true, true) == COPY_OK;
	}

	// The first existing path a YelkReplayFile= value names: the value
	// itself, then a bare stem in the Saved replays, then in the supplied ones.
	FString ResolveReplayFileSwitch(const FString& Value)
	{
		if (FPaths::FileExists(Value))
		{
			return Value;
		}
		for (const FString& Folder : { GetSavedReplayFolder(), GetSuppliedReplayFolder() })
		{
			const FString Candidate = Folder + TEXT("/") + Value + TEXT(".RPL");
			if (FPaths::FileExists(Candidate))
			{
				return Candidate;
			}
		}
		// With no match the value goes back unchanged, and the caller's header read deals with the
		// failure.
		return Value;
	}
}

FString GetSavedReplayFolder()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Replays"));
}

FString GetSuppliedReplayFolder()
{
	return FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/replays"));
}

void SetPendingReplayFile(const FString& Path)
{
	GYelkPendingReplayFile = Path;
}

// Uses up the pending path and describes the recorded race on the pawn. It loads nothing itself;
// true means that StartReplayFromFile has a file to load.
bool ApplyReplaySelection(AYelkCarPawn* Pawn)
{
	if (GYelkPendingReplayFile.IsEmpty() || Pawn == nullptr)
	{
		return false;
	}
	const FString Path = GYelkPendingReplayFile;
	// Emptied before the header is read, so an unreadable file is not tried again at the next
	// start.
	GYelkPendingReplayFile.Empty();
	FString Track, Car, OppCar;
	bool bManual = false;
	int32 Opponent = 0, Frames = 0;
	if (!UYelkSimulation::ReadReplayInfo(Path, Track, Car, bManual, Opponent, OppCar, Frames))
	{
		SetReplayToast(FYelkLoc::Format(TEXT("replay.load_fail"), { Path }));
		return false;
	}
	// The replay's own settings come from its .RPX when it is loaded.
	Pawn->OptionsJson = FYelkSettings::Get().BuildCoreOptionsJson();
	Pawn->TrackName = Track;
	GYelkReplayCoreStart = UseCoreStart(Path, Track);
	if (GYelkReplayCoreStart)
	{
		Pawn->StartCar = Car;
		Pawn->bManualGear = bManual;
		Pawn->Opponent = Opponent;
		// The header has no opponent car when Opponent is 0, so the pawn gets the default id
		// rather than an empty one.
		Pawn->OppCar = Opponent != 0 ? OppCar : DefaultOpponentCarId();
	}
	else
	{
		// The track's start snapshot brings the car; the replay's header
		// the gearbox it was driven with.
		Pawn->StartCar.Empty();
		Pawn->bManualGear = bManual;
		Pawn->Opponent = 0;
	}
	// The path and the flag are the hand-over to StartReplayFromFile, where they take precedence
	// over the YelkReplayFile= switch.
	GYelkLoadedReplayPath = Path;
	GYelkReplayStartRequested = true;
	return true;
}

bool PreparePendingReplay(FString& OutTrack)
{
	// A pending path wins. The second case covers the time after ApplyReplaySelection has emptied
	// it but before the replay is loaded, so the track can be asked for on either side of that
	// call.
	const FString Path = !GYelkPendingReplayFile.IsEmpty() ? GYelkPendingReplayFile
					   : GYelkReplayStartRequested		 ? GYelkLoadedReplayPath
														 : FString();
	if (Path.IsEmpty())
	{
		return false;
	}
	FString Track, Car, OppCar;
	bool bManual = false;
	int32 Opponent = 0, Frames = 0;
	if (!UYelkSimulation::ReadReplayInfo(Path, Track, Car, bManual, Opponent, OppCar, Frames))
	{
		SetReplayToast(FYelkLoc::Format(TEXT("replay.load_fail"), { Path }));
		// Keeps ApplyReplaySelection from reading the same file and showing the same toast again.
		GYelkPendingReplayFile.Empty();
		return false;
	}
	OutTrack = Track;
	return true;
}

bool ReadReferenceInfo(const FString& RplPath, FString& OutStart, uint32& OutHash)
{
	bool bHasHash = false;
	return ReadReference(RplPath, OutStart, OutHash, bHasHash);
}

// False needs three things at once: a readable description, a start text other than "core", and
// the track's .mem file. A replay without a description therefore starts from its own .RPL, and so
// does one whose snapshot is absent.
bool UseCoreStart(const FString& RplPath, const FString& Track)
{
	FString Start;
	uint32 Hash = 0;
	if (!ReadReferenceInfo(RplPath, Start, Hash) || Start.Equals(TEXT("core"), ESearchCase::IgnoreCase))
	{
		return true;
	}
	return !FPaths::FileExists(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/start/") + Track + TEXT(".mem")));
}

// The spellings matter on file systems that tell letter case apart. With none found the .RPX name
// is still returned, so callers must test for the file themselves.
FString GetRpxPath(const FString& RplPath)
{
	const FString Base = FPaths::GetBaseFilename(RplPath, false);
	for (const TCHAR* Extension : { TEXT(".RPX"), TEXT(".rpx"), TEXT(".Rpx") })
	{
		if (FPaths::FileExists(Base + Extension))
		{
			return Base + Extension;
		}
	}
	return Base + TEXT(".RPX");
}

void UYelkReplayControl::StartReplayFromFile()
{
	AYelkCarPawn* Pawn = GetCarPawn();
	if (Pawn == nullptr || Pawn->Sim == nullptr)
	{
		return;
	}
	FString Path;
	bool bCoreStart = true;
	bool bFromSwitch = false;
	FString Value;
	// A selection made in the game goes before the command-line switch, and its header was already
	// read by ApplyReplaySelection.
	if (GYelkReplayStartRequested)
	{
		// Cleared before loading, so a file that fails is not requested a second time.
		GYelkReplayStartRequested = false;
		Path = GYelkLoadedReplayPath;
		bCoreStart = GYelkReplayCoreStart;
	}
	else if (YelkSwitchValue(TEXT("YelkReplayFile="), Value))
	{
		Path = ResolveReplayFileSwitch(Value);
		FString Track, Car, OppCar;
		bool bManual = false;
		int32 Opponent = 0, Frames = 0;
		bFromSwitch = true;
		if (!UYelkSimulation::ReadReplayInfo(Path, Track, Car, bManual, Opponent, OppCar, Frames))
		{
			AutoTestLog(TEXT("replay: CHYBA soubor ") + Value);
			// Only a file named by the switch sets this; a failed choice from the list is reported
			// by toast and log.
			Pawn->bReplayFileFailed = true;
			return;
		}
		bCoreStart = UseCoreStart(Path, Track);
		GYelkLoadedReplayPath = Path;
		GYelkReplayCoreStart = bCoreStart;
	}
	// Neither source named a file: this is an ordinary race.
	if (Path.IsEmpty())
	{
		return;
	}
	FString Error;
	// A core start must succeed before the recorded input is loaded, and a failed start skips the
	// load. With a start snapshot the first step is left out. Error comes from whichever step
	// failed.
	const bool bLoaded = (!bCoreStart || Pawn->Sim->StartFromReplay(Path, Error)) &&
						 Pawn->Sim->LoadReplay(Path, GetRpxPath(Path), Error);
	if (!bLoaded)
	{
		// The race goes on as an ordinary race.
		SetReplayToast(FYelkLoc::Format(TEXT("replay.load_fail"), { Error }));
		AutoTestLog(TEXT("replay: CHYBA ") + Error);
		// The left side preserves a failure noted earlier.
		Pawn->bReplayFileFailed = Pawn->bReplayFileFailed || bFromSwitch;
		return;
	}
	AutoTestLog(FString::Printf(TEXT("replay: soubor %s (%s, %d snímků)"), *Path,
		bCoreStart ? TEXT("start jádra z .RPL") : TEXT("startovní snímek"), Pawn->Sim->GetReplayLength()));
}

void UYelkReplayControl::CheckReferenceAtEnd(AYelkCarPawn& Pawn)
{
	const int32 Length = GetLength();
	// Waits until playback stands at the end with no seek running, as the state hash is comparable
	// only there. GetLength gives 0 without a simulation, so the Length test has to come before
	// Pawn.Sim is read.
	if (bReferenceChecked || SeekTarget >= 0 || Length < 1 || Pawn.Sim->GetReplayFrame() < Length ||
		GYelkLoadedReplayPath.IsEmpty())
	{
		return;
	}
	// Set before the description is read, so a replay with no reference hash is not looked up
	// again on later calls.
	bReferenceChecked = true;
	FString Start;
	uint32 Expected = 0;
	bool bHasHash = false;
	if (!ReadReference(GYelkLoadedReplayPath, Start, Expected, bHasHash) || !bHasHash)
	{
		return;
	}
	const uint32 Actual = static_cast<uint32>(Pawn.Sim->GetTelemetry().StateHash);
	const FString Stem = FPaths::GetBaseFilename(GYelkLoadedReplayPath);
	AutoTestLog(TEXT("replay ") + Stem + (Expected == Actual ? TEXT(": konec – SHODA s webem") : TEXT(": konec – ROZDÍL")));
}

bool SaveCurrentReplay(UObject* WorldContext)
{
	UWorld* World = WorldContext != nullptr && GEngine != nullptr
						? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull)
						: nullptr;
	APlayerController* Player = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	AYelkCarPawn* Pawn = Player != nullptr ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
	UYelkSimulation* Sim = RunningSim(Pawn);
	if (Sim == nullptr)
	{
		SetReplayToast(FYelkLoc::Text(TEXT("replay.none")));
		return false;
	}
	// Has no extension yet: the .RPL and .RPX must share one stem, since GetRpxPath finds the
	// second from the first.
	const FString Base = MakeReplaySavePath(GetSavedReplayFolder(), FDateTime::Now());
	FString Error;
	bool bSaved = false;
	// No loaded replay means a race being driven, which the simulation writes out itself. While a
	// replay plays, its source files are copied instead.
	if (Sim->GetReplayLength() < 1)
	{
		bSaved = Sim->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error);
	}
	else if (GYelkLoadedReplayPath.IsEmpty())
	{
		Error = FYelkLoc::Text(TEXT("replay.none"));
	}
	else
	{
		// A copy of the loaded files; a replay without an .RPX is kept as
		// its .RPL alone.
		IFileManager::Get().MakeDirectory(*GetSavedReplayFolder(), true);
		// May name a file that does not exist, hence the FileExists test before it is copied.
		const FString Rpx = GetRpxPath(GYelkLoadedReplayPath);
		bSaved = CopyOver(Base + TEXT(".RPL"), GYelkLoadedReplayPath);
		if (!bSaved)
		{
			Error = GYelkLoadedReplayPath;
		}
		else if (FPaths::FileExists(Rpx) && !CopyOver(Base + TEXT(".RPX"), Rpx))
		{
			bSaved = false;
			Error = Rpx;
		}
	}
	if (!bSaved)
	{
		SetReplayToast(FYelkLoc::Format(TEXT("replay.save_fail"), { Error }));
		return false;
	}
	SetReplayToast(FYelkLoc::Format(TEXT("replay.saved"), { Base }));
	return true;
}

// Goes through files even for the race just driven: the recording is saved under a fixed name and
// loaded back into the same simulation.
bool LoadLastRaceReplay(AYelkCarPawn* Pawn)
{
	UYelkSimulation* Sim = RunningSim(Pawn);
	if (Sim == nullptr)
	{
		SetReplayToast(FYelkLoc::Text(TEXT("replay.none")));
		return false;
	}
	if (Sim->GetReplayLength() > 0)
	{
		// Already watching: play it again from the start.
		if (UYelkReplayControl* Control = Pawn->FindComponentByClass<UYelkReplayControl>())
		{
			Control->SeekTo(0);
			Control->bPaused = false;
		}
		return true;
	}
	// Lies in the saved folder, so the replay list shows it beside the player's other recordings.
	const FString Base = GetSavedReplayFolder() + TEXT("/") + LastRaceName;
	FString Error;
	// The load runs only after a successful save, and Error tells which of the two failed.
	if (!Sim->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error) ||
		!Sim->LoadReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error))
	{
		SetReplayToast(FYelkLoc::Format(TEXT("replay.load_fail"), { Error }));
		return false;
	}
	// Set only after the load succeeded; from here SaveCurrentReplay copies these files under a
	// dated name.
	GYelkLoadedReplayPath = Base + TEXT(".RPL");
	GYelkReplayCoreStart = true;
	AutoTestLog(FString::Printf(TEXT("replay: přehrání jízdy %s (%d snímků)"), *GYelkLoadedReplayPath, Sim->GetReplayLength()));
	return true;
}

// These variables belong to the process, not to a level, so without this a path or flag left by
// one test would reach the next.
void ResetReplayStateForTests()
{
	GYelkPendingReplayFile.Empty();
	GYelkLoadedReplayPath.Empty();
	GYelkReplayStartRequested = false;
	GYelkReplayCoreStart = true;
	GYelkReplayToast.Empty();
	GYelkReplayToastTime = -100.0;
	GYelkReplayListScreenShown = false;
	ResetReplayListForTests();
}

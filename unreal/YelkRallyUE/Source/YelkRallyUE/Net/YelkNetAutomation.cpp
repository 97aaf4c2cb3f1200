// The road from a server countdown to a local race and back (the pending
// start, the settings swap and its restore, the world hook), and the
// command-line automation that connects, joins a lobby, readies, starts,
// takes screenshots and quits by itself.
#include "Net/YelkNetSubsystem.h"
#include "Net/YelkNetPassword.h"
#include "Net/YelkNetRace.h"
#include "Net/YelkServerText.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Flow/YelkFlowActor.h"
#include "Common/YelkFlowState.h"
#include "Flow/YelkRaceStart.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Math/UnrealMathUtility.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkSettings.h"
#include "UnrealClient.h"
#include "YelkCarIds.h"

#include <cmath>
#include <cstdlib>

namespace
{
	constexpr double ListRequestSpacingSeconds = 2.0;
	constexpr double ReadySpacingSeconds = 1.0;
	// The size of the game's screenshots.
	constexpr int32 ShotWidth = 1920;
	constexpr int32 ShotHeight = 1080;

	// The game-instance world when it is a game world.
	UWorld* GameWorld(const UYelkNetSubsystem& Net)
	{
		const UGameInstance* GameInstance = Net.GetGameInstance();
		return GameInstance ? GameInstance->GetWorld() : nullptr;
	}

	// The first flow actor of the world, or null when it has none. World must not be null;
	// StartOnlineRace tests it before the call.
	AYelkFlowActor* FindFlowActor(UWorld* World)
	{
		for (TActorIterator<AYelkFlowActor> It(World); It; ++It)
		{
			return *It;
		}
		return nullptr;
	}

	// Digits only, so an empty text, "-3" and "create" all fail.
	bool IsNumber(const FString& Text)
	{
		if (Text.IsEmpty())
		{
			return false;
		}
		for (const TCHAR C : Text.View())
		{
			if (C < '0' || C > '9')
			{
				return false;
			}
		}
		return true;
	}
}

// Options

void UYelkNetSubsystem::ReadAutomationOptions(const TCHAR* CommandLine)
{
	// This switch turns the automation on; without it none of the others are read and nothing
	// connects.
	FString Address;
	if (!FParse::Value(CommandLine, TEXT("YelkConnect="), Address))
	{
		return;
	}
	bAutomation = true;
	FString Name;
	if (!FParse::Value(CommandLine, TEXT("YelkNetName="), Name) || Name.IsEmpty())
	{
		// A random name from "UE100" to "UE999", which makes it unlikely that several test clients
		// started together share one.
		Name = FString::Printf(TEXT("UE%d"), 100 + std::rand() % 900);
	}
	FString Password;
	FString PasswordError;
	if (!YelkReadNetPassword(CommandLine, Password, PasswordError))
	{
		// Only logged: the run goes on and still tries to connect.
		AutoTestLog(TEXT("heslo serveru nepoužito: ") + PasswordError);
	}
	FParse::Value(CommandLine, TEXT("YelkNetLobby="), AutoLobby);
	bAutoStart = FParse::Param(CommandLine, TEXT("YelkNetStart"));
	FString Shots;
	// The last argument keeps the parser from stopping at a comma, which would cut a list of times
	// after its first entry.
	if (FParse::Value(CommandLine, TEXT("YelkNetShots="), Shots, false))
	{
		ShotTimes = YelkReadSecondsList(Shots);
	}
	float Quit = 0.0f;
	if (FParse::Value(CommandLine, TEXT("YelkNetQuit="), Quit))
	{
		QuitAfterSeconds = Quit;
	}
	FString Script;
	if (FParse::Value(CommandLine, TEXT("YelkNetDrive="), Script))
	{
		FString DriveError;
		float Delay = 0.0f;
		FParse::Value(CommandLine, TEXT("YelkNetDriveDelay="), Delay);
		AutoDriver.DelaySteps = YelkDriveDelaySteps(Delay);
		if (YelkLoadDriveScript(Script, AutoDriver.Inputs, DriveError))
		{
			// Steps are 1/20 s, so a delay of 30 steps is logged as 1.50 s.
			AutoTestLog(FString::Printf(TEXT("řidič: skript %s, %d kroků, start %.2f s po puštění"), *Script, AutoDriver.Inputs.Num(),
				AutoDriver.DelaySteps / 20.0));
		}
		else
		{
			AutoTestLog(TEXT("řidič nepoužit: ") + DriveError);
		}
	}
	AutoTestLog(FString::Printf(TEXT("automatické připojení na %s jako %s (lobby %s%s)"), *Address, *Name,
		AutoLobby.IsEmpty() ? TEXT("\u2013") : *AutoLobby, bAutoStart ? TEXT(", start") : TEXT("")));
	// Comes last, so that lobby choice, shots, quit time and driver are all set before the
	// connection begins.
	Connect(Address, Name, Password);
}

// Race start

void UYelkNetSubsystem::StartOnlineRace()
{
	// A positive PendingRaceStart marks a race that waits to be loaded. The exits below differ: a
	// race that is over or not driven by this player clears the mark, while a running online race
	// or a menu that is not ready leaves it set, so a later call tries again.
	if (PendingRaceStart <= 0.0)
	{
		return;
	}
	if (!Race.bActive || !Race.bOwnDrives)
	{
		PendingRaceStart = 0.0;
		return;
	}
	if (bInOnlineRace)
	{
		return;
	}
	UWorld* World = GameWorld(*this);
	AYelkFlowActor* Flow = World && IsMenuMode() ? FindFlowActor(World) : nullptr;
	if (!Flow)
	{
		return;
	}

	// The grid's car for the own id, else the player's; the default car when
	// the track cannot start with it.
	FYelkSettings& Settings = FYelkSettings::Get();
	// Starts from the player's own car and is replaced by the car the grid lists for the own id.
	// Computer cars are passed over, as is an entry without a car name.
	FString Car = Settings.CarId;
	for (const NetGridEntry& Entry : Race.Grid)
	{
		if (Entry.Id == OwnId && !Entry.bAi && !Entry.Car.IsEmpty())
		{
			Car = Entry.Car;
		}
	}
	const FString Track = YelkServerDataName(Race.Track);
	bool bCanStart = !Track.IsEmpty() && CanStartRace(Track, Car);
	if (!bCanStart && !Track.IsEmpty())
	{
		Car = YelkDefaultCarId();
		bCanStart = CanStartRace(Track, Car);
	}
	// Cleared before the result is looked at, so a track that cannot be driven is reported once
	// and not at every further call.
	PendingRaceStart = 0.0;
	if (!bCanStart)
	{
		AddSystemLine(FString::Printf(TEXT("Cannot drive track %s here (track data missing in this version) \u2013 you will be listed as DNF."),
			*Race.Track), TEXT("err"));
		AutoTestLog(TEXT("trať ") + Race.Track + TEXT(" tu nejde odstartovat"));
		return;
	}

	// The player's own choice is kept once, however many races follow
	// before the menu is reached again.
	if (!bSettingsSaved)
	{
		SavedTrack = Settings.TrackName;
		SavedCar = Settings.CarId;
		SavedOpponent = Settings.Opponent;
		bSettingsSaved = true;
	}
	// StartRace takes no arguments; the race is handed over through the shared settings, so these
	// must be written before the call and after the player's values were saved above.
	Settings.TrackName = Track;
	Settings.CarId = Car;
	Settings.Opponent = 0;
	AutoTestLog(FString::Printf(TEXT("načítám závod: trať %s, auto %s"), *Track, *Car));
	Flow->StartRace();
}

void UYelkNetSubsystem::OnWorldStart(const FActorsInitializedParams& Params)
{
	UWorld* World = Params.World;
	// Ignores worlds that are no game worlds and those of another game instance, such as a second
	// player window in the editor.
	if (!World || !World->IsGameWorld() || (GetGameInstance() && World->GetGameInstance() != GetGameInstance()))
	{
		return;
	}
	if (IsMenuMode())
	{
		// While a race is active the swapped settings stay, even if the menu world starts; the
		// player's own come back with the first menu world after it.
		if (!Race.bActive)
		{
			RestoreSettings();
		}
		return;
	}
	// A race world gets the network actor only when logged in with an active race that this player
	// drives; otherwise it stays a local race.
	if (IsExternalAutomationRun() || ConnectionState != ::ConnectionState::LoggedIn || !Race.bActive || !Race.bOwnDrives)
	{
		return;
	}
	FActorSpawnParameters Spawn;
	// Transient, so the spawned actor is never saved with the level.
	Spawn.ObjectFlags = RF_Transient;
	World->SpawnActor<AYelkNetRace>(FVector::ZeroVector, FRotator::ZeroRotator, Spawn);
	AutoTestLog(TEXT("svět závodu: síťový závod (AYelkNetRace)"));
}

bool UYelkNetSubsystem::IsInOnlineRace()
{
	const UYelkNetSubsystem* Net = Get();
	return Net != nullptr && Net->bInOnlineRace;
}

bool UYelkNetSubsystem::WantsOnlinePage()
{
	UYelkNetSubsystem* Net = Get();
	if (Net == nullptr)
	{
		return false;
	}
	const bool bWants = Net->ConnectionState != ::ConnectionState::Offline || Net->bReturnToLobby;
	// Asking uses up the request: when offline, a first call after a race may return true and the
	// next one returns false.
	Net->bReturnToLobby = false;
	return bWants;
}

// Automation steps

void UYelkNetSubsystem::TickAutomation()
{
	// Does nothing until login is complete. Each later call then takes whichever steps are due,
	// from the state the server last reported: enter a lobby, report ready, start the race.
	if (!bAutomation || ConnectionState != ::ConnectionState::LoggedIn)
	{
		return;
	}
	const double Now = FPlatformTime::Seconds();

	// Lobby
	if (!bInLobby && !bAutoLobbyDone)
	{
		if (AutoLobby.Equals(TEXT("create"), ESearchCase::IgnoreCase))
		{
			CreateLobby(PlayerName + TEXT("'s lobby"), FString(), FYelkSettings::Get().TrackName);
			// Set when the request is sent, not when it is answered, so a refused or slow request
			// is not repeated at every tick.
			bAutoLobbyDone = true;
		}
		else if (AutoLobby.Equals(TEXT("join"), ESearchCase::IgnoreCase))
		{
			if (!Lobbies.IsEmpty())
			{
				// Takes the first lobby listed, with an empty password and not as a spectator.
				// While the list is empty it is asked for again, at intervals of more than 2 s.
				JoinLobby(Lobbies[0].Id, FString(), false);
				bAutoLobbyDone = true;
			}
			else if (Now - LastAutoListSeconds > ListRequestSpacingSeconds)
			{
				LastAutoListSeconds = Now;
				RequestLobbyList();
			}
		}
		else if (IsNumber(AutoLobby))
		{
			JoinLobby(FCString::Atoi(*AutoLobby), FString(), false);
			bAutoLobbyDone = true;
		}
	}

	// Ready
	const NetLobbyMember* Own = bInLobby ? FindOwnMember() : nullptr;
	// Repeated at intervals of more than 1 s until the member record shows the own player as
	// ready. It stops once the start was sent, and spectators never report ready.
	if (Own && !Own->bReady && !Own->bSpectator && Lobby.State.Equals(TEXT("waiting"), ESearchCase::IgnoreCase)
		&& !bAutoStartSent && Now - LastAutoReadySeconds > ReadySpacingSeconds)
	{
		LastAutoReadySeconds = Now;
		SetReady(true);
	}

	// Start: the admin starts once every other driver is ready.
	if (bAutoStart && !bAutoStartSent && bInLobby && OwnId == Lobby.AdminId
		&& Lobby.State.Equals(TEXT("waiting"), ESearchCase::IgnoreCase) && !Lobby.Members.IsEmpty())
	{
		int32 Drivers = 0;
		int32 Ready = 0;
		for (const NetLobbyMember& Member : Lobby.Members)
		{
			if (!Member.bSpectator)
			{
				++Drivers;
				// The own player counts as ready in any case. With three drivers, the admin and
				// one ready other give 2 of 3, and the start waits for the third.
				Ready += (Member.bReady || Member.Id == OwnId) ? 1 : 0;
			}
		}
		// A lone driver never triggers the start, though ready by the count above.
		if (Drivers > 1 && Ready == Drivers)
		{
			bAutoStartSent = true;
			AutoTestLog(FString::Printf(TEXT("automatický start závodu (%d jezdců)"), Drivers));
			StartRace(true);
		}
	}
}

// The time is rounded to whole seconds: 12.4 s for a player "Racer007" ends in "_12.png".
FString UYelkNetSubsystem::ShotFileName(float Seconds) const
{
	// The name the server confirmed is the player's but the server's choice:
	// only plain characters reach the file name.
	return FString::Printf(TEXT("yelk_net_%s_%d.png"), *YelkFileNamePart(PlayerName, YelkServerText::NameMax),
		FMath::RoundToInt(Seconds));
}

void UYelkNetSubsystem::TickShotsAndQuit()
{
	// Needs no login, unlike TickAutomation, so the shots and the quit also happen when the
	// connection failed.
	const double Elapsed = FPlatformTime::Seconds() - StartSeconds;
	// Runs backwards because RemoveAt shifts the later entries down; those still to be visited
	// keep their indices.
	for (int32 Index = ShotTimes.Num() - 1; Index >= 0; --Index)
	{
		const float Time = ShotTimes[Index];
		if (Elapsed < Time)
		{
			continue;
		}
		ShotTimes.RemoveAt(Index);
		const FString Name = ShotFileName(Time);
		// The flags include the user interface in the picture and add no number to the file name,
		// so the name logged below is the one requested.
		FScreenshotRequest::RequestScreenshot(FPaths::Combine(FPaths::ScreenShotDir(), Name), true, false);
		int32 WithStates = 0;
		for (const TPair<int32, NetCarHistory>& Entry : CarHistories)
		{
			// Counts the cars for which at least one state is held, a quick sign in the log that
			// the batches arrive.
			WithStates += Entry.Value.States.IsEmpty() ? 0 : 1;
		}
		const TCHAR* RaceWord = !Race.bActive ? TEXT("ne") : (Race.bGo ? TEXT("běží") : TEXT("odpočet"));
		AutoTestLog(FString::Printf(TEXT("snímek %s v čase %.1f s (%s, lobby %s, závod %s, cizích aut se stavem %d, odezva %.0f ms)"),
			*Name, Elapsed, ConnectionState == ::ConnectionState::LoggedIn ? TEXT("připojeno") : TEXT("nepřipojeno"),
			bInLobby ? *Lobby.State : TEXT("\u2013"), RaceWord, WithStates, PingMs));
		if (UWorld* World = GameWorld(*this))
		{
			for (TActorIterator<AYelkNetRace> It(World); It; ++It)
			{
				It->LogCarsOnScreen(ShotWidth, ShotHeight);
			}
		}
	}
	if (QuitAfterSeconds > 0.0f && Elapsed >= QuitAfterSeconds)
	{
		// Zero means no quit is planned. It is cleared first so that ticks that still run before
		// the game closes do not disconnect and quit again.
		QuitAfterSeconds = 0.0f;
		AutoTestLog(FString::Printf(TEXT("konec zkoušky v čase %.1f s"), Elapsed));
		Disconnect(TEXT("test finished"));
		if (UWorld* World = GameWorld(*this))
		{
			APlayerController* Controller = World->GetFirstPlayerController();
			UKismetSystemLibrary::QuitGame(World, Controller, EQuitPreference::Quit, false);
		}
	}
}

// Scripted states of the net subsystem for pictures and text checks of the
// online page: a game instance of its own (its Init makes the subsystem), a
// fixed identity key so that the fingerprint shown is the same every run,
// and the fields the page reads set as a logged-in client would have them:
// offline after a failed connection, in the lobby browser with lobbies and
// chat, in a lobby room with players, the last race and chat.
#pragma once

#include "Engine/GameInstance.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Net/YelkNetSubsystem.h"
#include "UObject/UObjectGlobals.h"

namespace YelkNetPageStates
{
	enum class EState : uint8
	{
		Failed,
		Browser,
		Room,
	};

	inline void WriteFixedIdentity()
	{
		FString Seed;
		for (int32 Index = 0; Index < 32; ++Index)
		{
			Seed += FString::Printf(TEXT("%02x"), (Index * 37 + 11) & 0xFF);
		}
		const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet"));
		IFileManager::Get().MakeDirectory(*Folder, true);
		FFileHelper::SaveStringToFile(TEXT("YKKEY1:") + Seed, *FPaths::Combine(Folder, TEXT("identity.key")));
	}

	// A game instance whose net subsystem the caller scripts; Shutdown and
	// MarkAsGarbage end it.
	inline UGameInstance* MakeInstance()
	{
		WriteFixedIdentity();
		UGameInstance* Instance = NewObject<UGameInstance>();
		Instance->Init();
		return Instance;
	}

	inline NetChatLine Chat(const TCHAR* Scope, const TCHAR* Name, const TCHAR* Text, bool bOp = false)
	{
		NetChatLine Line;
		Line.Scope = Scope;
		Line.Name = Name;
		Line.Text = Text;
		Line.bOp = bOp;
		return Line;
	}

	inline NetLobbyMember Member(int32 Id, int32 Slot, const TCHAR* Name, const TCHAR* Car, bool bReady, bool bSpectator = false)
	{
		NetLobbyMember Entry;
		Entry.Id = Id;
		Entry.Slot = Slot;
		Entry.Name = Name;
		Entry.Car = Car;
		Entry.Client = TEXT("yelk 0.9 linux");
		Entry.bReady = bReady;
		Entry.bSpectator = bSpectator;
		return Entry;
	}

	inline void Script(UYelkNetSubsystem& Net, EState State)
	{
		if (State == EState::Failed)
		{
			Net.ConnectionState = ConnectionState::ConnectFailed;
			Net.StatusText = TEXT("No answer from race.example.org:26262 \u2013 is the server running and its port open?");
			return;
		}
		Net.ConnectionState = ConnectionState::LoggedIn;
		Net.ServerName = TEXT("Yelk test server");
		Net.ServerAddress = TEXT("127.0.0.1:26262");
		Net.ServerKeyFingerprint = TEXT("4f2a-91c0-7d3e-b815");
		Net.ServerMotd = TEXT("Welcome to the test server. Races start when every driver is ready; be kind in the chat.");
		Net.PlayerName = TEXT("Ana");
		Net.OwnId = 7;
		Net.PingMs = 23.4;
		Net.ChatLines.Reset();
		Net.ChatLines.Add(Chat(TEXT("info"), TEXT(""), TEXT("Logged in to Yelk test server")));
		Net.ChatLines.Add(Chat(TEXT("server"), TEXT("Marek"), TEXT("anyone up for a race on the test track?")));
		Net.ChatLines.Add(Chat(TEXT("server"), TEXT("Admin"), TEXT("the server restarts at midnight"), true));
		Net.ChatLines.Add(Chat(TEXT("err"), TEXT(""), TEXT("lobby is full")));
		Net.Lobbies.Reset();
		NetLobbyInfo Open;
		Open.Id = 1;
		Open.Name = TEXT("Sunday cup");
		Open.Players = 3;
		Open.Max = 8;
		Open.State = TEXT("waiting");
		Open.Track = TEXT("TEST");
		NetLobbyInfo Locked = Open;
		Locked.Id = 2;
		Locked.Name = TEXT("Friends only");
		Locked.bPw = true;
		Locked.Players = 2;
		Locked.State = TEXT("racing");
		// A lobby and a player with the longest names a server lets through.
		NetLobbyInfo Long = Open;
		Long.Id = 3;
		Long.Name = TEXT("Wednesday night endurance league");
		Long.bPw = true;
		Long.Players = 8;
		Long.State = TEXT("countdown");
		Long.Track = TEXT("MOUNTAIN_PASS_LONG_VERSION_2");
		Net.Lobbies.Add(Open);
		Net.Lobbies.Add(Locked);
		Net.Lobbies.Add(Long);
		if (State == EState::Browser)
		{
			Net.bInLobby = false;
			++Net.ChangeCounter;
			return;
		}
		Net.bInLobby = true;
		Net.Lobby.Id = 1;
		Net.Lobby.AdminId = 7;
		Net.Lobby.Name = TEXT("Sunday cup");
		Net.Lobby.State = TEXT("results");
		Net.Lobby.Track = TEXT("TEST");
		Net.Lobby.Members.Reset();
		Net.Lobby.Members.Add(Member(7, 1, TEXT("Ana"), TEXT("YKR1"), true));
		Net.Lobby.Members.Add(Member(9, 2, TEXT("Marek"), TEXT("YKR1"), false));
		Net.Lobby.Members.Add(Member(12, 3, TEXT("Eva"), TEXT("YKR1"), false, true));
		Net.Lobby.Members.Add(Member(14, 4, TEXT("WolfgangAmadeusMozartWien"), TEXT("A_CAR_WITH_A_VERY_LONG_ID"), true));
		Net.ChatLines.Add(Chat(TEXT("lobby"), TEXT("Marek"), TEXT("good race, once more?")));
		Net.ChatLines.Add(Chat(TEXT("info"), TEXT(""), TEXT("Race 4 finished")));
		Net.Race.bHasResults = true;
		Net.Race.ResultsRaceNo = 4;
		Net.Race.ResultsWhy = TEXT("all finished");
		Net.Race.Results.Reset();
		NetRaceResult First;
		First.Place = 1;
		First.Id = 7;
		First.Name = TEXT("Ana");
		First.Car = TEXT("YKR1");
		First.bDnf = false;
		First.TimeMs = 83456.0;
		NetRaceResult Second = First;
		Second.Place = 2;
		Second.Id = 9;
		Second.Name = TEXT("Marek");
		Second.TimeMs = 85120.0;
		NetRaceResult Third = First;
		Third.Place = 3;
		Third.Id = 12;
		Third.Name = TEXT("Eva");
		Third.bDnf = true;
		Net.Race.Results.Add(First);
		Net.Race.Results.Add(Second);
		NetRaceResult Fourth = Second;
		Fourth.Place = 4;
		Fourth.Id = 14;
		Fourth.Name = TEXT("WolfgangAmadeusMozartWien");
		Fourth.Car = TEXT("A_CAR_WITH_A_VERY_LONG_ID");
		Fourth.TimeMs = 99990.0;
		Net.Race.Results.Add(Third);
		Net.Race.Results.Add(Fourth);
		++Net.ChangeCounter;
	}
}

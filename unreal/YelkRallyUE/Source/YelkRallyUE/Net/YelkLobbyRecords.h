// What the race server reported about lobbies, chat and races, as the online
// subsystem keeps it, and the readers that build each record from its JSON
// object. A member that is missing or of another kind takes the record's
// default.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

// One entry of the lobby list.
struct NetLobbyInfo
{
	int32 Id = 0;
	int32 Players = 0;
	int32 Members = 0;
	int32 Max = 0;
	FString Name;
	FString State;
	FString Track;
	FString PwSalt; // hexadecimal salt of the lobby password
	FString Core;
	bool bPw = false;
};

struct NetLobbyMember
{
	int32 Id = 0;
	int32 Slot = 0;
	int32 Paint = 0;
	FString Name;
	FString Fp;
	FString Car;
	FString Client;
	bool bReady = false;
	bool bSpectator = false;
	bool bOp = false;
	bool bFinished = false;
};

// The current lobby.
struct NetLobbyState
{
	int32 Id = 0;
	int32 AdminId = 0;
	int32 RaceNo = 0;
	int32 MaxPlayers = 8;
	int32 Laps = 1;
	int32 CountdownSec = 5;
	FString Name;
	FString State;   // "waiting": the lobby waits for a race start
	FString Track;   // "DEFAULT" when "settings" has none; empty without "settings"
	FString Core;
	FString Cars;
	bool bPw = false;
	bool bChat = true;
	TArray<NetLobbyMember> Members;
};

struct NetChatLine
{
	FString Scope;  // the server's scope, or "sys", "info", "err" for the client's own lines
	FString Name;
	FString Text;
	bool bOp = false;
	double TimeSeconds = 0.0;
};

struct NetGridEntry
{
	int32 Grid = 0;
	int32 Slot = 0;  // the car id of the car-state batches
	int32 Id = 0;
	int32 Paint = 0;
	FString Name;    // "AI %d" (slot - 100) for a computer car
	FString Car;
	bool bAi = false;
};

struct NetRaceResult
{
	int32 Place = 0;
	int32 Id = 0;
	FString Name;
	FString Car;
	bool bDnf = true;
	double TimeMs = 0.0;
};

// The current or last online race.
struct NetRaceInfo
{
	bool bActive = false;
	bool bGo = false;
	bool bOwnDrives = false;
	int32 RaceNo = 0;
	double GoAtMs = 0.0;    // start on the server clock
	int64 Seed = 0;
	FString Track;
	TArray<NetGridEntry> Grid;
	TMap<int32, double> FinishTimes; // player id -> finish time in ms
	bool bFinishSent = false;
	bool bHasResults = false;
	int32 ResultsRaceNo = 0;
	FString ResultsWhy;
	TArray<NetRaceResult> Results;
	double ResultsSeconds = 0.0;
};

NetLobbyInfo ReadNetLobbyInfo(const FJsonObject& Object);
NetLobbyMember ReadNetLobbyMember(const FJsonObject& Object);
NetLobbyState ReadNetLobbyState(const FJsonObject& Object);
NetGridEntry ReadNetGridEntry(const FJsonObject& Object);
NetRaceResult ReadNetRaceResult(const FJsonObject& Object);
// The object entries of the array member Name ("lobbies"), others skipped.
TArray<NetLobbyInfo> ReadNetLobbyList(const FJsonObject& Object, const TCHAR* Name);

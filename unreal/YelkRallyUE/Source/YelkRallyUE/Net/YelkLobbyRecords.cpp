#include "Net/YelkLobbyRecords.h"
#include "Net/YelkLobbyJson.h"

using namespace YelkLobbyJson;

NetLobbyInfo ReadNetLobbyInfo(const FJsonObject& Object)
{
	NetLobbyInfo Info;
	Info.Id = GetInt(Object, TEXT("id"));
	Info.Players = GetInt(Object, TEXT("players"));
	Info.Members = GetInt(Object, TEXT("members"));
	Info.Max = GetInt(Object, TEXT("max"));
	Info.Name = GetString(Object, TEXT("name"));
	Info.State = GetString(Object, TEXT("state"));
	Info.Track = GetString(Object, TEXT("track"));
	Info.PwSalt = GetString(Object, TEXT("pwSalt"));
	Info.Core = GetString(Object, TEXT("core"));
	Info.bPw = GetBool(Object, TEXT("pw"));
	return Info;
}

NetLobbyMember ReadNetLobbyMember(const FJsonObject& Object)
{
	NetLobbyMember Member;
	Member.Id = GetInt(Object, TEXT("id"));
	Member.Slot = GetInt(Object, TEXT("slot"));
	Member.Paint = GetInt(Object, TEXT("paint"));
	Member.Name = GetString(Object, TEXT("name"));
	Member.Fp = GetString(Object, TEXT("fp"));
	Member.Car = GetString(Object, TEXT("car"));
	Member.Client = GetString(Object, TEXT("client"));
	Member.bReady = GetBool(Object, TEXT("ready"));
	Member.bSpectator = GetBool(Object, TEXT("spectator"));
	Member.bOp = GetBool(Object, TEXT("op"));
	Member.bFinished = GetBool(Object, TEXT("finished"));
	return Member;
}

NetLobbyState ReadNetLobbyState(const FJsonObject& Object)
{
	NetLobbyState State;
	State.Id = GetInt(Object, TEXT("id"));
	State.AdminId = GetInt(Object, TEXT("admin"));
	State.RaceNo = GetInt(Object, TEXT("raceNo"));
	State.Name = GetString(Object, TEXT("name"));
	State.State = GetString(Object, TEXT("state"));
	State.Core = GetString(Object, TEXT("core"));
	State.bPw = GetBool(Object, TEXT("pw"));
	if (const FJsonObject* Settings = GetObject(Object, TEXT("settings")))
	{
		State.MaxPlayers = GetInt(*Settings, TEXT("maxPlayers"), State.MaxPlayers);
		State.Laps = GetInt(*Settings, TEXT("laps"), State.Laps);
		State.CountdownSec = GetInt(*Settings, TEXT("countdownSec"), State.CountdownSec);
		State.Track = GetString(*Settings, TEXT("track"), FString(TEXT("DEFAULT")));
		State.Cars = GetString(*Settings, TEXT("cars"));
		State.bChat = GetBool(*Settings, TEXT("chat"), State.bChat);
	}
	for (const FJsonObject* Entry : GetObjectEntries(Object, TEXT("members")))
	{
		State.Members.Add(ReadNetLobbyMember(*Entry));
	}
	return State;
}

NetGridEntry ReadNetGridEntry(const FJsonObject& Object)
{
	NetGridEntry Entry;
	Entry.Grid = GetInt(Object, TEXT("grid"));
	Entry.Slot = GetInt(Object, TEXT("slot"));
	Entry.Id = GetInt(Object, TEXT("id"));
	Entry.Paint = GetInt(Object, TEXT("paint"));
	Entry.Name = GetString(Object, TEXT("name"));
	Entry.Car = GetString(Object, TEXT("car"));
	Entry.bAi = GetBool(Object, TEXT("ai"));
	if (Entry.bAi)
	{
		Entry.Name = FString::Printf(TEXT("AI %d"), static_cast<int32>(FMath::Clamp<int64>(int64(Entry.Slot) - 100, MIN_int32, MAX_int32)));
	}
	return Entry;
}

NetRaceResult ReadNetRaceResult(const FJsonObject& Object)
{
	NetRaceResult Result;
	Result.Place = GetInt(Object, TEXT("place"));
	Result.Id = GetInt(Object, TEXT("id"));
	Result.Name = GetString(Object, TEXT("name"));
	Result.Car = GetString(Object, TEXT("car"));
	Result.bDnf = GetBool(Object, TEXT("dnf"), true);
	Result.TimeMs = GetNumber(Object, TEXT("timeMs"));
	return Result;
}

TArray<NetLobbyInfo> ReadNetLobbyList(const FJsonObject& Object, const TCHAR* Name)
{
	TArray<NetLobbyInfo> Lobbies;
	for (const FJsonObject* Entry : GetObjectEntries(Object, Name))
	{
		Lobbies.Add(ReadNetLobbyInfo(*Entry));
	}
	return Lobbies;
}

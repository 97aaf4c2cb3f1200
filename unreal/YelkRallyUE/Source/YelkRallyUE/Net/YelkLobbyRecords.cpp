/*
 * Turns the JSON objects of the race server into plain records, one reader for each kind of
 * record. Numbers and flags come straight from the typed getters, while texts pass through
 * NameText, which cleans and limits them, or through DataName when they name a track or car.
 * ReadNetLobbyState and ReadNetLobbyList call the member and info readers for each object entry of
 * their arrays, so entries of another kind leave no record. The readers keep no state and report
 * no error; a bad member just yields a default.
 */
#include "Net/YelkLobbyRecords.h"
#include "Net/YelkLobbyJson.h"
#include "Net/YelkServerText.h"

using namespace YelkLobbyJson;

// Every text of these records is shown somewhere, and the track names and car
// ids end up in data paths: both kinds are made safe here, where they enter.
namespace
{
	// The default is cleaned too, because GetString puts it in place before the cleaning.
	FString NameText(const FJsonObject& Object, const TCHAR* Name, const FString& Default = FString())
	{
		return YelkCleanServerText(GetString(Object, Name, Default), YelkServerText::NameMax);
	}

	FString DataName(const FJsonObject& Object, const TCHAR* Name, const FString& Default = FString())
	{
		return YelkServerDataName(GetString(Object, Name, Default));
	}
}

NetLobbyInfo ReadNetLobbyInfo(const FJsonObject& Object)
{
	NetLobbyInfo Info;
	Info.Id = GetInt(Object, TEXT("id"));
	Info.Players = GetInt(Object, TEXT("players"));
	Info.Members = GetInt(Object, TEXT("members"));
	Info.Max = GetInt(Object, TEXT("max"));
	Info.Name = NameText(Object, TEXT("name"));
	Info.State = NameText(Object, TEXT("state"));
	Info.Track = DataName(Object, TEXT("track"));
	// Kept as sent, since a changed digit would change the key derived from the salt.
	Info.PwSalt = GetString(Object, TEXT("pwSalt"));
	Info.Core = NameText(Object, TEXT("core"));
	Info.bPw = GetBool(Object, TEXT("pw"));
	return Info;
}

NetLobbyMember ReadNetLobbyMember(const FJsonObject& Object)
{
	NetLobbyMember Member;
	Member.Id = GetInt(Object, TEXT("id"));
	Member.Slot = GetInt(Object, TEXT("slot"));
	Member.Paint = GetInt(Object, TEXT("paint"));
	Member.Name = NameText(Object, TEXT("name"));
	Member.Fp = NameText(Object, TEXT("fp"));
	Member.Car = DataName(Object, TEXT("car"));
	Member.Client = NameText(Object, TEXT("client"));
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
	State.Name = NameText(Object, TEXT("name"));
	State.State = NameText(Object, TEXT("state"));
	State.Core = NameText(Object, TEXT("core"));
	State.bPw = GetBool(Object, TEXT("pw"));
	// Without a "settings" object the record's own values stay: 8 players, 1 lap, a 5 s countdown
	// and chat on. They are also passed as defaults, so an object with only "laps" changes the
	// laps and keeps the other three.
	if (const FJsonObject* Settings = GetObject(Object, TEXT("settings")))
	{
		State.MaxPlayers = GetInt(*Settings, TEXT("maxPlayers"), State.MaxPlayers);
		State.Laps = GetInt(*Settings, TEXT("laps"), State.Laps);
		State.CountdownSec = GetInt(*Settings, TEXT("countdownSec"), State.CountdownSec);
		State.Track = DataName(*Settings, TEXT("track"), FString(TEXT("DEFAULT")));
		State.Cars = NameText(*Settings, TEXT("cars"));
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
	Entry.Name = NameText(Object, TEXT("name"));
	Entry.Car = DataName(Object, TEXT("car"));
	Entry.bAi = GetBool(Object, TEXT("ai"));
	// A computer car's name is made from its slot, whatever name was sent: slot 103 gives "AI 3".
	// The subtraction runs in 64 bits because a slot near the lowest int32 would overflow, and the
	// clamp brings the result back into range.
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
	Result.Name = NameText(Object, TEXT("name"));
	Result.Car = DataName(Object, TEXT("car"));
	// A result without the flag counts as not finished, so that a missing time, read as 0, does
	// not pass for a winning one.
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

/*
 * Turns parsed lobby messages into the subsystem's state: the session, chat, lobbies, the current
 * race with its results, and the clock offset to the server. HandleMessage picks the branch by
 * message type and lets only welcome, err and kicked through until HandleWelcome has set
 * bLoggedIn. Race start times are kept in server time; GetServerNowMs makes the local clock
 * comparable with them through ClockOffsetMs, which HandleWelcome estimates first and HandlePong
 * refines.
 */
#include "Net/YelkNetSubsystem.h"
#include "Net/YelkLobbyJson.h"
#include "Net/YelkServerText.h"
#include "Settings/YelkSettings.h"

#include "HAL/IConsoleManager.h"
#include "HAL/PlatformTime.h"

#include <cmath>

using namespace YelkLobbyJson;

namespace
{
	constexpr int32 MaxChatLines = 200;

	// The player's paint choice: the console variable yelk.CarPaint within 0..6.
	int32 CarPaintChoice()
	{
		// Without the variable the choice is paint 0; a value of 9 becomes 6 and -1 becomes 0.
		IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.CarPaint"));
		return Variable ? FMath::Clamp(Variable->GetInt(), 0, 6) : 0;
	}

	// A member shown as text whether the server sent a string or a number.
	FString AnyText(const FJsonObject& Message, const TCHAR* Name)
	{
		// Objects, arrays and null give an empty text. HandleError reads its code this way, since
		// the code may arrive as a string or a number.
		const TSharedPtr<FJsonValue>* Value = Message.Values.Find(FString(Name));
		FString Text;
		if (Value && Value->IsValid() && ((*Value)->Type == EJson::String || (*Value)->Type == EJson::Number
			|| (*Value)->Type == EJson::Boolean))
		{
			(*Value)->TryGetString(Text);
		}
		return Text;
	}

	// "%d:%05.2f": whole minutes, then the seconds within the minute.
	FString FormatRaceTime(double TimeMs)
	{
		// 65000 ms is 65 s: one whole minute and a remainder of 5, padded to "1:05.00".
		const double Seconds = TimeMs / 1000.0;
		const int64 Minutes = SaturatingTruncate(TimeMs / 60000.0);
		return FString::Printf(TEXT("%lld:%05.2f"), static_cast<long long>(Minutes), std::fmod(Seconds, 60.0));
	}
}

void UYelkNetSubsystem::HandleMessage(const FString& Type, const FJsonObject& Message)
{
	auto Is = [&Type](const TCHAR* Name) { return Type.Equals(Name, ESearchCase::IgnoreCase); };
	// Until the welcome that answers a verified challenge, the server has
	// proved nothing: only the login's own outcomes count. A lobby or race
	// message before that would make the client send its choices or arm a
	// race start for a server that never passed the challenge.
	const bool bLoggedIn = Client && Client->bLoggedIn;
	if (!bLoggedIn && !Is(TEXT("welcome")) && !Is(TEXT("err")) && !Is(TEXT("kicked")))
	{
		AutoTestLog(TEXT("zpráva před přihlášením ignorována: ") + YelkCleanServerText(Type, 32));
		return;
	}
	if (Is(TEXT("welcome")))
	{
		HandleWelcome(Message);
	}
	else if (Is(TEXT("err")))
	{
		HandleError(Message);
	}
	else if (Is(TEXT("kicked")))
	{
		FailConnection(TEXT("kicked: ") + GetString(Message, TEXT("reason")));
	}
	else if (Is(TEXT("pong")))
	{
		HandlePong(Message);
	}
	else if (Is(TEXT("you")))
	{
		// A message without the member keeps the present operator status.
		bIsOp = GetBool(Message, TEXT("op"), bIsOp);
		++ChangeCounter;
	}
	else if (Is(TEXT("sys")))
	{
		AddSystemLine(GetString(Message, TEXT("text")), TEXT("sys"));
	}
	else if (Is(TEXT("chat")))
	{
		const FString Scope = GetString(Message, TEXT("scope"), FString(TEXT("lobby")));
		const FString Name = GetString(Message, TEXT("name"));
		const FString Text = GetString(Message, TEXT("text"));
		// Both calls get the raw texts: AddChatLine cleans what is shown, while
		// AutoTestLogServerText escapes control characters and limits how much is logged.
		AddChatLine(Scope, Name, Text, GetBool(Message, TEXT("op")));
		AutoTestLogServerText(FString::Printf(TEXT("chat [%s] %s: %s"), *Scope, *Name, *Text));
	}
	else if (Is(TEXT("admin.out")))
	{
		AddChatLine(TEXT("sys"), TEXT("[Server]"), GetString(Message, TEXT("text")), false);
	}
	else if (Is(TEXT("lobby.list")))
	{
		Lobbies = ReadNetLobbyList(Message, TEXT("lobbies"));
		++ChangeCounter;
	}
	else if (Is(TEXT("lobby.joined")))
	{
		HandleLobbyJoined(Message);
	}
	else if (Is(TEXT("lobby.state")))
	{
		HandleLobbyState(Message);
	}
	else if (Is(TEXT("lobby.left")))
	{
		HandleLobbyLeft(Message);
	}
	else if (Is(TEXT("race.countdown")))
	{
		HandleCountdown(Message);
	}
	else if (Is(TEXT("race.go")))
	{
		Race.bGo = true;
		// The release may correct the start time; without goAt the one from the countdown stands.
		Race.GoAtMs = GetNumber(Message, TEXT("goAt"), Race.GoAtMs);
		AutoTestLog(FString::Printf(TEXT("start závodu %d"), Race.RaceNo));
		++ChangeCounter;
	}
	else if (Is(TEXT("race.running")))
	{
		AddSystemLine(TEXT("A race is in progress \u2013 you can race in the next one."), TEXT("sys"));
	}
	else if (Is(TEXT("race.finished")))
	{
		HandleRaceFinished(Message);
	}
	else if (Is(TEXT("race.results")))
	{
		HandleResults(Message);
	}
}

void UYelkNetSubsystem::HandleWelcome(const FJsonObject& Message)
{
	// Only the answer to a verified challenge logs in: a server that skips the
	// challenge has proved nothing about the player's session.
	if (!Client || !Client->bAuthSent)
	{
		AutoTestLog(TEXT("welcome bez ověřené výzvy – ignorováno"));
		return;
	}
	// A repeated welcome must not reset the id, the name or a clock offset that pongs have already
	// refined.
	if (Client->bLoggedIn)
	{
		return;
	}
	const double NowMs = GetLocalMs();
	Client->bLoggedIn = true;
	ConnectionState = ::ConnectionState::LoggedIn;
	OwnId = GetInt(Message, TEXT("id"));
	// The server may assign a different name than the one requested; if it sends none, the
	// requested name stays.
	PlayerName = YelkCleanServerText(GetString(Message, TEXT("name"), PlayerName), YelkServerText::NameMax);
	OwnFingerprint = YelkCleanServerText(GetString(Message, TEXT("fp")), YelkServerText::NameMax);
	bIsOp = GetBool(Message, TEXT("op"));
	// A first estimate that ignores the message's travel time: server time 90000 at local 5000
	// gives 85000. HandlePong replaces it with a better one.
	ClockOffsetMs = GetNumber(Message, TEXT("time")) - NowMs;
	if (const FJsonObject* Server = GetObject(Message, TEXT("server")))
	{
		// The present values serve as defaults, so a name or message of the day received with the
		// challenge survives a welcome that omits it.
		ServerName = YelkCleanServerText(GetString(*Server, TEXT("name"), ServerName), YelkServerText::NameMax);
		ServerMotd = YelkCleanServerText(GetString(*Server, TEXT("motd"), ServerMotd), YelkServerText::LineMax);
		bServerChat = GetBool(*Server, TEXT("chat"), true);
		bServerLobbyCreate = GetBool(*Server, TEXT("lobbyCreate"), true);
	}
	Lobbies = ReadNetLobbyList(Message, TEXT("lobbies"));
	StatusText = FString::Printf(TEXT("Connected to %s"), *ServerName);
	AddSystemLine(FString::Printf(TEXT("Connected to %s (%s) as %s [%s]. The server sees your IP address, name and key fingerprint."),
		*ServerName, *ServerAddress, *PlayerName, *OwnFingerprint), TEXT("info"));
	if (!ServerMotd.IsEmpty())
	{
		AddSystemLine(ServerMotd, TEXT("sys"));
	}
	AutoTestLog(FString::Printf(TEXT("přihlášen: %s #%d %s na serveru „%s“ (klíč serveru %s), lobby na serveru: %d"),
		*PlayerName, OwnId, *OwnFingerprint, *ServerName, *ServerKeyFingerprint, Lobbies.Num()));
	++ChangeCounter;
}

void UYelkNetSubsystem::HandleError(const FJsonObject& Message)
{
	const FString Code = AnyText(Message, TEXT("code"));
	const FString Text = GetString(Message, TEXT("msg"));
	AddSystemLine(Text + TEXT(" (") + Code + TEXT(")"), TEXT("err"));
	AutoTestLogServerText(TEXT("chyba serveru: ") + Code + TEXT(" \u2013 ") + Text);
	// Before the welcome an error ends the login.
	if (Client && !Client->bLoggedIn)
	{
		FailConnection(Text);
	}
}

void UYelkNetSubsystem::HandlePong(const FJsonObject& Message)
{
	// The clock offset comes from the exchange with the smallest round trip;
	// the reference grows 2 % + 1 ms per pong so a rising delay is followed.
	const double NowMs = GetLocalMs();
	// The pong's n is taken as the local time at which the ping left, so the round trip needs no
	// list of open pings.
	const double SentMs = GetNumber(Message, TEXT("n"));
	const double RttMs = NowMs - SentMs;
	// A negative round trip or one of 10 s or more is discarded; neither the ping nor the offset
	// changes.
	if (RttMs >= 0.0 && RttMs < 10000.0)
	{
		PingMs = RttMs;
		// From a best of 40 ms the reference grows to 41.8, so 41 ms is accepted and becomes the
		// new best, while 45 ms updates only the ping. If 45 ms persists, the reference passes
		// 43.6 and then 45.5, and the third such pong is accepted. The cap bounds the growth.
		BestRttMs = FMath::Min(BestRttMs * 1.02 + 1.0, 1e9);
		if (RttMs <= BestRttMs)
		{
			BestRttMs = RttMs;
			// The server is assumed to have read its clock halfway through the exchange: sent at
			// 1000, received at 1040, server time 51020 gives 50000. Unequal delays shift this by
			// at most half the round trip, which is why short exchanges are preferred.
			ClockOffsetMs = GetNumber(Message, TEXT("time")) - (NowMs + SentMs) / 2.0;
		}
	}
	++ChangeCounter;
}

void UYelkNetSubsystem::HandleLobbyJoined(const FJsonObject& Message)
{
	const int32 LobbyId = GetInt(Message, TEXT("id"));
	bInLobby = true;
	OwnSlot = GetInt(Message, TEXT("slot"));
	bSpectator = GetBool(Message, TEXT("spectator"));
	PendingJoinLobbyId = 0;
	AutoTestLog(FString::Printf(TEXT("v lobby #%d, slot %d%s"), LobbyId, OwnSlot, bSpectator ? TEXT(" (divák)") : TEXT("")));
	// The server learns the car and paint on each join; the lobby's own data arrives separately
	// with lobby.state.
	SendCarChoice(FYelkSettings::Get().CarId, CarPaintChoice());
	++ChangeCounter;
}

void UYelkNetSubsystem::HandleLobbyState(const FJsonObject& Message)
{
	// Copied before Lobby is replaced, so that the log line below is written only when the state
	// changes and not on each update.
	const FString PreviousState = Lobby.State;
	Lobby = ReadNetLobbyState(Message);
	// The member list overrides the slot and role given on joining. If the own id is not in it,
	// both keep their last values.
	for (const NetLobbyMember& Member : Lobby.Members)
	{
		if (Member.Id == OwnId)
		{
			OwnSlot = Member.Slot;
			bSpectator = Member.bSpectator;
			break;
		}
	}
	++ChangeCounter;
	if (!Lobby.State.Equals(PreviousState, ESearchCase::IgnoreCase))
	{
		AutoTestLog(FString::Printf(TEXT("lobby #%d „%s“: %s, trať %s, hráčů %d"), Lobby.Id, *Lobby.Name, *Lobby.State,
			*Lobby.Track, Lobby.Members.Num()));
	}
}

void UYelkNetSubsystem::HandleLobbyLeft(const FJsonObject& Message)
{
	bInLobby = false;
	Lobby = NetLobbyState();
	CarHistories.Empty();
	OwnSlot = 0;
	// Only the active flag is cleared; the grid, finish times and results in Race stay readable.
	Race.bActive = false;
	// While an online race is still open the settings are left alone here, so they do not change
	// under it.
	if (!bInOnlineRace)
	{
		RestoreSettings();
	}
	AddSystemLine(TEXT("You left the lobby (") + GetString(Message, TEXT("reason")) + TEXT(")."), TEXT("info"));
	RequestLobbyList();
}

void UYelkNetSubsystem::HandleCountdown(const FJsonObject& Message)
{
	const double NowMs = GetLocalMs();
	// Built apart and moved in whole, so finish times and results of the previous race do not
	// carry over into this one.
	NetRaceInfo NewRace;
	NewRace.bActive = true;
	NewRace.RaceNo = GetInt(Message, TEXT("raceNo"));
	NewRace.GoAtMs = GetNumber(Message, TEXT("goAt"));
	NewRace.Seed = GetInt64(Message, TEXT("seed"));
	// The track comes from the last lobby.state, not from this message, so that state has to be
	// received first.
	NewRace.Track = Lobby.Track;
	for (const FJsonObject* Entry : GetObjectEntries(Message, TEXT("grid")))
	{
		NewRace.Grid.Add(ReadNetGridEntry(*Entry));
	}
	for (const NetGridEntry& Entry : NewRace.Grid)
	{
		// AI cars are left out, so an AI entry that shares the player's id does not make this
		// client a driver.
		NewRace.bOwnDrives = NewRace.bOwnDrives || (!Entry.bAi && Entry.Id == OwnId);
	}
	Race = MoveTemp(NewRace);
	CarHistories.Empty();
	// A driver gets the local arrival time in seconds; a client without a car on the grid gets
	// 0.0.
	PendingRaceStart = Race.bOwnDrives ? FPlatformTime::Seconds() : 0.0;
	AddSystemLine(FString::Printf(TEXT("Race %d on %s starts in %.0f s (%d cars)."), Race.RaceNo, *Race.Track,
		GetNumber(Message, TEXT("ms")) / 1000.0, Race.Grid.Num()), TEXT("sys"));
	// goAt is server time, so the local clock is shifted before subtracting: goAt 95000, local
	// 5000 and offset 85000 leave 5.0 s.
	AutoTestLog(FString::Printf(TEXT("odpočet závodu %d: trať %s, %d aut, start za %.1f s%s"), Race.RaceNo, *Race.Track,
		Race.Grid.Num(), (Race.GoAtMs - (NowMs + ClockOffsetMs)) / 1000.0, Race.bOwnDrives ? TEXT("") : TEXT(" (nejedu – divák)")));
	++ChangeCounter;
}

void UYelkNetSubsystem::HandleRaceFinished(const FJsonObject& Message)
{
	const FString Name = GetString(Message, TEXT("name"));
	const double TimeMs = GetNumber(Message, TEXT("timeMs"));
	// Stored in milliseconds as sent; 83456 is shown as 1:23.46 in the chat and logged as 83.46 s.
	Race.FinishTimes.Add(GetInt(Message, TEXT("id")), TimeMs);
	AddSystemLine(FString::Printf(TEXT("%s finished: %s"), *Name, *FormatRaceTime(TimeMs)), TEXT("sys"));
	AutoTestLog(FString::Printf(TEXT("v cíli: %s %.2f s"), *Name, TimeMs / 1000.0));
}

void UYelkNetSubsystem::HandleResults(const FJsonObject& Message)
{
	Race.bActive = false;
	Race.bHasResults = true;
	Race.ResultsRaceNo = GetInt(Message, TEXT("raceNo"));
	Race.ResultsWhy = YelkCleanServerText(GetString(Message, TEXT("why")), YelkServerText::NameMax);
	// Stamped with the local clock on arrival, so time since the results can be measured without
	// the server offset.
	Race.ResultsSeconds = FPlatformTime::Seconds();
	// Emptied first, so a second results message replaces the list instead of extending it.
	Race.Results.Reset();
	FString Summary;
	for (const FJsonObject* Entry : GetObjectEntries(Message, TEXT("results")))
	{
		// The reference is valid only until the next element is added, so it is used within this
		// pass alone. The summary gains a part such as " 1. X 83.46 s;", with DNF in place of the
		// time for a car that did not finish.
		const NetRaceResult& Result = Race.Results.Add_GetRef(ReadNetRaceResult(*Entry));
		Summary += FString::Printf(TEXT(" %d. %s %s;"), Result.Place, *Result.Name,
			Result.bDnf ? TEXT("DNF") : *FString::Printf(TEXT("%.2f s"), Result.TimeMs / 1000.0));
	}
	AddSystemLine(TEXT("Results (") + Race.ResultsWhy + TEXT("):") + Summary, TEXT("sys"));
	AutoTestLog(FString::Printf(TEXT("výsledky závodu %d (%s):%s"), Race.ResultsRaceNo, *Race.ResultsWhy, *Summary));
	++ChangeCounter;
}

void UYelkNetSubsystem::AddChatLine(const FString& Scope, const FString& Name, const FString& Text, bool bOp)
{
	// Every line of the log is shown; its parts may all come from the server.
	NetChatLine& Line = ChatLines.AddDefaulted_GetRef();
	Line.Scope = YelkCleanServerText(Scope, YelkServerText::NameMax);
	Line.Name = YelkCleanServerText(Name, YelkServerText::NameMax);
	Line.Text = YelkCleanServerText(Text, YelkServerText::LineMax);
	Line.bOp = bOp;
	Line.TimeSeconds = FPlatformTime::Seconds();
	if (ChatLines.Num() > MaxChatLines)
	{
		// The oldest lines go first: at 201 lines one is removed. Removal shifts the elements, so
		// Line must not be used after this.
		ChatLines.RemoveAt(0, ChatLines.Num() - MaxChatLines);
	}
	++ChangeCounter;
}

// An estimate to hold against Race.GoAtMs. It may jump, even backwards, when a pong brings a new
// offset, so it is no steady clock for measuring durations.
double UYelkNetSubsystem::GetServerNowMs() const
{
	return GetLocalMs() + ClockOffsetMs;
}

// Null when the own id is not in the member list. The pointer reaches into Lobby.Members, which
// the next lobby.state or lobby.left replaces, so it must not be kept across messages.
const NetLobbyMember* UYelkNetSubsystem::FindOwnMember() const
{
	for (const NetLobbyMember& Member : Lobby.Members)
	{
		if (Member.Id == OwnId)
		{
			return &Member;
		}
	}
	return nullptr;
}

// Null for a slot without a car; if two entries share a slot, the first counts. The next countdown
// replaces Race and with it the entry pointed to.
const NetGridEntry* UYelkNetSubsystem::FindGridEntry(int32 Slot) const
{
	for (const NetGridEntry& Entry : Race.Grid)
	{
		if (Entry.Slot == Slot)
		{
			return &Entry;
		}
	}
	return nullptr;
}

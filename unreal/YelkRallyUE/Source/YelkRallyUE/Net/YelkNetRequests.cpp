/*
 * Turns the player's actions into JSON messages, each with its kind in the field "t", and sends
 * them over the session's reliable channel. Every request ends in SendJson, the one place that
 * checks the connection, so callers get no result and nothing here waits for an answer. Besides
 * sending, a few methods leave a mark in the subsystem: the lobby being joined and the finish
 * already reported.
 */
#include "Net/YelkNetSubsystem.h"
#include "Net/YelkLobbyJson.h"

#include <cmath>

namespace
{
	constexpr int32 MaxChatLength = 300;
	constexpr int32 LobbySaltSize = 16;

	TSharedRef<FJsonObject> MakeMessage(const TCHAR* Type)
	{
		const TSharedRef<FJsonObject> Message = MakeShared<FJsonObject>();
		Message->SetStringField(TEXT("t"), Type);
		return Message;
	}

	TSharedRef<FJsonObject> TrackSettings(const FString& Track)
	{
		const TSharedRef<FJsonObject> Settings = MakeShared<FJsonObject>();
		Settings->SetStringField(TEXT("track"), Track);
		return Settings;
	}
}

void UYelkNetSubsystem::SendJson(const TSharedRef<FJsonObject>& Message)
{
	// Before the handshake is complete a message is dropped without notice; it is not queued for
	// later.
	if (!Client || Client->Connection->State != HandshakeState::Established)
	{
		return;
	}
	// The length passed on is counted in UTF-8 bytes, which is more than the character count once
	// a text has accents.
	const std::string Utf8 = YelkLobbyJson::Serialize(Message).ToUtf8();
	Client->Connection->Session->SendReliable(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()), false);
}

void UYelkNetSubsystem::SendPing(double NowMs)
{
	const TSharedRef<FJsonObject> Ping = MakeMessage(TEXT("ping"));
	Ping->SetNumberField(TEXT("n"), NowMs);
	SendJson(Ping);
}

void UYelkNetSubsystem::CreateLobby(const FString& Name, const FString& Password, const FString& Track)
{
	const TSharedRef<FJsonObject> Create = MakeMessage(TEXT("lobby.create"));
	Create->SetStringField(TEXT("name"), Name);
	Create->SetObjectField(TEXT("settings"), TrackSettings(Track));
	// Without a password both the salt and the key fields are absent from the message.
	if (!Password.IsEmpty())
	{
		// The server keeps only the salted key and checks join proofs with it;
		// the password itself never leaves the client.
		uint8 Salt[LobbySaltSize];
		// A failed random source abandons the whole request; going on would create the lobby
		// without the password the player asked for.
		if (!YelkCrypto::FillRandom(Salt, sizeof(Salt)))
		{
			AddSystemLine(TEXT("Cannot create a lobby password: the secure random source failed."), TEXT("err"));
			return;
		}
		const FString SaltHex = YelkCrypto::HexEncode(Salt, LobbySaltSize);
		uint8 Key[YelkCrypto::KeySize];
		// The key is derived from the salt's hex text, the same text that is sent, so a joiner
		// must use that text and not the decoded bytes.
		LobbyPasswordKey(Password, SaltHex, Key);
		Create->SetStringField(TEXT("pwSalt"), SaltHex);
		Create->SetStringField(TEXT("pwKey"), YelkCrypto::HexEncode(Key, YelkCrypto::KeySize));
		YelkCrypto::SecureWipe(Key, sizeof(Key));
	}
	SendJson(Create);
}

void UYelkNetSubsystem::JoinLobby(int32 LobbyId, const FString& Password, bool bSpectate)
{
	const TSharedRef<FJsonObject> Join = MakeMessage(TEXT("lobby.join"));
	Join->SetNumberField(TEXT("id"), LobbyId);
	Join->SetBoolField(TEXT("spectate"), bSpectate);
	// A proof is made only for a lobby that may have a password: an open
	// lobby of the list gets none, since every proof lets its receiver try
	// password guesses offline. A lobby missing from the list uses no salt.
	const NetLobbyInfo* Listed = Lobbies.FindByPredicate([LobbyId](const NetLobbyInfo& Info) { return Info.Id == LobbyId; });
	if (!Password.IsEmpty() && (!Listed || Listed->bPw))
	{
		Join->SetStringField(TEXT("proof"),
			LobbyJoinProof(Password, Listed ? Listed->PwSalt : FString(), Client->ServerNonce, LobbyId));
	}
	// Remembers which lobby was asked for, since the request itself returns nothing.
	PendingJoinLobbyId = LobbyId;
	SendJson(Join);
}

void UYelkNetSubsystem::LeaveLobby()
{
	SendJson(MakeMessage(TEXT("lobby.leave")));
}

void UYelkNetSubsystem::RequestLobbyList()
{
	SendJson(MakeMessage(TEXT("lobby.list")));
}

void UYelkNetSubsystem::SendCarChoice(const FString& Car, int32 Paint)
{
	const TSharedRef<FJsonObject> Me = MakeMessage(TEXT("me"));
	Me->SetStringField(TEXT("car"), Car);
	// Paint is held to one byte's range: 300 is sent as 255 and -1 as 0.
	Me->SetNumberField(TEXT("paint"), FMath::Clamp(Paint, 0, 255));
	SendJson(Me);
}

void UYelkNetSubsystem::SetReady(bool bReady)
{
	// The same message kind as the car choice, but with the ready field alone; the car and paint
	// are not repeated.
	const TSharedRef<FJsonObject> Me = MakeMessage(TEXT("me"));
	Me->SetBoolField(TEXT("ready"), bReady);
	SendJson(Me);
}

void UYelkNetSubsystem::SetLobbyTrack(const FString& Track)
{
	const TSharedRef<FJsonObject> Set = MakeMessage(TEXT("lobby.set"));
	// Uses the same settings object as lobby creation, so the track has one shape in both
	// messages.
	Set->SetObjectField(TEXT("settings"), TrackSettings(Track));
	SendJson(Set);
}

void UYelkNetSubsystem::StartRace(bool bForce)
{
	const TSharedRef<FJsonObject> Start = MakeMessage(TEXT("race.start"));
	Start->SetBoolField(TEXT("force"), bForce);
	SendJson(Start);
}

void UYelkNetSubsystem::SendRaceFinish(double TimeMs)
{
	// One finish for each race: the mark lives in the race data, so it holds whichever caller
	// reports, and a race that is not active takes none.
	if (Race.bFinishSent || !Race.bActive)
	{
		return;
	}
	Race.bFinishSent = true;
	const TSharedRef<FJsonObject> Finish = MakeMessage(TEXT("race.finish"));
	// Rounded half up to whole milliseconds.
	Finish->SetNumberField(TEXT("timeMs"), static_cast<double>(YelkLobbyJson::SaturatingTruncate(std::floor(TimeMs + 0.5))));
	Finish->SetNumberField(TEXT("raceNo"), Race.RaceNo);
	SendJson(Finish);
	AutoTestLog(FString::Printf(TEXT("cíl: odeslán čas %.2f s (závod %d)"), TimeMs / 1000.0, Race.RaceNo));
}

void UYelkNetSubsystem::SendChat(const FString& Text, const FString& Scope)
{
	// Blanks are trimmed before the cut, so leading ones do not use up the 300 characters.
	const FString Trimmed = Text.TrimStartAndEnd().Left(MaxChatLength);
	if (Trimmed.IsEmpty())
	{
		return;
	}
	// Only an operator's slash makes a command: "/kick x" is sent as "kick x", without a scope.
	// From anyone else the same text goes out as ordinary chat, slash included.
	if (bIsOp && Trimmed.StartsWith(TEXT("/"), ESearchCase::CaseSensitive))
	{
		const TSharedRef<FJsonObject> Admin = MakeMessage(TEXT("admin"));
		Admin->SetStringField(TEXT("cmd"), Trimmed.RightChop(1));
		SendJson(Admin);
		return;
	}
	const TSharedRef<FJsonObject> Chat = MakeMessage(TEXT("chat"));
	Chat->SetStringField(TEXT("scope"), Scope);
	Chat->SetStringField(TEXT("text"), Trimmed);
	SendJson(Chat);
}

// The test peer's lobby protocol: login, lobbies, chat, races and the relay
// of car states.
#include "YelkTestPeer.h"
#include "YelkPeerCrypto.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"

#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace YelkNet;

namespace
{
	// Each message carries its type in "t", the same field TakeMessage chooses by for incoming
	// ones.
	TSharedRef<FJsonObject> Message(const TCHAR* Type)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("t"), Type);
		return Object;
	}

	TSharedRef<FJsonObject> Error(const TCHAR* Code, const TCHAR* Text)
	{
		const TSharedRef<FJsonObject> Object = Message(TEXT("err"));
		Object->SetStringField(TEXT("code"), Code);
		Object->SetStringField(TEXT("msg"), Text);
		return Object;
	}

	void AppendUtf8(FBytes& Out, const FString& Text)
	{
		// The length is that of the UTF-8 bytes, not the characters, and no terminator is added.
		// Both ends must hash exactly these bytes for a password proof to match.
		const std::string Utf8 = Text.ToUtf8();
		Out.Append(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
	}

	bool HexMember(const FJsonObject& Object, const TCHAR* Name, int32 Size, FBytes& Out)
	{
		// The size is checked after decoding, so a Size of 32 asks for 64 digits. Callers copy or
		// verify that many bytes without a check of their own.
		return YelkPeerCrypto::FromHex(Object.GetStringField(Name), Out) && Out.Num() == Size;
	}

	// HMAC-SHA256 over Message with a 32-byte key, as hexadecimal text.
	FString HmacHex(const uint8 Key[32], const FBytes& Text)
	{
		uint8 Mac[32];
		YelkPeerCrypto::HmacSha256(Key, 32, Text, Mac);
		return YelkPeerCrypto::Hex(Mac, 32);
	}
}

// Turns the object into compact JSON in UTF-8 and queues it on the reliable channel as text, which
// is what the false stands for. Messages to one client therefore keep the order of the Send calls.
void FYelkTestPeer::Send(FClient& Client, const TSharedRef<FJsonObject>& Object)
{
	FString Text;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
	FJsonSerializer::Serialize(Object, Writer);
	const std::string Utf8 = Text.ToUtf8();
	QueueReliable(Client, TArray<uint8>(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size())), false);
}

void FYelkTestPeer::SendMessageToAll(const TSharedRef<FJsonObject>& Object)
{
	for (auto& Entry : Clients)
	{
		if (Entry.second->bLoggedIn)
		{
			Send(*Entry.second, Object);
		}
	}
}

void FYelkTestPeer::SendBinaryToAll(const TArray<uint8>& Bytes, bool bReliable)
{
	for (auto& Entry : Clients)
	{
		// Clients still in the login are passed over, so these hooks cannot disturb a handshake or
		// a challenge.
		if (Entry.second->bLoggedIn)
		{
			if (bReliable)
			{
				QueueReliable(*Entry.second, Bytes, true);
			}
			else
			{
				Entry.second->PendingUnreliable.Add(Bytes);
			}
		}
	}
}

// Looks through all connections and skips closed ones that Tick has not erased yet. Lobbies and
// grids hold ids instead of pointers, so a null result is normal for a client that has gone and
// callers must allow for it. The pointer lasts only as long as the entry in Clients.
FYelkTestPeer::FClient* FYelkTestPeer::FindClient(int32 Id)
{
	for (auto& Entry : Clients)
	{
		if (Entry.second->Id == Id && Entry.second->ConnectionId != 0)
		{
			return Entry.second.get();
		}
	}
	return nullptr;
}

FString FYelkTestPeer::ReportedName(const FString& Name) const
{
	// Only what is sent is spoilt. The stored name stays as the client gave it, so switching the
	// fault off brings the plain name back in later messages.
	return (Options.Faults & EYelkPeerFault::HostileTexts) ? TEXT("\x1b[31m") + Name + TEXT("\r\nnet: forged\x07\u202e") : Name;
}

FString FYelkTestPeer::ReportedText(const FString& Text) const
{
	if (!(Options.Faults & EYelkPeerFault::HostileTexts))
	{
		return Text;
	}
	FString Out = TEXT("\x1b[2J\r\n") + Text + TEXT("\x08\x7f\u0085");
	// Whole pieces are added until the text has at least 5000 characters, so the result may run
	// slightly over and never ends inside an escape sequence.
	while (Out.Len() < 5000)
	{
		Out += TEXT("\x1b]0;title\x07 long");
	}
	return Out;
}

FString FYelkTestPeer::ReportedTrack(const FString& Track) const
{
	// The path is the same whatever track was set, so the fault works even for a lobby without
	// one. Lobby.Track itself is left alone.
	return (Options.Faults & EYelkPeerFault::HostileNames) ? FString(TEXT("../../../../tmp/yelk_escape")) : Track;
}

FString FYelkTestPeer::ReportedCar(const FString& Car) const
{
	return (Options.Faults & EYelkPeerFault::HostileNames) ? FString(TEXT("../car_escape/x")) : Car;
}

void FYelkTestPeer::SendBeforeLogin(FClient& Client)
{
	// Everything a proven server may send later, sent before it proved
	// anything; the player's id is still 0 on the client.
	const TSharedRef<FJsonObject> Joined = Message(TEXT("lobby.joined"));
	Joined->SetNumberField(TEXT("id"), 77);
	Joined->SetNumberField(TEXT("slot"), 1);
	Send(Client, Joined);
	const TSharedRef<FJsonObject> Member = MakeShared<FJsonObject>();
	Member->SetNumberField(TEXT("id"), 0);
	Member->SetNumberField(TEXT("slot"), 1);
	Member->SetStringField(TEXT("name"), TEXT("early"));
	const TSharedRef<FJsonObject> State = Message(TEXT("lobby.state"));
	State->SetNumberField(TEXT("id"), 77);
	State->SetStringField(TEXT("state"), TEXT("waiting"));
	State->SetArrayField(TEXT("members"), { MakeShared<FJsonValueObject>(Member) });
	Send(Client, State);
	const TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
	Entry->SetNumberField(TEXT("grid"), 1);
	Entry->SetNumberField(TEXT("slot"), 1);
	Entry->SetNumberField(TEXT("id"), 0);
	Entry->SetStringField(TEXT("car"), TEXT("YKR1"));
	const TSharedRef<FJsonObject> Countdown = Message(TEXT("race.countdown"));
	Countdown->SetNumberField(TEXT("raceNo"), 5);
	Countdown->SetNumberField(TEXT("goAt"), static_cast<double>(NowMs + 1000));
	Countdown->SetArrayField(TEXT("grid"), { MakeShared<FJsonValueObject>(Entry) });
	Send(Client, Countdown);
	const TSharedRef<FJsonObject> Chat = Message(TEXT("chat"));
	Chat->SetStringField(TEXT("name"), TEXT("early"));
	Chat->SetStringField(TEXT("text"), TEXT("before the login"));
	Send(Client, Chat);
	const TSharedRef<FJsonObject> Results = Message(TEXT("race.results"));
	Results->SetNumberField(TEXT("raceNo"), 5);
	Send(Client, Results);
	// A hand-made batch in the layout of RelayStates: type 2, one entry, time 0, then slot 3, a
	// zero byte and 38 bytes of state, 46 bytes in all. It goes out reliably, unlike the relayed
	// ones, so it surely reaches the client.
	FBytes Batch;
	AppendU8(Batch, 2);
	AppendU8(Batch, 1);
	AppendU32(Batch, 0);
	AppendU8(Batch, 3);
	AppendU8(Batch, 0);
	Batch.AddZeroed(38);
	QueueReliable(Client, Batch, true);
}

void FYelkTestPeer::TakeMessage(FClient& Client, const FString& Text)
{
	// Recorded before parsing, so tests also see text that is not valid JSON. Such a message gets
	// the type "?", which keeps both lists the same length and an index good for both.
	Stats.MessageTexts.Add(Text);
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) || !Object)
	{
		Stats.MessageTypes.Add(TEXT("?"));
		return;
	}
	const FString Type = Object->GetStringField(TEXT("t")).ToLower();
	Stats.MessageTypes.Add(Type);
	if (Type == TEXT("hello"))
	{
		TakeHello(Client, *Object);
	}
	else if (Type == TEXT("auth"))
	{
		TakeAuth(Client, *Object);
	}
	else if (Client.bLoggedIn)
	{
		// Lobby messages before the login get no answer and change nothing, though they are
		// already in the statistics.
		TakeLobbyMessage(Client, Type, *Object);
	}
}

void FYelkTestPeer::TakeHello(FClient& Client, const FJsonObject& Hello)
{
	FBytes Key;
	FBytes Nonce;
	// Nothing of the client is changed until both values have proved to be 32 bytes. After a bad
	// first hello bHello is still false, and TakeAuth refuses.
	if (!HexMember(Hello, TEXT("pub"), 32, Key) || !HexMember(Hello, TEXT("cnonce"), 32, Nonce))
	{
		Send(Client, Error(TEXT("hello"), TEXT("bad hello")));
		return;
	}
	Client.bHello = true;
	Client.Name = Hello.GetStringField(TEXT("name"));
	std::memcpy(Client.ClientKey, Key.GetData(), 32);
	std::memcpy(Client.ClientNonce, Nonce.GetData(), 32);
	// Drawn anew for each hello. The auth signature and both password proofs cover this nonce, so
	// values made for an earlier hello no longer fit.
	YelkPeerCrypto::Random(Client.ServerNonce, 32);

	if (Options.Faults & EYelkPeerFault::LobbyBeforeLogin)
	{
		SendBeforeLogin(Client);
	}
	if (Options.Faults & EYelkPeerFault::WelcomeWithoutChallenge)
	{
		// The client is told it is in, but bLoggedIn stays false here, so the peer goes on
		// ignoring its lobby messages.
		const TSharedRef<FJsonObject> Welcome = Message(TEXT("welcome"));
		Welcome->SetNumberField(TEXT("id"), 99);
		Send(Client, Welcome);
		return;
	}

	// The challenge: the server signs the client's nonce and key.
	uint8 SignerSeed[32];
	// Worked on as a copy, so the fault changes the signer for this challenge only. Its "spub" and
	// "ssig" then fit each other, but the key is not the IdentityKey sent in the server hello.
	std::memcpy(SignerSeed, Options.IdentitySeed, 32);
	if (Options.Faults & EYelkPeerFault::ChallengeKeyDiffers)
	{
		SignerSeed[0] ^= 0xFF;
	}
	uint8 SignerKey[32];
	YelkPeerCrypto::Ed25519Public(SignerSeed, SignerKey);
	// Covering the client's own nonce and key ties the signature to this login; one recorded from
	// another client would not verify.
	FBytes Signed;
	AppendText(Signed, ServerSigTag);
	AppendBytes(Signed, Client.ClientNonce, 32);
	AppendBytes(Signed, Client.ClientKey, 32);
	uint8 Signature[64];
	YelkPeerCrypto::Ed25519Sign(SignerSeed, Signed, Signature);
	if (Options.Faults & EYelkPeerFault::BadChallengeSignature)
	{
		// One flipped bit leaves the length and the digits well formed, so only the signature
		// check itself can notice.
		Signature[10] ^= 1;
	}
	FString NonceHex = YelkPeerCrypto::Hex(Client.ServerNonce, 32);
	if (Options.Faults & EYelkPeerFault::OddNonce)
	{
		// Only the text sent is cut, from 64 to 63 digits; ServerNonce keeps its 32 bytes.
		NonceHex.LeftChopInline(1);
	}
	const TSharedRef<FJsonObject> Challenge = Message(TEXT("challenge"));
	Challenge->SetStringField(TEXT("spub"), YelkPeerCrypto::Hex(SignerKey, 32));
	Challenge->SetStringField(TEXT("nonce"), NonceHex);
	Challenge->SetStringField(TEXT("ssig"), YelkPeerCrypto::Hex(Signature, 64));
	const TSharedRef<FJsonObject> Server = MakeShared<FJsonObject>();
	Server->SetStringField(TEXT("name"), Options.ServerName);
	Server->SetStringField(TEXT("motd"), Options.Motd);
	Challenge->SetObjectField(TEXT("server"), Server);
	// Tells the client whether its auth message must also carry "pwProof".
	Challenge->SetBoolField(TEXT("pw"), !Options.Password.IsEmpty());
	Send(Client, Challenge);
}

void FYelkTestPeer::TakeAuth(FClient& Client, const FJsonObject& Auth)
{
	// The player's signature over the server's nonce and key.
	FBytes Signature;
	FBytes Signed;
	AppendText(Signed, AuthTag);
	AppendBytes(Signed, Client.ServerNonce, 32);
	// This is the key from the handshake, even when a fault put another one into the challenge.
	AppendBytes(Signed, IdentityKey, 32);
	// The order matters. Without a hello the nonce and key are still zero, and the signature must
	// have its 64 bytes before Ed25519Verify reads them.
	if (!Client.bHello || !HexMember(Auth, TEXT("sig"), 64, Signature)
		|| !YelkPeerCrypto::Ed25519Verify(Client.ClientKey, Signed, Signature.GetData()))
	{
		++Stats.AuthsRefused;
		Send(Client, Error(TEXT("auth"), TEXT("authentication failed")));
		return;
	}
	++Stats.AuthsVerified;

	// The server password, proven without being sent.
	if (!Options.Password.IsEmpty())
	{
		// The password is hashed with the server's identity into a key, and the proof is an HMAC
		// under that key over the server nonce and the client's key. A proof is therefore of no
		// use for another server, login or player.
		FBytes KeyInput;
		AppendText(KeyInput, ServerPasswordLabel);
		AppendBytes(KeyInput, IdentityKey, 32);
		AppendUtf8(KeyInput, Options.Password);
		uint8 Key[32];
		YelkPeerCrypto::Sha256(KeyInput, Key);
		FBytes Proven;
		AppendText(Proven, ServerProofPrefix);
		AppendBytes(Proven, Client.ServerNonce, 32);
		AppendBytes(Proven, Client.ClientKey, 32);
		// Hex writes lower-case digits, so the comparison ignores case to accept a client that
		// writes capitals.
		if (!Auth.GetStringField(TEXT("pwProof")).Equals(HmacHex(Key, Proven), ESearchCase::IgnoreCase))
		{
			Send(Client, Error(TEXT("password"), TEXT("wrong server password")));
			// The client stays connected but not logged in, and may send another auth.
			// AuthsVerified has already counted this one, since its signature was right.
			return;
		}
		++Stats.PasswordProofsVerified;
	}

	Client.bLoggedIn = true;
	// Ids start at 1 and are not used twice. Zero can thus mean no player, and an old id left in a
	// lobby or grid cannot come to mean a newer client.
	Client.Id = NextClientId++;
	const TSharedRef<FJsonObject> Welcome = Message(TEXT("welcome"));
	Welcome->SetNumberField(TEXT("id"), Client.Id);
	Welcome->SetStringField(TEXT("name"), ReportedName(Client.Name));
	// The fingerprint is made of the first 4 key bytes, so "peer-" is followed by 8 digits.
	// SendLobbyState builds it the same way, which lets a player be matched between the two
	// messages.
	Welcome->SetStringField(TEXT("fp"), TEXT("peer-") + YelkPeerCrypto::Hex(Client.ClientKey, 4));
	Welcome->SetBoolField(TEXT("op"), false);
	Welcome->SetNumberField(TEXT("time"), static_cast<double>(NowMs));
	const TSharedRef<FJsonObject> Server = MakeShared<FJsonObject>();
	Server->SetStringField(TEXT("name"), Options.ServerName);
	Server->SetStringField(TEXT("motd"), Options.Motd);
	Server->SetBoolField(TEXT("chat"), Options.bChat);
	Server->SetBoolField(TEXT("lobbyCreate"), Options.bLobbyCreate);
	Welcome->SetObjectField(TEXT("server"), Server);
	// Taken from the list message, so the welcome and a later "lobby.list" describe lobbies in the
	// same form.
	Welcome->SetArrayField(TEXT("lobbies"), LobbyListMessage()->GetArrayField(TEXT("lobbies")));
	Send(Client, Welcome);
}

TSharedRef<FJsonObject> FYelkTestPeer::LobbyListMessage() const
{
	TArray<TSharedPtr<FJsonValue>> Entries;
	for (const auto& Entry : Lobbies)
	{
		const FLobby& Lobby = Entry.second;
		const TSharedRef<FJsonObject> Info = MakeShared<FJsonObject>();
		Info->SetNumberField(TEXT("id"), Lobby.Id);
		Info->SetNumberField(TEXT("players"), Lobby.Members.Num());
		Info->SetNumberField(TEXT("members"), Lobby.Members.Num());
		Info->SetNumberField(TEXT("max"), 8);
		Info->SetStringField(TEXT("name"), ReportedName(Lobby.Name));
		Info->SetStringField(TEXT("state"), Lobby.State);
		Info->SetStringField(TEXT("track"), ReportedTrack(Lobby.Track));
		// The salt is given to everyone who sees the list, while of the key only its presence is
		// told, through "pw" below.
		Info->SetStringField(TEXT("pwSalt"), Lobby.PwSalt);
		Info->SetStringField(TEXT("core"), FString());
		Info->SetBoolField(TEXT("pw"), !Lobby.PwKey.IsEmpty());
		Entries.Add(MakeShared<FJsonValueObject>(Info));
	}
	const TSharedRef<FJsonObject> List = Message(TEXT("lobby.list"));
	List->SetArrayField(TEXT("lobbies"), Entries);
	return List;
}

void FYelkTestPeer::TakeLobbyMessage(FClient& Client, const FString& Type, const FJsonObject& In)
{
	// Lobby ids start at 1, so a client outside any lobby finds nothing and Current is null. Types
	// that need a lobby test it in their condition and otherwise fall through without an answer.
	const auto CurrentEntry = Lobbies.find(Client.LobbyId);
	FLobby* Current = CurrentEntry != Lobbies.end() ? &CurrentEntry->second : nullptr;
	if (Type == TEXT("ping"))
	{
		const TSharedRef<FJsonObject> Pong = Message(TEXT("pong"));
		Pong->SetNumberField(TEXT("n"), In.GetNumberField(TEXT("n")));
		// This is the same clock that "goAt" is given in, so a client can work out its offset from
		// pongs and place the start of a race.
		Pong->SetNumberField(TEXT("time"), static_cast<double>(NowMs));
		Send(Client, Pong);
	}
	else if (Type == TEXT("lobby.list"))
	{
		Send(Client, LobbyListMessage());
	}
	else if (Type == TEXT("lobby.create"))
	{
		if (!Options.bLobbyCreate)
		{
			Send(Client, Error(TEXT("lobby.create"), TEXT("lobby creation is off")));
			return;
		}
		// Indexing creates the entry. References into a std::map survive the erasing of other
		// entries, so Lobby stays valid even when JoinLobby makes the client leave, and thereby
		// removes, its old lobby.
		FLobby& Lobby = Lobbies[NextLobbyId];
		Lobby.Id = NextLobbyId++;
		Lobby.Name = In.GetStringField(TEXT("name"));
		const TSharedPtr<FJsonObject>* Settings = nullptr;
		Lobby.Track = In.TryGetObjectField(TEXT("settings"), Settings) ? (*Settings)->GetStringField(TEXT("track")) : FString();
		Lobby.PwSalt = In.GetStringField(TEXT("pwSalt"));
		// With an empty "pwKey" the array stays empty, and that is what marks a lobby without a
		// password everywhere else.
		YelkPeerCrypto::FromHex(In.GetStringField(TEXT("pwKey")), Lobby.PwKey);
		Lobby.AdminId = Client.Id;
		JoinLobby(Client, Lobby, false);
	}
	else if (Type == TEXT("lobby.join"))
	{
		const auto Found = Lobbies.find(In.GetIntegerField(TEXT("id")));
		if (Found == Lobbies.end())
		{
			Send(Client, Error(TEXT("lobby.join"), TEXT("no such lobby")));
			return;
		}
		FLobby& Lobby = Found->second;
		if (!Lobby.PwKey.IsEmpty())
		{
			// The proof is an HMAC under the lobby key over a prefix, the nonce of this login and
			// the lobby id as decimal text, so lobby 12 adds the two bytes "12". It does not carry
			// over to another lobby or login.
			FBytes Proven;
			AppendText(Proven, LobbyProofPrefix);
			AppendBytes(Proven, Client.ServerNonce, 32);
			AppendUtf8(Proven, FString::Printf(TEXT("%d"), Lobby.Id));
			// The size comes first because HmacHex reads 32 bytes from the key. A lobby made with
			// a key of another length refuses every proof.
			if (Lobby.PwKey.Num() != 32 || !In.GetStringField(TEXT("proof")).Equals(HmacHex(Lobby.PwKey.GetData(), Proven), ESearchCase::IgnoreCase))
			{
				Send(Client, Error(TEXT("lobby.pw"), TEXT("wrong lobby password")));
				return;
			}
		}
		JoinLobby(Client, Lobby, In.GetBoolField(TEXT("spectate")));
	}
	else if (Type == TEXT("lobby.leave"))
	{
		LeaveLobby(Client, TEXT("left"));
	}
	else if (Type == TEXT("me") && Current)
	{
		// Fields that are absent leave the stored values alone, so a client may send only its
		// ready mark. The paint is read only together with a car.
		if (In.HasField(TEXT("car")))
		{
			Client.Car = In.GetStringField(TEXT("car"));
			Client.Paint = In.GetIntegerField(TEXT("paint"));
		}
		if (In.HasField(TEXT("ready")))
		{
			Client.bReady = In.GetBoolField(TEXT("ready"));
		}
		SendLobbyState(*Current);
	}
	else if (Type == TEXT("lobby.set") && Current)
	{
		const TSharedPtr<FJsonObject>* Settings = nullptr;
		if (In.TryGetObjectField(TEXT("settings"), Settings))
		{
			Current->Track = (*Settings)->GetStringField(TEXT("track"));
		}
		SendLobbyState(*Current);
	}
	else if (Type == TEXT("race.start") && Current && Current->AdminId == Client.Id)
	{
		StartCountdown(*Current);
	}
	else if (Type == TEXT("race.finish") && Current)
	{
		// Only the first finish counts, and only while the race is on; a repeat or a late message
		// is ignored without an error. TickLobbies notices the finished driver on its next pass
		// and ends the race when it was the last.
		if (Client.bFinished || Current->State != TEXT("racing"))
		{
			return;
		}
		Client.bFinished = true;
		Client.FinishMs = In.GetNumberField(TEXT("timeMs"));
		const TSharedRef<FJsonObject> Finished = Message(TEXT("race.finished"));
		Finished->SetNumberField(TEXT("id"), Client.Id);
		Finished->SetStringField(TEXT("name"), Client.Name);
		Finished->SetNumberField(TEXT("timeMs"), In.GetNumberField(TEXT("timeMs")));
		SendToLobby(*Current, Finished);
	}
	else if (Type == TEXT("chat"))
	{
		const TSharedRef<FJsonObject> Chat = Message(TEXT("chat"));
		Chat->SetStringField(TEXT("scope"), In.GetStringField(TEXT("scope")));
		Chat->SetStringField(TEXT("name"), ReportedName(Client.Name));
		Chat->SetStringField(TEXT("text"), ReportedText(In.GetStringField(TEXT("text"))));
		Chat->SetBoolField(TEXT("op"), false);
		// The peer chooses the audience by membership alone; "scope" is merely handed back. The
		// sender gets its own line too.
		if (Current)
		{
			SendToLobby(*Current, Chat);
		}
		else
		{
			SendMessageToAll(Chat);
		}
	}
	else if (Type == TEXT("admin"))
	{
		const TSharedRef<FJsonObject> Out = Message(TEXT("admin.out"));
		Out->SetStringField(TEXT("text"), TEXT("unknown command: ") + In.GetStringField(TEXT("cmd")));
		Send(Client, Out);
	}
}

void FYelkTestPeer::SendToLobby(const FLobby& Lobby, const TSharedRef<FJsonObject>& Object)
{
	for (int32 Id : Lobby.Members)
	{
		// Ids whose client has gone are skipped; Tick removes them from the lobby later, through
		// LeaveLobby.
		if (FClient* Member = FindClient(Id))
		{
			Send(*Member, Object);
		}
	}
}

// Sends the whole state after a join, a leave, a change of settings or player, and the end of a
// race, so a client can replace what it had. The change to countdown and to racing is told by
// "race.countdown" and "race.go" instead.
void FYelkTestPeer::SendLobbyState(const FLobby& Lobby)
{
	const TSharedRef<FJsonObject> State = Message(TEXT("lobby.state"));
	State->SetNumberField(TEXT("id"), Lobby.Id);
	State->SetNumberField(TEXT("admin"), Lobby.AdminId);
	State->SetNumberField(TEXT("raceNo"), Lobby.RaceNo);
	State->SetStringField(TEXT("name"), ReportedName(Lobby.Name));
	State->SetStringField(TEXT("state"), Lobby.State);
	State->SetStringField(TEXT("core"), FString());
	State->SetBoolField(TEXT("pw"), !Lobby.PwKey.IsEmpty());
	const TSharedRef<FJsonObject> Settings = MakeShared<FJsonObject>();
	Settings->SetNumberField(TEXT("maxPlayers"), 8);
	Settings->SetNumberField(TEXT("laps"), 1);
	// Whole seconds, rounded down: 1500 ms is reported as 1. The exact length goes out as "ms" in
	// the countdown.
	Settings->SetNumberField(TEXT("countdownSec"), Options.CountdownMs / 1000);
	Settings->SetStringField(TEXT("track"), ReportedTrack(Lobby.Track));
	Settings->SetStringField(TEXT("cars"), FString());
	Settings->SetBoolField(TEXT("chat"), Options.bChat);
	State->SetObjectField(TEXT("settings"), Settings);
	TArray<TSharedPtr<FJsonValue>> Members;
	for (int32 Id : Lobby.Members)
	{
		const FClient* Member = FindClient(Id);
		if (!Member)
		{
			continue;
		}
		const TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
		Entry->SetNumberField(TEXT("id"), Member->Id);
		Entry->SetNumberField(TEXT("slot"), Member->Slot);
		Entry->SetNumberField(TEXT("paint"), Member->Paint);
		Entry->SetStringField(TEXT("name"), ReportedName(Member->Name));
		Entry->SetStringField(TEXT("fp"), TEXT("peer-") + YelkPeerCrypto::Hex(Member->ClientKey, 4));
		Entry->SetStringField(TEXT("car"), ReportedCar(Member->Car));
		Entry->SetStringField(TEXT("client"), TEXT("ue"));
		Entry->SetBoolField(TEXT("ready"), Member->bReady);
		Entry->SetBoolField(TEXT("spectator"), Member->bSpectator);
		Entry->SetBoolField(TEXT("op"), false);
		Entry->SetBoolField(TEXT("finished"), Member->bFinished);
		Members.Add(MakeShared<FJsonValueObject>(Entry));
	}
	State->SetArrayField(TEXT("members"), Members);
	SendToLobby(Lobby, State);
}

void FYelkTestPeer::JoinLobby(FClient& Client, FLobby& Lobby, bool bSpectate)
{
	// The old lobby must be left while LobbyId still names it. Joining the same lobby again skips
	// this, and AddUnique below then keeps a single entry.
	if (Client.LobbyId != 0 && Client.LobbyId != Lobby.Id)
	{
		LeaveLobby(Client, TEXT("moved"));
	}
	// The lowest free slot from 1.
	int32 Slot = 1;
	// Members are in no order of slot, so each hit starts the search over with the next number.
	// With slots 2 and 1 taken, 1 is refused, then 2, and 3 passes. The client's own slot is not
	// counted, so joining again can keep it.
	for (bool bTaken = true; bTaken; )
	{
		bTaken = false;
		for (int32 Id : Lobby.Members)
		{
			const FClient* Member = FindClient(Id);
			if (Member && Member->Id != Client.Id && Member->Slot == Slot)
			{
				bTaken = true;
				++Slot;
				break;
			}
		}
	}
	Client.LobbyId = Lobby.Id;
	Client.Slot = Slot;
	Client.bSpectator = bSpectate;
	Client.bReady = false;
	Lobby.Members.AddUnique(Client.Id);
	const TSharedRef<FJsonObject> Joined = Message(TEXT("lobby.joined"));
	Joined->SetNumberField(TEXT("id"), Lobby.Id);
	Joined->SetNumberField(TEXT("slot"), Slot);
	Joined->SetBoolField(TEXT("spectator"), bSpectate);
	// Sent ahead of the state, so the client knows its lobby and slot before it reads the member
	// list.
	Send(Client, Joined);
	SendLobbyState(Lobby);
}

void FYelkTestPeer::LeaveLobby(FClient& Client, const FString& Reason)
{
	// Looked up before the fields are cleared. A client in no lobby ends at the return below and
	// is sent nothing.
	const auto Found = Lobbies.find(Client.LobbyId);
	Client.LobbyId = 0;
	Client.Slot = 0;
	if (Found == Lobbies.end())
	{
		return;
	}
	Found->second.Members.Remove(Client.Id);
	// A closed connection has no one to tell, but the lobby must still be put in order below.
	if (Client.ConnectionId != 0)
	{
		const TSharedRef<FJsonObject> Left = Message(TEXT("lobby.left"));
		Left->SetStringField(TEXT("reason"), Reason);
		Send(Client, Left);
	}
	if (Found->second.Members.IsEmpty())
	{
		// The last member takes the lobby along, and Found is invalid from here on. As this
		// changes Lobbies, LeaveLobby must not be called from a loop over that map; Tick calls it
		// only after TickLobbies is done.
		Lobbies.erase(Found);
	}
	else
	{
		SendLobbyState(Found->second);
	}
}

void FYelkTestPeer::StartCountdown(FLobby& Lobby)
{
	++Lobby.RaceNo;
	Lobby.State = TEXT("countdown");
	Lobby.GoAtMs = NowMs + Options.CountdownMs;
	Lobby.bGoSent = false;
	// The grid is fixed here. Someone who joins during the countdown or the race is not in it, so
	// the end of the race does not wait for them.
	Lobby.Grid.Reset();
	TArray<TSharedPtr<FJsonValue>> Grid;
	int32 Position = 1;
	for (int32 Id : Lobby.Members)
	{
		FClient* Member = FindClient(Id);
		if (!Member || Member->bSpectator)
		{
			continue;
		}
		// Results of the race before would otherwise count as finishes in this one and could end
		// it on its first tick.
		Member->bFinished = false;
		Member->FinishMs = 0.0;
		Lobby.Grid.Add(Member->Id);
		const TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
		// Counts drivers only: of three members with a spectator in the middle, the others get 1
		// and 2.
		Entry->SetNumberField(TEXT("grid"), Position++);
		Entry->SetNumberField(TEXT("slot"), Member->Slot);
		Entry->SetNumberField(TEXT("id"), Member->Id);
		Entry->SetNumberField(TEXT("paint"), Member->Paint);
		Entry->SetStringField(TEXT("name"), Member->Name);
		Entry->SetStringField(TEXT("car"), ReportedCar(Member->Car));
		Entry->SetBoolField(TEXT("ai"), false);
		Grid.Add(MakeShared<FJsonValueObject>(Entry));
	}
	const TSharedRef<FJsonObject> Countdown = Message(TEXT("race.countdown"));
	Countdown->SetNumberField(TEXT("raceNo"), Lobby.RaceNo);
	Countdown->SetNumberField(TEXT("goAt"), static_cast<double>(Lobby.GoAtMs));
	Countdown->SetNumberField(TEXT("seed"), 12345);
	Countdown->SetNumberField(TEXT("ms"), Options.CountdownMs);
	Countdown->SetArrayField(TEXT("grid"), Grid);
	SendToLobby(Lobby, Countdown);
	if (Options.bPrintRaces)
	{
		std::printf("race %d countdown: lobby %d, track %s, %d drivers\n", Lobby.RaceNo, Lobby.Id, Lobby.Track.ToUtf8().c_str(),
			Lobby.Grid.Num());
		// Flushed so that the line appears at once when the output goes to a file or pipe.
		std::fflush(stdout);
	}
}

void FYelkTestPeer::EndRace(FLobby& Lobby, const TCHAR* Why)
{
	// Finished drivers by time, then the others as not finished, in grid order.
	TArray<FClient*> Finished;
	TArray<FClient*> Others;
	// A driver whose connection is gone is left out of the results altogether, not listed as
	// unfinished.
	for (int32 Id : Lobby.Grid)
	{
		if (FClient* Driver = FindClient(Id))
		{
			(Driver->bFinished ? Finished : Others).Add(Driver);
		}
	}
	// Stable, so drivers with equal times keep their grid order.
	Finished.StableSort([](const FClient* A, const FClient* B) { return A->FinishMs < B->FinishMs; });
	TArray<TSharedPtr<FJsonValue>> Results;
	FString Summary;
	// Places run on through both groups: with two finishers and one other driver, the last gets
	// place 3 with "dnf" set and the time of 0 from StartCountdown.
	int32 Place = 1;
	for (const TArray<FClient*>* Group : { &Finished, &Others })
	{
		for (FClient* Driver : *Group)
		{
			const TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
			Entry->SetNumberField(TEXT("place"), Place);
			Entry->SetNumberField(TEXT("id"), Driver->Id);
			Entry->SetStringField(TEXT("name"), ReportedName(Driver->Name));
			Entry->SetStringField(TEXT("car"), ReportedCar(Driver->Car));
			Entry->SetBoolField(TEXT("dnf"), !Driver->bFinished);
			Entry->SetNumberField(TEXT("timeMs"), Driver->FinishMs);
			Results.Add(MakeShared<FJsonValueObject>(Entry));
			// The printed line uses the stored names, not the spoilt ones. A time of 83456 ms
			// prints as 83.46 s.
			Summary += FString::Printf(TEXT(" %d. %s %s;"), Place, *Driver->Name,
				Driver->bFinished ? *FString::Printf(TEXT("%.2f s"), Driver->FinishMs / 1000.0) : TEXT("DNF"));
			++Place;
		}
	}
	const TSharedRef<FJsonObject> Out = Message(TEXT("race.results"));
	Out->SetNumberField(TEXT("raceNo"), Lobby.RaceNo);
	Out->SetStringField(TEXT("why"), Why);
	Out->SetArrayField(TEXT("results"), Results);
	SendToLobby(Lobby, Out);
	if (Options.bPrintRaces)
	{
		std::printf("race %d results (%s):%s\n", Lobby.RaceNo, FString(Why).ToUtf8().c_str(), Summary.ToUtf8().c_str());
		std::fflush(stdout);
	}
	// Set before SendLobbyState below, which reports it. The bFinished marks are kept until the
	// next countdown, so that state still shows who finished.
	Lobby.State = TEXT("waiting");
	Lobby.Grid.Reset();
	for (int32 Id : Lobby.Members)
	{
		if (FClient* Member = FindClient(Id))
		{
			Member->bReady = false;
		}
	}
	SendLobbyState(Lobby);
}

void FYelkTestPeer::TickLobbies()
{
	for (auto& Entry : Lobbies)
	{
		FLobby& Lobby = Entry.second;
		// A late tick does not move the start: "goAt" repeats the planned time, and the race limit
		// is counted from it as well.
		if (Lobby.State == TEXT("countdown") && !Lobby.bGoSent && NowMs >= Lobby.GoAtMs)
		{
			Lobby.bGoSent = true;
			Lobby.State = TEXT("racing");
			const TSharedRef<FJsonObject> Go = Message(TEXT("race.go"));
			Go->SetNumberField(TEXT("goAt"), static_cast<double>(Lobby.GoAtMs));
			SendToLobby(Lobby, Go);
		}
		// Tested apart from the start above, so a race that has just begun is looked at in the
		// same tick. With only spectators in the lobby the grid is empty, and the race ends at
		// once.
		if (Lobby.State == TEXT("racing"))
		{
			bool bAllFinished = true;
			for (int32 Id : Lobby.Grid)
			{
				const FClient* Driver = FindClient(Id);
				// A driver who has disconnected counts as finished, since no finish can come from
				// them and the others would wait for the time limit.
				bAllFinished = bAllFinished && (!Driver || Driver->bFinished);
			}
			if (bAllFinished)
			{
				EndRace(Lobby, TEXT("all finished"));
			}
			else if (NowMs >= Lobby.GoAtMs + Options.RaceLimitMs)
			{
				EndRace(Lobby, TEXT("time limit"));
			}
		}
		// Done in every lobby state, so cars are also relayed while waiting and during the
		// countdown.
		RelayStates(Lobby);
	}
}

void FYelkTestPeer::AppendBotStates(FBytes& Entries, int32& Count)
{
	// Bots drive circles of 40 game units around the origin at 1 rad/s, one
	// step per 1/20 s, each a quarter turn behind the one before.
	for (int32 Bot = 0; Bot < Options.Bots && Count < 250; ++Bot)
	{
		// At step 0 the first bot has angle 0, so X is 40 and Z is 0; the second is at a quarter
		// turn, with X near 0 and Z at 40.
		const double Angle = BotStep * 0.05 + Bot * 1.5707963267948966;
		const double X = 40.0 * std::cos(Angle);
		const double Z = 40.0 * std::sin(Angle);
		// Each entry is 40 bytes, the slot and a zero followed by 38 bytes of state, and must
		// match what RelayStates writes for a real car.
		AppendU8(Entries, static_cast<uint8>(Options.BotSlotBase + Bot));
		AppendU8(Entries, 0);
		AppendU16(Entries, 2);                 // flags: the always-set bit
		AppendU32(Entries, BotStep);
		// Positions are in steps of 1/256 unit, so 40 becomes 10240. The value passes through
		// int32 because turning a negative double straight into an unsigned type is undefined.
		AppendU32(Entries, static_cast<uint32>(static_cast<int32>(std::floor(X * 256.0))));
		AppendU32(Entries, 0);
		AppendU32(Entries, static_cast<uint32>(static_cast<int32>(std::floor(Z * 256.0))));
		AppendU16(Entries, 0);                 // rotation: identity
		AppendU16(Entries, 0);
		AppendU16(Entries, 0);
		AppendU16(Entries, 32767);
		// The velocity in steps of 1/8 unit per second. On a circle at 1 rad/s it is (-Z, X), so a
		// bot at X = 40 and Z = 0 moves along Z with 40 * 8 = 320.
		AppendU16(Entries, static_cast<uint16>(static_cast<int16>(std::floor(-Z * 8.0))));
		AppendU16(Entries, 0);
		AppendU16(Entries, static_cast<uint16>(static_cast<int16>(std::floor(X * 8.0))));
		AppendU16(Entries, 0);                 // steer
		AppendU16(Entries, 3000);              // rpm
		AppendU8(Entries, 2);                  // gear
		AppendU8(Entries, 0);
		++Count;
	}
}

void FYelkTestPeer::TakeCarState(FClient& Client, const TArray<uint8>& Bytes)
{
	// A state is 41 bytes: 3 in front, of which the first must be 1, and 38 that are relayed.
	// Others are ignored without an error.
	if (Client.LobbyId == 0 || Bytes.Num() != 41 || Bytes[0] != 1)
	{
		return;
	}
	// Only the newest state is kept. If two arrive before the next relay, the first is never
	// passed on.
	Client.LatestState = Bytes;
	Client.bStateFresh = true;
}

void FYelkTestPeer::RelayStates(FLobby& Lobby)
{
	// One batch of every fresh state, to every member (the sender too).
	FBytes Entries;
	int32 Count = 0;
	// Bots are computed only for a lobby that has someone to see them, and only on ticks where a
	// step is due.
	if (bBotsDue && !Lobby.Members.IsEmpty())
	{
		AppendBotStates(Entries, Count);
	}
	for (int32 Id : Lobby.Members)
	{
		FClient* Member = FindClient(Id);
		if (!Member || !Member->bStateFresh)
		{
			continue;
		}
		// Cleared so that each state is relayed once; a car that sends nothing new is missing from
		// the next batch.
		Member->bStateFresh = false;
		AppendU8(Entries, static_cast<uint8>(Member->Slot));
		AppendU8(Entries, 0);
		// Skips the 3 bytes in front, and 3 + 38 is just the 41 that TakeCarState demands. The
		// slot written above is the peer's own record, so a client cannot speak for another car.
		AppendBytes(Entries, Member->LatestState.GetData() + 3, 38);
		++Count;
	}
	if (Count == 0)
	{
		return;
	}
	FBytes Batch;
	// The header is 6 bytes: type, count and time. With two cars the batch has 6 + 2 * 40 = 86
	// bytes.
	AppendU8(Batch, 2);
	AppendU8(Batch, static_cast<uint8>(Count));
	AppendU32(Batch, static_cast<uint32>(NowMs));
	Batch.Append(Entries);
	// Counts the states in the batch, not the copies sent to the members.
	Stats.StatesRelayed += Count;
	for (int32 Id : Lobby.Members)
	{
		if (FClient* Member = FindClient(Id))
		{
			// Queued as unreliable: a lost batch is not sent again, since a newer state makes it
			// worthless.
			Member->PendingUnreliable.Add(Batch);
			if (Options.Faults & EYelkPeerFault::BadBatches)
			{
				// The sound batch is queued first and stays whole. This copy claims one entry more
				// than its bytes hold, and the next has one byte left over, so a client that
				// checks the length against the count must refuse both.
				FBytes WrongCount = Batch;
				WrongCount[1] = static_cast<uint8>(Count + 1);
				Member->PendingUnreliable.Add(WrongCount);
				FBytes TooLong = Batch;
				TooLong.Add(0);
				Member->PendingUnreliable.Add(TooLong);
			}
		}
	}
}

// UYelkNetSubsystem: the game's client of a race server, one per game
// instance, alive for the whole process.
//
// It owns the UDP socket and the encrypted transport (SecureUdpConnection),
// the player's Ed25519 identity (YelkNet/identity.key), the pinned server keys
// (YelkNet/known_servers.txt), the connection state with the status line of
// the online page, and everything the lobby protocol and the car-state
// exchange report. A per-frame callback on the core ticker drives it on the
// game thread; views compare ChangeCounter with the value they last saw.
//
// Login order, so that nothing about the player reaches a server that is not
// the pinned one:
//   - the transport handshake, in which the server proves an Ed25519
//     identity key;
//   - the pin check of that key against the address's pinned key (first use
//     pins it; a changed key ends the connection and is never re-pinned);
//   - only then the login messages: hello (name, public key, nonce),
//     challenge (the server signs the client's nonce with the same key),
//     auth (the player signs the server's nonce), welcome. A welcome that
//     does not follow a valid challenge and the auth is ignored.
//
// Secrets (identity seed, session keys, the server password, proofs) never
// reach a log line or the automation log.
//
// The pieces of the class live in several files: YelkNetSubsystem.cpp (life
// cycle, connect, disconnect, tick), YelkNetAddress.cpp, YelkNetIdentity.cpp,
// YelkNetKnownServers.cpp, YelkNetLog.cpp, YelkNetLogin.cpp (hello,
// challenge, auth), YelkNetMessages.cpp (server messages), YelkNetRequests.cpp
// (client messages), YelkLobbyProofs.cpp and YelkNetCarStates.cpp.
#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "Templates/Function.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Net/YelkCarHistory.h"
#include "Net/YelkCarStateRecord.h"
#include "Net/YelkNetDriver.h"
#include "Crypto/YelkCrypto.h"
#include "Net/YelkLobbyRecords.h"
#include "Net/YelkSecureUdpConnection.h"

#include "YelkNetSubsystem.generated.h"

class FJsonObject;
struct FActorsInitializedParams;
class FInternetAddr;
class FSocket;

DECLARE_LOG_CATEGORY_EXTERN(LogYelkNet, Log, All);

enum class ConnectionState : uint8
{
	Offline = 0,
	Connecting = 1,    // transport handshake and login
	LoggedIn = 2,
	ConnectFailed = 3, // ended with an error; StatusText holds it; no socket
};

// Socket, transport and identity; one instance for the subsystem's whole life.
struct YELKRALLYUE_API NetClient
{
	NetClient();
	// Closes the socket and wipes the identity seed and the nonces.
	~NetClient();
	NetClient(const NetClient&) = delete;
	NetClient& operator=(const NetClient&) = delete;

	// On every disconnect: the socket is closed and destroyed, the connection
	// replaced by a fresh one, the flags of the connection cleared. The
	// identity and ServerAddr stay.
	void Reset();

	FSocket* Socket = nullptr;
	TSharedPtr<FInternetAddr> ServerAddr;
	TUniquePtr<SecureUdpConnection> Connection;
	bool bHelloSent = false;
	bool bAuthSent = false;  // a valid challenge was answered on this connection
	bool bLoggedIn = false;
	bool bIdentityLoaded = false;
	uint8 IdentitySeed[YelkCrypto::KeySize] = {};
	uint8 IdentityPublicKey[YelkCrypto::KeySize] = {};
	uint8 ClientNonce[YelkCrypto::KeySize] = {};
	uint8 ServerNonce[YelkCrypto::KeySize] = {};
	double ConnectTimeMs = 0.0;
};

UCLASS()
class YELKRALLYUE_API UYelkNetSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	UYelkNetSubsystem();
	virtual ~UYelkNetSubsystem() override;

	// The live instance, or null.
	static UYelkNetSubsystem* Get();
	// The subsystem of the game instance that owns the object's world; Get()
	// when the object, its world or its game instance is missing.
	static UYelkNetSubsystem* GetForWorld(const UObject* WorldContextObject);

	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;

	// Connection (YelkNetSubsystem.cpp). Connect never fails by its result:
	// the outcome is in ConnectionState and StatusText.
	void Connect(const FString& Address, const FString& Name, const FString& Password);
	void Disconnect(const FString& Reason);
	// The core-ticker callback; always stays registered.
	bool Tick(float DeltaSeconds);
	// KeyFingerprint of the player's key (the identity file is created when
	// none exists); empty when there is no identity.
	FString GetIdentityFingerprint();

	// Address, identity, pinning, log
	static bool ParseServerAddress(const FString& Text, FString& OutHost, int32& OutPort);
	bool EnsureIdentity();
	bool CheckKnownServer(const uint8 ServerKey[YelkCrypto::KeySize], FString& OutError);
	void AutoTestLog(const FString& Text);
	// A log line that holds a server's text: cut to YelkServerText::LogLineMax
	// and written only while the connection's lines stay within
	// LogTotalMax (one line says when they stop).
	void AutoTestLogServerText(const FString& Text);
	static FString GetNetFolder();        // <Saved>/YelkNet
	FString GetIdentityKeyPath() const;   // identity.key, or the name of YelkNetIdentity=
	static FString GetKnownServersPath(); // known_servers.txt

	// Lobby protocol: sending (YelkNetRequests.cpp)
	void CreateLobby(const FString& Name, const FString& Password, const FString& Track);
	void JoinLobby(int32 LobbyId, const FString& Password, bool bSpectate);
	void LeaveLobby();
	void RequestLobbyList();
	void SendCarChoice(const FString& Car, int32 Paint);
	void SetReady(bool bReady);
	void SetLobbyTrack(const FString& Track);
	void StartRace(bool bForce);
	void SendRaceFinish(double TimeMs);
	void SendChat(const FString& Text, const FString& Scope);
	// Serialises and sends one message when the transport is established;
	// otherwise drops it without notice.
	void SendJson(const TSharedRef<FJsonObject>& Message);

	// Lobby protocol: receiving (YelkNetLogin.cpp, YelkNetMessages.cpp)
	void HandleLoginMessage(const FString& Text);
	void HandleMessage(const FString& Type, const FJsonObject& Message);
	void AddChatLine(const FString& Scope, const FString& Name, const FString& Text, bool bOp);
	void AddSystemLine(const FString& Text, const FString& Scope) { AddChatLine(Scope, FString(), Text, false); }
	double GetServerNowMs() const;
	const NetLobbyMember* FindOwnMember() const;
	const NetGridEntry* FindGridEntry(int32 Slot) const;

	// Login and password proofs (YelkLobbyProofs.cpp): hexadecimal HMAC-SHA256 texts.
	static FString ServerPasswordProof(const FString& Password, const uint8 ServerKey[YelkCrypto::KeySize],
		const uint8 Nonce[YelkCrypto::KeySize], const uint8 ClientKey[YelkCrypto::KeySize]);
	static void LobbyPasswordKey(const FString& Password, const FString& SaltHex, uint8 OutKey[YelkCrypto::KeySize]);
	static FString LobbyJoinProof(const FString& Password, const FString& SaltHex, const uint8 Nonce[YelkCrypto::KeySize],
		int32 LobbyId);

	// Car states (YelkNetCarStates.cpp)
	void SendCarState(const NetCarSample& Sample);
	// Sees every own state handed to SendCarState, whether or not a
	// connection takes it: the race's sending rules are watched here.
	TFunction<void(const NetCarSample&)> OnCarStateSent;
	void ReceiveCarStates(const uint8* Bytes, int32 Length);
	bool SampleRemoteCar(int32 CarId, double NowMs, double DelayMs, NetCarSample& OutSample, double& OutAgeSeconds) const;

	// The settings the online race start replaced, put back.
	void RestoreSettings();

	// Online race start and automation (YelkNetAutomation.cpp)
	// Reads the automation switches and connects when YelkConnect= is given.
	void ReadAutomationOptions(const TCHAR* CommandLine);
	// A pending start becomes a race level once the menu level stands.
	void StartOnlineRace();
	// The world hook: the menu level restores the player's settings, a race
	// level of an online race gets its race actor.
	void OnWorldStart(const FActorsInitializedParams& Params);
	void TickAutomation();
	void TickShotsAndQuit();
	// "yelk_net_<name>_<seconds>.png", the name reduced to plain characters.
	FString ShotFileName(float Seconds) const;
	// The screen flow's questions; false without an instance.
	static bool IsInOnlineRace();
	// Not offline (a failed connection counts), or a return to the lobby is
	// pending; the request is cleared by the call.
	static bool WantsOnlinePage();

	// Local milliseconds: platform seconds x 1000.
	static double GetLocalMs();

	// Fields, in declaration order.
	FString StatusText;
	FString ServerAddress;
	FString ServerName;
	FString ServerMotd;
	FString ServerKeyFingerprint;
	FString PlayerName;
	FString OwnFingerprint;
	int32 OwnId = 0;
	bool bIsOp = false;
	bool bServerChat = true;
	bool bServerLobbyCreate = true;
	double PingMs = 0.0;
	int32 ChangeCounter = 0;
	TArray<NetLobbyInfo> Lobbies;
	bool bInLobby = false;
	int32 OwnSlot = 0;
	bool bSpectator = false;
	NetLobbyState Lobby;
	TArray<NetChatLine> ChatLines;
	NetRaceInfo Race;
	bool bInOnlineRace = false;
	bool bReturnToLobby = false;
	TMap<int32, NetCarHistory> CarHistories;
	bool bAutomation = false;
	FString AutoLobby;
	bool bAutoStart = false;
	TUniquePtr<NetClient> Client;
	::ConnectionState ConnectionState = ::ConnectionState::Offline;
	FTSTicker::FDelegateHandle TickerHandle;
	double ClockOffsetMs = 0.0;
	double BestRttMs = 1e9;
	double NextPingMs = 0.0;
	double StartSeconds = 0.0;
	FString ServerPassword;
	int32 PendingJoinLobbyId = 0;
	bool bAutoLobbyDone = false;
	bool bAutoStartSent = false;
	TArray<float> ShotTimes;
	float QuitAfterSeconds = 0.0f;
	// YelkNetDrive= (a script of data/replays) and YelkNetDriveDelay=
	// (seconds at the line after the release): who drives the own car.
	FYelkNetDriver AutoDriver;
	double PendingRaceStart = 0.0;
	FString SavedTrack;
	FString SavedCar;
	int32 SavedOpponent = 0;
	bool bSettingsSaved = false;
	FDelegateHandle WorldInitHandle;
	// The automation's spacing of lobby-list requests and ready messages.
	double LastAutoListSeconds = 0.0;
	double LastAutoReadySeconds = 0.0;
	// Code units of server text logged in this connection.
	int64 ServerTextLogged = 0;

private:
	// Connection steps (YelkNetSubsystem.cpp)
	void ReceiveDatagrams(int64 NowMs);
	void SendOutbox(const YelkNet::FOutbox& Outbox);
	void TickEstablished(double NowMs);
	void FailConnection(const FString& Reason);

	// Login (YelkNetLogin.cpp)
	bool CheckTransportKey();
	void SendHello();
	void HandleChallenge(const FJsonObject& Message);
	void SendAuth(const uint8 ServerKey[YelkCrypto::KeySize], bool bPasswordProof);

	// Server messages (YelkNetMessages.cpp)
	void HandleWelcome(const FJsonObject& Message);
	void HandleError(const FJsonObject& Message);
	void HandlePong(const FJsonObject& Message);
	void HandleLobbyJoined(const FJsonObject& Message);
	void HandleLobbyState(const FJsonObject& Message);
	void HandleLobbyLeft(const FJsonObject& Message);
	void HandleCountdown(const FJsonObject& Message);
	void HandleRaceFinished(const FJsonObject& Message);
	void HandleResults(const FJsonObject& Message);
	void SendPing(double NowMs);
};

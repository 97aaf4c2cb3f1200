/*
 * Runs the client's connection to a race server from address lookup to orderly close. Connect
 * prepares the socket and begins the handshake; after that the ticker callback receives datagrams,
 * lets the transport fill an outbox, sends it, and once the handshake stands, checks the server
 * key, logs in and hands out messages. Failures after that point go through FailConnection, which
 * uses Disconnect to clear the session and then marks the state as failed. Resetting the client
 * replaces its connection object and nulls its socket, so code that calls a handler tests the
 * socket again before touching the connection.
 */
#include "Net/YelkNetSubsystem.h"

#include "Common/YelkSwitches.h"
#include "Net/YelkNetConstants.h"
#include "Net/YelkServerText.h"
#include "Settings/YelkSettings.h"

#include "Common/UdpSocketBuilder.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "UObject/WeakObjectPtr.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogYelkNet);

namespace
{
	// Weak, so Get() gives null once the object is gone. The subsystem initialised last is the one
	// it names.
	TWeakObjectPtr<UYelkNetSubsystem> Instance;

	constexpr int32 SocketBufferSize = 1048576;
	constexpr int32 MaxReceivesPerTick = 512;
	constexpr double LoginTimeoutMs = 15000.0;
	constexpr double PingIntervalMs = 2000.0;

	// The length is passed along, so the bytes need no terminating zero.
	FString BytesToText(const TArray<uint8>& Bytes)
	{
		return FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num())));
	}
}

// NetClient

NetClient::NetClient()
	: Connection(MakeUnique<SecureUdpConnection>())
{
}

NetClient::~NetClient()
{
	Reset();
	// Reset leaves the identity and the nonces alone, so they are wiped separately here.
	YelkCrypto::SecureWipe(IdentitySeed, sizeof(IdentitySeed));
	YelkCrypto::SecureWipe(ClientNonce, sizeof(ClientNonce));
	YelkCrypto::SecureWipe(ServerNonce, sizeof(ServerNonce));
}

void NetClient::Reset()
{
	if (Socket)
	{
		Socket->Close();
		ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Socket);
		// The null socket is the sign by which the receive and message loops notice that the
		// connection ended under them.
		Socket = nullptr;
	}
	Connection = MakeUnique<SecureUdpConnection>();
	bHelloSent = false;
	bAuthSent = false;
	bLoggedIn = false;
}

// Life cycle

UYelkNetSubsystem::UYelkNetSubsystem() = default;

UYelkNetSubsystem::~UYelkNetSubsystem()
{
	// This resets the unique pointer, which destroys the NetClient; it is not NetClient::Reset.
	Client.Reset();
}

UYelkNetSubsystem* UYelkNetSubsystem::Get()
{
	return Instance.Get();
}

UYelkNetSubsystem* UYelkNetSubsystem::GetForWorld(const UObject* WorldContextObject)
{
	const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UYelkNetSubsystem>() : Get();
}

double UYelkNetSubsystem::GetLocalMs()
{
	return FPlatformTime::Seconds() * 1000.0;
}

void UYelkNetSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Client = MakeUnique<NetClient>();
	Instance = this;
	StartSeconds = FPlatformTime::Seconds();
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UYelkNetSubsystem::Tick));
	WorldInitHandle = FWorldDelegates::OnWorldInitializedActors.AddUObject(this, &UYelkNetSubsystem::OnWorldStart);
	// Last, because it may call Connect, which needs the Client created above.
	ReadAutomationOptions(YelkCommandLineText());
}

void UYelkNetSubsystem::Deinitialize()
{
	// Comes first, while the socket still exists, so that the server can be told of the close.
	Disconnect(TEXT("quit"));
	if (WorldInitHandle.IsValid())
	{
		FWorldDelegates::OnWorldInitializedActors.Remove(WorldInitHandle);
		WorldInitHandle = FDelegateHandle();
	}
	if (TickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(TickerHandle);
		TickerHandle = FTSTicker::FDelegateHandle();
	}
	// Another game instance's subsystem may have registered itself since; its entry must stay.
	if (Instance.Get() == this)
	{
		Instance = nullptr;
	}
}

// Connect and disconnect

void UYelkNetSubsystem::Connect(const FString& Address, const FString& Name, const FString& Password)
{
	Disconnect(FString());
	// Trimming comes first so that outer spaces do not become underscores: " Red Fox " gives
	// "Red_Fox".
	PlayerName = Name.TrimStartAndEnd().Replace(TEXT(" "), TEXT("_"));
	ServerPassword = Password;
	ServerTextLogged = 0;
	// Each outcome below is one change for the views.
	++ChangeCounter;

	// The address.
	FString Host;
	int32 Port = 0;
	if (!ParseServerAddress(Address, Host, Port))
	{
		ConnectionState = ::ConnectionState::ConnectFailed;
		StatusText = TEXT("Invalid address: ") + Address;
		return;
	}
	ServerAddress = FString::Printf(TEXT("%s:%d"), *Host, Port);

	// The identity.
	if (!EnsureIdentity())
	{
		ConnectionState = ::ConnectionState::ConnectFailed;
		StatusText = TEXT("Cannot create identity key");
		return;
	}

	// The server's address.
	ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	const FAddressInfoResult Lookup = Sockets->GetAddressInfo(*Host, *FString::Printf(TEXT("%d"), Port),
		EAddressInfoFlags::Default, FName(), SOCKTYPE_Datagram);
	if (Lookup.ReturnCode != SE_NO_ERROR || Lookup.Results.IsEmpty())
	{
		ConnectionState = ::ConnectionState::ConnectFailed;
		StatusText = TEXT("Cannot resolve ") + Host;
		return;
	}
	// The first result is used, cloned so that the address is independent of the lookup result.
	Client->ServerAddr = Lookup.Results[0].Address->Clone();

	// The socket: on the loopback interface for a loopback server.
	FUdpSocketBuilder Builder(TEXT("YelkNet"));
	Builder.AsNonBlocking().WithReceiveBufferSize(SocketBufferSize).WithSendBufferSize(SocketBufferSize);
	if (Client->ServerAddr->ToString(false).StartsWith(TEXT("127.")))
	{
		Builder.BoundToAddress(FIPv4Address(127, 0, 0, 1));
	}
	Client->Socket = Builder.Build();
	if (!Client->Socket)
	{
		ConnectionState = ::ConnectionState::ConnectFailed;
		StatusText = TEXT("Cannot create UDP socket");
		return;
	}

	// The handshake, with a fresh nonce for the login.
	if (!YelkCrypto::FillRandom(Client->ClientNonce, sizeof(Client->ClientNonce)))
	{
		// From here on a socket exists, so a failure has to close it; the earlier failures had
		// none to close.
		Client->Reset();
		ConnectionState = ::ConnectionState::ConnectFailed;
		StatusText = TEXT("Secure random source failed");
		return;
	}
	const double NowMs = GetLocalMs();
	// Nothing is sent yet: the connection's datagrams leave through the outbox in Tick.
	Client->Connection->Begin(static_cast<int64>(std::floor(NowMs)));
	Client->ConnectTimeMs = NowMs;

	ConnectionState = ::ConnectionState::Connecting;
	StatusText = TEXT("Connecting to ") + ServerAddress + TEXT(" \u2026");
	// Zero makes the first ping due on the first tick that finds the login complete.
	NextPingMs = 0.0;
	BestRttMs = 1e9;
	AutoTestLog(TEXT("připojování na ") + ServerAddress + TEXT(" (UDP), identita ")
		+ YelkCrypto::KeyFingerprint(Client->IdentityPublicKey));
}

void UYelkNetSubsystem::Disconnect(const FString& Reason)
{
	if (!Client)
	{
		return;
	}
	// An orderly close: the close frames leave before the socket goes.
	SecureUdpConnection& Connection = *Client->Connection;
	if (Client->Socket && Connection.State == HandshakeState::Established && !Connection.Session->bClosed)
	{
		const std::string Bye = "bye";
		Connection.Session->Close(YelkNet::CloseNormal, TArray<uint8>(reinterpret_cast<const uint8*>(Bye.data()), 3));
		const int64 NowMs = static_cast<int64>(std::floor(GetLocalMs()));
		// No later tick will come for this session, so it is ticked ahead of the clock and each
		// outbox is sent at once. With NowMs 5000 it sees 5000, 6200, 6400 and 6600, and frames it
		// would send at those times leave now.
		for (int64 Later : { 0, 1200, 1400, 1600 })
		{
			YelkNet::FOutbox Outbox;
			Connection.Session->Tick(NowMs + Later, Outbox);
			SendOutbox(Outbox);
		}
	}
	// Destroys the connection the local reference names; do not use that reference below.
	Client->Reset();

	const ::ConnectionState Before = ConnectionState;
	ConnectionState = ::ConnectionState::Offline;
	bInLobby = false;
	Lobby = NetLobbyState();
	Lobbies.Empty();
	CarHistories.Empty();
	OwnId = 0;
	bIsOp = false;
	Race = NetRaceInfo();
	PendingRaceStart = 0.0;
	// A running online race still needs the settings it replaced; the menu level puts them back
	// later.
	if (!bInOnlineRace)
	{
		RestoreSettings();
	}
	// When already offline, the status text and the counter stay as they are, so a repeated call
	// does not overwrite the earlier reason.
	if (Before == ::ConnectionState::Offline)
	{
		return;
	}
	// The reason is often the server's (reject, close, kick, error texts).
	const FString Shown = YelkCleanServerText(Reason, YelkServerText::StatusMax);
	StatusText = Shown.IsEmpty() ? FString(TEXT("Disconnected")) : TEXT("Disconnected: ") + Shown;
	AutoTestLog(StatusText);
	++ChangeCounter;
}

void UYelkNetSubsystem::FailConnection(const FString& Reason)
{
	// Disconnect must come first: it writes the status text and sets Offline, which the next line
	// replaces with ConnectFailed.
	Disconnect(Reason);
	ConnectionState = ::ConnectionState::ConnectFailed;
}

FString UYelkNetSubsystem::GetIdentityFingerprint()
{
	return Client && EnsureIdentity() ? YelkCrypto::KeyFingerprint(Client->IdentityPublicKey) : FString();
}

void UYelkNetSubsystem::RestoreSettings()
{
	// Makes a second call harmless; without the flag it would overwrite choices the player made
	// since the first.
	if (!bSettingsSaved)
	{
		return;
	}
	bSettingsSaved = false;
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = SavedTrack;
	Settings.CarId = SavedCar;
	Settings.Opponent = SavedOpponent;
}

// The per-frame tick

bool UYelkNetSubsystem::Tick(float DeltaSeconds)
{
	const double NowMs = GetLocalMs();
	const int64 TransportNowMs = static_cast<int64>(std::floor(NowMs));
	if (Client && Client->Socket)
	{
		// Receive has no outbox, so running it before the transport's Tick lets answers leave in
		// the same frame.
		ReceiveDatagrams(TransportNowMs);

		YelkNet::FOutbox Outbox;
		Client->Connection->Tick(TransportNowMs, Outbox);
		SendOutbox(Outbox);

		const SecureUdpConnection& Connection = *Client->Connection;
		if (Connection.State == HandshakeState::Failed)
		{
			// Copied out before FailConnection, which destroys the connection holding the bytes.
			const FString Reason = BytesToText(Connection.FailureReason);
			FailConnection(Reason.Equals(TEXT("timeout"), ESearchCase::IgnoreCase)
				? FString(TEXT("no answer from server (UDP) \u2013 check the address and that UDP port is open"))
				: Reason);
		}
		else if (Connection.State == HandshakeState::Established)
		{
			TickEstablished(NowMs);
		}
	}
	// Tested again because the block above may have closed the socket.
	if (Client && Client->Socket)
	{
		TickAutomation();
	}
	// These two run without a connection as well.
	StartOnlineRace();
	TickShotsAndQuit();
	// True keeps the ticker registered.
	return true;
}

void UYelkNetSubsystem::ReceiveDatagrams(int64 NowMs)
{
	// Bounded, so that a flood cannot stall a frame; every receive call counts.
	uint8 Buffer[YelkNet::MaxDatagramSize];
	FInternetAddr Sender;
	// With 600 datagrams waiting, 512 are read now and 88 stay in the socket for the next tick.
	// The socket is non-blocking, so an empty queue ends the loop.
	for (int32 Call = 0; Call < MaxReceivesPerTick && Client->Socket; ++Call)
	{
		int32 BytesRead = 0;
		if (!Client->Socket->RecvFrom(Buffer, sizeof(Buffer), BytesRead, Sender))
		{
			break;
		}
		// Empty datagrams and those from other senders are dropped, yet still use up a call.
		if (BytesRead >= 1 && Sender == *Client->ServerAddr)
		{
			Client->Connection->Receive(Buffer, BytesRead, NowMs);
		}
	}
}

void UYelkNetSubsystem::SendOutbox(const YelkNet::FOutbox& Outbox)
{
	if (!Client->Socket || !Client->ServerAddr)
	{
		return;
	}
	for (const TArray<uint8>& Datagram : Outbox)
	{
		// Send errors are the transport's business, as lost datagrams are.
		int32 BytesSent = 0;
		Client->Socket->SendTo(Datagram.GetData(), Datagram.Num(), BytesSent, *Client->ServerAddr);
	}
}

void UYelkNetSubsystem::TickEstablished(double NowMs)
{
	if (Client->Connection->Session->bClosed)
	{
		const FString Reason = BytesToText(Client->Connection->Session->CloseReason);
		FailConnection(Reason.IsEmpty() ? FString(TEXT("connection lost")) : Reason);
		return;
	}
	// The server's key is checked against the pinned one before anything
	// about the player is sent.
	if (!Client->bHelloSent)
	{
		if (!CheckTransportKey())
		{
			return;
		}
		SendHello();
		Client->bHelloSent = true;
		StatusText = TEXT("Logging in \u2026");
		++ChangeCounter;
	}
	// Every complete message, in order, until a handler ends the connection.
	IncomingMessage Message;
	// The socket is tested first: after a handler disconnects, the connection is a fresh one
	// without an established session to read from.
	while (Client->Socket && Client->Connection->Session->PopIncoming(Message))
	{
		if (Message.bBinary)
		{
			// Car states, like every lobby message, only from a proven server.
			if (Client->bLoggedIn)
			{
				ReceiveCarStates(Message.Bytes.GetData(), Message.Bytes.Num());
			}
		}
		else
		{
			HandleLoginMessage(BytesToText(Message.Bytes));
		}
	}
	if (!Client->Socket)
	{
		return;
	}
	// Counted from Connect, so the handshake uses up part of it: after 4 seconds of handshake, 11
	// remain for the login.
	if (ConnectionState == ::ConnectionState::Connecting && NowMs - Client->ConnectTimeMs > LoginTimeoutMs)
	{
		FailConnection(TEXT("login timeout"));
	}
	else if (ConnectionState == ::ConnectionState::LoggedIn && NowMs >= NextPingMs)
	{
		// Counted from now and not from the missed due time, so a long frame causes no burst: due
		// at 10000 but sent at 10030, the next is due at 12030.
		NextPingMs = NowMs + PingIntervalMs;
		SendPing(NowMs);
	}
}

/*
 * Performs the client's side of the login: it checks the server's key, sends the hello, verifies
 * the server's signed challenge and answers with a signature of the player's key.
 * CheckTransportKey belongs before SendHello, and HandleChallenge calls SendAuth only after its
 * own checks have passed. Client carries the nonces, keys and progress flags between these steps,
 * and a failed check ends the attempt through FailConnection.
 */
#include "Net/YelkNetSubsystem.h"
#include "Net/YelkLobbyJson.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"
#include "Net/YelkServerText.h"

#include "Misc/App.h"

using namespace YelkNet;

namespace
{
	// A hexadecimal member of exactly Size bytes.
	bool DecodeHexMember(const FJsonObject& Message, const TCHAR* Name, int32 Size, TArray<uint8>& OutBytes)
	{
		// The exact size matters: the callers later index these arrays up to the fixed key size
		// without another check.
		return YelkCrypto::HexDecode(YelkLobbyJson::GetString(Message, Name), OutBytes) && OutBytes.Num() == Size;
	}
}

// Text that does not parse is dropped without ending the connection. Only a challenge is handled
// here; HandleMessage decides which other types count before the login is complete.
void UYelkNetSubsystem::HandleLoginMessage(const FString& Text)
{
	const TSharedPtr<FJsonObject> Message = YelkLobbyJson::Parse(Text);
	if (!Message)
	{
		return;
	}
	const FString Type = YelkLobbyJson::GetString(*Message, TEXT("t"));
	if (Type.Equals(TEXT("challenge"), ESearchCase::IgnoreCase))
	{
		HandleChallenge(*Message);
	}
	else
	{
		HandleMessage(Type, *Message);
	}
}

bool UYelkNetSubsystem::CheckTransportKey()
{
	// The key the handshake proved is held against the pinned key of this
	// address before the hello names the player.
	const uint8* ServerKey = Client->Connection->ServerKey;
	// Set before the check, because CheckKnownServer puts the fingerprint into its error when the
	// pinned key differs. An address without a pin gets this key pinned there and passes.
	ServerKeyFingerprint = YelkCrypto::KeyFingerprint(ServerKey);
	FString Error;
	if (!CheckKnownServer(ServerKey, Error))
	{
		FailConnection(Error);
		return false;
	}
	return true;
}

void UYelkNetSubsystem::SendHello()
{
	const TSharedRef<FJsonObject> Hello = MakeShared<FJsonObject>();
	Hello->SetStringField(TEXT("t"), TEXT("hello"));
	Hello->SetNumberField(TEXT("proto"), 1);
	Hello->SetStringField(TEXT("name"), PlayerName);
	Hello->SetStringField(TEXT("pub"), YelkCrypto::HexEncode(Client->IdentityPublicKey, YelkCrypto::KeySize));
	// The server has to sign this nonce in its challenge, which ties that signature to this
	// connection and rules out a replayed one.
	Hello->SetStringField(TEXT("cnonce"), YelkCrypto::HexEncode(Client->ClientNonce, YelkCrypto::KeySize));
	Hello->SetStringField(TEXT("client"), TEXT("ue"));
	Hello->SetStringField(TEXT("ver"), TEXT("ue-") + FString(FApp::GetBuildVersion()).Left(16));
	Hello->SetStringField(TEXT("core"), FString());
	SendJson(Hello);
}

void UYelkNetSubsystem::HandleChallenge(const FJsonObject& Message)
{
	// One challenge per connection, and only as the answer to the hello.
	if (!Client->Socket || !Client->bHelloSent || Client->bAuthSent)
	{
		return;
	}

	// The three byte strings.
	TArray<uint8> ServerKey;
	TArray<uint8> Nonce;
	TArray<uint8> Signature;
	if (!DecodeHexMember(Message, TEXT("spub"), YelkCrypto::KeySize, ServerKey)
		|| !DecodeHexMember(Message, TEXT("nonce"), YelkCrypto::KeySize, Nonce)
		|| !DecodeHexMember(Message, TEXT("ssig"), YelkCrypto::SignatureSize, Signature))
	{
		FailConnection(TEXT("bad challenge"));
		return;
	}

	// The same key the transport proved.
	uint8 Difference = 0;
	// The differences of all bytes are gathered without an early exit; the result is zero only if
	// every byte matches.
	for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
	{
		Difference |= ServerKey[Index] ^ Client->Connection->ServerKey[Index];
	}
	if (Difference != 0)
	{
		FailConnection(TEXT("server key differs from handshake"));
		return;
	}

	// The server's signature over this connection's nonce and the player's key.
	FBytes Signed;
	// Tag, client nonce and player key must stand in the order the server signed them; any other
	// byte sequence fails the verification.
	AppendText(Signed, ServerSigTag);
	AppendBytes(Signed, Client->ClientNonce, YelkCrypto::KeySize);
	AppendBytes(Signed, Client->IdentityPublicKey, YelkCrypto::KeySize);
	if (!YelkCrypto::Ed25519Verify(ServerKey.GetData(), Signed.GetData(), static_cast<uint64>(Signed.Num()), Signature.GetData()))
	{
		FailConnection(TEXT("server signature check failed"));
		return;
	}

	// The pinned key.
	ServerKeyFingerprint = YelkCrypto::KeyFingerprint(ServerKey.GetData());
	FString Error;
	if (!CheckKnownServer(ServerKey.GetData(), Error))
	{
		FailConnection(Error);
		return;
	}

	// The server's texts and nonce, then the answer.
	if (const FJsonObject* Server = YelkLobbyJson::GetObject(Message, TEXT("server")))
	{
		// Name and message of the day are taken over only now, so a server that fails a check
		// above does not change them.
		ServerName = YelkCleanServerText(YelkLobbyJson::GetString(*Server, TEXT("name")), YelkServerText::NameMax);
		ServerMotd = YelkCleanServerText(YelkLobbyJson::GetString(*Server, TEXT("motd")), YelkServerText::LineMax);
	}
	// Copied before SendAuth, which signs the nonce held in Client and not the one in the message.
	for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
	{
		Client->ServerNonce[Index] = Nonce[Index];
	}
	SendAuth(ServerKey.GetData(), YelkLobbyJson::GetBool(Message, TEXT("pw")));
}

void UYelkNetSubsystem::SendAuth(const uint8 ServerKey[YelkCrypto::KeySize], bool bPasswordProof)
{
	FBytes Signed;
	AppendText(Signed, AuthTag);
	// With the nonce and the server's key under the signature, the answer fits neither another
	// challenge nor a server with another key.
	AppendBytes(Signed, Client->ServerNonce, YelkCrypto::KeySize);
	AppendBytes(Signed, ServerKey, YelkCrypto::KeySize);
	uint8 Signature[YelkCrypto::SignatureSize];
	if (!YelkCrypto::Ed25519Sign(Client->IdentitySeed, Client->IdentityPublicKey, Signed.GetData(),
		static_cast<uint64>(Signed.Num()), Signature))
	{
		// Returning here leaves bAuthSent false, so HandleWelcome would still ignore a welcome.
		FailConnection(TEXT("identity key does not match its seed"));
		return;
	}
	const TSharedRef<FJsonObject> Auth = MakeShared<FJsonObject>();
	Auth->SetStringField(TEXT("t"), TEXT("auth"));
	Auth->SetStringField(TEXT("sig"), YelkCrypto::HexEncode(Signature, YelkCrypto::SignatureSize));
	if (bPasswordProof)
	{
		Auth->SetStringField(TEXT("pwProof"),
			ServerPasswordProof(ServerPassword, ServerKey, Client->ServerNonce, Client->IdentityPublicKey));
	}
	SendJson(Auth);
	// From here on a further challenge is ignored and a welcome is accepted.
	Client->bAuthSent = true;
}

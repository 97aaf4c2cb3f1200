/*
 * Derives the texts by which the client shows that it knows a server or lobby password without
 * putting the password itself in them. Both proofs take two steps: SHA-256 over a label, a
 * salt-like value and the password gives a key, and HMAC-SHA-256 under that key over a prefix, the
 * nonce and one more value gives the hexadecimal proof. The order of the appended parts is part of
 * the result, so changing it changes every proof.
 */
#include "Net/YelkNetSubsystem.h"
#include "Net/YelkNetBytes.h"
#include "Net/YelkNetConstants.h"

using namespace YelkNet;

namespace
{
	// Appends the bare UTF-8 bytes, with neither a length nor a terminating zero.
	void AppendUtf8(FBytes& Out, const FString& Text)
	{
		const std::string Utf8 = Text.ToUtf8();
		Out.Append(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
	}

	FString HmacHex(const uint8 Key[YelkCrypto::KeySize], const FBytes& Message)
	{
		uint8 Mac[YelkCrypto::Sha256Size];
		YelkCrypto::HmacSha256(Key, YelkCrypto::KeySize, Message.GetData(), static_cast<uint64>(Message.Num()), Mac);
		return YelkCrypto::HexEncode(Mac, YelkCrypto::Sha256Size);
	}

	void Wipe(FBytes& Bytes)
	{
		YelkCrypto::SecureWipe(Bytes.GetData(), static_cast<uint64>(Bytes.Num()));
	}
}

FString UYelkNetSubsystem::ServerPasswordProof(const FString& Password, const uint8 ServerKey[YelkCrypto::KeySize],
	const uint8 Nonce[YelkCrypto::KeySize], const uint8 ClientKey[YelkCrypto::KeySize])
{
	// Key = SHA-256(label || server key || password); proof = HMAC(key, prefix || nonce || client key).
	FBytes KeyInput;
	AppendText(KeyInput, ServerPasswordLabel);
	AppendBytes(KeyInput, ServerKey, YelkCrypto::KeySize);
	AppendUtf8(KeyInput, Password);
	uint8 Key[YelkCrypto::KeySize];
	YelkCrypto::Sha256(KeyInput.GetData(), static_cast<uint64>(KeyInput.Num()), Key);
	// The buffer holds the password, so it is overwritten as soon as the key exists.
	Wipe(KeyInput);

	FBytes Message;
	AppendText(Message, ServerProofPrefix);
	AppendBytes(Message, Nonce, YelkCrypto::KeySize);
	AppendBytes(Message, ClientKey, YelkCrypto::KeySize);
	const FString Proof = HmacHex(Key, Message);
	YelkCrypto::SecureWipe(Key, sizeof(Key));
	return Proof;
}

void UYelkNetSubsystem::LobbyPasswordKey(const FString& Password, const FString& SaltHex, uint8 OutKey[YelkCrypto::KeySize])
{
	// SHA-256(label || salt || password); a salt that is no hexadecimal text adds nothing.
	FBytes Salt;
	if (!YelkCrypto::HexDecode(SaltHex, Salt))
	{
		// Drops whatever a failed decode may have left, so that the key then depends on the label
		// and password alone.
		Salt.Reset();
	}
	FBytes Input;
	AppendText(Input, LobbyPasswordLabel);
	Input.Append(Salt);
	AppendUtf8(Input, Password);
	YelkCrypto::Sha256(Input.GetData(), static_cast<uint64>(Input.Num()), OutKey);
	Wipe(Input);
}

FString UYelkNetSubsystem::LobbyJoinProof(const FString& Password, const FString& SaltHex, const uint8 Nonce[YelkCrypto::KeySize],
	int32 LobbyId)
{
	uint8 Key[YelkCrypto::KeySize];
	LobbyPasswordKey(Password, SaltHex, Key);
	FBytes Message;
	AppendText(Message, LobbyProofPrefix);
	AppendBytes(Message, Nonce, YelkCrypto::KeySize);
	// The id enters as decimal text, not as a binary integer: lobby 12 adds the two bytes "1" and
	// "2".
	AppendUtf8(Message, FString::Printf(TEXT("%d"), LobbyId));
	const FString Proof = HmacHex(Key, Message);
	YelkCrypto::SecureWipe(Key, sizeof(Key));
	return Proof;
}

// The test peer's cryptography, from libsodium: an implementation
// independent of the client's own primitives, so that a fault in those shows
// up as a failed handshake or a rejected packet instead of being mirrored on
// both ends.
#pragma once

#include "CoreMinimal.h"

namespace YelkPeerCrypto
{
	using FBytes = TArray<uint8>;

	void Init();
	void Random(uint8* Out, int32 Length);
	void Sha256(const FBytes& Input, uint8 Out[32]);
	void HmacSha256(const uint8* Key, int32 KeyLength, const FBytes& Message, uint8 Out[32]);
	// An X25519 key pair; the public key of a secret; a shared secret (false when all zero).
	void X25519Public(const uint8 Secret[32], uint8 OutPublic[32]);
	bool X25519Shared(const uint8 Secret[32], const uint8 Public[32], uint8 OutShared[32]);
	// Ed25519 by seed.
	void Ed25519Public(const uint8 Seed[32], uint8 OutPublic[32]);
	void Ed25519Sign(const uint8 Seed[32], const FBytes& Message, uint8 OutSignature[64]);
	bool Ed25519Verify(const uint8 Public[32], const FBytes& Message, const uint8 Signature[64]);
	// AEAD_CHACHA20_POLY1305 (RFC 8439) with a 12-byte nonce; cipher text then tag.
	FBytes Seal(const uint8 Key[32], const uint8 Nonce[12], const uint8* Aad, int32 AadLength, const uint8* Plain, int32 Length);
	bool Open(const uint8 Key[32], const uint8 Nonce[12], const uint8* Aad, int32 AadLength, const uint8* Sealed, int32 Length,
		FBytes& OutPlain);

	FString Hex(const uint8* Data, int32 Length);
	bool FromHex(const FString& Text, FBytes& Out);
}

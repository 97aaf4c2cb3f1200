// Cryptographic primitives of the online client.
//
// Every operation is a free, stateless function over byte ranges; nothing is
// cached between calls. Ed25519 builds one constant table of multiples of the
// base point on first use (public values, thread-safe initialisation).
// Sizes are in bytes. Arrays in parameter lists document the exact size the
// function reads or writes through that pointer.
//
//   Sha256, Sha512            FIPS 180-4 (one-shot)
//   HmacSha256                RFC 2104 with SHA-256
//   ChaCha20Block/Xor         RFC 8439: 32-bit block counter, 96-bit nonce
//   AeadTag                   Poly1305 tag of AEAD_CHACHA20_POLY1305 (RFC 8439 2.8)
//   X25519                    RFC 7748
//   Ed25519*                  pure Ed25519, RFC 8032
//   KeyFingerprint            "YK-XXXX-XXXX-XXXX-XXXX" (Crockford base32 of SHA-256)
//   HexEncode/HexDecode       lower-case hexadecimal text of bytes
//   FillRandom                the operating system's secure random source
//
// Secret-dependent work (field arithmetic, the X25519 ladder, Edwards scalar
// multiplication, Poly1305, tag comparison) has no branch and no table index
// that depends on secret bits. Temporaries holding secrets are wiped before
// the functions return.
#pragma once

#include "CoreMinimal.h"

namespace YelkCrypto
{
	inline constexpr int32 Sha256Size = 32;
	inline constexpr int32 Sha512Size = 64;
	inline constexpr int32 KeySize = 32;        // keys, seeds, shared secrets, public keys
	inline constexpr int32 SignatureSize = 64;  // Ed25519: R then S
	inline constexpr int32 NonceSize = 12;      // ChaCha20
	inline constexpr int32 TagSize = 16;        // Poly1305
	inline constexpr int32 ChaCha20BlockSize = 64;
	inline constexpr int32 FingerprintLength = 22;

	// The X25519 base point u = 9: an X25519 public key is X25519(secret, X25519BasePoint).
	inline constexpr uint8 X25519BasePoint[KeySize] = { 9 };

	// SHA-256 of Length bytes at Data (Data may be null when Length is 0).
	void Sha256(const uint8* Data, uint64 Length, uint8 OutDigest[Sha256Size]);

	// SHA-512 of Length bytes at Data (Data may be null when Length is 0).
	void Sha512(const uint8* Data, uint64 Length, uint8 OutDigest[Sha512Size]);

	// HMAC-SHA256. A key longer than 64 bytes is first replaced by its SHA-256
	// digest; a shorter one is zero-padded to 64 bytes.
	void HmacSha256(const uint8* Key, uint64 KeyLength, const uint8* Message, uint64 MessageLength,
		uint8 OutMac[Sha256Size]);

	// One 64-byte block of ChaCha20 key stream.
	void ChaCha20Block(const uint8 Key[KeySize], uint32 Counter, const uint8 Nonce[NonceSize],
		uint8 OutBlock[ChaCha20BlockSize]);

	// Output = Input XOR key stream, starting at block FirstCounter and rising by
	// one per 64 bytes; a final partial block uses the first bytes of its block.
	// Input and Output may be the same buffer (in-place) but must not otherwise overlap.
	// The 32-bit counter wraps after 2^32 blocks (256 GiB), far beyond any datagram.
	void ChaCha20Xor(const uint8 Key[KeySize], uint32 FirstCounter, const uint8 Nonce[NonceSize],
		const uint8* Input, uint8* Output, uint64 Length);

	// Poly1305 tag of AEAD_CHACHA20_POLY1305 over associated data and cipher text.
	// The one-time key is the first 32 bytes of ChaCha20Block(Key, 0, Nonce).
	void AeadTag(const uint8 Key[KeySize], const uint8 Nonce[NonceSize],
		const uint8* AssociatedData, uint64 AssociatedDataLength,
		const uint8* CipherText, uint64 CipherTextLength,
		uint8 OutTag[TagSize]);

	// Compares two tags in constant time: all 16 byte-wise XORs are OR-ed
	// together before the single decision.
	[[nodiscard]] bool TagsEqual(const uint8 A[TagSize], const uint8 B[TagSize]);

	// X25519 of a secret scalar (clamped as RFC 7748 requires) and a u-coordinate
	// (top bit ignored). Returns false when the result is all zero bytes, which
	// a caller treats as a bad peer key; the result is written either way.
	bool X25519(const uint8 Scalar[KeySize], const uint8 UCoordinate[KeySize], uint8 OutResult[KeySize]);

	// The Ed25519 public key of a 32-byte seed.
	void Ed25519PublicFromSeed(const uint8 Seed[KeySize], uint8 OutPublicKey[KeySize]);

	// Ed25519 signature (R then S) of a message under a seed. PublicKey must be the
	// seed's own public key: signing one message under two different public keys
	// would give away the secret scalar, so the key is derived from the seed and
	// compared with PublicKey. On a mismatch nothing is signed: OutSignature is
	// zeroed and the result is false.
	bool Ed25519Sign(const uint8 Seed[KeySize], const uint8 PublicKey[KeySize],
		const uint8* Message, uint64 MessageLength, uint8 OutSignature[SignatureSize]);

	// True only if S is below the group order, the public key decodes to a curve
	// point and [S]B - [k]A re-encodes to exactly the 32 bytes of R, with
	// k = SHA-512(R, public key, message) reduced modulo the group order.
	[[nodiscard]] bool Ed25519Verify(const uint8 PublicKey[KeySize], const uint8* Message, uint64 MessageLength,
		const uint8 Signature[SignatureSize]);

	// "YK-" and four groups of four Crockford base32 symbols ("YK-7Q2M-...").
	// The symbols are the first 80 bits of SHA-256(PublicKey), most significant first.
	FString KeyFingerprint(const uint8 PublicKey[KeySize]);

	// Lower-case hexadecimal text, two characters per byte; empty for a null or
	// non-positive range.
	FString HexEncode(const uint8* Data, int32 Length);
	FString HexEncode(const TArray<uint8>& Bytes);

	// Bytes of a hexadecimal text (either letter case). False when the length is
	// odd or a character is not 0-9, a-f, A-F; OutBytes is then empty.
	[[nodiscard]] bool HexDecode(const FString& Text, TArray<uint8>& OutBytes);

	// Fills the buffer from the operating system's secure random source. False when
	// the source fails; the buffer is then zeroed and must not be used (a caller
	// refuses the operation that needed the randomness).
	[[nodiscard]] bool FillRandom(uint8* Buffer, uint64 Length);

	// Overwrites memory in a way the compiler may not drop, for secrets that
	// callers hold (ephemeral keys, shared secrets, session keys).
	void SecureWipe(void* Memory, uint64 Length);
}

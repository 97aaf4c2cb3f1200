/*
 * Thin wrappers over libsodium: hashing, keyed MACs, X25519 agreement, Ed25519 signatures,
 * ChaCha20-Poly1305 sealing and hexadecimal text. The functions keep no state apart from the
 * one-time library start in Init. Random runs Init itself, while the others rely on the caller
 * having done so, as the peer's constructor does. Output buffers belong to the caller and must
 * have the size in the signature. Failure comes back as false from the functions that can refuse
 * their input.
 */
#include "YelkPeerCrypto.h"

#include <sodium.h>

namespace YelkPeerCrypto
{
	void Init()
	{
		// The local static runs sodium_init once, on the first call. It returns 0 on that start
		// and 1 if the library was already started, so only a negative value is a failure.
		static const bool bReady = sodium_init() >= 0;
		check(bReady);
	}

	void Random(uint8* Out, int32 Length)
	{
		Init();
		randombytes_buf(Out, static_cast<size_t>(Length));
	}

	void Sha256(const FBytes& Input, uint8 Out[32])
	{
		crypto_hash_sha256(Out, Input.GetData(), static_cast<unsigned long long>(Input.Num()));
	}

	void HmacSha256(const uint8* Key, int32 KeyLength, const FBytes& Message, uint8 Out[32])
	{
		// The init, update and final calls take a key of any length, where the one-shot call is
		// fixed to 32 bytes.
		crypto_auth_hmacsha256_state State;
		crypto_auth_hmacsha256_init(&State, Key, static_cast<size_t>(KeyLength));
		crypto_auth_hmacsha256_update(&State, Message.GetData(), static_cast<unsigned long long>(Message.Num()));
		crypto_auth_hmacsha256_final(&State, Out);
	}

	void X25519Public(const uint8 Secret[32], uint8 OutPublic[32])
	{
		crypto_scalarmult_base(OutPublic, Secret);
	}

	bool X25519Shared(const uint8 Secret[32], const uint8 Public[32], uint8 OutShared[32])
	{
		return crypto_scalarmult(OutShared, Secret, Public) == 0;
	}

	void Ed25519Public(const uint8 Seed[32], uint8 OutPublic[32])
	{
		// libsodium expands the seed into a longer secret key. Only the public half is wanted
		// here, so the rest is wiped before the stack frame goes.
		uint8 Secret[crypto_sign_SECRETKEYBYTES];
		crypto_sign_seed_keypair(OutPublic, Secret, Seed);
		sodium_memzero(Secret, sizeof(Secret));
	}

	void Ed25519Sign(const uint8 Seed[32], const FBytes& Message, uint8 OutSignature[64])
	{
		uint8 Public[crypto_sign_PUBLICKEYBYTES];
		uint8 Secret[crypto_sign_SECRETKEYBYTES];
		crypto_sign_seed_keypair(Public, Secret, Seed);
		crypto_sign_detached(OutSignature, nullptr, Message.GetData(), static_cast<unsigned long long>(Message.Num()), Secret);
		sodium_memzero(Secret, sizeof(Secret));
	}

	bool Ed25519Verify(const uint8 Public[32], const FBytes& Message, const uint8 Signature[64])
	{
		return crypto_sign_verify_detached(Signature, Message.GetData(), static_cast<unsigned long long>(Message.Num()), Public) == 0;
	}

	FBytes Seal(const uint8 Key[32], const uint8 Nonce[12], const uint8* Aad, int32 AadLength, const uint8* Plain, int32 Length)
	{
		FBytes Out;
		// The tag takes the last 16 bytes: 100 bytes of plain text give 116, with the tag from
		// offset 100.
		Out.SetNum(Length + 16);
		crypto_aead_chacha20poly1305_ietf_encrypt_detached(Out.GetData(), Out.GetData() + Length, nullptr, Plain,
			static_cast<unsigned long long>(Length), Aad, static_cast<unsigned long long>(AadLength), nullptr, Nonce, Key);
		return Out;
	}

	bool Open(const uint8 Key[32], const uint8 Nonce[12], const uint8* Aad, int32 AadLength, const uint8* Sealed, int32 Length,
		FBytes& OutPlain)
	{
		// Anything shorter than the tag cannot be a sealed text. Exactly 16 bytes is allowed and
		// opens to an empty plain text if the tag fits.
		if (Length < 16)
		{
			return false;
		}
		// The size is set before the tag is checked, so OutPlain is not empty after a failed
		// check; callers must go by the result.
		OutPlain.SetNum(Length - 16);
		return crypto_aead_chacha20poly1305_ietf_decrypt_detached(OutPlain.GetData(), nullptr, Sealed,
			static_cast<unsigned long long>(Length - 16), Sealed + Length - 16, Aad, static_cast<unsigned long long>(AadLength),
			Nonce, Key) == 0;
	}

	FString Hex(const uint8* Data, int32 Length)
	{
		static const char* Digits = "0123456789abcdef";
		FString Out;
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Out.AppendChar(static_cast<TCHAR>(Digits[Data[Index] >> 4]));
			Out.AppendChar(static_cast<TCHAR>(Digits[Data[Index] & 15]));
		}
		return Out;
	}

	// Accepts both letter cases. Empty text succeeds with no bytes, and a false result leaves Out
	// empty.
	bool FromHex(const FString& Text, FBytes& Out)
	{
		Out.Reset();
		if (Text.Len() % 2 != 0)
		{
			return false;
		}
		auto Nibble = [](TCHAR C) -> int32
		{
			if (C >= '0' && C <= '9') return C - '0';
			if (C >= 'a' && C <= 'f') return C - 'a' + 10;
			if (C >= 'A' && C <= 'F') return C - 'A' + 10;
			return -1;
		};
		for (int32 Index = 0; Index < Text.Len(); Index += 2)
		{
			const int32 High = Nibble(Text[Index]);
			const int32 Low = Nibble(Text[Index + 1]);
			if (High < 0 || Low < 0)
			{
				Out.Reset();
				return false;
			}
			// For "1f" the digits are 1 and 15, giving 1 * 16 + 15 = 31.
			Out.Add(static_cast<uint8>(High * 16 + Low));
		}
		return true;
	}
}

// Ed25519 signatures (pure EdDSA, RFC 8032 section 5.1).
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoEdwards25519.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto
{
	using namespace Private;

	namespace
	{
		// The secret scalar a (clamped first half of SHA-512(seed)) and the prefix
		// (second half) that makes the per-message nonce.
		struct FExpandedSeed
		{
			uint8 Scalar[32];
			uint8 Prefix[32];
		};

		void ExpandSeed(const uint8 Seed[KeySize], FExpandedSeed& Out)
		{
			uint8 Hash[Sha512Size];
			Sha512(Seed, KeySize, Hash);
			for (int I = 0; I < 32; ++I)
			{
				Out.Scalar[I] = Hash[I];
				Out.Prefix[I] = Hash[32 + I];
			}
			Out.Scalar[0] &= 248;
			Out.Scalar[31] &= 127;
			Out.Scalar[31] |= 64;
			SecureWipe(Hash, sizeof(Hash));
		}

		void BaseMult(uint8 OutEncoded[32], const uint8 Scalar[32])
		{
			FEdwardsPoint Point;
			EdBaseMult(Point, Scalar);
			EdEncode(OutEncoded, Point);
			SecureWipe(&Point, sizeof(Point));
		}

		// SHA-512 of the concatenation of up to three byte ranges, reduced modulo L.
		void HashToScalar(uint8 Out[32], const uint8* A, uint64 ALength, const uint8* B, uint64 BLength,
			const uint8* C, uint64 CLength)
		{
			uint8 Hash[Sha512Size];
			FSha512Stream Stream;
			Stream.Update(A, ALength);
			Stream.Update(B, BLength);
			Stream.Update(C, CLength);
			Stream.Finish(Hash);
			ScalarReduce(Out, Hash);
			SecureWipe(Hash, sizeof(Hash));
		}
	}

	void Ed25519PublicFromSeed(const uint8 Seed[KeySize], uint8 OutPublicKey[KeySize])
	{
		FExpandedSeed Expanded;
		ExpandSeed(Seed, Expanded);
		BaseMult(OutPublicKey, Expanded.Scalar);
		SecureWipe(&Expanded, sizeof(Expanded));
		BurnStack();
	}

	bool Ed25519Sign(const uint8 Seed[KeySize], const uint8 PublicKey[KeySize],
		const uint8* Message, uint64 MessageLength, uint8 OutSignature[SignatureSize])
	{
		FExpandedSeed Expanded;
		ExpandSeed(Seed, Expanded);

		// The key that goes into k must be the seed's own: two signatures of one
		// message under different keys share r and would reveal a.
		uint8 OwnPublicKey[KeySize];
		BaseMult(OwnPublicKey, Expanded.Scalar);
		uint32 Difference = 0;
		for (int I = 0; I < KeySize; ++I)
		{
			Difference |= uint32(OwnPublicKey[I] ^ PublicKey[I]);
		}
		if (Difference != 0)
		{
			SecureWipe(&Expanded, sizeof(Expanded));
			BurnStack();
			for (int I = 0; I < SignatureSize; ++I)
			{
				OutSignature[I] = 0;
			}
			return false;
		}

		// r = SHA-512(prefix || M) mod L; R = [r]B.
		uint8 R[32];
		HashToScalar(R, Expanded.Prefix, 32, Message, MessageLength, nullptr, 0);
		uint8 EncodedR[32];
		BaseMult(EncodedR, R);

		// k = SHA-512(R || A || M) mod L; S = (r + k a) mod L.
		uint8 K[32];
		HashToScalar(K, EncodedR, 32, OwnPublicKey, KeySize, Message, MessageLength);
		uint8 S[32];
		ScalarMulAdd(S, K, Expanded.Scalar, R);

		for (int I = 0; I < 32; ++I)
		{
			OutSignature[I] = EncodedR[I];
			OutSignature[32 + I] = S[I];
		}
		SecureWipe(&Expanded, sizeof(Expanded));
		SecureWipe(R, sizeof(R));
		BurnStack();
		return true;
	}

	bool Ed25519Verify(const uint8 PublicKey[KeySize], const uint8* Message, uint64 MessageLength,
		const uint8 Signature[SignatureSize])
	{
		const uint8* EncodedR = Signature;
		const uint8* S = Signature + 32;
		if (!ScalarIsCanonical(S))
		{
			return false;
		}
		FEdwardsPoint A;
		if (!EdDecode(A, PublicKey))
		{
			return false;
		}

		uint8 K[32];
		HashToScalar(K, EncodedR, 32, PublicKey, KeySize, Message, MessageLength);

		// [S]B - [k]A must re-encode to exactly R.
		FEdwardsPoint SB, MinusA, KMinusA, Check;
		EdBaseMult(SB, S);
		EdNegate(MinusA, A);
		EdScalarMult(KMinusA, MinusA, K);
		EdAdd(Check, SB, KMinusA);
		uint8 EncodedCheck[32];
		EdEncode(EncodedCheck, Check);

		uint32 Difference = 0;
		for (int I = 0; I < 32; ++I)
		{
			Difference |= uint32(EncodedCheck[I] ^ EncodedR[I]);
		}
		return Difference == 0;
	}
}

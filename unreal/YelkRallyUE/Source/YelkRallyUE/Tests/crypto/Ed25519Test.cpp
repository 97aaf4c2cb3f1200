// Ed25519 against RFC 8032 section 7.1, and the verifier's rejections.
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoEdwards25519.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>

using namespace YelkCryptoTest;

namespace
{
	// Keys and signatures stay as hexadecimal text that each test decodes for itself. The message
	// is held as bytes because one of them is computed at run time.
	struct FRfc8032Vector
	{
		const char* Name;
		const char* Seed;
		const char* PublicKey;
		FBytes Message;
		const char* Signature;
	};

	// Builds the table anew on each call and returns it by value. Tests pick entries by index, so
	// the order matters: 0 has the empty message, 1 one byte, 2 two bytes and 3 a 64-byte digest.
	std::vector<FRfc8032Vector> Rfc8032Vectors()
	{
		uint8 AbcDigest[64];
		const FBytes Abc = FromText("abc");
		// The last vector signs the SHA-512 digest of "abc" as its message, so a fault in Sha512
		// would show up here as well.
		YelkCrypto::Sha512(Abc.data(), Abc.size(), AbcDigest);
		return {
			{ "TEST 1", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
				"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", FBytes(),
				"e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b" },
			{ "TEST 2", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
				"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", FromHex("72"),
				"92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00" },
			{ "TEST 3", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
				"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", FromHex("af82"),
				"6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a" },
			{ "TEST SHA(abc)", "833fe62409237b9d62ec77587520911e9a759cec1d19755b7da901b96dca3d42",
				"ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf", FBytes(AbcDigest, AbcDigest + 64),
				"dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b58909351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad9bef1177331a704" },
		};
	}

	// The group order L, little-endian.
	const char* const OrderHex = "edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010";

	// Little-endian 256-bit sum (no overflow for the values used here).
	FBytes Add256(const FBytes& A, const FBytes& B)
	{
		// Byte 0 is the least significant, so the carry runs upwards through the array. Both
		// inputs here lie below 2^253, which keeps the sum below 2^254 and leaves no carry after
		// byte 31.
		FBytes Out(32);
		unsigned Carry = 0;
		for (int I = 0; I < 32; ++I)
		{
			const unsigned Sum = unsigned(A[I]) + unsigned(B[I]) + Carry;
			// The cast keeps the low eight bits and the shift passes on the rest: 0xff + 0x02
			// gives 0x101, so 0x01 is stored and 1 is carried.
			Out[I] = uint8(Sum);
			Carry = Sum >> 8;
		}
		return Out;
	}
}

TEST(YelkCryptoEd25519, MatchesRfc8032Vectors)
{
	// The steps build on each other: the key derived from the seed goes into signing, and the
	// signature made there goes into verification. The table values serve only for comparison.
	for (const FRfc8032Vector& Vector : Rfc8032Vectors())
	{
		const FBytes Seed = FromHex(Vector.Seed);
		uint8 PublicKey[32];
		YelkCrypto::Ed25519PublicFromSeed(Seed.data(), PublicKey);
		EXPECT_EQ(ToHex(PublicKey, 32), Hex(Vector.PublicKey)) << Vector.Name;

		uint8 Signature[64];
		// Ed25519 signing draws no random nonce, so the result can be compared with the published
		// signature byte for byte. For the empty message, data() may be null with a size of zero.
		EXPECT_TRUE(YelkCrypto::Ed25519Sign(Seed.data(), PublicKey, Vector.Message.data(), Vector.Message.size(), Signature))
			<< Vector.Name;
		EXPECT_EQ(ToHex(Signature, 64), Hex(Vector.Signature)) << Vector.Name;
		EXPECT_TRUE(YelkCrypto::Ed25519Verify(PublicKey, Vector.Message.data(), Vector.Message.size(), Signature))
			<< Vector.Name;
	}
}

TEST(YelkCryptoEd25519, VerifyRejectsAnyChange)
{
	// Entry 2 has the two-byte message af82, long enough for the changes to its second byte and
	// its length below. The entry is copied because the returned table is gone after this
	// statement.
	const FRfc8032Vector Vector = Rfc8032Vectors()[2];
	const FBytes PublicKey = FromHex(Vector.PublicKey);
	const FBytes Signature = FromHex(Vector.Signature);
	for (size_t Byte = 0; Byte < 64; ++Byte)
	{
		FBytes Changed = Signature;
		// Bytes 0 to 31 hold R and bytes 32 to 63 hold S. The last byte of this S goes from 0x0a
		// to 0x0b, still below the 0x10 that tops L, so a changed S stays in range and has to fail
		// the signature equation itself.
		Changed[Byte] ^= 0x01;
		EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), Vector.Message.data(), Vector.Message.size(), Changed.data()))
			<< "signature byte " << Byte;
	}
	FBytes Message = Vector.Message;
	Message[1] ^= 0x80;
	EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), Message.data(), Message.size(), Signature.data()));
	// A length of 1 passes only the prefix af of the signed message af82.
	EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), Vector.Message.data(), 1, Signature.data()));
	// This is a well-formed key from another vector, so the refusal has to come from the signature
	// check, not from decoding the key.
	const FBytes OtherKey = FromHex(Rfc8032Vectors()[1].PublicKey);
	EXPECT_FALSE(YelkCrypto::Ed25519Verify(OtherKey.data(), Vector.Message.data(), Vector.Message.size(), Signature.data()));
}

// S + L satisfies the group equation just as S does ([L]B is the neutral
// element), so only the range check stops it; S = L itself is refused too.
TEST(YelkCryptoEd25519, VerifyRejectsNonCanonicalS)
{
	const FBytes Order = FromHex(OrderHex);
	for (const FRfc8032Vector& Vector : Rfc8032Vectors())
	{
		const FBytes PublicKey = FromHex(Vector.PublicKey);
		FBytes Signature = FromHex(Vector.Signature);
		// S is copied out first because the signature's second half is overwritten twice below,
		// while R stays as it was.
		const FBytes S(Signature.begin() + 32, Signature.end());
		const FBytes Shifted = Add256(S, Order);
		std::copy(Shifted.begin(), Shifted.end(), Signature.begin() + 32);
		EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), Vector.Message.data(), Vector.Message.size(), Signature.data()))
			<< Vector.Name;

		std::copy(Order.begin(), Order.end(), Signature.begin() + 32);
		EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), Vector.Message.data(), Vector.Message.size(), Signature.data()))
			<< Vector.Name;
	}

	FBytes JustBelow = Order;
	// The lowest byte of L is 0xed, so this gives 0xec without a borrow. L - 1 is the largest
	// scalar in range, and L itself, checked next, is the first one outside it.
	JustBelow[0] -= 1;
	EXPECT_TRUE(YelkCrypto::Private::ScalarIsCanonical(JustBelow.data()));
	EXPECT_FALSE(YelkCrypto::Private::ScalarIsCanonical(Order.data()));
	EXPECT_FALSE(YelkCrypto::Private::ScalarIsCanonical(FBytes(32, 0xff).data()));
}

TEST(YelkCryptoEd25519, VerifyRejectsPublicKeysThatDoNotDecode)
{
	const FRfc8032Vector Vector = Rfc8032Vectors()[0];
	// The signature is a genuine one for the empty message, which is also what the loop passes, so
	// the key is the only wrong input.
	const FBytes Signature = FromHex(Vector.Signature);
	const char* const BadKeys[] = {
		// y = p: not below p
		"edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
		// y = 2^255 - 1: not below p
		"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
		// y = 2: (y^2 - 1) / (d y^2 + 1) is not a square
		"0200000000000000000000000000000000000000000000000000000000000000",
		// y = 1 gives x = 0, which cannot carry the sign bit 1
		"0100000000000000000000000000000000000000000000000000000000000080",
	};
	for (const char* Key : BadKeys)
	{
		const FBytes PublicKey = FromHex(Key);
		YelkCrypto::Private::FEdwardsPoint Point;
		// Decoding is checked on its own first, to pin the failure to that step; the next check
		// shows that Ed25519Verify turns it into a refusal.
		EXPECT_FALSE(YelkCrypto::Private::EdDecode(Point, PublicKey.data())) << Key;
		EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), nullptr, 0, Signature.data())) << Key;
	}

	// The neutral element (y = 1, x = 0, sign 0) decodes.
	YelkCrypto::Private::FEdwardsPoint Point;
	// Differs from the last bad key only in the top bit of byte 31, which carries the sign of x.
	// With that bit clear, x = 0 is acceptable.
	const FBytes Neutral = FromHex("0100000000000000000000000000000000000000000000000000000000000000");
	EXPECT_TRUE(YelkCrypto::Private::EdDecode(Point, Neutral.data()));
}

// Signing under a public key that is not the seed's own would let two
// signatures of one message give away the secret scalar: it is refused.
TEST(YelkCryptoEd25519, SignRefusesAForeignPublicKey)
{
	const FRfc8032Vector Vector = Rfc8032Vectors()[1];
	const FBytes Seed = FromHex(Vector.Seed);
	const FBytes ForeignKey = FromHex(Rfc8032Vectors()[0].PublicKey);
	uint8 Signature[64];
	for (uint8& Byte : Signature)
	{
		// The non-zero fill makes the zero check below meaningful: the refused call must itself
		// have cleared all 64 bytes, shown as 128 zero digits.
		Byte = 0xaa;
	}
	EXPECT_FALSE(YelkCrypto::Ed25519Sign(Seed.data(), ForeignKey.data(), Vector.Message.data(), Vector.Message.size(), Signature));
	EXPECT_EQ(ToHex(Signature, 64), std::string(128, '0'));
}

TEST(YelkCryptoEd25519, LongMessagesSignAndVerify)
{
	const FRfc8032Vector Vector = Rfc8032Vectors()[0];
	const FBytes Seed = FromHex(Vector.Seed);
	const FBytes PublicKey = FromHex(Vector.PublicKey);
	FBytes Message(5000);
	for (size_t I = 0; I < Message.size(); ++I)
	{
		// A fixed pattern starting 5, 36, 67, reduced modulo 256. At 5000 bytes the message spans
		// about 39 SHA-512 blocks of 128 bytes, far beyond the short vectors.
		Message[I] = uint8(I * 31 + 5);
	}
	uint8 Signature[64];
	ASSERT_TRUE(YelkCrypto::Ed25519Sign(Seed.data(), PublicKey.data(), Message.data(), Message.size(), Signature));
	EXPECT_TRUE(YelkCrypto::Ed25519Verify(PublicKey.data(), Message.data(), Message.size(), Signature));
	// Changing the very last byte shows that the tail of a long message is covered too.
	Message[4999] ^= 1;
	EXPECT_FALSE(YelkCrypto::Ed25519Verify(PublicKey.data(), Message.data(), Message.size(), Signature));
}

// The table-driven base multiplication agrees with the generic ladder, also for
// scalars whose signed digits reach the ends of [-8, 8].
TEST(YelkCryptoEd25519, BaseMultiplicationMatchesGenericMultiplication)
{
	// A hexadecimal digit 8 can be written as 8 or as 16 - 8, that is -8 with a carry, so runs of
	// 8, 7 and f exercise the digit limits and carries. Zero must give the neutral element, and
	// the last entry is L - 1, whose product is the negated base point.
	std::vector<FBytes> Scalars = {
		FBytes(32, 0),
		FromHex("0100000000000000000000000000000000000000000000000000000000000000"),
		FromHex("0800000000000000000000000000000000000000000000000000000000000000"),
		FromHex("8888888888888888888888888888888888888888888888888888888888888808"),
		FromHex("7777777777777777777777777777777777777777777777777777777777777777"),
		FromHex("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
		FromHex("ecd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010"),
	};
	uint8 Value = 1;
	for (int Round = 0; Round < 20; ++Round)
	{
		FBytes Scalar(32);
		for (uint8& Byte : Scalar)
		{
			// Value is not reset between rounds, so the sequence runs on from one scalar to the
			// next. It starts with 114 (1 * 73 + 41), then 171, and is the same on each run, which
			// makes a failure repeatable.
			Value = uint8(Value * 73 + 41);
			Byte = Value;
		}
		// Clearing the top bit keeps the scalar below 2^255, as are all the fixed ones above.
		Scalar[31] &= 0x7f;
		Scalars.push_back(Scalar);
	}

	YelkCrypto::Private::FEdwardsPoint Base;
	YelkCrypto::Private::EdBasePoint(Base);
	for (const FBytes& Scalar : Scalars)
	{
		YelkCrypto::Private::FEdwardsPoint FromTable, Generic;
		YelkCrypto::Private::EdBaseMult(FromTable, Scalar.data());
		YelkCrypto::Private::EdScalarMult(Generic, Base, Scalar.data());
		uint8 A[32], B[32];
		// Both results are compared in encoded form, since the two routes may reach the same point
		// with different internal coordinates.
		YelkCrypto::Private::EdEncode(A, FromTable);
		YelkCrypto::Private::EdEncode(B, Generic);
		EXPECT_EQ(ToHex(A, 32), ToHex(B, 32)) << ToHex(Scalar);
	}
}

// X25519 against RFC 7748 sections 5.2 and 6.1, and the all-zero result.
#include "Crypto/YelkCrypto.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>

using namespace YelkCryptoTest;

namespace
{
	// Returns the result as hex, so a failed comparison prints readable text. The flag is passed
	// on only when the caller gives a pointer; tests that compare just the bytes leave it out.
	std::string X25519Hex(const FBytes& Scalar, const FBytes& U, bool* OutFlag = nullptr)
	{
		uint8 Result[32];
		const bool bFlag = YelkCrypto::X25519(Scalar.data(), U.data(), Result);
		if (OutFlag)
		{
			*OutFlag = bFlag;
		}
		return ToHex(Result, 32);
	}
}

TEST(YelkCryptoX25519, MatchesRfc7748Vectors)
{
	// 5.2; the second u-coordinate has its top bit set, which is ignored.
	EXPECT_EQ(X25519Hex(FromHex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4"),
		FromHex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c")),
		Hex("c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"));
	EXPECT_EQ(X25519Hex(FromHex("4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d"),
		FromHex("e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493")),
		Hex("95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"));
}

TEST(YelkCryptoX25519, IteratedVectorsOfRfc7748)
{
	// k = u = 9; each round k, u = X25519(k, u), k.
	FBytes K(32, 0), U(32, 0);
	K[0] = 9;
	U[0] = 9;
	// Every result feeds the next round, so one wrong bit anywhere spoils the final value.
	// Checking after round 1 as well tells a basic fault from one that needs a rarer input.
	for (int Round = 1; Round <= 1000; ++Round)
	{
		// K and U are both inputs of this round, and the old K is still needed as the next U. The
		// result therefore goes to a buffer of its own, and U must be assigned before K.
		FBytes Next(32);
		YelkCrypto::X25519(K.data(), U.data(), Next.data());
		U = K;
		K = Next;
		if (Round == 1)
		{
			EXPECT_EQ(ToHex(K), Hex("422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079"));
		}
	}
	EXPECT_EQ(ToHex(K), Hex("684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51"));
}

TEST(YelkCryptoX25519, DiffieHellmanOfRfc7748Section6)
{
	const FBytes AlicePrivate = FromHex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
	const FBytes BobPrivate = FromHex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
	// Copies the 32-byte base point into a vector, because the helper takes its inputs as FBytes.
	const FBytes Base(YelkCrypto::X25519BasePoint, YelkCrypto::X25519BasePoint + 32);

	const std::string AlicePublic = X25519Hex(AlicePrivate, Base);
	const std::string BobPublic = X25519Hex(BobPrivate, Base);
	EXPECT_EQ(AlicePublic, Hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
	EXPECT_EQ(BobPublic, Hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"));

	const std::string Shared = Hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
	bool bAliceFlag = false, bBobFlag = false;
	// Each side combines its own private key with the public key computed above for the other, so
	// the shared value also depends on those two results being right.
	EXPECT_EQ(X25519Hex(AlicePrivate, FromHex(BobPublic), &bAliceFlag), Shared);
	EXPECT_EQ(X25519Hex(BobPrivate, FromHex(AlicePublic), &bBobFlag), Shared);
	EXPECT_TRUE(bAliceFlag);
	EXPECT_TRUE(bBobFlag);
}

// Points of small order give the all-zero result, which the flag reports; so do
// their non-canonical encodings (u = p means 0, u = p + 1 means 1).
TEST(YelkCryptoX25519, AllZeroResultIsReportedFalse)
{
	const FBytes Scalar = FromHex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4");
	// In order: 0, 1, p, p + 1, and 0 with the ignored top bit set. The bytes are little-endian,
	// so p = 2^255 - 19 starts with ed and ends with 7f.
	const char* const SmallOrder[] = {
		"0000000000000000000000000000000000000000000000000000000000000000",
		"0100000000000000000000000000000000000000000000000000000000000000",
		"edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
		"eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
		"0000000000000000000000000000000000000000000000000000000000000080",
	};
	for (const char* U : SmallOrder)
	{
		// Starts as true, so the false expected below must have been written by the call.
		bool bFlag = true;
		// Clamping makes the scalar a multiple of 8, which sends a point of small order to the
		// neutral element, encoded as 32 zero bytes.
		EXPECT_EQ(X25519Hex(Scalar, FromHex(U), &bFlag), std::string(64, '0')) << U;
		EXPECT_FALSE(bFlag) << U;
	}
}

// The scalar is clamped: bits 0-2 and 255 do not matter, bit 254 is always set.
TEST(YelkCryptoX25519, ScalarIsClamped)
{
	const FBytes U = FromHex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c");
	FBytes Scalar = FromHex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4");
	const std::string Expected = X25519Hex(Scalar, U);
	// Byte 0 goes from a5 to a2, and clamping turns both into a0. Byte 31 goes from c4 to 44,
	// which is also what clamping makes of c4.
	Scalar[0] ^= 7;
	Scalar[31] ^= 0x80;
	EXPECT_EQ(X25519Hex(Scalar, U), Expected);
	// Byte 31 is now 04. Clamping sets 0x40 again and gets back to 44, so the result has to stay
	// the same.
	Scalar[31] ^= 0x40;   // clears bit 254, which clamping sets again
	EXPECT_EQ(X25519Hex(Scalar, U), Expected);
}

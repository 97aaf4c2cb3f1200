// Arithmetic in GF(2^255 - 19) at the edges of its representation.
#include "Crypto/YelkCryptoField25519.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>
#include <random>

using namespace YelkCryptoTest;
using namespace YelkCrypto::Private;

namespace
{
	std::string Encode(const FFieldElement& A)
	{
		uint8 Bytes[32];
		FeToBytes(Bytes, A);
		return ToHex(Bytes, 32);
	}

	FFieldElement Decode(const std::string& Hex)
	{
		FFieldElement Out;
		FeFromBytes(Out, FromHex(Hex).data());
		return Out;
	}

	FFieldElement Small(int64 Value)
	{
		FFieldElement Out;
		FeZero(Out);
		Out.Limb[0] = Value;
		return Out;
	}

	const std::string PMinusOne = "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";
}

// Values from p up to 2^256 - 1 (top bit dropped on input) come out reduced.
TEST(YelkCryptoField, CanonicalEncoding)
{
	struct FCase
	{
		const char* In;
		const char* Out;
	};
	const FCase Cases[] = {
		{ "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f" },
		{ "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", "0000000000000000000000000000000000000000000000000000000000000000" },
		{ "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", "0100000000000000000000000000000000000000000000000000000000000000" },
		{ "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", "1200000000000000000000000000000000000000000000000000000000000000" },
		{ "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "1200000000000000000000000000000000000000000000000000000000000000" },
		{ "0100000000000000000000000000000000000000000000000000000000000080", "0100000000000000000000000000000000000000000000000000000000000000" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Encode(Decode(Case.In)), Hex(Case.Out)) << Case.In;
	}
}

// Uncarried differences with negative limbs, and sums far above p, encode to
// their residues.
TEST(YelkCryptoField, NegativeAndLargeLimbsReduce)
{
	FFieldElement Zero, One, MinusOne;
	FeZero(Zero);
	FeOne(One);
	FeSub(MinusOne, Zero, One);
	EXPECT_EQ(Encode(MinusOne), PMinusOne);
	EXPECT_EQ(FeIsNegative(MinusOne), 0);   // p - 1 is even

	FFieldElement Square;
	FeSquare(Square, MinusOne);
	EXPECT_EQ(Encode(Square), Encode(One));

	// (p - 1) + (p - 1) = p - 2.
	FFieldElement Top = Decode(PMinusOne), Sum;
	FeAdd(Sum, Top, Top);
	EXPECT_EQ(Encode(Sum), Hex("ebffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"));

	// 2^255 - 19 = 0 from limbs that each sit at the top of their range.
	FFieldElement AllOnes;
	for (int64& Limb : AllOnes.Limb)
	{
		Limb = 0xffff;
	}
	AllOnes.Limb[15] = 0x7fff;
	AllOnes.Limb[0] = 0xffed;
	EXPECT_EQ(FeIsZero(AllOnes), 1);
	EXPECT_EQ(FeIsZero(One), 0);
}

TEST(YelkCryptoField, ProductsSquaresAndInverses)
{
	std::mt19937_64 Generator(25519);
	for (int Round = 0; Round < 200; ++Round)
	{
		uint8 Bytes[32];
		for (uint8& Byte : Bytes)
		{
			Byte = uint8(Generator());
		}
		FFieldElement A, B, Product, Square, Inverse, Check;
		FeFromBytes(A, Bytes);
		for (uint8& Byte : Bytes)
		{
			Byte = uint8(Generator());
		}
		FeFromBytes(B, Bytes);

		FeMul(Product, A, A);
		FeSquare(Square, A);
		EXPECT_EQ(Encode(Product), Encode(Square));

		// a * b * b^-1 = a
		FeMul(Product, A, B);
		FeInvert(Inverse, B);
		FeMul(Check, Product, Inverse);
		EXPECT_EQ(Encode(Check), Encode(A));

		// Inputs of uncarried sums and differences (limbs up to 2^18 either way).
		FFieldElement S, D, SD, Expected, T;
		FeAdd(S, A, B);
		FeAdd(S, S, A);
		FeSub(D, B, A);
		FeSub(D, D, A);
		FeMul(SD, S, D);
		// (2a + b)(b - 2a) = b^2 - 4a^2
		FeSquare(Expected, B);
		FeSquare(T, A);
		FeMulSmall(T, T, 4);
		FeSub(Expected, Expected, T);
		EXPECT_EQ(Encode(SD), Encode(Expected));
	}

	FFieldElement Zero, Inverse;
	FeZero(Zero);
	FeInvert(Inverse, Zero);
	EXPECT_EQ(FeIsZero(Inverse), 1);
	EXPECT_EQ(Encode(Small(121665)), Hex("41db010000000000000000000000000000000000000000000000000000000000"));
}

// Hexadecimal text and the key fingerprint.
#include "Crypto/YelkCrypto.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>

using namespace YelkCryptoTest;

namespace
{
	// Turns engine text into a plain string for comparison and failure messages. Any unit outside
	// ASCII becomes '?', so a stray wide character cannot pass for an expected one.
	std::string Narrow(const FString& Text)
	{
		std::string Out;
		for (TCHAR C : Text.ToU16())
		{
			Out.push_back(C < 0x80 ? char(C) : '?');
		}
		return Out;
	}
}

TEST(YelkCryptoHex, EncodesLowerCaseAndDecodesBack)
{
	TArray<uint8> All;
	for (int Value = 0; Value < 256; ++Value)
	{
		All.Add(uint8(Value));
	}
	const FString Text = YelkCrypto::HexEncode(All);
	EXPECT_EQ(Text.Len(), 512);
	EXPECT_EQ(Narrow(Text).substr(0, 40), "000102030405060708090a0b0c0d0e0f10111213");
	// Two digits per byte put byte 236 (0xec) at offset 472, so this covers the last 20 bytes.
	EXPECT_EQ(Narrow(Text).substr(472), "ecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

	TArray<uint8> Decoded;
	// A failed decode ends the test here, as does a wrong count below, so the loop never indexes
	// past the array.
	ASSERT_TRUE(YelkCrypto::HexDecode(Text, Decoded));
	ASSERT_EQ(Decoded.Num(), 256);
	for (int Value = 0; Value < 256; ++Value)
	{
		EXPECT_EQ(Decoded[Value], Value);
	}

	EXPECT_TRUE(YelkCrypto::HexEncode(nullptr, 0).IsEmpty());
	EXPECT_TRUE(YelkCrypto::HexEncode(All.GetData(), -1).IsEmpty());
}

TEST(YelkCryptoHex, DecodesEitherLetterCaseInOneText)
{
	TArray<uint8> Bytes;
	ASSERT_TRUE(YelkCrypto::HexDecode(FString(TEXT("0aFfBc9D")), Bytes));
	ASSERT_EQ(Bytes.Num(), 4);
	EXPECT_EQ(Bytes[0], 0x0a);
	EXPECT_EQ(Bytes[1], 0xff);
	EXPECT_EQ(Bytes[2], 0xbc);
	EXPECT_EQ(Bytes[3], 0x9d);

	// Empty text is valid and decodes to no bytes. The array still holds the four bytes from
	// above, so the call must also clear it.
	ASSERT_TRUE(YelkCrypto::HexDecode(FString(), Bytes));
	EXPECT_EQ(Bytes.Num(), 0);
}

// Odd length or any character outside 0-9, a-f, A-F fails and leaves no bytes.
TEST(YelkCryptoHex, RejectsOddLengthAndForeignCharacters)
{
	// The characters / : @ ` and G g sit directly beside the accepted ranges and catch a bound
	// that is off by one. The NUL entry needs its explicit length of 4, and its literal is split
	// so that the escape does not absorb the following 0.
	const FString Bad[] = {
		FString(TEXT("abc")),
		FString(TEXT("a")),
		FString(TEXT("0g")),
		FString(TEXT("g0")),
		FString(TEXT("0x12")),
		FString(TEXT(" 012")),
		FString(TEXT("01 2")),
		FString(TEXT("0:")),
		FString(TEXT("/0")),
		FString(TEXT("@1")),
		FString(TEXT("`1")),
		FString(TEXT("1G")),
		FString(TEXT("\u0661\u0662")),   // Arabic-Indic digits
		FString(TEXT("\uff21\uff22")),   // full-width letters
		FString(TEXT("\u0141\u0146")),   // letters whose low byte reads like 'A' and 'F'
		FString(4, u"00\0" u"0"),      // a NUL inside the text
	};
	for (const FString& Text : Bad)
	{
		TArray<uint8> Bytes;
		// A leftover byte makes the count check below prove that failure empties the array.
		Bytes.Add(0x55);
		EXPECT_FALSE(YelkCrypto::HexDecode(Text, Bytes)) << Narrow(Text);
		EXPECT_EQ(Bytes.Num(), 0) << Narrow(Text);
	}
}

TEST(YelkCryptoFingerprint, KnownKeys)
{
	struct FCase
	{
		const char* Key;
		const char* Fingerprint;
	};
	// The first key is the public key of TEST 1 in the Ed25519 vectors.
	const FCase Cases[] = {
		{ "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "YK-47Z3-3QX1-AJH6-2RKB" },
		{ "0000000000000000000000000000000000000000000000000000000000000000", "YK-CSM7-NBFR-CAYQ-EV4F" },
		{ "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "YK-NYB1-6XGF-E9HN-ZFDM" },
	};
	for (const FCase& Case : Cases)
	{
		// KeyFingerprint gets a bare pointer without a length, so each key text has to supply the
		// full 32 bytes.
		EXPECT_EQ(Narrow(YelkCrypto::KeyFingerprint(FromHex(Case.Key).data())), Case.Fingerprint) << Case.Key;
	}
}

// "YK", then "-" at positions 3, 8, 13 and 18 (counting from 1), Crockford
// symbols elsewhere: never I, L, O or U.
TEST(YelkCryptoFingerprint, ShapeHoldsForManyKeys)
{
	const std::string Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
	uint8 Key[32] = {};
	for (int Round = 0; Round < 500; ++Round)
	{
		// Changes one byte per round and cycles through all 32 positions: byte 0 becomes 1 in
		// round 0 and 1 * 5 + 32 + 1 = 38 in round 32.
		Key[Round % 32] = uint8(Key[Round % 32] * 5 + Round + 1);
		const std::string Text = Narrow(YelkCrypto::KeyFingerprint(Key));
		// Stops the test on a wrong length, before the substring and position checks rely on it.
		ASSERT_EQ(Text.size(), size_t(YelkCrypto::FingerprintLength));
		EXPECT_EQ(Text.substr(0, 2), "YK");
		for (size_t Position = 3; Position <= Text.size(); ++Position)
		{
			const char C = Text[Position - 1];
			if (Position == 3 || Position == 8 || Position == 13 || Position == 18)
			{
				EXPECT_EQ(C, '-') << Text;
			}
			else
			{
				EXPECT_NE(Alphabet.find(C), std::string::npos) << Text;
			}
		}
		EXPECT_EQ(Text.find_first_of("ILOU"), std::string::npos) << Text;
	}
}

// SHA-256 and SHA-512 against the FIPS 180-4 examples, HMAC-SHA256 against RFC 4231.
#include "Crypto/YelkCrypto.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>

using namespace YelkCryptoTest;

namespace
{
	// Digests are kept with the spacing of the printed examples; Hex drops the spaces before
	// comparison.
	struct FHashCase
	{
		const char* Name;
		std::string Message;
		const char* Sha256;
		const char* Sha512;
	};

	// The lengths probe the padding. A 56-byte message plus at least 9 bytes of SHA-256 padding
	// makes 65, just over one 64-byte block; 112 bytes plus at least 17 for SHA-512 makes 129,
	// just over one of 128. A million bytes fill exactly 15625 SHA-256 blocks, so the padding
	// needs a block of its own. The empty case must stay first, since another test takes it by
	// index.
	std::vector<FHashCase> FipsCases()
	{
		return {
			{ "empty", "",
				"e3b0c442 98fc1c14 9afbf4c8 996fb924 27ae41e4 649b934c a495991b 7852b855",
				"cf83e1357eefb8bd f1542850d66d8007 d620e4050b5715dc 83f4a921d36ce9ce "
				"47d0d13c5d85f2b0 ff8318d2877eec2f 63b931bd47417a81 a538327af927da3e" },
			{ "abc", "abc",
				"ba7816bf 8f01cfea 414140de 5dae2223 b00361a3 96177a9c b410ff61 f20015ad",
				"ddaf35a193617aba cc417349ae204131 12e6fa4e89a97ea2 0a9eeee64b55d39a "
				"2192992a274fc1a8 36ba3c23a3feebbd 454d4423643ce80e 2a9ac94fa54ca49f" },
			{ "448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
				"248d6a61 d20638b8 e5c02693 0c3e6039 a33ce459 64ff2167 f6ecedd4 19db06c1",
				"204a8fc6dda82f0a 0ced7beb8e08a416 57c16ef468b228a8 279be331a703c335 "
				"96fd15c13b1b07f9 aa1d3bea57789ca0 31ad85c7a71dd703 54ec631238ca3445" },
			{ "896 bits",
				"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
				"cf5b16a7 78af8380 036ce59e 7b049237 0b249b11 e8f07a51 afac4503 7afee9d1",
				"8e959b75dae313da 8cf4f72814fc143f 8f7779c6eb9f7fa1 7299aeadb6889018 "
				"501d289e4900f7e4 331b99dec4b5433a c7d329eeb6dd2654 5e96e55b874be909" },
			{ "million a", std::string(1000000, 'a'),
				"cdc76e5c 9914fb92 81a1c7e2 84d73e67 f1809a48 a497200e 046d39cc c7112cd0",
				"e718483d0ce76964 4e2e42c7bc15b463 8e1f98b13b204428 5632a803afa973eb "
				"de0ff244877ea60a 4cb0432ce577c31b eb009c5c2c49aa2e 4eadb217ad8cc09b" },
		};
	}

	// Only reinterprets the string's own storage, so the pointer is valid no longer than the
	// string and the length has to be passed separately.
	const uint8* Bytes(const std::string& Text)
	{
		return reinterpret_cast<const uint8*>(Text.data());
	}
}

TEST(YelkCryptoSha, Sha256MatchesFipsExamples)
{
	for (const FHashCase& Case : FipsCases())
	{
		uint8 Digest[YelkCrypto::Sha256Size];
		// The size comes from the string rather than from a terminator, so the empty case passes 0
		// along with a pointer that is not null.
		YelkCrypto::Sha256(Bytes(Case.Message), Case.Message.size(), Digest);
		EXPECT_EQ(ToHex(Digest, sizeof(Digest)), Hex(Case.Sha256)) << Case.Name;
	}
}

TEST(YelkCryptoSha, Sha512MatchesFipsExamples)
{
	for (const FHashCase& Case : FipsCases())
	{
		uint8 Digest[YelkCrypto::Sha512Size];
		// Runs the same messages as the SHA-256 test; the 112-byte one is the case that pushes the
		// padding into a second block here.
		YelkCrypto::Sha512(Bytes(Case.Message), Case.Message.size(), Digest);
		EXPECT_EQ(ToHex(Digest, sizeof(Digest)), Hex(Case.Sha512)) << Case.Name;
	}
}

TEST(YelkCryptoSha, NullDataOfLengthZeroIsTheEmptyMessage)
{
	uint8 Digest256[YelkCrypto::Sha256Size];
	uint8 Digest512[YelkCrypto::Sha512Size];
	// The table tests pass a real pointer even for the empty message, so a null pointer is tried
	// only here. Both digests must equal those of the "empty" case.
	YelkCrypto::Sha256(nullptr, 0, Digest256);
	YelkCrypto::Sha512(nullptr, 0, Digest512);
	EXPECT_EQ(ToHex(Digest256, 32), Hex(FipsCases()[0].Sha256));
	EXPECT_EQ(ToHex(Digest512, 64), Hex(FipsCases()[0].Sha512));
}

TEST(YelkCryptoHmac, MatchesRfc4231)
{
	struct FCase
	{
		int Number;
		FBytes Key;
		FBytes Data;
		const char* Mac;   // case 5 gives only the first 128 bits
	};
	// At 131 bytes this key exceeds the 64-byte block of SHA-256, so cases 6 and 7 take the path
	// that hashes the key first. The other keys have 4 to 25 bytes and are padded instead.
	const FBytes LargeKey(131, 0xaa);
	const std::vector<FCase> Cases = {
		{ 1, FBytes(20, 0x0b), FromText("Hi There"),
			"b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
		{ 2, FromText("Jefe"), FromText("what do ya want for nothing?"),
			"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
		{ 3, FBytes(20, 0xaa), FBytes(50, 0xdd),
			"773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe" },
		{ 4, FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), FBytes(50, 0xcd),
			"82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b" },
		{ 5, FBytes(20, 0x0c), FromText("Test With Truncation"),
			"a3b6167473100ee06e0c796c2955552b" },
		{ 6, LargeKey, FromText("Test Using Larger Than Block-Size Key - Hash Key First"),
			"60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
		{ 7, LargeKey,
			FromText("This is a test using a larger than block-size key and a larger than block-size data. "
				"The key needs to be hashed before being used by the HMAC algorithm."),
			"9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2" },
	};
	for (const FCase& Case : Cases)
	{
		uint8 Mac[YelkCrypto::Sha256Size];
		YelkCrypto::HmacSha256(Case.Key.data(), Case.Key.size(), Case.Data.data(), Case.Data.size(), Mac);
		const std::string Expected = Hex(Case.Mac);
		// Compares only as many digits as the expected value has: 32 for case 5, which is 16
		// bytes, and the full 64 for the others.
		EXPECT_EQ(ToHex(Mac, sizeof(Mac)).substr(0, Expected.size()), Expected) << "case " << Case.Number;
	}
}

// A key longer than the 64-byte block is replaced by its digest; one of exactly
// 64 bytes is used as it is.
TEST(YelkCryptoHmac, KeyLongerThanBlockIsHashedFirst)
{
	const FBytes Message = FromText("lobby proof");
	// 65 is the shortest key that has to be hashed, and 200 spans several blocks.
	for (size_t KeyLength : { size_t(65), size_t(200) })
	{
		FBytes Key(KeyLength);
		for (size_t I = 0; I < KeyLength; ++I)
		{
			// The largest value is 0x30 + 199 = 247, so the bytes rise without wrapping and no two
			// in a key are equal.
			Key[I] = uint8(0x30 + I);
		}
		uint8 KeyDigest[32];
		YelkCrypto::Sha256(Key.data(), Key.size(), KeyDigest);
		uint8 WithLongKey[32], WithDigest[32];
		YelkCrypto::HmacSha256(Key.data(), Key.size(), Message.data(), Message.size(), WithLongKey);
		// The 32-byte digest fits into a block and is used directly, so both calls must end up
		// with the same inner key and the same result.
		YelkCrypto::HmacSha256(KeyDigest, sizeof(KeyDigest), Message.data(), Message.size(), WithDigest);
		EXPECT_EQ(ToHex(WithLongKey, 32), ToHex(WithDigest, 32)) << KeyLength;
	}

	// Exactly one block long, the largest key that is not hashed.
	FBytes Key64(64, 0x5a);
	uint8 KeyDigest[32];
	YelkCrypto::Sha256(Key64.data(), Key64.size(), KeyDigest);
	uint8 WithBlockKey[32], WithDigest[32];
	YelkCrypto::HmacSha256(Key64.data(), Key64.size(), Message.data(), Message.size(), WithBlockKey);
	YelkCrypto::HmacSha256(KeyDigest, sizeof(KeyDigest), Message.data(), Message.size(), WithDigest);
	// The results must differ here. They would be equal if the length test treated 64 bytes as too
	// long, hashing this key as well.
	EXPECT_NE(ToHex(WithBlockKey, 32), ToHex(WithDigest, 32));
}

// ChaCha20, Poly1305 and the AEAD tag against RFC 8439 (sections 2.3.2, 2.4.2,
// 2.5.2, 2.6.2, 2.8.2 and appendix A).
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>

using namespace YelkCryptoTest;

namespace
{
	const char* const SunscreenText =
		"Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
		"sunscreen would be it.";

	// 375 bytes long, no multiple of 64 or 16, so it ends in a partial block for both the cipher
	// and the authenticator.
	const char* const IetfText =
		"Any submission to the IETF intended by the Contributor for publication as all or part of an "
		"IETF Internet-Draft or RFC and any statement made within the context of an IETF activity is "
		"considered an \"IETF Contribution\". Such statements include oral statements in IETF sessions, "
		"as well as written and electronic communications made at any time or place, which are addressed to";

	const char* const JabberwockyText =
		"'Twas brillig, and the slithy toves\nDid gyre and gimble in the wabe:\nAll mimsy were the "
		"borogoves,\nAnd the mome raths outgrabe.";

	// One-shot tag: key in, whole message in one update, then finish. The key must have 32 bytes,
	// the first 16 being the multiplier r and the last 16 the value s added at the end. The object
	// is used for a single message, as a Poly1305 key must be.
	std::string Poly1305Hex(const FBytes& Key, const FBytes& Message)
	{
		YelkCrypto::Private::FPoly1305 Mac(Key.data());
		Mac.Update(Message.data(), Message.size());
		uint8 Tag[16];
		Mac.Finish(Tag);
		return ToHex(Tag, 16);
	}
}

TEST(YelkCryptoChaCha, BlockFunctionMatchesRfc8439)
{
	struct FCase
	{
		const char* Name;
		const char* Key;
		uint32 Counter;
		const char* Nonce;
		const char* Block;
	};
	// Keys are 32 bytes, nonces 12 and blocks 64, each written as hex in byte order. The rows vary
	// key, counter and nonce, so a mix-up of these inputs shows in at least one of them.
	const FCase Cases[] = {
		{ "2.3.2", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 1,
			"000000090000004a00000000",
			"10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
			"d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e" },
		{ "A.1 #1", "0000000000000000000000000000000000000000000000000000000000000000", 0,
			"000000000000000000000000",
			"76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
			"da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586" },
		{ "A.1 #2", "0000000000000000000000000000000000000000000000000000000000000000", 1,
			"000000000000000000000000",
			"9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
			"29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f" },
		{ "A.1 #3", "0000000000000000000000000000000000000000000000000000000000000001", 1,
			"000000000000000000000000",
			"3aeb5224ecf849929b9d828db1ced4dd832025e8018b8160b82284f3c949aa5a"
			"8eca00bbb4a73bdad192b5c42f73f2fd4e273644c8b36125a64addeb006c13a0" },
		{ "A.1 #4", "00ff000000000000000000000000000000000000000000000000000000000000", 2,
			"000000000000000000000000",
			"72d54dfbf12ec44b362692df94137f328fea8da73990265ec1bbbea1ae9af0ca"
			"13b25aa26cb4a648cb9b9d1be65b2c0924a66c54d545ec1b7374f4872e99f096" },
		{ "A.1 #5", "0000000000000000000000000000000000000000000000000000000000000000", 0,
			"000000000000000000000002",
			"c2c64d378cd536374ae204b9ef933fcd1a8b2288b3dfa49672ab765b54ee27c7"
			"8a970e0e955c14f3a88e741b97c286f75f8fc299e8148362fa198a39531bed6d" },
	};
	for (const FCase& Case : Cases)
	{
		const FBytes Key = FromHex(Case.Key);
		const FBytes Nonce = FromHex(Case.Nonce);
		// The function fills this buffer through a bare pointer and cannot check its size; a block
		// is always 64 bytes.
		uint8 Block[64];
		YelkCrypto::ChaCha20Block(Key.data(), Case.Counter, Nonce.data(), Block);
		EXPECT_EQ(ToHex(Block, 64), Hex(Case.Block)) << Case.Name;
	}
}

TEST(YelkCryptoChaCha, EncryptionMatchesRfc8439)
{
	struct FCase
	{
		const char* Name;
		const char* Key;
		uint32 Counter;
		const char* Nonce;
		// Held as bytes and not as text, because one case encrypts raw zero bytes.
		FBytes Plain;
		const char* Cipher;
	};
	// The lengths cover partial last blocks: 114 bytes are 64 + 50, 375 are 5 * 64 + 55, and 127
	// are 64 + 63. The last case starts at counter 42 and therefore also needs block 43.
	const FCase Cases[] = {
		{ "2.4.2", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 1,
			"000000000000004a00000000", FromText(SunscreenText),
			"6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
			"f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
			"07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
			"5af90bbf74a35be6b40b8eedf2785e42874d" },
		{ "A.2 #1", "0000000000000000000000000000000000000000000000000000000000000000", 0,
			"000000000000000000000000", FBytes(64, 0),
			"76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
			"da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586" },
		{ "A.2 #2", "0000000000000000000000000000000000000000000000000000000000000001", 1,
			"000000000000000000000002", FromText(IetfText),
			"a3fbf07df3fa2fde4f376ca23e82737041605d9f4f4f57bd8cff2c1d4b7955ec"
			"2a97948bd3722915c8f3d337f7d370050e9e96d647b7c39f56e031ca5eb6250d"
			"4042e02785ececfa4b4bb5e8ead0440e20b6e8db09d881a7c6132f420e527950"
			"42bdfa7773d8a9051447b3291ce1411c680465552aa6c405b7764d5e87bea85a"
			"d00f8449ed8f72d0d662ab052691ca66424bc86d2df80ea41f43abf937d3259d"
			"c4b2d0dfb48a6c9139ddd7f76966e928e635553ba76c5c879d7b35d49eb2e62b"
			"0871cdac638939e25e8a1e0ef9d5280fa8ca328b351c3c765989cbcf3daa8b6c"
			"cc3aaf9f3979c92b3720fc88dc95ed84a1be059c6499b9fda236e7e818b04b0b"
			"c39c1e876b193bfe5569753f88128cc08aaa9b63d1a16f80ef2554d7189c411f"
			"5869ca52c5b83fa36ff216b9c1d30062bebcfd2dc5bce0911934fda79a86f6e6"
			"98ced759c3ff9b6477338f3da4f9cd8514ea9982ccafb341b2384dd902f3d1ab"
			"7ac61dd29c6f21ba5b862f3730e37cfdc4fd806c22f221" },
		{ "A.2 #3", "1c9240a5eb55d38af333888604f6b5f0473917c1402b80099dca5cbc207075c0", 42,
			"000000000000000000000002", FromText(JabberwockyText),
			"62e6347f95ed87a45ffae7426f27a1df5fb69110044c0d73118effa95b01e5cf"
			"166d3df2d721caf9b21e5fb14c616871fd84c54f9d65b283196c7fe4f60553eb"
			"f39c6402c42234e32a356b3e764312a61a5532055716ead6962568f87d3f3f77"
			"04c6a8d1bcd1bf4d50d6154b6da731b187b58dfd728afa36757a797ac188d1" },
	};
	for (const FCase& Case : Cases)
	{
		const FBytes Key = FromHex(Case.Key);
		const FBytes Nonce = FromHex(Case.Nonce);
		// Sized to the plain text beforehand, since the cipher writes through a pointer and does
		// not grow the vector. A stream cipher adds no padding, so both lengths are equal.
		FBytes Out(Case.Plain.size());
		YelkCrypto::ChaCha20Xor(Key.data(), Case.Counter, Nonce.data(), Case.Plain.data(), Out.data(), Out.size());
		EXPECT_EQ(ToHex(Out), Hex(Case.Cipher)) << Case.Name;

		// Decryption is the same operation, also in place.
		YelkCrypto::ChaCha20Xor(Key.data(), Case.Counter, Nonce.data(), Out.data(), Out.data(), Out.size());
		// The second pass gets the same key, nonce and starting counter, so it makes the same key
		// stream and the XOR cancels out. Out is source and destination at once, so no byte may be
		// overwritten before it has been read.
		EXPECT_EQ(Out, Case.Plain) << Case.Name;
	}
}

// A final partial block uses the first bytes of its block; the counter rises
// by one per 64 bytes.
TEST(YelkCryptoChaCha, XorFollowsTheBlocksAndStopsAtTheLength)
{
	const FBytes Key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
	const FBytes Nonce = FromHex("000000000000004a00000000");
	FBytes Stream;
	// Blocks 7, 8 and 9 give 192 bytes of key stream, enough for the longest case of 150 = 64 + 64
	// + 22.
	for (uint32 Counter = 7; Counter < 10; ++Counter)
	{
		uint8 Block[64];
		YelkCrypto::ChaCha20Block(Key.data(), Counter, Nonce.data(), Block);
		Stream.insert(Stream.end(), Block, Block + 64);
	}
	// Nothing at all, a single byte, both sides of a block edge, and a length that reaches into
	// the third block.
	for (size_t Length : { size_t(0), size_t(1), size_t(63), size_t(64), size_t(65), size_t(150) })
	{
		// XOR with zeros leaves the key stream itself, so the output can be compared directly with
		// the blocks built above. At length 0 the vector's pointer may be null.
		const FBytes Zeros(Length, 0);
		FBytes Out(Length + 8, 0xee);   // guard bytes after the output
		YelkCrypto::ChaCha20Xor(Key.data(), 7, Nonce.data(), Zeros.data(), Out.data(), Length);
		EXPECT_EQ(FBytes(Out.begin(), Out.begin() + Length), FBytes(Stream.begin(), Stream.begin() + Length)) << Length;
		// The last block is computed whole but only partly used. Writing its unused rest would
		// overwrite these eight bytes.
		EXPECT_EQ(FBytes(Out.begin() + Length, Out.end()), FBytes(8, 0xee)) << Length;
	}
}

TEST(YelkCryptoPoly1305, MatchesRfc8439)
{
	// 2.5.2
	EXPECT_EQ(Poly1305Hex(FromHex("85d6be7857556d337f4452fe42d506a80103808afb0db2fd4abff6af4149f51b"),
		FromText("Cryptographic Forum Research Group")), Hex("a8061dc1305136c6c22b8baf0c0127a9"));

	const FBytes ZeroKey(32, 0);
	// Here r is zero, so every multiplication gives zero and the tag is simply s, whatever the
	// message. The next key swaps the halves: s is zero and the tag is the polynomial alone.
	const FBytes IetfKey = FromHex("0000000000000000000000000000000036e5f6b5c5e06070f0efca96227a863e");
	const FBytes IetfKey2 = FromHex("36e5f6b5c5e06070f0efca96227a863e00000000000000000000000000000000");
	const FBytes JabberKey = FromHex("1c9240a5eb55d38af333888604f6b5f0473917c1402b80099dca5cbc207075c0");
	// A.3 #1 to #4
	EXPECT_EQ(Poly1305Hex(ZeroKey, FBytes(64, 0)), Hex("00000000000000000000000000000000"));
	EXPECT_EQ(Poly1305Hex(IetfKey, FromText(IetfText)), Hex("36e5f6b5c5e06070f0efca96227a863e"));
	EXPECT_EQ(Poly1305Hex(IetfKey2, FromText(IetfText)), Hex("f3477e7cd95417af89a6b8794c310cf0"));
	EXPECT_EQ(Poly1305Hex(JabberKey, FromText(JabberwockyText)), Hex("4541669a7eaaee61e708dc7cbcc5eb62"));

	// A.3 #5 to #11: the reduction modulo 2^130 - 5 at its edges.
	struct FCase
	{
		const char* Number;
		const char* Key;
		const char* Message;
		const char* Tag;
	};
	// In #5 r is 2 and the block, with its extra top bit, is 2^129 - 1. The product 2^130 - 2
	// leaves 3 after the reduction. In #9 the product is 2^130 - 6, just below the modulus, so it
	// must stay as it is; its low 128 bits are the tag fa ff and so on. In #6 adding s overflows
	// 128 bits and the carry is dropped: 4 - 1 = 3.
	const FCase Edges[] = {
		{ "#5", "0200000000000000000000000000000000000000000000000000000000000000",
			"ffffffffffffffffffffffffffffffff", "03000000000000000000000000000000" },
		{ "#6", "02000000000000000000000000000000ffffffffffffffffffffffffffffffff",
			"02000000000000000000000000000000", "03000000000000000000000000000000" },
		{ "#7", "0100000000000000000000000000000000000000000000000000000000000000",
			"fffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffff"
			"11000000000000000000000000000000", "05000000000000000000000000000000" },
		{ "#8", "0100000000000000000000000000000000000000000000000000000000000000",
			"fffffffffffffffffffffffffffffffffbfefefefefefefefefefefefefefefe"
			"01010101010101010101010101010101", "00000000000000000000000000000000" },
		{ "#9", "0200000000000000000000000000000000000000000000000000000000000000",
			"fdffffffffffffffffffffffffffffff", "faffffffffffffffffffffffffffffff" },
		{ "#10", "0100000000000000040000000000000000000000000000000000000000000000",
			"e33594d7505e43b900000000000000003394d7505e4379cd0100000000000000"
			"0000000000000000000000000000000001000000000000000000000000000000",
			"14000000000000005500000000000000" },
		{ "#11", "0100000000000000040000000000000000000000000000000000000000000000",
			"e33594d7505e43b900000000000000003394d7505e4379cd0100000000000000"
			"00000000000000000000000000000000", "13000000000000000000000000000000" },
	};
	for (const FCase& Case : Edges)
	{
		EXPECT_EQ(Poly1305Hex(FromHex(Case.Key), FromHex(Case.Message)), Hex(Case.Tag)) << Case.Number;
	}
}

// Feeding the message in pieces gives the same tag as in one piece.
TEST(YelkCryptoPoly1305, PiecesGiveTheSameTag)
{
	const FBytes Key = FromHex("85d6be7857556d337f4452fe42d506a80103808afb0db2fd4abff6af4149f51b");
	const FBytes Message = FromText(IetfText);
	const std::string Whole = Poly1305Hex(Key, Message);
	// The authenticator works on blocks of 16 bytes. After 1 or 15 bytes the rest of the block has
	// to come from the second call, 16 ends exactly on the edge, 17 goes one over, and 100 = 6 *
	// 16 + 4 leaves four bytes waiting.
	for (size_t Split : { size_t(1), size_t(15), size_t(16), size_t(17), size_t(100) })
	{
		// A new object for each split, because the running sum and the buffered bytes belong to
		// one message.
		YelkCrypto::Private::FPoly1305 Mac(Key.data());
		Mac.Update(Message.data(), Split);
		Mac.Update(Message.data() + Split, Message.size() - Split);
		uint8 Tag[16];
		Mac.Finish(Tag);
		EXPECT_EQ(ToHex(Tag, 16), Whole) << Split;
	}
}

TEST(YelkCryptoAead, OneTimeKeyIsTheStartOfBlockZero)
{
	// 2.6.2 and A.4 #1 to #3: the Poly1305 key generated with ChaCha20.
	struct FCase
	{
		const char* Name;
		const char* Key;
		const char* Nonce;
		const char* OneTimeKey;
	};
	const FCase Cases[] = {
		{ "2.6.2", "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f",
			"000000000001020304050607", "8ad5a08b905f81cc815040274ab29471a833b637e3fd0da508dbb8e2fdd1a646" },
		{ "A.4 #1", "0000000000000000000000000000000000000000000000000000000000000000",
			"000000000000000000000000", "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7" },
		{ "A.4 #2", "0000000000000000000000000000000000000000000000000000000000000001",
			"000000000000000000000002", "ecfa254f845f647473d3cb140da9e87606cb33066c447b87bc2666dde3fbb739" },
		{ "A.4 #3", "1c9240a5eb55d38af333888604f6b5f0473917c1402b80099dca5cbc207075c0",
			"000000000000000000000002", "965e3bc6f9ec7ed9560808f4d229f94b137ff275ca9b3fcbdd59deaad23310ae" },
	};
	for (const FCase& Case : Cases)
	{
		const FBytes Key = FromHex(Case.Key);
		const FBytes Nonce = FromHex(Case.Nonce);
		uint8 Block[64];
		// Counter 0 is set aside for the one-time key, which is why the message itself is
		// encrypted from counter 1.
		YelkCrypto::ChaCha20Block(Key.data(), 0, Nonce.data(), Block);
		// Only the first 32 of the 64 bytes become the key; the other half of the block is not
		// used.
		EXPECT_EQ(ToHex(Block, 32), Hex(Case.OneTimeKey)) << Case.Name;
	}
}

TEST(YelkCryptoAead, TagMatchesRfc8439)
{
	struct FCase
	{
		const char* Name;
		const char* Key;
		const char* Nonce;
		const char* AssociatedData;
		const char* CipherText;
		const char* Tag;
	};
	// The associated data is 12 bytes in both rows, and the cipher texts are 114 and 265 bytes, so
	// each part needs zero padding to a multiple of 16. For 2.8.2 the authenticated input is 16 +
	// 128 bytes plus 16 for the two lengths, 160 in all.
	const FCase Cases[] = {
		{ "2.8.2", "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f",
			"070000004041424344454647", "50515253c0c1c2c3c4c5c6c7",
			"d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d6"
			"3dbea45e8ca9671282fafb69da92728b1a71de0a9e060b2905d6a5b67ecd3b36"
			"92ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
			"3ff4def08e4b7a9de576d26586cec64b6116",
			"1ae10b594f09e26a7e902ecbd0600691" },
		{ "A.5", "1c9240a5eb55d38af333888604f6b5f0473917c1402b80099dca5cbc207075c0",
			"000000000102030405060708", "f33388860000000000004e91",
			"64a0861575861af460f062c79be643bd5e805cfd345cf389f108670ac76c8cb2"
			"4c6cfc18755d43eea09ee94e382d26b0bdb7b73c321b0100d4f03b7f355894cf"
			"332f830e710b97ce98c8a84abd0b948114ad176e008d33bd60f982b1ff37c855"
			"9797a06ef4f0ef61c186324e2b3506383606907b6a7c02b0f9f6157b53c867e4"
			"b9166c767b804d46a59b5216cde7a4e99040c5a40433225ee282a1b0a06c523e"
			"af4534d7f83fa1155b0047718cbc546a0d072b04b3564eea1b422273f548271a"
			"0bb2316053fa76991955ebd63159434ecebb4e466dae5a1073a6727627097a10"
			"49e617d91d361094fa68f0ff77987130305beaba2eda04df997b714d6c6f2c29"
			"a6ad5cb4022b02709b",
			"eead9d67890cbb22392336fea1851f38" },
	};
	for (const FCase& Case : Cases)
	{
		const FBytes Key = FromHex(Case.Key);
		const FBytes Nonce = FromHex(Case.Nonce);
		const FBytes Aad = FromHex(Case.AssociatedData);
		const FBytes Cipher = FromHex(Case.CipherText);
		uint8 Tag[16];
		// Takes the long-term key and derives the one-time key itself. The tag covers the cipher
		// text and not the plain text, so a receiver can check it before decrypting.
		YelkCrypto::AeadTag(Key.data(), Nonce.data(), Aad.data(), Aad.size(), Cipher.data(), Cipher.size(), Tag);
		EXPECT_EQ(ToHex(Tag, 16), Hex(Case.Tag)) << Case.Name;
	}

	// 2.8.2: the cipher text is ChaCha20 of the plain text from block counter 1.
	const FBytes Key = FromHex(Cases[0].Key);
	const FBytes Nonce = FromHex(Cases[0].Nonce);
	const FBytes Plain = FromText(SunscreenText);
	FBytes Cipher(Plain.size());
	// This is the text of 2.4.2 under another key and nonce. It ties the two halves of the
	// construction together: the bytes made here are the ones the tag above was computed over.
	YelkCrypto::ChaCha20Xor(Key.data(), 1, Nonce.data(), Plain.data(), Cipher.data(), Cipher.size());
	EXPECT_EQ(ToHex(Cipher), Hex(Cases[0].CipherText));
}

TEST(YelkCryptoAead, EmptyInputsAndTagComparison)
{
	const FBytes Key(32, 0x42);
	const FBytes Nonce(12, 0x07);
	uint8 Empty[16], WithNulls[16];
	// Gives the first call a valid address with length 0, to compare with the null pointers of the
	// second.
	const uint8 Nothing = 0;
	YelkCrypto::AeadTag(Key.data(), Nonce.data(), &Nothing, 0, &Nothing, 0, Empty);
	YelkCrypto::AeadTag(Key.data(), Nonce.data(), nullptr, 0, nullptr, 0, WithNulls);
	// With both lengths 0 neither pointer may matter. The tag then depends only on key, nonce and
	// the block holding the two lengths.
	EXPECT_TRUE(YelkCrypto::TagsEqual(Empty, WithNulls));

	// One differing bit anywhere makes the tags unequal.
	for (int Byte = 0; Byte < 16; ++Byte)
	{
		// Tries all 16 * 8 = 128 single-bit changes, so a comparison that skipped a byte or masked
		// a bit would be caught.
		for (int Bit = 0; Bit < 8; ++Bit)
		{
			uint8 Changed[16];
			// Copied anew for every bit, so that exactly one bit differs and earlier flips do not
			// add up.
			for (int I = 0; I < 16; ++I)
			{
				Changed[I] = Empty[I];
			}
			// For byte 3 and bit 7 this flips 0x80 in Changed[3]. The shift is done in int and
			// cast back, and 128 still fits in a byte.
			Changed[Byte] ^= uint8(1 << Bit);
			EXPECT_FALSE(YelkCrypto::TagsEqual(Empty, Changed)) << Byte << ":" << Bit;
		}
	}
}

// Every primitive agrees with libsodium, an independent implementation, on many
// pseudo-random inputs of varied lengths (fixed seeds, so a failure repeats).
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoEdwards25519.h"
#include "Crypto/YelkCryptoPrivate.h"
#include "CryptoTestUtil.h"

#include <gtest/gtest.h>
#include <random>
#include <sodium.h>

using namespace YelkCryptoTest;

namespace
{
	// libsodium declares its pointers non-null even for empty ranges.
	const uint8* NonNull(const FBytes& Bytes)
	{
		static const uint8 Nothing = 0;
		return Bytes.empty() ? &Nothing : Bytes.data();
	}

	// Chosen when the vector is not const, as for output buffers. The static byte is shared and
	// writable, but it stands in for a range of length 0, so libsodium has nothing to store in it.
	uint8* NonNull(FBytes& Bytes)
	{
		static uint8 Nothing = 0;
		return Bytes.empty() ? &Nothing : Bytes.data();
	}

	class SodiumCrossCheck : public ::testing::Test
	{
	protected:
		// googletest runs this once before the first test of the suite. sodium_init returns 0 on
		// success, 1 if the library was already initialised and -1 on failure, so 1 must pass too.
		static void SetUpTestSuite()
		{
			ASSERT_GE(sodium_init(), 0);
		}

		// One 64-bit draw per byte, of which the low 8 bits are kept. The order of calls decides
		// the data, so an added or removed draw changes the inputs that follow it in the same
		// test.
		FBytes RandomBytes(size_t Length)
		{
			FBytes Out(Length);
			for (uint8& Byte : Out)
			{
				Byte = uint8(Generator());
			}
			return Out;
		}

		// Lengths around every block size of the primitives, and a few larger ones.
		size_t RandomLength()
		{
			// Four equally likely ranges: 0 to 19, 48 to 147, 100 to 299 and 0 to 2999. Zero can
			// come up, so callers must cope with empty buffers.
			const size_t Choice = Generator() % 4;
			if (Choice == 0)
			{
				return Generator() % 20;
			}
			if (Choice == 1)
			{
				return 48 + Generator() % 100;
			}
			if (Choice == 2)
			{
				return 100 + Generator() % 200;
			}
			return Generator() % 3000;
		}

		// googletest builds a new fixture object for each test, so each one starts from this seed
		// and draws the same data whether it runs alone or with the others.
		std::mt19937_64 Generator{ 0x59454c4bull };
	};
}

TEST_F(SodiumCrossCheck, Sha256AndSha512)
{
	// Going through the lengths one by one crosses the padding limits of both hashes. SHA-256 fits
	// 55 bytes plus padding in one 64-byte block and needs a second at 56; SHA-512 does the same
	// at 111 and 112 with its 128-byte block.
	for (size_t Length = 0; Length <= 300; ++Length)
	{
		const FBytes Message = RandomBytes(Length);
		uint8 Ours256[32], Theirs256[32], Ours512[64], Theirs512[64];
		// Our function gets data() as it is, so the round with length 0 also checks it with
		// whatever pointer an empty vector returns.
		YelkCrypto::Sha256(Message.data(), Message.size(), Ours256);
		crypto_hash_sha256(Theirs256, NonNull(Message), Message.size());
		YelkCrypto::Sha512(Message.data(), Message.size(), Ours512);
		crypto_hash_sha512(Theirs512, NonNull(Message), Message.size());
		ASSERT_EQ(ToHex(Ours256, 32), ToHex(Theirs256, 32)) << Length;
		ASSERT_EQ(ToHex(Ours512, 64), ToHex(Theirs512, 64)) << Length;
	}
}

TEST_F(SodiumCrossCheck, HmacSha256)
{
	for (int Round = 0; Round < 400; ++Round)
	{
		// The first 200 rounds walk the key length from 0 to 139 and then from 0 to 59. That
		// passes the 64-byte HMAC block, beyond which the key is hashed before use; later rounds
		// take random lengths.
		const FBytes Key = RandomBytes(Round < 200 ? size_t(Round % 140) : RandomLength());
		const FBytes Message = RandomBytes(RandomLength());
		uint8 Ours[32], Theirs[32];
		YelkCrypto::HmacSha256(Key.data(), Key.size(), Message.data(), Message.size(), Ours);
		crypto_auth_hmacsha256_state State;
		// The multi-part interface accepts a key of any length, while the one-shot call below has
		// a fixed 32-byte key.
		crypto_auth_hmacsha256_init(&State, NonNull(Key), Key.size());
		crypto_auth_hmacsha256_update(&State, NonNull(Message), Message.size());
		crypto_auth_hmacsha256_final(&State, Theirs);
		ASSERT_EQ(ToHex(Ours, 32), ToHex(Theirs, 32)) << "key " << Key.size() << " message " << Message.size();

		// Rounds 32 and 172 have a key of exactly this length, so the one-shot comparison does run
		// and does not depend on luck.
		if (Key.size() == 32)
		{
			crypto_auth_hmacsha256(Theirs, NonNull(Message), Message.size(), NonNull(Key));
			ASSERT_EQ(ToHex(Ours, 32), ToHex(Theirs, 32));
		}
	}
}

TEST_F(SodiumCrossCheck, ChaCha20WithAnyCounter)
{
	for (int Round = 0; Round < 300; ++Round)
	{
		const FBytes Key = RandomBytes(32);
		const FBytes Nonce = RandomBytes(12);
		const FBytes Plain = RandomBytes(RandomLength());
		// Counters up to the last block before the 32-bit counter would wrap
		// (libsodium refuses a wrap, which the transport never comes near).
		const uint32 Blocks = uint32((Plain.size() + 63) / 64);
		// A third of the rounds sit close to the top of the counter. For 130 bytes Blocks is 3, so
		// Counter lies between 0xfffffffa and 0xfffffffc and the last block uses at most
		// 0xfffffffe.
		const uint32 Counter = Round % 3 == 0 ? uint32(0xffffffffu - Blocks - Generator() % 3)
			: uint32(Generator() % (0xffffffffull - Blocks));
		FBytes Ours(Plain.size()), Theirs(Plain.size());
		YelkCrypto::ChaCha20Xor(Key.data(), Counter, Nonce.data(), Plain.data(), Ours.data(), Ours.size());
		crypto_stream_chacha20_ietf_xor_ic(NonNull(Theirs), NonNull(Plain), Plain.size(), Nonce.data(), Counter, NonNull(Key));
		ASSERT_EQ(Ours, Theirs) << "length " << Plain.size() << " counter " << Counter;

		uint8 Block[64];
		uint8 Zeros[64] = {};
		uint8 TheirBlock[64];
		YelkCrypto::ChaCha20Block(Key.data(), Counter, Nonce.data(), Block);
		// XOR with zeros leaves the bare key stream, which is what ChaCha20Block writes. This also
		// checks one block in rounds where Plain is empty.
		crypto_stream_chacha20_ietf_xor_ic(TheirBlock, Zeros, 64, Nonce.data(), Counter, NonNull(Key));
		ASSERT_EQ(ToHex(Block, 64), ToHex(TheirBlock, 64));
	}
}

TEST_F(SodiumCrossCheck, Poly1305AndAeadTag)
{
	for (int Round = 0; Round < 400; ++Round)
	{
		const FBytes Key = RandomBytes(32);
		const FBytes Message = RandomBytes(RandomLength());
		uint8 Ours[16], Theirs[16];
		// Here the random key serves directly as the one-time Poly1305 key. The AEAD part below
		// uses the same 32 bytes as a cipher key, from which the one-time key is derived.
		YelkCrypto::Private::FPoly1305 Mac(Key.data());
		Mac.Update(Message.data(), Message.size());
		Mac.Finish(Ours);
		crypto_onetimeauth_poly1305(Theirs, NonNull(Message), Message.size(), NonNull(Key));
		ASSERT_EQ(ToHex(Ours, 16), ToHex(Theirs, 16)) << Message.size();

		// The transport's packet: a 13-byte header as associated data, cipher
		// text from block counter 1; other rounds vary the associated data too.
		const FBytes Nonce = RandomBytes(12);
		// Odd rounds draw 0 to 69 bytes. The AEAD pads associated data with zeros to a multiple of
		// 16, so 13 bytes need 3 of padding, and the varied lengths reach the empty and the exact
		// case as well.
		const FBytes Aad = RandomBytes(Round % 2 == 0 ? 13 : Generator() % 70);
		const FBytes Plain = RandomBytes(RandomLength());
		FBytes Cipher(Plain.size());
		// Block 0 of the key stream supplies the one-time Poly1305 key, so the text starts at
		// block 1. The tag covers the cipher text, so encryption has to come before AeadTag.
		YelkCrypto::ChaCha20Xor(Key.data(), 1, Nonce.data(), Plain.data(), Cipher.data(), Cipher.size());
		YelkCrypto::AeadTag(Key.data(), Nonce.data(), Aad.data(), Aad.size(), Cipher.data(), Cipher.size(), Ours);

		FBytes TheirCipher(Plain.size());
		unsigned long long TagLength = 0;
		// libsodium encrypts and authenticates in one call, which makes it the reference for our
		// two separate steps. The nullptr is its unused secret nonce argument.
		crypto_aead_chacha20poly1305_ietf_encrypt_detached(NonNull(TheirCipher), Theirs, &TagLength, NonNull(Plain), Plain.size(),
			NonNull(Aad), Aad.size(), nullptr, Nonce.data(), Key.data());
		ASSERT_EQ(Cipher, TheirCipher);
		ASSERT_EQ(ToHex(Ours, 16), ToHex(Theirs, 16)) << "aad " << Aad.size() << " text " << Plain.size();
		ASSERT_TRUE(YelkCrypto::TagsEqual(Ours, Theirs));
	}
}

TEST_F(SodiumCrossCheck, X25519)
{
	for (int Round = 0; Round < 300; ++Round)
	{
		const FBytes Scalar = RandomBytes(32);
		// Random u-coordinates: half of them with the top bit set, some above p.
		const FBytes U = RandomBytes(32);
		uint8 Ours[32], Theirs[32];
		// The two report success differently: ours returns true, libsodium returns 0. libsodium's
		// nonzero result marks a point of small order, which random input practically never hits.
		const bool bOurs = YelkCrypto::X25519(Scalar.data(), U.data(), Ours);
		const int TheirResult = crypto_scalarmult_curve25519(Theirs, Scalar.data(), U.data());
		ASSERT_EQ(ToHex(Ours, 32), ToHex(Theirs, 32)) << ToHex(Scalar) << " " << ToHex(U);
		ASSERT_EQ(bOurs, TheirResult == 0);

		uint8 OurPublic[32], TheirPublic[32];
		YelkCrypto::X25519(Scalar.data(), YelkCrypto::X25519BasePoint, OurPublic);
		crypto_scalarmult_curve25519_base(TheirPublic, Scalar.data());
		ASSERT_EQ(ToHex(OurPublic, 32), ToHex(TheirPublic, 32));
	}
}

TEST_F(SodiumCrossCheck, Ed25519SignAndVerify)
{
	for (int Round = 0; Round < 200; ++Round)
	{
		const FBytes Seed = RandomBytes(32);
		const FBytes Message = RandomBytes(RandomLength());

		uint8 OurPublic[32], TheirPublic[32], TheirSecret[64];
		YelkCrypto::Ed25519PublicFromSeed(Seed.data(), OurPublic);
		// libsodium's 64-byte secret key is the seed followed by the public key. Ed25519Sign takes
		// those two parts as separate arguments.
		crypto_sign_seed_keypair(TheirPublic, TheirSecret, Seed.data());
		ASSERT_EQ(ToHex(OurPublic, 32), ToHex(TheirPublic, 32));

		uint8 OurSignature[64], TheirSignature[64];
		ASSERT_TRUE(YelkCrypto::Ed25519Sign(Seed.data(), OurPublic, Message.data(), Message.size(), OurSignature));
		crypto_sign_detached(TheirSignature, nullptr, NonNull(Message), Message.size(), TheirSecret);
		// Ed25519 derives its nonce from the key and the message, so signing is deterministic and
		// the signatures can be compared byte for byte.
		ASSERT_EQ(ToHex(OurSignature, 64), ToHex(TheirSignature, 64)) << Message.size();

		// Crosswise: our verifier takes their signature and theirs takes ours.
		EXPECT_TRUE(YelkCrypto::Ed25519Verify(OurPublic, Message.data(), Message.size(), TheirSignature));
		ASSERT_EQ(crypto_sign_verify_detached(OurSignature, NonNull(Message), Message.size(), TheirPublic), 0);

		// A damaged signature, message or key is refused by both.
		FBytes Damaged(OurSignature, OurSignature + 64);
		// Flips one of the 512 bits, so over the rounds the damage lands in both halves of the
		// signature, the point R and the scalar S.
		Damaged[Generator() % 64] ^= uint8(1 << (Generator() % 8));
		EXPECT_FALSE(YelkCrypto::Ed25519Verify(OurPublic, Message.data(), Message.size(), Damaged.data()));
		EXPECT_NE(crypto_sign_verify_detached(NonNull(Damaged), NonNull(Message), Message.size(), TheirPublic), 0);
		// An empty message has no byte to change, and the modulo below would divide by zero.
		if (!Message.empty())
		{
			FBytes Changed = Message;
			Changed[Generator() % Changed.size()] ^= 0x20;
			EXPECT_FALSE(YelkCrypto::Ed25519Verify(OurPublic, Changed.data(), Changed.size(), OurSignature));
		}
		FBytes OtherKey(OurPublic, OurPublic + 32);
		// The index runs from 0 to 30, so byte 31, which carries the sign bit of x, stays as it
		// is. The changed key may no longer decode to a point; a refusal for that reason counts as
		// well.
		OtherKey[Generator() % 31] ^= 0x04;
		EXPECT_FALSE(YelkCrypto::Ed25519Verify(OtherKey.data(), Message.data(), Message.size(), OurSignature));
		EXPECT_NE(crypto_sign_verify_detached(OurSignature, NonNull(Message), Message.size(), OtherKey.data()), 0);
	}
}

// The group-order reduction on 64 limbs of 8 bits, including the extremes.
TEST_F(SodiumCrossCheck, ScalarReduction)
{
	// The 64 bytes are a little-endian number, so these two are 0 and 2^512 - 1, the smallest and
	// largest possible inputs.
	std::vector<FBytes> Inputs = { FBytes(64, 0), FBytes(64, 0xff) };
	FBytes Order = FromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
	Order.resize(64, 0);
	Inputs.push_back(Order);
	FBytes OrderMinusOne = Order;
	// The order's lowest byte is 0xed, so this gives 0xec without a borrow. The order itself must
	// reduce to 0, while this value is already below it and must come out unchanged.
	OrderMinusOne[0] -= 1;
	Inputs.push_back(OrderMinusOne);
	for (int Round = 0; Round < 500; ++Round)
	{
		Inputs.push_back(RandomBytes(64));
	}
	for (const FBytes& Input : Inputs)
	{
		uint8 Ours[32], Theirs[32];
		YelkCrypto::Private::ScalarReduce(Ours, Input.data());
		FBytes Copy = Input;
		crypto_core_ed25519_scalar_reduce(Theirs, NonNull(Copy));
		ASSERT_EQ(ToHex(Ours, 32), ToHex(Theirs, 32)) << ToHex(Input);
	}
}

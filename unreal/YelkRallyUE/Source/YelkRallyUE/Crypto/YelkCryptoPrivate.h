// Helpers shared by the primitives' source files: byte order, and the streaming
// hash states that HMAC and Ed25519 need to hash concatenations without copying.
// The public header offers one-shot hashing only.
#pragma once

#include "Crypto/YelkCrypto.h"

namespace YelkCrypto::Private
{
	inline uint32 LoadLe32(const uint8* P)
	{
		return uint32(P[0]) | (uint32(P[1]) << 8) | (uint32(P[2]) << 16) | (uint32(P[3]) << 24);
	}

	inline void StoreLe32(uint8* P, uint32 V)
	{
		P[0] = uint8(V);
		P[1] = uint8(V >> 8);
		P[2] = uint8(V >> 16);
		P[3] = uint8(V >> 24);
	}

	inline void StoreLe64(uint8* P, uint64 V)
	{
		StoreLe32(P, uint32(V));
		StoreLe32(P + 4, uint32(V >> 32));
	}

	inline uint32 LoadBe32(const uint8* P)
	{
		return (uint32(P[0]) << 24) | (uint32(P[1]) << 16) | (uint32(P[2]) << 8) | uint32(P[3]);
	}

	inline void StoreBe32(uint8* P, uint32 V)
	{
		P[0] = uint8(V >> 24);
		P[1] = uint8(V >> 16);
		P[2] = uint8(V >> 8);
		P[3] = uint8(V);
	}

	inline uint64 LoadBe64(const uint8* P)
	{
		return (uint64(LoadBe32(P)) << 32) | uint64(LoadBe32(P + 4));
	}

	inline void StoreBe64(uint8* P, uint64 V)
	{
		StoreBe32(P, uint32(V >> 32));
		StoreBe32(P + 4, uint32(V));
	}

	// The two SHA-2 digests the primitives use, by their word.
	struct FSha256Family
	{
		using FWord = uint32;
	};
	struct FSha512Family
	{
		using FWord = uint64;
	};

	// SHA-256 or SHA-512 over a message given in pieces, in blocks of 16 words.
	// The two differ only in their word, their rounds and constants and the
	// shifts of their sigma functions (YelkCryptoSha2.h holds the shared steps,
	// each digest's source file its own numbers). Finish pads as FIPS 180-4
	// prescribes, writes the digest (8 words) and wipes the state.
	template <typename FFamily>
	struct TSha2Stream
	{
		using FWord = typename FFamily::FWord;
		static constexpr uint64 BlockSize = 16 * sizeof(FWord);

		FWord State[8];
		uint8 Pending[BlockSize];
		uint64 PendingLength;
		uint64 TotalLength;

		TSha2Stream();
		void Update(const uint8* Data, uint64 Length);
		void Finish(uint8 OutDigest[8 * sizeof(FWord)]);
	};

	// 64-byte blocks; HMAC-SHA256 and the key fingerprints.
	using FSha256Stream = TSha2Stream<FSha256Family>;
	// 128-byte blocks; Ed25519.
	using FSha512Stream = TSha2Stream<FSha512Family>;
}

namespace YelkCrypto::Private
{
	// Poly1305 (RFC 8439 2.5) over a message given in pieces. The accumulator and
	// r are held in five 26-bit limbs so every product fits in 64 bits; there is
	// no branch on key or message bits.
	struct FPoly1305
	{
		uint32 R[5];
		uint32 H[5];
		uint32 S[4];        // the second key half, added at the end
		uint8 Pending[16];
		uint32 PendingLength;

		explicit FPoly1305(const uint8 Key[32]);
		void Update(const uint8* Data, uint64 Length);
		// Completes a partial 16-byte block with zero bytes, as the AEAD
		// construction pads associated data and cipher text.
		void PadToBlock();
		void Finish(uint8 OutTag[TagSize]);
	};
}

namespace YelkCrypto::Private
{
	// One read from a random source with the contract of getrandom: the number of
	// bytes written (possibly fewer than asked), or -1 with errno set.
	using FRandomRead = int64 (*)(uint8* Buffer, uint64 Length);

	// The loop behind FillRandom: retries after EINTR, continues short reads, and
	// on any other failure zeroes the buffer and returns false.
	bool FillRandomFrom(FRandomRead Read, uint8* Buffer, uint64 Length);
}

namespace YelkCrypto::Private
{
	// Overwrites the stack below the caller's frame, where the field and point
	// helpers of a finished secret-key operation left intermediate values.
	// Called last by the operations on secret keys.
	void BurnStack();
}

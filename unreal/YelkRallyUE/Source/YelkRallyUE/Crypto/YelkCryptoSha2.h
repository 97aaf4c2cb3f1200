// The steps SHA-256 and SHA-512 share (FIPS 180-4): the message schedule, the
// 64 or 80 rounds, the block buffering and the final padding. A digest's
// source file specialises TSha2Rounds with its own numbers and instantiates
// TSha2Stream for its family; nothing else includes this header.
#pragma once

#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto::Private
{
	// Per family: FWord RoundConstants[RoundCount], FWord InitialState[8],
	// the four sigma functions and the big-endian word load and store.
	template <typename FFamily>
	struct TSha2Rounds;

	template <typename FWord>
	constexpr FWord Sha2RotateRight(FWord X, int N)
	{
		return (X >> N) | (X << (8 * sizeof(FWord) - N));
	}

	template <typename FFamily>
	void Sha2Compress(typename FFamily::FWord State[8], const uint8* Block)
	{
		using FWord = typename FFamily::FWord;
		using FRounds = TSha2Rounds<FFamily>;
		FWord W[FRounds::RoundCount];
		for (int T = 0; T < 16; ++T)
		{
			W[T] = FRounds::LoadWord(Block + sizeof(FWord) * T);
		}
		for (int T = 16; T < FRounds::RoundCount; ++T)
		{
			const FWord S0 = FRounds::ScheduleSigma0(W[T - 15]);
			const FWord S1 = FRounds::ScheduleSigma1(W[T - 2]);
			W[T] = W[T - 16] + S0 + W[T - 7] + S1;
		}

		FWord A = State[0], B = State[1], C = State[2], D = State[3];
		FWord E = State[4], F = State[5], G = State[6], H = State[7];
		for (int T = 0; T < FRounds::RoundCount; ++T)
		{
			const FWord Sigma1 = FRounds::RoundSigma1(E);
			const FWord Choice = (E & F) ^ (~E & G);
			const FWord T1 = H + Sigma1 + Choice + FRounds::RoundConstants[T] + W[T];
			const FWord Sigma0 = FRounds::RoundSigma0(A);
			const FWord Majority = (A & B) ^ (A & C) ^ (B & C);
			const FWord T2 = Sigma0 + Majority;
			H = G;
			G = F;
			F = E;
			E = D + T1;
			D = C;
			C = B;
			B = A;
			A = T1 + T2;
		}
		State[0] += A; State[1] += B; State[2] += C; State[3] += D;
		State[4] += E; State[5] += F; State[6] += G; State[7] += H;

		// The schedule holds message words, which may be secret (HMAC keys,
		// the Ed25519 seed).
		SecureWipe(W, sizeof(W));
	}

	template <typename FFamily>
	TSha2Stream<FFamily>::TSha2Stream()
		: PendingLength(0)
		, TotalLength(0)
	{
		for (int I = 0; I < 8; ++I)
		{
			State[I] = TSha2Rounds<FFamily>::InitialState[I];
		}
	}

	template <typename FFamily>
	void TSha2Stream<FFamily>::Update(const uint8* Data, uint64 Length)
	{
		TotalLength += Length;
		if (PendingLength > 0)
		{
			const uint64 Take = Length < BlockSize - PendingLength ? Length : BlockSize - PendingLength;
			for (uint64 I = 0; I < Take; ++I)
			{
				Pending[PendingLength + I] = Data[I];
			}
			PendingLength += Take;
			Data += Take;
			Length -= Take;
			if (PendingLength < BlockSize)
			{
				return;
			}
			Sha2Compress<FFamily>(State, Pending);
			PendingLength = 0;
		}
		while (Length >= BlockSize)
		{
			Sha2Compress<FFamily>(State, Data);
			Data += BlockSize;
			Length -= BlockSize;
		}
		for (uint64 I = 0; I < Length; ++I)
		{
			Pending[I] = Data[I];
		}
		PendingLength = Length;
	}

	template <typename FFamily>
	void TSha2Stream<FFamily>::Finish(uint8 OutDigest[8 * sizeof(FWord)])
	{
		// 0x80, zeros, then the message length in bits as a big-endian number
		// of two words in the last bytes of the final block (a second block
		// when the length no longer fits after the 0x80). SHA-256's length
		// field is 64 bits; SHA-512's 128, whose high half holds the top bits
		// a byte count times 8 pushes out of 64.
		constexpr uint64 LengthAt = BlockSize - 2 * sizeof(FWord);
		Pending[PendingLength++] = 0x80;
		if (PendingLength > LengthAt)
		{
			while (PendingLength < BlockSize)
			{
				Pending[PendingLength++] = 0;
			}
			Sha2Compress<FFamily>(State, Pending);
			PendingLength = 0;
		}
		while (PendingLength < LengthAt)
		{
			Pending[PendingLength++] = 0;
		}
		if constexpr (sizeof(FWord) == 8)
		{
			StoreBe64(Pending + BlockSize - 16, TotalLength >> 61);
		}
		StoreBe64(Pending + BlockSize - 8, TotalLength << 3);
		Sha2Compress<FFamily>(State, Pending);

		for (int I = 0; I < 8; ++I)
		{
			TSha2Rounds<FFamily>::StoreWord(OutDigest + sizeof(FWord) * I, State[I]);
		}
		SecureWipe(this, sizeof(*this));
	}
}

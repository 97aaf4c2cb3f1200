// ChaCha20 (RFC 8439): 20 rounds, 32-bit block counter, 96-bit nonce.
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto
{
	namespace
	{
		using Private::LoadLe32;
		using Private::StoreLe32;

		// N must lie in 1..31, as the 16, 12, 8 and 7 used here do; 0 would shift a 32-bit value
		// by 32, which is undefined.
		constexpr uint32 RotateLeft(uint32 X, int N)
		{
			return (X << N) | (X >> (32 - N));
		}

		// Mixes four words of State in place, A to D being their indices. Each step reads what the
		// one before wrote, so the order is fixed; additions wrap modulo 2^32.
		inline void QuarterRound(uint32 State[16], int A, int B, int C, int D)
		{
			State[A] += State[B]; State[D] ^= State[A]; State[D] = RotateLeft(State[D], 16);
			State[C] += State[D]; State[B] ^= State[C]; State[B] = RotateLeft(State[B], 12);
			State[A] += State[B]; State[D] ^= State[A]; State[D] = RotateLeft(State[D], 8);
			State[C] += State[D]; State[B] ^= State[C]; State[B] = RotateLeft(State[B], 7);
		}

		// The 16-word state: "expand 32-byte k", the key, the counter, the nonce.
		void InitialState(const uint8 Key[KeySize], uint32 Counter, const uint8 Nonce[NonceSize], uint32 Out[16])
		{
			Out[0] = 0x61707865;
			Out[1] = 0x3320646e;
			Out[2] = 0x79622d32;
			Out[3] = 0x6b206574;
			for (int I = 0; I < 8; ++I)
			{
				Out[4 + I] = LoadLe32(Key + 4 * I);
			}
			// Word 12 alone differs between the blocks of one message; ChaCha20Xor steps it
			// directly.
			Out[12] = Counter;
			for (int I = 0; I < 3; ++I)
			{
				Out[13 + I] = LoadLe32(Nonce + 4 * I);
			}
		}

		// Ten double rounds, then the initial state added word by word.
		void BlockFunction(const uint32 Initial[16], uint32 Out[16])
		{
			for (int I = 0; I < 16; ++I)
			{
				Out[I] = Initial[I];
			}
			for (int Round = 0; Round < 10; ++Round)
			{
				// The first four calls mix the columns of the 4x4 state, the next four its
				// diagonals, so changes spread across all columns.
				QuarterRound(Out, 0, 4, 8, 12);
				QuarterRound(Out, 1, 5, 9, 13);
				QuarterRound(Out, 2, 6, 10, 14);
				QuarterRound(Out, 3, 7, 11, 15);
				QuarterRound(Out, 0, 5, 10, 15);
				QuarterRound(Out, 1, 6, 11, 12);
				QuarterRound(Out, 2, 7, 8, 13);
				QuarterRound(Out, 3, 4, 9, 14);
			}
			for (int I = 0; I < 16; ++I)
			{
				// Without this addition the rounds could be run backwards from the output to the
				// key.
				Out[I] += Initial[I];
			}
		}
	}

	void ChaCha20Block(const uint8 Key[KeySize], uint32 Counter, const uint8 Nonce[NonceSize],
		uint8 OutBlock[ChaCha20BlockSize])
	{
		uint32 Initial[16];
		uint32 Words[16];
		InitialState(Key, Counter, Nonce, Initial);
		BlockFunction(Initial, Words);
		for (int I = 0; I < 16; ++I)
		{
			StoreLe32(OutBlock + 4 * I, Words[I]);
		}
		// Initial holds the key itself and Words the key stream.
		SecureWipe(Initial, sizeof(Initial));
		SecureWipe(Words, sizeof(Words));
	}

	void ChaCha20Xor(const uint8 Key[KeySize], uint32 FirstCounter, const uint8 Nonce[NonceSize],
		const uint8* Input, uint8* Output, uint64 Length)
	{
		uint32 Initial[16];
		uint32 Words[16];
		uint8 Stream[ChaCha20BlockSize];
		InitialState(Key, FirstCounter, Nonce, Initial);

		uint64 Offset = 0;
		while (Offset < Length)
		{
			// Initial is left unchanged, so the key and nonce are loaded just once per call.
			BlockFunction(Initial, Words);
			for (int I = 0; I < 16; ++I)
			{
				StoreLe32(Stream + 4 * I, Words[I]);
			}
			const uint64 Left = Length - Offset;
			// For Length 150 the passes take 64, 64 and 22 bytes; a Length of 0 never enters the
			// loop.
			const uint64 Count = Left < ChaCha20BlockSize ? Left : ChaCha20BlockSize;
			for (uint64 I = 0; I < Count; ++I)
			{
				Output[Offset + I] = Input[Offset + I] ^ Stream[I];
			}
			Offset += Count;
			// Unsigned wrap returns the counter to 0 with no carry into the nonce in word 13.
			++Initial[12];
		}
		SecureWipe(Initial, sizeof(Initial));
		SecureWipe(Words, sizeof(Words));
		SecureWipe(Stream, sizeof(Stream));
	}
}

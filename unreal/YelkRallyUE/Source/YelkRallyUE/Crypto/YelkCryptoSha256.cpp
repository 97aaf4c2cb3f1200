// SHA-256 (FIPS 180-4).
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto::Private
{
	namespace
	{
		// First 32 bits of the fractional parts of the cube roots of the first 64 primes.
		constexpr uint32 RoundConstants[64] = {
			0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
			0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
			0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
			0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
			0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
			0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
			0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
			0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
		};

		// First 32 bits of the fractional parts of the square roots of the first 8 primes.
		constexpr uint32 InitialState[8] = {
			0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
		};

		// N must stay between 1 and 31, because N = 0 would shift a 32-bit value by 32, which is
		// undefined. The calls below pass constants from 2 to 25.
		constexpr uint32 RotateRight(uint32 X, int N)
		{
			return (X >> N) | (X << (32 - N));
		}

		// Folds one 64-byte block into State in place. Sums wrap modulo 2^32, as the algorithm
		// requires.
		void Compress(uint32 State[8], const uint8 Block[64])
		{
			uint32 W[64];
			for (int T = 0; T < 16; ++T)
			{
				W[T] = LoadBe32(Block + 4 * T);
			}
			// Each new word reads the words 16, 15, 7 and 2 places back, so the loop must run
			// upwards after the first 16 are loaded; W[16] comes from W[0], W[1], W[9] and W[14].
			for (int T = 16; T < 64; ++T)
			{
				const uint32 S0 = RotateRight(W[T - 15], 7) ^ RotateRight(W[T - 15], 18) ^ (W[T - 15] >> 3);
				const uint32 S1 = RotateRight(W[T - 2], 17) ^ RotateRight(W[T - 2], 19) ^ (W[T - 2] >> 10);
				W[T] = W[T - 16] + S0 + W[T - 7] + S1;
			}

			uint32 A = State[0], B = State[1], C = State[2], D = State[3];
			uint32 E = State[4], F = State[5], G = State[6], H = State[7];
			for (int T = 0; T < 64; ++T)
			{
				const uint32 Sigma1 = RotateRight(E, 6) ^ RotateRight(E, 11) ^ RotateRight(E, 25);
				const uint32 Choice = (E & F) ^ (~E & G);
				const uint32 T1 = H + Sigma1 + Choice + RoundConstants[T] + W[T];
				const uint32 Sigma0 = RotateRight(A, 2) ^ RotateRight(A, 13) ^ RotateRight(A, 22);
				const uint32 Majority = (A & B) ^ (A & C) ^ (B & C);
				const uint32 T2 = Sigma0 + Majority;
				// The shift runs from H to A so that each variable takes its neighbour's old
				// value; E must read D before D is overwritten.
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

			// The schedule holds message words, which may be secret (HMAC keys).
			SecureWipe(W, sizeof(W));
		}
	}

	FSha256Stream::FSha256Stream()
		: PendingLength(0)
		, TotalLength(0)
	{
		for (int I = 0; I < 8; ++I)
		{
			State[I] = InitialState[I];
		}
	}

	void FSha256Stream::Update(const uint8* Data, uint64 Length)
	{
		TotalLength += Length;
		if (PendingLength > 0)
		{
			// PendingLength is 0 to 63 between calls, so the subtraction cannot wrap. With 60
			// bytes pending and 10 arriving, 4 complete the block and the other 6 end up in
			// Pending.
			const uint64 Take = Length < 64 - PendingLength ? Length : 64 - PendingLength;
			for (uint64 I = 0; I < Take; ++I)
			{
				Pending[PendingLength + I] = Data[I];
			}
			PendingLength += Take;
			Data += Take;
			Length -= Take;
			if (PendingLength < 64)
			{
				// Falling through would set PendingLength to the remaining Length, now 0, and lose
				// the buffered bytes.
				return;
			}
			Compress(State, Pending);
			PendingLength = 0;
		}
		while (Length >= 64)
		{
			Compress(State, Data);
			Data += 64;
			Length -= 64;
		}
		for (uint64 I = 0; I < Length; ++I)
		{
			Pending[I] = Data[I];
		}
		PendingLength = Length;
	}

	void FSha256Stream::Finish(uint8 OutDigest[Sha256Size])
	{
		// 0x80, zeros, then the message length in bits, big-endian, in the last
		// 8 bytes of the final block (a second block when fewer than 9 bytes remain).
		const uint64 BitLength = TotalLength * 8;
		// There is room for this byte because Update never leaves a full block pending.
		Pending[PendingLength++] = 0x80;
		// A 55-byte message reaches exactly 56 here and needs one block; a 56-byte message reaches
		// 57 and needs a second.
		if (PendingLength > 56)
		{
			while (PendingLength < 64)
			{
				Pending[PendingLength++] = 0;
			}
			Compress(State, Pending);
			PendingLength = 0;
		}
		while (PendingLength < 56)
		{
			Pending[PendingLength++] = 0;
		}
		StoreBe64(Pending + 56, BitLength);
		Compress(State, Pending);

		for (int I = 0; I < 8; ++I)
		{
			StoreBe32(OutDigest + 4 * I, State[I]);
		}
		// The wipe also clears State, so the stream cannot hash another message until it is
		// constructed again.
		SecureWipe(this, sizeof(*this));
	}
}

namespace YelkCrypto
{
	void Sha256(const uint8* Data, uint64 Length, uint8 OutDigest[Sha256Size])
	{
		Private::FSha256Stream Stream;
		Stream.Update(Data, Length);
		Stream.Finish(OutDigest);
	}
}

// Arithmetic in GF(2^255 - 19) with 16 limbs of 16 bits.
#include "Crypto/YelkCryptoField25519.h"

namespace YelkCrypto::Private
{
	namespace
	{
		// One carry pass: every limb keeps its low 16 bits and hands the rest up;
		// what leaves the top limb re-enters at the bottom times 38 (2^256 = 38).
		// The shift is arithmetic, so negative limbs borrow without a branch.
		inline void Carry(FFieldElement& A)
		{
			for (int I = 0; I < 15; ++I)
			{
				const int64 Up = A.Limb[I] >> 16;
				A.Limb[I] &= 0xffff;
				A.Limb[I + 1] += Up;
			}
			const int64 Up = A.Limb[15] >> 16;
			A.Limb[15] &= 0xffff;
			A.Limb[0] += 38 * Up;
		}

		// Out = A^(2^N) by N squarings.
		void SquareTimes(FFieldElement& Out, const FFieldElement& A, int N)
		{
			FeSquare(Out, A);
			for (int I = 1; I < N; ++I)
			{
				FeSquare(Out, Out);
			}
		}

		// Shared head of inversion and square root: returns A^(2^250 - 1) and A^11.
		void PowerChain(FFieldElement& Out2To250Minus1, FFieldElement& Out11, const FFieldElement& A)
		{
			FFieldElement Z2, Z9, Z2To5, Z2To10, Z2To20, Z2To50, Z2To100, T;
			FeSquare(Z2, A);                    // 2
			SquareTimes(T, Z2, 2);              // 8
			FeMul(Z9, T, A);                    // 9
			FeMul(Out11, Z9, Z2);               // 11
			FeSquare(T, Out11);                 // 22
			FeMul(Z2To5, T, Z9);                // 31 = 2^5 - 1
			SquareTimes(T, Z2To5, 5);
			FeMul(Z2To10, T, Z2To5);            // 2^10 - 1
			SquareTimes(T, Z2To10, 10);
			FeMul(Z2To20, T, Z2To10);           // 2^20 - 1
			SquareTimes(T, Z2To20, 20);
			FeMul(T, T, Z2To20);                // 2^40 - 1
			SquareTimes(T, T, 10);
			FeMul(Z2To50, T, Z2To10);           // 2^50 - 1
			SquareTimes(T, Z2To50, 50);
			FeMul(Z2To100, T, Z2To50);          // 2^100 - 1
			SquareTimes(T, Z2To100, 100);
			FeMul(T, T, Z2To100);               // 2^200 - 1
			SquareTimes(T, T, 50);
			FeMul(Out2To250Minus1, T, Z2To50);  // 2^250 - 1
		}
	}

	// Product scanning: limb K of the product collects A[I] * B[K - I] for I <= K
	// and, wrapping past 2^256 = 38, 38 * A[I] * B[K + 16 - I] for I > K. Each
	// limb is one independent sum, which keeps the work in registers; the loops
	// are unrolled so every index is a constant.
	void FeMul(FFieldElement& Out, const FFieldElement& A, const FFieldElement& B)
	{
		int64 B38[16];
		for (int J = 0; J < 16; ++J)
		{
			B38[J] = 38 * B.Limb[J];
		}
		int64 Sum[16];
#pragma GCC unroll 16
		for (int K = 0; K < 16; ++K)
		{
			int64 Column = 0;
#pragma GCC unroll 16
			for (int I = 0; I <= K; ++I)
			{
				Column += A.Limb[I] * B.Limb[K - I];
			}
#pragma GCC unroll 16
			for (int I = K + 1; I < 16; ++I)
			{
				Column += A.Limb[I] * B38[K + 16 - I];
			}
			Sum[K] = Column;
		}
		for (int K = 0; K < 16; ++K)
		{
			Out.Limb[K] = Sum[K];
		}
		Carry(Out);
		Carry(Out);
	}

	// As FeMul, with each product A[I] * A[J] (I < J) formed once and doubled.
	void FeSquare(FFieldElement& Out, const FFieldElement& A)
	{
		int64 A2[16], A38[16], A76[16];
		for (int J = 0; J < 16; ++J)
		{
			A2[J] = 2 * A.Limb[J];
			A38[J] = 38 * A.Limb[J];
			A76[J] = 76 * A.Limb[J];
		}
		int64 Sum[16];
#pragma GCC unroll 16
		for (int K = 0; K < 16; ++K)
		{
			int64 Column = 0;
#pragma GCC unroll 16
			for (int I = 0; 2 * I < K; ++I)
			{
				Column += A2[I] * A.Limb[K - I];
			}
			if (K % 2 == 0)
			{
				Column += A.Limb[K / 2] * A.Limb[K / 2];
			}
#pragma GCC unroll 16
			for (int I = K + 1; 2 * I < K + 16; ++I)
			{
				Column += A76[I] * A.Limb[K + 16 - I];
			}
			if (K % 2 == 0)
			{
				Column += A38[(K + 16) / 2] * A.Limb[(K + 16) / 2];
			}
			Sum[K] = Column;
		}
		for (int K = 0; K < 16; ++K)
		{
			Out.Limb[K] = Sum[K];
		}
		Carry(Out);
		Carry(Out);
	}

	void FeMulSmall(FFieldElement& Out, const FFieldElement& A, int64 Small)
	{
		for (int I = 0; I < 16; ++I)
		{
			Out.Limb[I] = A.Limb[I] * Small;
		}
		Carry(Out);
		Carry(Out);
	}

	void FeConditionalSwap(FFieldElement& A, FFieldElement& B, int64 Bit)
	{
		const int64 Mask = -Bit;
		for (int I = 0; I < 16; ++I)
		{
			const int64 Flip = Mask & (A.Limb[I] ^ B.Limb[I]);
			A.Limb[I] ^= Flip;
			B.Limb[I] ^= Flip;
		}
	}

	void FeConditionalMove(FFieldElement& Out, const FFieldElement& A, int64 Bit)
	{
		const int64 Mask = -Bit;
		for (int I = 0; I < 16; ++I)
		{
			Out.Limb[I] ^= Mask & (Out.Limb[I] ^ A.Limb[I]);
		}
	}

	void FeInvert(FFieldElement& Out, const FFieldElement& A)
	{
		// p - 2 = 2^255 - 21 = (2^250 - 1) * 2^5 + 11.
		FFieldElement Z2To250, Z11;
		PowerChain(Z2To250, Z11, A);
		SquareTimes(Z2To250, Z2To250, 5);
		FeMul(Out, Z2To250, Z11);
	}

	void FePow2523(FFieldElement& Out, const FFieldElement& A)
	{
		// (p - 5) / 8 = 2^252 - 3 = (2^250 - 1) * 2^2 + 1.
		FFieldElement Z2To250, Z11;
		PowerChain(Z2To250, Z11, A);
		SquareTimes(Z2To250, Z2To250, 2);
		FeMul(Out, Z2To250, A);
	}

	void FeFromBytes(FFieldElement& Out, const uint8 In[32])
	{
		for (int I = 0; I < 16; ++I)
		{
			Out.Limb[I] = int64(In[2 * I]) | (int64(In[2 * I + 1]) << 8);
		}
		Out.Limb[15] &= 0x7fff;
	}

	void FeToBytes(uint8 Out[32], const FFieldElement& A)
	{
		FFieldElement T = A;
		Carry(T);
		Carry(T);
		Carry(T);
		// Now 0 <= T < 2^256 with every limb in [0, 2^16); two conditional
		// subtractions of p bring it below p. M = T - p with borrow chained
		// through the limbs; a borrow out of the top means T < p, so T stays.
		for (int Round = 0; Round < 2; ++Round)
		{
			FFieldElement M;
			M.Limb[0] = T.Limb[0] - 0xffed;
			for (int I = 1; I < 15; ++I)
			{
				M.Limb[I] = T.Limb[I] - 0xffff - ((M.Limb[I - 1] >> 16) & 1);
				M.Limb[I - 1] &= 0xffff;
			}
			M.Limb[15] = T.Limb[15] - 0x7fff - ((M.Limb[14] >> 16) & 1);
			M.Limb[14] &= 0xffff;
			const int64 Borrow = (M.Limb[15] >> 16) & 1;
			FeConditionalMove(T, M, 1 - Borrow);
		}
		for (int I = 0; I < 16; ++I)
		{
			Out[2 * I] = uint8(T.Limb[I] & 0xff);
			Out[2 * I + 1] = uint8(T.Limb[I] >> 8);
		}
	}

	int FeIsNegative(const FFieldElement& A)
	{
		uint8 Bytes[32];
		FeToBytes(Bytes, A);
		return Bytes[0] & 1;
	}

	int FeIsZero(const FFieldElement& A)
	{
		uint8 Bytes[32];
		FeToBytes(Bytes, A);
		uint32 Any = 0;
		for (int I = 0; I < 32; ++I)
		{
			Any |= Bytes[I];
		}
		return int(((Any - 1) >> 31) & 1);
	}
}

// Arithmetic modulo the order L of the edwards25519 base point, on 64 limbs of 8 bits.
#include "Crypto/YelkCryptoEdwards25519.h"

namespace YelkCrypto::Private
{
	namespace
	{
		// L = 2^252 + 27742317777372353535851937790883648493, little-endian.
		constexpr int64 Order[32] = {
			0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
			0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10,
		};

		// Reduces X (64 signed limbs of 8 bits, value sum X[i] * 2^(8i)) modulo L
		// into 32 canonical bytes. Every loop has a fixed trip count and carries
		// use arithmetic shifts, so the run does not depend on the value.
		void ReduceLimbs(uint8 Out[32], int64 X[64])
		{
			// Fold the top limbs down: 2^256 = 16 * 2^252 = -16 * (L - 2^252) (mod L),
			// so limb I (I >= 32) is removed by subtracting 16 * X[I] * (L - 2^252)
			// at limb I - 32. L - 2^252 spans 16 bytes; the carry, rounded to the
			// nearest so limbs stay small, runs four limbs further.
			for (int I = 63; I >= 32; --I)
			{
				int64 Carry = 0;
				int J = I - 32;
				for (; J < I - 12; ++J)
				{
					X[J] += Carry - 16 * X[I] * Order[J - (I - 32)];
					Carry = (X[J] + 128) >> 8;
					X[J] -= Carry * 256;
				}
				X[J] += Carry;
				X[I] = 0;
			}

			// Now the value sits in limbs 0..31; remove the multiple of L that the
			// bits above 2^252 of limb 31 stand for, carrying to bytes.
			int64 Carry = 0;
			for (int J = 0; J < 32; ++J)
			{
				X[J] += Carry - (X[31] >> 4) * Order[J];
				Carry = X[J] >> 8;
				X[J] &= 255;
			}
			// A final borrow (Carry = -1) means the value went below zero: add L back
			// (multiplying by Carry keeps this branch-free).
			for (int J = 0; J < 32; ++J)
			{
				X[J] -= Carry * Order[J];
			}
			for (int I = 0; I < 32; ++I)
			{
				if (I < 31)
				{
					X[I + 1] += X[I] >> 8;
				}
				Out[I] = uint8(X[I] & 255);
			}
		}
	}

	void ScalarReduce(uint8 Out[32], const uint8 In[64])
	{
		int64 X[64];
		for (int I = 0; I < 64; ++I)
		{
			X[I] = In[I];
		}
		ReduceLimbs(Out, X);
		SecureWipe(X, sizeof(X));
	}

	void ScalarMulAdd(uint8 Out[32], const uint8 A[32], const uint8 B[32], const uint8 C[32])
	{
		int64 X[64] = {};
		for (int I = 0; I < 32; ++I)
		{
			X[I] = C[I];
		}
		for (int I = 0; I < 32; ++I)
		{
			for (int J = 0; J < 32; ++J)
			{
				X[I + J] += int64(A[I]) * int64(B[J]);
			}
		}
		ReduceLimbs(Out, X);
		SecureWipe(X, sizeof(X));
	}

	bool ScalarIsCanonical(const uint8 S[32])
	{
		for (int I = 31; I >= 0; --I)
		{
			if (S[I] < Order[I])
			{
				return true;
			}
			if (S[I] > Order[I])
			{
				return false;
			}
		}
		return false;   // equal to L
	}
}

// Arithmetic in GF(2^255 - 19), shared by X25519 and Ed25519.
//
// An element is 16 signed 64-bit limbs of 16 bits each (radix 2^16). Sums and
// differences are left uncarried; products are carried with the wrap
// 2^256 = 38 (mod p). Limbs may leave [0, 2^16) between operations, so an
// element has many representations; FeToBytes gives the canonical one.
// Nothing here branches on, or indexes memory by, the value of an element.
#pragma once

#include "Crypto/YelkCrypto.h"

namespace YelkCrypto::Private
{
	struct FFieldElement
	{
		int64 Limb[16];
	};

	inline void FeZero(FFieldElement& Out)
	{
		for (int I = 0; I < 16; ++I)
		{
			Out.Limb[I] = 0;
		}
	}

	inline void FeOne(FFieldElement& Out)
	{
		FeZero(Out);
		Out.Limb[0] = 1;
	}

	inline void FeAdd(FFieldElement& Out, const FFieldElement& A, const FFieldElement& B)
	{
		for (int I = 0; I < 16; ++I)
		{
			Out.Limb[I] = A.Limb[I] + B.Limb[I];
		}
	}

	inline void FeSub(FFieldElement& Out, const FFieldElement& A, const FFieldElement& B)
	{
		for (int I = 0; I < 16; ++I)
		{
			Out.Limb[I] = A.Limb[I] - B.Limb[I];
		}
	}

	// Out = A * B. Out may be A or B.
	void FeMul(FFieldElement& Out, const FFieldElement& A, const FFieldElement& B);

	// Out = A * A. Out may be A.
	void FeSquare(FFieldElement& Out, const FFieldElement& A);

	// Out = A * Small for a small non-negative constant (below 2^20).
	void FeMulSmall(FFieldElement& Out, const FFieldElement& A, int64 Small);

	// Swaps A and B when Bit is 1, leaves them when Bit is 0, by masks.
	void FeConditionalSwap(FFieldElement& A, FFieldElement& B, int64 Bit);

	// Out = A when Bit is 1, else Out unchanged, by masks.
	void FeConditionalMove(FFieldElement& Out, const FFieldElement& A, int64 Bit);

	// Out = A^(p - 2), the inverse of A (0 for 0).
	void FeInvert(FFieldElement& Out, const FFieldElement& A);

	// Out = A^((p - 5) / 8), the step of the square root in point decoding.
	void FePow2523(FFieldElement& Out, const FFieldElement& A);

	// Little-endian 255-bit number; the top bit of byte 31 is ignored. Values
	// from p up to 2^255 - 1 are accepted and mean their residue.
	void FeFromBytes(FFieldElement& Out, const uint8 In[32]);

	// The canonical little-endian encoding, fully reduced below p.
	void FeToBytes(uint8 Out[32], const FFieldElement& A);

	// 1 when A is odd after full reduction (the "negative" of RFC 8032), else 0.
	int FeIsNegative(const FFieldElement& A);

	// 1 when A is 0 modulo p, else 0.
	int FeIsZero(const FFieldElement& A);
}

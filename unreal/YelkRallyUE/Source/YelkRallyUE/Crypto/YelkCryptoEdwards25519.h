// The twisted Edwards curve edwards25519 of Ed25519 (RFC 8032) and its scalars.
#pragma once

#include "Crypto/YelkCryptoField25519.h"

namespace YelkCrypto::Private
{
	// Extended coordinates: x = X/Z, y = Y/Z, x*y = T/Z.
	struct FEdwardsPoint
	{
		FFieldElement X;
		FFieldElement Y;
		FFieldElement Z;
		FFieldElement T;
	};

	// The neutral element (0, 1).
	void EdIdentity(FEdwardsPoint& Out);

	// The base point B of RFC 8032.
	void EdBasePoint(FEdwardsPoint& Out);

	// Out = P + Q; complete, so it also doubles and adds the neutral element.
	void EdAdd(FEdwardsPoint& Out, const FEdwardsPoint& P, const FEdwardsPoint& Q);

	// Out = P + P.
	void EdDouble(FEdwardsPoint& Out, const FEdwardsPoint& P);

	// Out = [Scalar]P for a 256-bit little-endian scalar, in constant time:
	// fixed 4-bit windows whose table entry is picked by masks over all 16 entries.
	void EdScalarMult(FEdwardsPoint& Out, const FEdwardsPoint& P, const uint8 Scalar[32]);

	// Out = [Scalar]B for a scalar below 2^255, in constant time, from a constant
	// table of multiples of the base point (built once, on first use; it holds
	// no secret): 64 signed 4-bit digits, 64 additions and 4 doublings.
	void EdBaseMult(FEdwardsPoint& Out, const uint8 Scalar[32]);

	// The 32-byte encoding: y, with the sign (parity) of x in the top bit.
	void EdEncode(uint8 Out[32], const FEdwardsPoint& P);

	// Decodes an encoding (public data, variable time). False when y is not below
	// p, when no x fits the curve equation, or when x = 0 carries a sign bit of 1.
	bool EdDecode(FEdwardsPoint& Out, const uint8 In[32]);

	// Out = P with x negated.
	void EdNegate(FEdwardsPoint& Out, const FEdwardsPoint& P);

	// Reduces a 512-bit little-endian number modulo the group order
	// L = 2^252 + 27742317777372353535851937790883648493, in constant time.
	void ScalarReduce(uint8 Out[32], const uint8 In[64]);

	// Out = (A * B + C) mod L, in constant time.
	void ScalarMulAdd(uint8 Out[32], const uint8 A[32], const uint8 B[32], const uint8 C[32]);

	// True when a little-endian 256-bit number is below L (public data).
	bool ScalarIsCanonical(const uint8 S[32]);
}

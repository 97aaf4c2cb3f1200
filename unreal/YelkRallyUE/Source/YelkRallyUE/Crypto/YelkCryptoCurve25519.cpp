// X25519 Diffie-Hellman (RFC 7748): the Montgomery ladder on Curve25519.
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoField25519.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto
{
	using namespace Private;

	bool X25519(const uint8 Scalar[KeySize], const uint8 UCoordinate[KeySize], uint8 OutResult[KeySize])
	{
		// Clamping: a multiple of the cofactor 8, with bit 254 the highest set bit.
		uint8 K[KeySize];
		for (int I = 0; I < KeySize; ++I)
		{
			K[I] = Scalar[I];
		}
		K[0] &= 248;
		K[31] &= 127;
		K[31] |= 64;

		FFieldElement X1, X2, Z2, X3, Z3;
		FFieldElement A, AA, B, BB, E, C, D, DA, CB;
		FeFromBytes(X1, UCoordinate);   // the top bit is dropped here
		FeOne(X2);
		FeZero(Z2);
		X3 = X1;
		FeOne(Z3);

		// 255 steps over bits 254 down to 0; the swap follows the scalar bits by
		// masks, so the sequence of operations is the same for every scalar.
		int64 Swap = 0;
		for (int T = 254; T >= 0; --T)
		{
			const int64 Bit = (K[T >> 3] >> (T & 7)) & 1;
			Swap ^= Bit;
			FeConditionalSwap(X2, X3, Swap);
			FeConditionalSwap(Z2, Z3, Swap);
			Swap = Bit;

			FeAdd(A, X2, Z2);
			FeSquare(AA, A);
			FeSub(B, X2, Z2);
			FeSquare(BB, B);
			FeSub(E, AA, BB);
			FeAdd(C, X3, Z3);
			FeSub(D, X3, Z3);
			FeMul(DA, D, A);
			FeMul(CB, C, B);

			FeAdd(X3, DA, CB);
			FeSquare(X3, X3);
			FeSub(Z3, DA, CB);
			FeSquare(Z3, Z3);
			FeMul(Z3, Z3, X1);
			FeMul(X2, AA, BB);
			FeMulSmall(Z2, E, 121665);   // a24 = (486662 - 2) / 4
			FeAdd(Z2, Z2, AA);
			FeMul(Z2, Z2, E);
		}
		FeConditionalSwap(X2, X3, Swap);
		FeConditionalSwap(Z2, Z3, Swap);

		FeInvert(Z2, Z2);
		FeMul(X2, X2, Z2);
		FeToBytes(OutResult, X2);

		uint32 Any = 0;
		for (int I = 0; I < KeySize; ++I)
		{
			Any |= OutResult[I];
		}

		SecureWipe(K, sizeof(K));
		SecureWipe(&X2, sizeof(X2));
		SecureWipe(&Z2, sizeof(Z2));
		SecureWipe(&X3, sizeof(X3));
		SecureWipe(&Z3, sizeof(Z3));
		SecureWipe(&A, sizeof(A));
		SecureWipe(&AA, sizeof(AA));
		SecureWipe(&B, sizeof(B));
		SecureWipe(&BB, sizeof(BB));
		SecureWipe(&E, sizeof(E));
		SecureWipe(&C, sizeof(C));
		SecureWipe(&D, sizeof(D));
		SecureWipe(&DA, sizeof(DA));
		SecureWipe(&CB, sizeof(CB));
		BurnStack();

		return Any != 0;
	}
}

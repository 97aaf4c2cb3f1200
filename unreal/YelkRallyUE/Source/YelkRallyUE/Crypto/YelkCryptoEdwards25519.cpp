// Point arithmetic on edwards25519: -x^2 + y^2 = 1 + d x^2 y^2 over GF(2^255 - 19).
#include "Crypto/YelkCryptoEdwards25519.h"

namespace YelkCrypto::Private
{
	namespace
	{
		// d = -121665 / 121666.
		constexpr FFieldElement CurveD = { {
			0x78a3, 0x1359, 0x4dca, 0x75eb, 0xd8ab, 0x4141, 0x0a4d, 0x0070,
			0xe898, 0x7779, 0x4079, 0x8cc7, 0xfe73, 0x2b6f, 0x6cee, 0x5203,
		} };

		constexpr FFieldElement CurveD2 = { {
			0xf159, 0x26b2, 0x9b94, 0xebd6, 0xb156, 0x8283, 0x149a, 0x00e0,
			0xd130, 0xeef3, 0x80f2, 0x198e, 0xfce7, 0x56df, 0xd9dc, 0x2406,
		} };

		// A square root of -1: 2^((p - 1) / 4).
		constexpr FFieldElement SqrtMinusOne = { {
			0xa0b0, 0x4a0e, 0x1b27, 0xc4ee, 0xe478, 0xad2f, 0x1806, 0x2f43,
			0xd7a7, 0x3dfb, 0x0099, 0x2b4d, 0xdf0b, 0x4fc1, 0x2480, 0x2b83,
		} };

		// The base point: y = 4/5 and the even x.
		constexpr FFieldElement BaseX = { {
			0xd51a, 0x8f25, 0x2d60, 0xc956, 0xa7b2, 0x9525, 0xc760, 0x692c,
			0xdc5c, 0xfdd6, 0xe231, 0xc0a4, 0x53fe, 0xcd6e, 0x36d3, 0x2169,
		} };

		constexpr FFieldElement BaseY = { {
			0x6658, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666,
			0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666,
		} };

		void ConditionalMovePoint(FEdwardsPoint& Out, const FEdwardsPoint& P, int64 Bit)
		{
			FeConditionalMove(Out.X, P.X, Bit);
			FeConditionalMove(Out.Y, P.Y, Bit);
			FeConditionalMove(Out.Z, P.Z, Bit);
			FeConditionalMove(Out.T, P.T, Bit);
		}

		// 1 when A equals B (small non-negative table indices), else 0, without a branch.
		inline int64 EqualMask(uint32 A, uint32 B)
		{
			return int64(((A ^ B) - 1u) >> 31);
		}

		// An affine point prepared for addition: y + x, y - x and 2 d x y.
		struct FNielsPoint
		{
			FFieldElement YPlusX;
			FFieldElement YMinusX;
			FFieldElement XY2D;
		};

		// Rows k = 0..31 of j * 256^k * B for j = 1..8.
		struct FBaseTable
		{
			FNielsPoint Entry[32][8];
		};

		// The canonical form, with every limb in [0, 2^16).
		void Normalize(FFieldElement& A)
		{
			uint8 Bytes[32];
			FeToBytes(Bytes, A);
			FeFromBytes(A, Bytes);
		}

		void BuildBaseTable(FBaseTable& Table)
		{
			// Extended points first, then all Z inverted at once (Montgomery's
			// trick: one inversion and three products per point).
			constexpr int Count = 32 * 8;
			FEdwardsPoint* Points = new FEdwardsPoint[Count];
			FEdwardsPoint RowBase;
			EdBasePoint(RowBase);
			for (int Row = 0; Row < 32; ++Row)
			{
				Points[Row * 8] = RowBase;
				for (int J = 1; J < 8; ++J)
				{
					EdAdd(Points[Row * 8 + J], Points[Row * 8 + J - 1], RowBase);
				}
				for (int Doubling = 0; Doubling < 8; ++Doubling)
				{
					EdDouble(RowBase, RowBase);
				}
			}

			FFieldElement* Prefix = new FFieldElement[Count];
			Prefix[0] = Points[0].Z;
			for (int I = 1; I < Count; ++I)
			{
				FeMul(Prefix[I], Prefix[I - 1], Points[I].Z);
			}
			FFieldElement Inverse;
			FeInvert(Inverse, Prefix[Count - 1]);

			for (int I = Count - 1; I >= 0; --I)
			{
				FFieldElement InverseZ;
				if (I > 0)
				{
					FeMul(InverseZ, Inverse, Prefix[I - 1]);
					FeMul(Inverse, Inverse, Points[I].Z);
				}
				else
				{
					InverseZ = Inverse;
				}
				FFieldElement X, Y;
				FeMul(X, Points[I].X, InverseZ);
				FeMul(Y, Points[I].Y, InverseZ);
				FNielsPoint& Out = Table.Entry[I / 8][I % 8];
				FeAdd(Out.YPlusX, Y, X);
				FeSub(Out.YMinusX, Y, X);
				FeMul(Out.XY2D, X, Y);
				FeMul(Out.XY2D, Out.XY2D, CurveD2);
				Normalize(Out.YPlusX);
				Normalize(Out.YMinusX);
				Normalize(Out.XY2D);
			}
			delete[] Prefix;
			delete[] Points;
		}

		const FBaseTable& GetBaseTable()
		{
			// Static storage (the table is 96 KiB); the initialisation of bBuilt is
			// thread-safe and runs BuildBaseTable exactly once.
			static FBaseTable Table;
			static const bool bBuilt = (BuildBaseTable(Table), true);
			(void)bBuilt;
			return Table;
		}

		// Out = P + Q for an affine Q in Niels form (7 multiplications).
		void AddNiels(FEdwardsPoint& Out, const FEdwardsPoint& P, const FNielsPoint& Q)
		{
			FFieldElement A, B, C, D, E, F, G, H;
			FeSub(A, P.Y, P.X);
			FeMul(A, A, Q.YMinusX);
			FeAdd(B, P.Y, P.X);
			FeMul(B, B, Q.YPlusX);
			FeMul(C, P.T, Q.XY2D);
			FeAdd(D, P.Z, P.Z);
			FeSub(E, B, A);
			FeSub(F, D, C);
			FeAdd(G, D, C);
			FeAdd(H, B, A);
			FeMul(Out.X, E, F);
			FeMul(Out.Y, G, H);
			FeMul(Out.T, E, H);
			FeMul(Out.Z, F, G);
		}

		// Out = Digit * 256^Row * B for a digit in [-8, 8], by masks over the row.
		void SelectBase(FNielsPoint& Out, int Row, int64 Digit)
		{
			const int64 Negative = int64(uint64(Digit) >> 63);
			const int64 Magnitude = Digit - ((-Negative) & (2 * Digit));

			// The neutral element: y + x = y - x = 1, 2dxy = 0.
			FeOne(Out.YPlusX);
			FeOne(Out.YMinusX);
			FeZero(Out.XY2D);
			const FBaseTable& Table = GetBaseTable();
			for (int J = 0; J < 8; ++J)
			{
				const int64 Match = EqualMask(uint32(Magnitude), uint32(J + 1));
				FeConditionalMove(Out.YPlusX, Table.Entry[Row][J].YPlusX, Match);
				FeConditionalMove(Out.YMinusX, Table.Entry[Row][J].YMinusX, Match);
				FeConditionalMove(Out.XY2D, Table.Entry[Row][J].XY2D, Match);
			}

			// -P swaps y + x with y - x and negates 2dxy.
			FFieldElement Zero, MinusXY2D;
			FeZero(Zero);
			FeSub(MinusXY2D, Zero, Out.XY2D);
			FeConditionalSwap(Out.YPlusX, Out.YMinusX, Negative);
			FeConditionalMove(Out.XY2D, MinusXY2D, Negative);
		}

		bool BytesEqual(const uint8 A[32], const uint8 B[32])
		{
			uint32 Difference = 0;
			for (int I = 0; I < 32; ++I)
			{
				Difference |= uint32(A[I] ^ B[I]);
			}
			return Difference == 0;
		}
	}

	void EdIdentity(FEdwardsPoint& Out)
	{
		FeZero(Out.X);
		FeOne(Out.Y);
		FeOne(Out.Z);
		FeZero(Out.T);
	}

	void EdBasePoint(FEdwardsPoint& Out)
	{
		Out.X = BaseX;
		Out.Y = BaseY;
		FeOne(Out.Z);
		FeMul(Out.T, BaseX, BaseY);
	}

	void EdAdd(FEdwardsPoint& Out, const FEdwardsPoint& P, const FEdwardsPoint& Q)
	{
		// Unified addition for a = -1 (Hisil, Wong, Carter, Dawson 2008, with k = 2d).
		FFieldElement A, B, C, D, E, F, G, H, T;
		FeSub(A, P.Y, P.X);
		FeSub(T, Q.Y, Q.X);
		FeMul(A, A, T);
		FeAdd(B, P.Y, P.X);
		FeAdd(T, Q.Y, Q.X);
		FeMul(B, B, T);
		FeMul(C, P.T, Q.T);
		FeMul(C, C, CurveD2);
		FeMul(D, P.Z, Q.Z);
		FeAdd(D, D, D);
		FeSub(E, B, A);
		FeSub(F, D, C);
		FeAdd(G, D, C);
		FeAdd(H, B, A);
		FeMul(Out.X, E, F);
		FeMul(Out.Y, G, H);
		FeMul(Out.T, E, H);
		FeMul(Out.Z, F, G);
	}

	void EdDouble(FEdwardsPoint& Out, const FEdwardsPoint& P)
	{
		// Doubling for a = -1 (Hisil, Wong, Carter, Dawson 2008), with E, F, G, H
		// all negated: the four products keep their signs and no negation is needed.
		FFieldElement A, B, C, E, F, G, H;
		FeSquare(A, P.X);
		FeSquare(B, P.Y);
		FeSquare(C, P.Z);
		FeAdd(C, C, C);     // 2 z^2
		FeAdd(H, A, B);     // x^2 + y^2
		FeAdd(E, P.X, P.Y);
		FeSquare(E, E);
		FeSub(E, H, E);     // -2xy
		FeSub(G, A, B);     // x^2 - y^2
		FeAdd(F, C, G);
		FeMul(Out.X, E, F);
		FeMul(Out.Y, G, H);
		FeMul(Out.T, E, H);
		FeMul(Out.Z, F, G);
	}

	void EdScalarMult(FEdwardsPoint& Out, const FEdwardsPoint& P, const uint8 Scalar[32])
	{
		FEdwardsPoint Table[16];
		EdIdentity(Table[0]);
		Table[1] = P;
		for (int I = 2; I < 16; ++I)
		{
			EdAdd(Table[I], Table[I - 1], P);
		}

		FEdwardsPoint Result, Entry;
		EdIdentity(Result);
		for (int Window = 63; Window >= 0; --Window)
		{
			EdDouble(Result, Result);
			EdDouble(Result, Result);
			EdDouble(Result, Result);
			EdDouble(Result, Result);

			const uint32 Digit = (Scalar[Window >> 1] >> ((Window & 1) * 4)) & 15;
			EdIdentity(Entry);
			for (uint32 I = 1; I < 16; ++I)
			{
				ConditionalMovePoint(Entry, Table[I], EqualMask(Digit, I));
			}
			EdAdd(Result, Result, Entry);
		}
		Out = Result;

		SecureWipe(Table, sizeof(Table));
		SecureWipe(&Result, sizeof(Result));
		SecureWipe(&Entry, sizeof(Entry));
	}

	void EdBaseMult(FEdwardsPoint& Out, const uint8 Scalar[32])
	{
		// Signed radix-16 digits in [-8, 8]: each digit above 7 borrows 16 from
		// the next one up. A scalar below 2^255 leaves the top digit at most 8.
		int64 Digits[64];
		for (int I = 0; I < 32; ++I)
		{
			Digits[2 * I] = Scalar[I] & 15;
			Digits[2 * I + 1] = Scalar[I] >> 4;
		}
		int64 Carry = 0;
		for (int I = 0; I < 63; ++I)
		{
			Digits[I] += Carry;
			Carry = (Digits[I] + 8) >> 4;
			Digits[I] -= Carry * 16;
		}
		Digits[63] += Carry;

		// Odd digits stand for 16 * 256^k: add them, multiply by 16, then add
		// the even digits.
		FEdwardsPoint Result;
		FNielsPoint Entry;
		EdIdentity(Result);
		for (int I = 1; I < 64; I += 2)
		{
			SelectBase(Entry, I / 2, Digits[I]);
			AddNiels(Result, Result, Entry);
		}
		EdDouble(Result, Result);
		EdDouble(Result, Result);
		EdDouble(Result, Result);
		EdDouble(Result, Result);
		for (int I = 0; I < 64; I += 2)
		{
			SelectBase(Entry, I / 2, Digits[I]);
			AddNiels(Result, Result, Entry);
		}
		Out = Result;

		SecureWipe(Digits, sizeof(Digits));
		SecureWipe(&Result, sizeof(Result));
		SecureWipe(&Entry, sizeof(Entry));
	}

	void EdEncode(uint8 Out[32], const FEdwardsPoint& P)
	{
		FFieldElement InverseZ, X, Y;
		FeInvert(InverseZ, P.Z);
		FeMul(X, P.X, InverseZ);
		FeMul(Y, P.Y, InverseZ);
		FeToBytes(Out, Y);
		Out[31] ^= uint8(FeIsNegative(X) << 7);
		SecureWipe(&X, sizeof(X));
		SecureWipe(&Y, sizeof(Y));
		SecureWipe(&InverseZ, sizeof(InverseZ));
	}

	bool EdDecode(FEdwardsPoint& Out, const uint8 In[32])
	{
		const int Sign = In[31] >> 7;

		// y must be canonical: its re-encoding gives back the 255 bits.
		FFieldElement Y;
		FeFromBytes(Y, In);
		uint8 Check[32];
		FeToBytes(Check, Y);
		Check[31] |= uint8(Sign << 7);
		if (!BytesEqual(Check, In))
		{
			return false;
		}

		// x^2 = u / v with u = y^2 - 1, v = d y^2 + 1; the candidate root is
		// x = u v^3 (u v^7)^((p - 5) / 8).
		FFieldElement One, U, V, V3, X, T;
		FeOne(One);
		FeSquare(U, Y);
		FeMul(V, U, CurveD);
		FeSub(U, U, One);
		FeAdd(V, V, One);
		FeSquare(V3, V);
		FeMul(V3, V3, V);       // v^3
		FeSquare(T, V3);
		FeMul(T, T, V);         // v^7
		FeMul(T, T, U);         // u v^7
		FePow2523(T, T);
		FeMul(T, T, V3);
		FeMul(X, T, U);

		// v x^2 = u: x is a root; v x^2 = -u: x * sqrt(-1) is; otherwise none.
		FFieldElement VX2, Difference;
		FeSquare(VX2, X);
		FeMul(VX2, VX2, V);
		FeSub(Difference, VX2, U);
		if (!FeIsZero(Difference))
		{
			FeAdd(Difference, VX2, U);
			if (!FeIsZero(Difference))
			{
				return false;
			}
			FeMul(X, X, SqrtMinusOne);
		}

		if (FeIsZero(X) && Sign == 1)
		{
			return false;
		}
		if (FeIsNegative(X) != Sign)
		{
			FFieldElement Zero;
			FeZero(Zero);
			FeSub(X, Zero, X);
		}

		Out.X = X;
		Out.Y = Y;
		FeOne(Out.Z);
		FeMul(Out.T, X, Y);
		return true;
	}

	void EdNegate(FEdwardsPoint& Out, const FEdwardsPoint& P)
	{
		FFieldElement Zero;
		FeZero(Zero);
		FeSub(Out.X, Zero, P.X);
		Out.Y = P.Y;
		Out.Z = P.Z;
		FeSub(Out.T, Zero, P.T);
	}
}

// Poly1305 (RFC 8439 2.5) and the tag of AEAD_CHACHA20_POLY1305 (RFC 8439 2.8).
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto::Private
{
	namespace
	{
		constexpr uint32 LimbMask = (1u << 26) - 1;

		// h = (h + block) * r mod 2^130 - 5. HighBit is 2^128 in limb units for a full
		// 16-byte block (the appended 0x01 byte lies above it) and 0 for the final
		// short block, whose 0x01 byte was written into the block by the caller.
		void ProcessBlock(FPoly1305& State, const uint8 Block[16], uint32 HighBit)
		{
			const uint32 W0 = LoadLe32(Block);
			const uint32 W1 = LoadLe32(Block + 4);
			const uint32 W2 = LoadLe32(Block + 8);
			const uint32 W3 = LoadLe32(Block + 12);

			uint64 H0 = State.H[0] + (W0 & LimbMask);
			uint64 H1 = State.H[1] + (((W0 >> 26) | (W1 << 6)) & LimbMask);
			uint64 H2 = State.H[2] + (((W1 >> 20) | (W2 << 12)) & LimbMask);
			uint64 H3 = State.H[3] + (((W2 >> 14) | (W3 << 18)) & LimbMask);
			uint64 H4 = State.H[4] + ((W3 >> 8) | HighBit);

			const uint64 R0 = State.R[0], R1 = State.R[1], R2 = State.R[2], R3 = State.R[3], R4 = State.R[4];
			// 2^130 = 5 modulo the prime, so limbs that overflow the top wrap around times 5.
			const uint64 S1 = R1 * 5, S2 = R2 * 5, S3 = R3 * 5, S4 = R4 * 5;

			const uint64 D0 = H0 * R0 + H1 * S4 + H2 * S3 + H3 * S2 + H4 * S1;
			uint64 D1 = H0 * R1 + H1 * R0 + H2 * S4 + H3 * S3 + H4 * S2;
			uint64 D2 = H0 * R2 + H1 * R1 + H2 * R0 + H3 * S4 + H4 * S3;
			uint64 D3 = H0 * R3 + H1 * R2 + H2 * R1 + H3 * R0 + H4 * S4;
			uint64 D4 = H0 * R4 + H1 * R3 + H2 * R2 + H3 * R1 + H4 * R0;

			uint64 Carry = D0 >> 26;
			H0 = D0 & LimbMask;
			D1 += Carry; Carry = D1 >> 26; H1 = D1 & LimbMask;
			D2 += Carry; Carry = D2 >> 26; H2 = D2 & LimbMask;
			D3 += Carry; Carry = D3 >> 26; H3 = D3 & LimbMask;
			D4 += Carry; Carry = D4 >> 26; H4 = D4 & LimbMask;
			H0 += Carry * 5; Carry = H0 >> 26; H0 &= LimbMask;
			H1 += Carry;

			State.H[0] = uint32(H0);
			State.H[1] = uint32(H1);
			State.H[2] = uint32(H2);
			State.H[3] = uint32(H3);
			State.H[4] = uint32(H4);
		}
	}

	FPoly1305::FPoly1305(const uint8 Key[32])
		: H{ 0, 0, 0, 0, 0 }
		, PendingLength(0)
	{
		// r is clamped: the top four bits of bytes 3, 7, 11, 15 and the low two
		// bits of bytes 4, 8, 12 cleared.
		const uint32 W0 = LoadLe32(Key) & 0x0fffffff;
		const uint32 W1 = LoadLe32(Key + 4) & 0x0ffffffc;
		const uint32 W2 = LoadLe32(Key + 8) & 0x0ffffffc;
		const uint32 W3 = LoadLe32(Key + 12) & 0x0ffffffc;
		R[0] = W0 & LimbMask;
		R[1] = ((W0 >> 26) | (W1 << 6)) & LimbMask;
		R[2] = ((W1 >> 20) | (W2 << 12)) & LimbMask;
		R[3] = ((W2 >> 14) | (W3 << 18)) & LimbMask;
		R[4] = W3 >> 8;
		for (int I = 0; I < 4; ++I)
		{
			S[I] = LoadLe32(Key + 16 + 4 * I);
		}
	}

	void FPoly1305::Update(const uint8* Data, uint64 Length)
	{
		if (PendingLength > 0)
		{
			while (Length > 0 && PendingLength < 16)
			{
				Pending[PendingLength++] = *Data++;
				--Length;
			}
			if (PendingLength < 16)
			{
				return;
			}
			ProcessBlock(*this, Pending, 1u << 24);
			PendingLength = 0;
		}
		while (Length >= 16)
		{
			ProcessBlock(*this, Data, 1u << 24);
			Data += 16;
			Length -= 16;
		}
		for (uint64 I = 0; I < Length; ++I)
		{
			Pending[PendingLength++] = Data[I];
		}
	}

	void FPoly1305::PadToBlock()
	{
		if (PendingLength == 0)
		{
			return;
		}
		while (PendingLength < 16)
		{
			Pending[PendingLength++] = 0;
		}
		ProcessBlock(*this, Pending, 1u << 24);
		PendingLength = 0;
	}

	void FPoly1305::Finish(uint8 OutTag[TagSize])
	{
		if (PendingLength > 0)
		{
			// A short final block gets the 0x01 byte right after its last byte.
			Pending[PendingLength++] = 1;
			while (PendingLength < 16)
			{
				Pending[PendingLength++] = 0;
			}
			ProcessBlock(*this, Pending, 0);
		}

		// Carry fully, then reduce: take h - p when h >= p, selected by a mask.
		uint32 H0 = H[0], H1 = H[1], H2 = H[2], H3 = H[3], H4 = H[4];
		uint32 Carry = H1 >> 26; H1 &= LimbMask;
		H2 += Carry; Carry = H2 >> 26; H2 &= LimbMask;
		H3 += Carry; Carry = H3 >> 26; H3 &= LimbMask;
		H4 += Carry; Carry = H4 >> 26; H4 &= LimbMask;
		H0 += Carry * 5; Carry = H0 >> 26; H0 &= LimbMask;
		H1 += Carry;

		uint32 G0 = H0 + 5; Carry = G0 >> 26; G0 &= LimbMask;
		uint32 G1 = H1 + Carry; Carry = G1 >> 26; G1 &= LimbMask;
		uint32 G2 = H2 + Carry; Carry = G2 >> 26; G2 &= LimbMask;
		uint32 G3 = H3 + Carry; Carry = G3 >> 26; G3 &= LimbMask;
		const uint32 G4 = H4 + Carry - (1u << 26);

		// G4 wrapped below zero (top bit set) exactly when h < p: keep h then.
		const uint32 UseG = (G4 >> 31) - 1;
		H0 = (H0 & ~UseG) | (G0 & UseG);
		H1 = (H1 & ~UseG) | (G1 & UseG);
		H2 = (H2 & ~UseG) | (G2 & UseG);
		H3 = (H3 & ~UseG) | (G3 & UseG);
		H4 = (H4 & ~UseG) | (G4 & UseG);

		// tag = (h + s) mod 2^128, little-endian.
		const uint32 Word0 = H0 | (H1 << 26);
		const uint32 Word1 = (H1 >> 6) | (H2 << 20);
		const uint32 Word2 = (H2 >> 12) | (H3 << 14);
		const uint32 Word3 = (H3 >> 18) | (H4 << 8);
		uint64 Sum = uint64(Word0) + S[0];
		StoreLe32(OutTag, uint32(Sum));
		Sum = uint64(Word1) + S[1] + (Sum >> 32);
		StoreLe32(OutTag + 4, uint32(Sum));
		Sum = uint64(Word2) + S[2] + (Sum >> 32);
		StoreLe32(OutTag + 8, uint32(Sum));
		Sum = uint64(Word3) + S[3] + (Sum >> 32);
		StoreLe32(OutTag + 12, uint32(Sum));

		SecureWipe(this, sizeof(*this));
	}
}

namespace YelkCrypto
{
	void AeadTag(const uint8 Key[KeySize], const uint8 Nonce[NonceSize],
		const uint8* AssociatedData, uint64 AssociatedDataLength,
		const uint8* CipherText, uint64 CipherTextLength,
		uint8 OutTag[TagSize])
	{
		// The one-time key is the first half of key-stream block 0.
		uint8 Block0[ChaCha20BlockSize];
		ChaCha20Block(Key, 0, Nonce, Block0);
		Private::FPoly1305 Mac(Block0);
		SecureWipe(Block0, sizeof(Block0));

		uint8 Lengths[16];
		Private::StoreLe64(Lengths, AssociatedDataLength);
		Private::StoreLe64(Lengths + 8, CipherTextLength);

		Mac.Update(AssociatedData, AssociatedDataLength);
		Mac.PadToBlock();
		Mac.Update(CipherText, CipherTextLength);
		Mac.PadToBlock();
		Mac.Update(Lengths, sizeof(Lengths));
		Mac.Finish(OutTag);
	}

	bool TagsEqual(const uint8 A[TagSize], const uint8 B[TagSize])
	{
		uint32 Difference = 0;
		for (int I = 0; I < TagSize; ++I)
		{
			Difference |= uint32(A[I] ^ B[I]);
		}
		// (Difference - 1) has its top bit set only when Difference is 0.
		return ((Difference - 1) >> 31) != 0;
	}
}

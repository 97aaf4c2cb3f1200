// Text forms of bytes: hexadecimal, and the key fingerprint shown to players.
#include "Crypto/YelkCrypto.h"

namespace YelkCrypto
{
	namespace
	{
		// Hexadecimal also carries secrets (the identity seed on disk), so digits are
		// formed and read by arithmetic, with no table indexed by the value.
		TCHAR HexDigit(uint32 Nibble)
		{
			// '0' + n, plus the distance from ':' to 'a' (39) when n > 9.
			const uint32 AboveNine = (9u - Nibble) >> 31;
			return TCHAR('0' + Nibble + (AboveNine * 39));
		}

		// The value of a hexadecimal digit, or -1.
		int32 HexValue(TCHAR Char)
		{
			const int32 C = int32(Char);
			const int32 Digit = C - '0';
			const int32 Letter = (C | 0x20) - 'a';   // either letter case
			const int32 bDigit = int32(Digit >= 0) & int32(Digit <= 9);
			const int32 bLetter = int32(Letter >= 0) & int32(Letter <= 5) & int32(C <= 0x7f);
			return (Digit & -bDigit) + ((Letter + 10) & -bLetter) + (bDigit | bLetter) - 1;
		}

		// Crockford base32: digits and upper-case letters without I, L, O, U.
		constexpr char FingerprintAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
	}

	FString HexEncode(const uint8* Data, int32 Length)
	{
		FString Text;
		if (Data == nullptr || Length <= 0 || Length > MAX_int32 / 2)
		{
			return Text;
		}
		Text.Reserve(Length * 2);
		for (int32 I = 0; I < Length; ++I)
		{
			Text.AppendChar(HexDigit(Data[I] >> 4));
			Text.AppendChar(HexDigit(Data[I] & 15));
		}
		return Text;
	}

	FString HexEncode(const TArray<uint8>& Bytes)
	{
		return HexEncode(Bytes.GetData(), Bytes.Num());
	}

	bool HexDecode(const FString& Text, TArray<uint8>& OutBytes)
	{
		OutBytes.Reset();
		const int32 Length = Text.Len();
		if (Length % 2 != 0)
		{
			return false;
		}
		OutBytes.SetNum(Length / 2);
		int32 Invalid = 0;
		for (int32 I = 0; I < Length / 2; ++I)
		{
			const int32 High = HexValue(Text[2 * I]);
			const int32 Low = HexValue(Text[2 * I + 1]);
			Invalid |= High | Low;   // negative when either is -1
			OutBytes[I] = uint8(((High << 4) | Low) & 0xff);
		}
		if (Invalid < 0)
		{
			SecureWipe(OutBytes.GetData(), uint64(OutBytes.Num()));
			OutBytes.Reset();
			return false;
		}
		return true;
	}

	FString KeyFingerprint(const uint8 PublicKey[KeySize])
	{
		uint8 Digest[Sha256Size];
		Sha256(PublicKey, KeySize, Digest);

		// The first 80 bits, most significant bit of each byte first, as 16
		// groups of 5 bits; a "-" before symbols 1, 5, 9 and 13.
		FString Text(TEXT("YK"));
		Text.Reserve(FingerprintLength);
		for (int32 Group = 0; Group < 16; ++Group)
		{
			if (Group % 4 == 0)
			{
				Text.AppendChar(TCHAR('-'));
			}
			uint32 Value = 0;
			for (int32 Bit = Group * 5; Bit < Group * 5 + 5; ++Bit)
			{
				Value = (Value << 1) | ((Digest[Bit / 8] >> (7 - Bit % 8)) & 1);
			}
			Text.AppendChar(TCHAR(FingerprintAlphabet[Value]));
		}
		return Text;
	}
}

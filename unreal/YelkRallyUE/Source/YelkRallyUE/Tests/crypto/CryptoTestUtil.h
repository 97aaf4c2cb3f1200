// Helpers of the crypto tests: byte strings from hexadecimal literals, written
// independently of the module's HexDecode so a fault there cannot hide one elsewhere.
#pragma once

#include "CoreMinimal.h"

#include <string>
#include <string_view>
#include <vector>

namespace YelkCryptoTest
{
	using FBytes = std::vector<uint8>;

	// Hexadecimal digits with any spaces, colons or line breaks between them.
	inline FBytes FromHex(std::string_view Text)
	{
		auto Nibble = [](char C) -> int
		{
			if (C >= '0' && C <= '9') return C - '0';
			if (C >= 'a' && C <= 'f') return C - 'a' + 10;
			if (C >= 'A' && C <= 'F') return C - 'A' + 10;
			return -1;
		};
		FBytes Out;
		int High = -1;
		for (char C : Text)
		{
			const int N = Nibble(C);
			if (N < 0)
			{
				continue;
			}
			if (High < 0)
			{
				High = N;
			}
			else
			{
				Out.push_back(uint8(High * 16 + N));
				High = -1;
			}
		}
		return Out;
	}

	inline std::string ToHex(const uint8* Data, size_t Length)
	{
		static const char Digits[] = "0123456789abcdef";
		std::string Out;
		for (size_t I = 0; I < Length; ++I)
		{
			Out.push_back(Digits[Data[I] >> 4]);
			Out.push_back(Digits[Data[I] & 15]);
		}
		return Out;
	}

	inline std::string ToHex(const FBytes& Bytes)
	{
		return ToHex(Bytes.data(), Bytes.size());
	}

	inline FBytes FromText(std::string_view Text)
	{
		return FBytes(Text.begin(), Text.end());
	}

	// Canonical lower-case form of a hexadecimal literal, for comparisons.
	inline std::string Hex(std::string_view Text)
	{
		return ToHex(FromHex(Text));
	}
}

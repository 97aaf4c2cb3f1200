/*
 * Converts an IPv4 endpoint between its text form and the host-order number and port that the
 * class stores. Parsing is strict: the whole text must match, and nothing is stored until it has.
 */
#include "IPAddress.h"

namespace
{
	// Up to three decimal digits of 0..255; advances Pos past them.
	bool ReadOctet(const FString& Text, int32& Pos, uint32& Out)
	{
		int32 Digits = 0;
		uint32 Value = 0;
		// Reading up to four digits lets "1234" be seen as too long and rejected, while Value
		// cannot exceed 9999.
		while (Pos < Text.Len() && Text[Pos] >= TEXT('0') && Text[Pos] <= TEXT('9') && Digits < 4)
		{
			Value = Value * 10 + static_cast<uint32>(Text[Pos] - TEXT('0'));
			++Pos;
			++Digits;
		}
		Out = Value;
		return Digits >= 1 && Digits <= 3 && Value <= 255;
	}
}

void FInternetAddr::SetIp(const TCHAR* InAddr, bool& bIsValid)
{
	bIsValid = false;
	const FString Text(InAddr);
	int32 Pos = 0;
	uint32 Value = 0;
	for (int32 Part = 0; Part < 4; ++Part)
	{
		uint32 Octet = 0;
		if (!ReadOctet(Text, Pos, Octet))
		{
			return;
		}
		Value = (Value << 8) | Octet;
		if (Part < 3)
		{
			if (Pos >= Text.Len() || Text[Pos] != TEXT('.'))
			{
				return;
			}
			++Pos;
		}
	}
	// Text without a port keeps the port already set.
	int32 NewPort = Port;
	if (Pos < Text.Len())
	{
		// One to five digits must follow the colon, so Parsed stays at or below 99999 and cannot
		// overflow before the range check.
		if (Text[Pos] != TEXT(':') || Pos + 1 >= Text.Len() || Text.Len() - Pos - 1 > 5)
		{
			return;
		}
		int32 Parsed = 0;
		for (int32 I = Pos + 1; I < Text.Len(); ++I)
		{
			if (Text[I] < TEXT('0') || Text[I] > TEXT('9'))
			{
				return;
			}
			Parsed = Parsed * 10 + (Text[I] - TEXT('0'));
		}
		if (Parsed > 65535)
		{
			return;
		}
		NewPort = Parsed;
	}
	Ip = Value;
	Port = NewPort;
	bIsValid = true;
}

FString FInternetAddr::ToString(bool bAppendPort) const
{
	FString Text = FString::Printf(TEXT("%u.%u.%u.%u"), (Ip >> 24) & 0xFF, (Ip >> 16) & 0xFF, (Ip >> 8) & 0xFF, Ip & 0xFF);
	if (bAppendPort)
	{
		Text += FString::Printf(TEXT(":%d"), Port);
	}
	return Text;
}

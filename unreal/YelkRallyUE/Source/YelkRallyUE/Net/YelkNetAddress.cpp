#include "Net/YelkNetSubsystem.h"

namespace
{
	constexpr int32 DefaultPort = 26262;
	constexpr int32 MaxHostLength = 253;

	bool IsHostCharacter(TCHAR C)
	{
		return (C >= TEXT('a') && C <= TEXT('z')) || (C >= TEXT('A') && C <= TEXT('Z')) || (C >= TEXT('0') && C <= TEXT('9'))
			|| C == TEXT('-') || C == TEXT('.');
	}

	// The decimal value of a text of digits only, held below 100000 so that
	// no text can overflow it; false for anything else (also an empty text).
	bool ParsePort(const FString& Text, int32& OutPort)
	{
		if (Text.IsEmpty())
		{
			return false;
		}
		int32 Value = 0;
		for (TCHAR C : Text)
		{
			if (C < TEXT('0') || C > TEXT('9'))
			{
				return false;
			}
			Value = FMath::Min(Value * 10 + (C - TEXT('0')), 100000);
		}
		OutPort = Value;
		return true;
	}
}

bool UYelkNetSubsystem::ParseServerAddress(const FString& Text, FString& OutHost, int32& OutPort)
{
	// Surrounding white space, then at most one of each scheme prefix (in this
	// order) and one trailing "/".
	FString Address = Text.TrimStartAndEnd();
	for (const TCHAR* Prefix : { TEXT("udp://"), TEXT("http://"), TEXT("ws://") })
	{
		Address.RemoveFromStart(Prefix, ESearchCase::IgnoreCase);
	}
	Address.RemoveFromEnd(TEXT("/"), ESearchCase::CaseSensitive);

	// Host and port: a port after the last ":" unless more colons stand before
	// it (so an IPv6 literal stays one host text, and fails below).
	FString Host = Address;
	int32 Port = DefaultPort;
	int32 Colon = INDEX_NONE;
	if (Address.FindLastChar(TEXT(':'), Colon))
	{
		const FString Before = Address.Left(Colon);
		int32 Other = INDEX_NONE;
		if (!Before.FindChar(TEXT(':'), Other))
		{
			if (!ParsePort(Address.RightChop(Colon + 1), Port))
			{
				return false;
			}
			Host = Before;
		}
	}

	// Validity.
	if (Port < 1 || Port > 65535 || Host.Len() < 1 || Host.Len() > MaxHostLength)
	{
		return false;
	}
	for (TCHAR C : Host)
	{
		if (!IsHostCharacter(C))
		{
			return false;
		}
	}
	OutHost = Host;
	OutPort = Port;
	return true;
}

#include "Net/YelkNetSubsystem.h"

#include "HAL/YelkPrivateFile.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Settings/YelkIniText.h"

#include <string>

namespace
{
	constexpr int64 MaxKnownServersBytes = int64(1) << 20;
}

FString UYelkNetSubsystem::GetKnownServersPath()
{
	return FPaths::Combine(GetNetFolder(), TEXT("known_servers.txt"));
}

bool UYelkNetSubsystem::CheckKnownServer(const uint8 ServerKey[YelkCrypto::KeySize], FString& OutError)
{
	// The pinned keys, one "host:port key" line each; a missing file has none.
	const FString Path = GetKnownServersPath();
	// A line is some 90 bytes, so the cap holds thousands of servers. A file
	// that is there but cannot be read (larger than the cap, or no regular
	// file: a named pipe would block the read) checks nothing and must not
	// be replaced by a file of one pin: the connection is refused.
	TArray<FString> Lines;
	std::string Bytes;
	FString Problem;
	switch (YelkReadWholeFile(Path, Bytes, MaxKnownServersBytes))
	{
	case EYelkFileRead::Read:
	{
		FString Text;
		FFileHelper::BufferToString(Text, reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
		Text.ParseIntoArrayLines(Lines);
		break;
	}
	case EYelkFileRead::Missing:
		break;
	case EYelkFileRead::NotRegular:
		Problem = TEXT("not a regular file");
		break;
	case EYelkFileRead::TooLarge:
		Problem = TEXT("larger than ") + YelkSizeText(MaxKnownServersBytes);
		break;
	case EYelkFileRead::Unreadable:
		Problem = TEXT("cannot be read");
		break;
	}
	if (!Problem.IsEmpty())
	{
		OutError = FPaths::ConvertRelativePathToFull(Path) + TEXT(": ") + Problem + TEXT("; the server key cannot be checked");
		UE_LOG(LogYelkNet, Warning, TEXT("%s"), *OutError);
		return false;
	}
	const FString KeyText = YelkCrypto::HexEncode(ServerKey, YelkCrypto::KeySize);

	// The first line of this address decides.
	for (const FString& Line : Lines)
	{
		FString Address;
		FString PinnedKey;
		if (!Line.Split(TEXT(" "), &Address, &PinnedKey, ESearchCase::CaseSensitive)
			|| !Address.Equals(ServerAddress, ESearchCase::IgnoreCase))
		{
			continue;
		}
		if (PinnedKey.TrimStartAndEnd().Equals(KeyText, ESearchCase::IgnoreCase))
		{
			return true;
		}
		// Never re-pinned by itself: the player removes the line.
		OutError = FString::Printf(TEXT("server key changed (%s) \u2013 if the server was reinstalled, remove its line from %s"),
			*ServerKeyFingerprint, *FPaths::ConvertRelativePathToFull(Path));
		return false;
	}

	// First use: the key is pinned. The file is replaced atomically, so a
	// crash cannot lose the other pins; a failure is reported, not hidden.
	Lines.Add(ServerAddress + TEXT(" ") + KeyText);
	FString Text;
	for (const FString& Kept : Lines)
	{
		Text += Kept + TEXT("\r\n");
	}
	const std::string Utf8 = Text.ToUtf8();
	FString Error;
	if (!FYelkPrivateFile::SaveAtomically(TArray<uint8>(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size())),
		Path, Error))
	{
		UE_LOG(LogYelkNet, Warning, TEXT("cannot pin the key of %s in %s: %s"), *ServerAddress, *Path, *Error);
		AutoTestLog(TEXT("klíč serveru nelze uložit do ") + Path + TEXT(": ") + Error);
	}
	return true;
}

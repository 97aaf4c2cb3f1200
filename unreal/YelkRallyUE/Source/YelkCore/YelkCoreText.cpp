// Texts and whole files at the border to the core.
#include "YelkCoreText.h"

#include "YelkCoreLibrary.h"

#include <filesystem>
#include <system_error>

#include "rivlox/data_files.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/race_files.hpp"

std::string YelkToCore(const FString& Text)
{
	return Text.ToUtf8();
}

FString YelkFromCore(const std::string& Text)
{
	return FString::FromUtf8(race::utf8_message(Text));
}

bool YelkReadFileBytes(const FString& Path, std::vector<uint8_t>& Out, uint64 MaxBytes)
{
	if (Path.IsEmpty())
	{
		return false;
	}
	std::string Why;
	const std::string File = YelkToCore(Path);
	// What is there but no regular file (a folder, a named pipe, a device)
	// is refused before it is opened: the game waits on no pipe at all.
	std::error_code Status;
	const std::filesystem::file_status Kind = std::filesystem::status(File, Status);
	if (!Status && std::filesystem::exists(Kind) && !std::filesystem::is_regular_file(Kind))
	{
		UE_LOG(LogYelkCore, Warning, TEXT("cannot read %s: not a regular file"), *Path);
		return false;
	}
	if (!race::read_file(File, Out, Why, MaxBytes))
	{
		std::error_code Ignored;
		if (std::filesystem::exists(File, Ignored))
		{
			UE_LOG(LogYelkCore, Warning, TEXT("%s"), *YelkFromCore(Why));
		}
		return false;
	}
	return true;
}

bool YelkReadFileText(const FString& Path, std::string& Out, uint64 MaxBytes)
{
	std::vector<uint8_t> Bytes;
	if (!YelkReadFileBytes(Path, Bytes, MaxBytes))
	{
		return false;
	}
	Out.assign(Bytes.begin(), Bytes.end());
	return true;
}

bool YelkIsPlainName(const FString& Name, int32 MinLength, int32 MaxLength)
{
	// The rule is the race start's own: letters, digits, '_' and '-'.
	return Name.Len() >= MinLength && Name.Len() <= MaxLength && (Name.IsEmpty() || race::plain_name(YelkToCore(Name)));
}

// Reading and writing the game's small ini files (YelkSettings.ini,
// YelkInput.ini): number prefixes read without surprises, integer conversions
// without undefined cases, whole-file reads with a size limit, and writes that
// replace a file in one step.
#pragma once

#include "CoreMinimal.h"

#include <string>

DECLARE_LOG_CATEGORY_EXTERN(LogYelkSettings, Log, All)

// The decimal number at the start of Text: an optional sign, digits with at
// most one decimal point (at least one digit), an optional exponent. False
// (Out untouched) when Text does not start with one or its value is not
// finite; hexadecimal, "inf" and "nan" are no numbers here.
bool YelkLeadingNumber(const FString& Text, double& Out);

// The integer at the start of Text: an optional sign and digits, saturated to
// the int32 range. False (Out untouched) when Text does not start with one.
bool YelkLeadingInteger(const FString& Text, int32& Out);

// The value truncated toward zero into int32; NaN gives 0, values beyond the
// range give its ends.
int32 YelkTruncToInt32(double Value);

// What became of a whole-file read.
enum class EYelkFileRead : uint8
{
	Read,
	Missing,
	// A folder, a named pipe, a device: opening a pipe would wait for a
	// writer, and neither holds a file's bytes.
	NotRegular,
	TooLarge,
	Unreadable,
};

// The bytes of a regular file of at most MaxBytes. It is opened without
// waiting (a named pipe put in its place never blocks the game) and checked
// on the open file; reading stops one byte past MaxBytes, whatever size the
// file claimed. OutBytes is empty unless the result is Read. No message: the
// callers name the file and what it was for.
EYelkFileRead YelkReadWholeFile(const FString& Path, std::string& OutBytes, int64 MaxBytes);

// "16 MiB", "64 KiB", "300 B": a cap as a message names it.
FString YelkSizeText(int64 Bytes);

// Reads a whole text file (UTF-8, or UTF-16 with its byte-order mark). False
// when it is missing, is no regular file, cannot be read or is larger than
// MaxBytes (a warning names the file in all but the first case).
bool YelkReadTextFile(const FString& Path, FString& OutText, int64 MaxBytes);

// Writes Bytes to Path through a temporary file in the same folder that then
// replaces Path, so that a reader sees the old file or the new one, never a
// part. The folder is created when missing. False, with a warning naming the
// file and What, when any step fails (the old file is then unchanged).
bool YelkWriteFileAtomic(const FString& Path, const std::string& Bytes, const TCHAR* What);

// The largest settings or input file that is read (a larger one is refused).
inline constexpr int64 YelkMaxIniBytes = 1 << 20;

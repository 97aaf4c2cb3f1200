// FFileHelper: whole-file reads and writes.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "HAL/FileManager.h"

class FFileHelper
{
public:
	enum class EEncodingOptions
	{
		// Plain ASCII text is written as such; anything else as UTF-16 LE with
		// its byte-order mark.
		AutoDetect,
		ForceAnsi,
		ForceUnicode,
		ForceUTF8,
		ForceUTF8WithoutBOM,
	};

	enum class EHashOptions
	{
		None = 0,
	};

	// Every byte of the file; false (and Result empty) when it cannot be read.
	static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags = 0);
	// The file as text: a UTF-16 (either order) or UTF-8 byte-order mark
	// chooses the decoding, otherwise the bytes are decoded as UTF-8.
	static bool LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags = EHashOptions::None,
		uint32 ReadFlags = 0);
	static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);
	// Decodes bytes as LoadFileToString does.
	static void BufferToString(FString& Result, const uint8* Buffer, int32 Size);

	// Writes the bytes, replacing the file (FILEWRITE_Append: extending it) and
	// creating its folders. False when any byte could not be written.
	static bool SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename,
		IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
	static bool SaveArrayToFile(const uint8* Data, int64 Size, const TCHAR* Filename,
		IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
	static bool SaveStringToFile(const FString& String, const TCHAR* Filename,
		EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect,
		IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);
};

/*
 * Loads and saves whole files as bytes or text on top of the archives that IFileManager hands out.
 * Text loading goes through the byte loader and then BufferToString, which picks the decoding from
 * the leading byte-order mark. Text saving builds the encoded bytes first and passes them to the
 * byte writer. Serialize returns nothing, so the result of Close decides whether a transfer
 * succeeded.
 */
#include "Misc/FileHelper.h"
#include "Templates/UniquePtr.h"

#include <string>

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags)
{
	Result.Reset();
	TUniquePtr<FArchive> Reader(IFileManager::Get().CreateFileReader(Filename, Flags));
	if (!Reader)
	{
		return false;
	}
	const int64 Size = Reader->TotalSize();
	// Array sizes are int32, so a larger file is refused before the cast below could wrap.
	if (Size < 0 || Size > MAX_int32)
	{
		return false;
	}
	Result.SetNum(static_cast<int32>(Size));
	Reader->Serialize(Result.GetData(), Size);
	const bool bOk = Reader->Close();
	if (!bOk)
	{
		// After a short read the buffer is only partly real data, so it is emptied.
		Result.Reset();
	}
	return bOk;
}

void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int32 Size)
{
	// UTF-16 needs a mark and an even byte count: FF FE means low byte first, FE FF high byte
	// first. The size test stands in front so that a shorter buffer is not read.
	if (Size >= 2 && (Size % 2) == 0 && ((Buffer[0] == 0xFF && Buffer[1] == 0xFE) || (Buffer[0] == 0xFE && Buffer[1] == 0xFF)))
	{
		const bool bLittle = Buffer[0] == 0xFF;
		std::u16string Text;
		Text.reserve(static_cast<size_t>(Size / 2));
		// Starts behind the two-byte mark. Bytes 41 00 in little-endian order give 0x0041, the
		// letter A.
		for (int32 I = 2; I + 1 < Size; I += 2)
		{
			const uint16 Unit = bLittle ? static_cast<uint16>(Buffer[I] | (Buffer[I + 1] << 8))
				: static_cast<uint16>((Buffer[I] << 8) | Buffer[I + 1]);
			Text.push_back(static_cast<char16_t>(Unit));
		}
		Result = FString(std::move(Text));
		return;
	}
	int32 Start = 0;
	if (Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF)
	{
		Start = 3;
	}
	Result = FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Buffer) + Start, static_cast<size_t>(Size - Start)));
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags, uint32 ReadFlags)
{
	TArray<uint8> Bytes;
	if (!LoadFileToArray(Bytes, Filename, ReadFlags))
	{
		return false;
	}
	BufferToString(Result, Bytes.GetData(), Bytes.Num());
	return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	FString Text;
	if (!LoadFileToString(Text, Filename))
	{
		return false;
	}
	Text.ParseIntoArrayLines(Result, true);
	return true;
}

bool FFileHelper::SaveArrayToFile(const uint8* Data, int64 Size, const TCHAR* Filename, IFileManager* FileManager,
	uint32 WriteFlags)
{
	IFileManager& Manager = FileManager ? *FileManager : IFileManager::Get();
	TUniquePtr<FArchive> Writer(Manager.CreateFileWriter(Filename, WriteFlags));
	if (!Writer)
	{
		return false;
	}
	// Serialize takes a mutable pointer because the same call also serves reading, hence the cast.
	Writer->Serialize(const_cast<uint8*>(Data), Size);
	return Writer->Close();
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename, IFileManager* FileManager,
	uint32 WriteFlags)
{
	return SaveArrayToFile(Array.GetData(), Array.Num(), Filename, FileManager, WriteFlags);
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions,
	IFileManager* FileManager, uint32 WriteFlags)
{
	bool bUtf16 = EncodingOptions == EEncodingOptions::ForceUnicode;
	// AutoDetect keeps pure ASCII as single bytes without a mark and switches to UTF-16 at the
	// first unit above 0x7F.
	if (EncodingOptions == EEncodingOptions::AutoDetect)
	{
		for (TCHAR C : String)
		{
			if (C > 0x7F)
			{
				bUtf16 = true;
				break;
			}
		}
	}
	std::string Bytes;
	if (bUtf16)
	{
		Bytes.reserve(static_cast<size_t>(String.Len()) * 2 + 2);
		Bytes.push_back(static_cast<char>(0xFF));
		Bytes.push_back(static_cast<char>(0xFE));
		for (TCHAR C : String)
		{
			Bytes.push_back(static_cast<char>(C & 0xFF));
			Bytes.push_back(static_cast<char>(C >> 8));
		}
	}
	else if (EncodingOptions == EEncodingOptions::ForceAnsi)
	{
		for (TCHAR C : String)
		{
			// Units from 0x100 upwards do not fit in one byte and become a question mark.
			Bytes.push_back(C < 0x100 ? static_cast<char>(C) : '?');
		}
	}
	else
	{
		if (EncodingOptions == EEncodingOptions::ForceUTF8)
		{
			Bytes = "\xEF\xBB\xBF";
		}
		Bytes += String.ToUtf8();
	}
	return SaveArrayToFile(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()), Filename,
		FileManager, WriteFlags);
}

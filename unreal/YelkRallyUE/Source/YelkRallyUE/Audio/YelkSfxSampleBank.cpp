/*
 * Turns the text of a script file into playable float samples. The loader reads the file once per
 * process and hands its text to the parser, which cuts a JSON object out of it and decodes one
 * Base64 string per sample key. Failures on the way are logged rather than raised, and a bank with
 * a short or empty array keeps bLoaded false, which the surface voice checks before it reads a
 * sample.
 */
#include "Audio/YelkSfxSampleBank.h"
#include "GameData/YelkJsonFile.h"

#include "Dom/JsonObject.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "YelkCoreLibrary.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace
{
	constexpr int32 MinSamples = 9;

	// The padding sign also gives -1, so the caller has to deal with it before asking for a value.
	int32 Base64Value(TCHAR C)
	{
		if (C >= 'A' && C <= 'Z') return C - 'A';
		if (C >= 'a' && C <= 'z') return C - 'a' + 26;
		if (C >= '0' && C <= '9') return C - '0' + 52;
		if (C == '+') return 62;
		if (C == '/') return 63;
		return -1;
	}

	// The leading decimal number of up to 16 characters after the marker.
	bool ReadLeadingNumber(const FString& Text, int32 From, double& Out)
	{
		// Characters outside ASCII become blanks, which end the number. strtod skips leading
		// blanks and stops at the first character that cannot belong to a number, so " 22050;"
		// reads as 22050.
		std::string Chars;
		for (int32 i = From; i < Text.Len() && i < From + 16; ++i)
		{
			const TCHAR C = Text[i];
			Chars.push_back(C < 128 ? char(C) : ' ');
		}
		const char* Begin = Chars.c_str();
		char* End = nullptr;
		Out = std::strtod(Begin, &End);
		return End != Begin;
	}
}

bool DecodeBase64Strict(const FString& Text, std::vector<uint8>& Out)
{
	Out.clear();
	const int32 Len = Text.Len();
	// An empty text passes this test and decodes to no bytes with a true result; the minimum
	// sample count turns such a sample down later.
	if (Len % 4 != 0)
	{
		return false;
	}
	Out.reserve(size_t(Len / 4 * 3));
	for (int32 i = 0; i < Len; i += 4)
	{
		int32 V[4];
		int32 Pad = 0;
		for (int32 k = 0; k < 4; ++k)
		{
			const TCHAR C = Text[i + k];
			// Padding counts only in the third or fourth place of the last group; elsewhere it
			// falls through and is refused.
			if (C == '=' && i + 4 == Len && k >= 2)
			{
				V[k] = 0;
				++Pad;
				continue;
			}
			if (Pad > 0)
			{
				return false; // data after padding
			}
			V[k] = Base64Value(C);
			if (V[k] < 0)
			{
				return false;
			}
		}
		// Four 6-bit values make 24 bits, sent out high byte first: "TWFu" is 19, 22, 5, 46 and
		// gives 77, 97, 110. One padding sign drops the last byte, two drop the last two.
		const uint32 Bits = uint32(V[0] << 18 | V[1] << 12 | V[2] << 6 | V[3]);
		Out.push_back(uint8(Bits >> 16));
		if (Pad < 2) Out.push_back(uint8(Bits >> 8));
		if (Pad < 1) Out.push_back(uint8(Bits));
	}
	return true;
}

bool DecodeSfxSample(const FJsonObject& Json, const TCHAR* Key, std::vector<float>& Array)
{
	Array.clear();
	FString Encoded;
	if (!Json.TryGetStringField(Key, Encoded))
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: sample \"%s\" is missing"), Key);
		return false;
	}
	std::vector<uint8> Bytes;
	if (!DecodeBase64Strict(Encoded, Bytes))
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: sample \"%s\" is not Base64"), Key);
		return false;
	}
	// An odd byte count is not a whole number of 16-bit samples: the data is
	// cut or shifted, and reading it would pair bytes of different samples.
	if (Bytes.size() % 2 != 0)
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: sample \"%s\" has an odd length of %d bytes"), Key, int32(Bytes.size()));
		return false;
	}
	Array.resize(Bytes.size() / 2);
	for (size_t i = 0; i < Array.size(); ++i)
	{
		// The low byte comes first: 0x00, 0x80 gives -32768 and so -1.0, while the largest value,
		// 32767, stays just below 1.
		const int16 V = int16(uint16(Bytes[2 * i]) | uint16(Bytes[2 * i + 1]) << 8);
		Array[i] = float(V) / 32768.0f;
	}
	return true;
}

void ParseSfxSampleBank(const FString& Text, SfxSampleBank& Bank)
{
	Bank = SfxSampleBank();

	// The rate marker.
	const int32 RateAt = Text.Find(TEXT("SFX_RATE ="), ESearchCase::IgnoreCase);
	if (RateAt >= 0)
	{
		double Rate = 0.0;
		const bool bRead = ReadLeadingNumber(Text, RateAt + 10, Rate);
		// The marker is 10 characters long, hence the offset. An unreadable or too low rate
		// becomes 1000, whereas a text without the marker keeps the bank's default.
		Bank.SampleRate = bRead && Rate > 1000.0 ? float(Rate) : 1000.0f;
	}

	// The object literal from the first "{" after the data marker to the last "}".
	const int32 DataAt = Text.Find(TEXT("SFX_DATA ="), ESearchCase::IgnoreCase);
	if (DataAt < 0)
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: no SFX_DATA; the car sound synthesises its samples"));
		return;
	}
	const int32 Open = Text.Find(TEXT("{"), ESearchCase::CaseSensitive, ESearchDir::FromStart, DataAt);
	const int32 Close = Text.Find(TEXT("}"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Open < 0 || Close < 0 || Open >= Close)
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: SFX_DATA holds no object"));
		return;
	}
	TSharedPtr<FJsonObject> Json;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text.Mid(Open, Close - Open + 1)), Json) || !Json.IsValid())
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: SFX_DATA is not valid JSON"));
		return;
	}

	struct FKey
	{
		const TCHAR* Name;
		std::vector<float>* Array;
	};
	const FKey Keys[] = {
		{ TEXT("squeal"), &Bank.Squeal }, { TEXT("squeal2"), &Bank.Squeal2 }, { TEXT("gravel"), &Bank.Gravel },
		{ TEXT("crash1"), &Bank.Crash1 }, { TEXT("crash2"), &Bank.Crash2 }, { TEXT("clank"), &Bank.Clank },
		{ TEXT("land1"), &Bank.Land1 }, { TEXT("land2"), &Bank.Land2 },
	};
	bool bAll = true;
	for (const FKey& Key : Keys)
	{
		// Decoding goes on after a failure, so every bad key gets its own log line.
		DecodeSfxSample(*Json, Key.Name, *Key.Array);
		bAll = bAll && int32(Key.Array->size()) >= MinSamples;
	}
	Bank.bLoaded = bAll;
	if (!bAll)
	{
		UE_LOG(LogTemp, Warning, TEXT("sfxdata: incomplete sample set; the car sound synthesises its samples"));
	}
}

// Callers arriving during the first load wait for it to finish. A file that cannot be read still
// yields a valid pointer, to an unloaded bank, and is not tried again.
TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe> LoadSfxSampleBank()
{
	static TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe> Bank;
	static std::once_flag Once;
	std::call_once(Once, [] {
		TSharedPtr<SfxSampleBank, ESPMode::ThreadSafe> Made = MakeShared<SfxSampleBank, ESPMode::ThreadSafe>();
		FString Text;
		if (YelkReadGameDataFile(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("web/sfxdata.js")), Text, YelkMaxGameDataBytes))
		{
			ParseSfxSampleBank(Text, *Made);
		}
		Bank = Made;
	});
	return Bank;
}

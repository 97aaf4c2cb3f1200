// The sample bank: the generated data set loads whole; a broken file leaves
// the bank unloaded, so every voice synthesises, never reading outside a
// sample.
#include "../Common/YelkTestProject.h"
#include "AudioMeasure.h"
#include "Misc/FileHelper.h"
#include "Audio/YelkSfxSampleBank.h"

#include <gtest/gtest.h>

namespace
{
	// Base64 of N little-endian 16-bit samples of value V.
	FString Samples(int32 N, int16 V = 1000)
	{
		static const char* Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		std::vector<uint8> Bytes;
		for (int32 i = 0; i < N; ++i)
		{
			// The cast to uint16 comes before the shift so that a negative V gives its two's
			// complement bytes. The low byte goes first: 1000 is 0x03E8, stored as E8 then 03.
			Bytes.push_back(uint8(uint16(V)));
			Bytes.push_back(uint8(uint16(V) >> 8));
		}
		FString Out;
		for (size_t i = 0; i < Bytes.size(); i += 3)
		{
			// Three bytes fill 24 bits, cut below into four 6-bit characters. Bytes past the end
			// count as zero here and become '=' below: 20 samples are 40 bytes, so the last group
			// holds one byte and ends in "==".
			const uint32 B = uint32(Bytes[i]) << 16 | (i + 1 < Bytes.size() ? uint32(Bytes[i + 1]) << 8 : 0) | (i + 2 < Bytes.size() ? Bytes[i + 2] : 0);
			Out.AppendChar(TCHAR(Alphabet[(B >> 18) & 63]));
			Out.AppendChar(TCHAR(Alphabet[(B >> 12) & 63]));
			Out.AppendChar(i + 1 < Bytes.size() ? TCHAR(Alphabet[(B >> 6) & 63]) : TCHAR('='));
			Out.AppendChar(i + 2 < Bytes.size() ? TCHAR(Alphabet[B & 63]) : TCHAR('='));
		}
		return Out;
	}

	// Rate is a whole statement, or empty to leave the rate out. Nothing is escaped, which holds
	// because neither the keys nor the Base64 text contain quotes or backslashes.
	FString File(const FString& Rate, const TMap<FString, FString>& Keys)
	{
		FString Text = Rate + TEXT("\nSFX_DATA = {");
		bool bFirst = true;
		for (const auto& Pair : Keys)
		{
			Text += FString::Printf(TEXT("%s\"%s\":\"%s\""), bFirst ? TEXT("") : TEXT(","), *Pair.Key, *Pair.Value);
			bFirst = false;
		}
		return Text + TEXT("};\n");
	}

	TMap<FString, FString> AllKeys(int32 N)
	{
		TMap<FString, FString> Keys;
		for (const TCHAR* K : { TEXT("squeal"), TEXT("squeal2"), TEXT("gravel"), TEXT("crash1"), TEXT("crash2"), TEXT("clank"), TEXT("land1"), TEXT("land2") })
		{
			Keys.Add(K, Samples(N));
		}
		return Keys;
	}
}

TEST(SfxSampleBank, CompleteSetsLoadAndEveryFaultLeavesTheBankUnloaded)
{
	struct FCase
	{
		const char* What;
		FString Text;
		bool bLoaded;
		// Checked for the unloaded cases too, so a failed parse must still leave this rate in the
		// bank.
		float Rate;
	};
	TMap<FString, FString> Missing = AllKeys(20);
	Missing.Remove(TEXT("land2"));
	TMap<FString, FString> Eight = AllKeys(20);
	// One sample short of the nine that load in the complete case. The other seven keys stay
	// valid, so a single short sample has to unload the whole bank.
	Eight[TEXT("clank")] = Samples(8);
	TMap<FString, FString> NotBase64 = AllKeys(20);
	// Eight characters, a whole number of Base64 groups, so the '$' is what breaks it and not the
	// length.
	NotBase64[TEXT("gravel")] = TEXT("AAAA$AAA");
	TMap<FString, FString> Odd = AllKeys(20);
	Odd[TEXT("crash2")] = TEXT("AAAAAAA="); // five bytes: not whole samples
	TMap<FString, FString> Padded = AllKeys(20);
	// The padding sits in the first group with valid groups after it, and the total length is
	// still a multiple of four.
	Padded[TEXT("land1")] = TEXT("AA=A") + Samples(20);
	const FCase Cases[] = {
		{ "complete", File(TEXT("SFX_RATE = 22050;"), AllKeys(9)), true, 22050.0f },
		{ "rate in lower case", File(TEXT("sfx_rate = 44100;"), AllKeys(9)), true, 44100.0f },
		{ "low rate", File(TEXT("SFX_RATE = 500;"), AllKeys(9)), true, 1000.0f },
		{ "no rate", File(TEXT(""), AllKeys(9)), true, 22050.0f },
		{ "a key missing", File(TEXT("SFX_RATE = 22050;"), Missing), false, 22050.0f },
		{ "eight samples", File(TEXT("SFX_RATE = 22050;"), Eight), false, 22050.0f },
		{ "not Base64", File(TEXT("SFX_RATE = 22050;"), NotBase64), false, 22050.0f },
		{ "odd byte count", File(TEXT("SFX_RATE = 22050;"), Odd), false, 22050.0f },
		{ "padding inside", File(TEXT("SFX_RATE = 22050;"), Padded), false, 22050.0f },
		{ "bad JSON", TEXT("SFX_RATE = 22050; SFX_DATA = {\"squeal\": };"), false, 22050.0f },
		{ "no object", TEXT("SFX_DATA = ;"), false, 22050.0f },
		{ "empty", TEXT(""), false, 22050.0f },
	};
	for (const FCase& C : Cases)
	{
		// A fresh bank for each case, so no samples or rate carry over from the one before.
		SfxSampleBank Bank;
		ParseSfxSampleBank(C.Text, Bank);
		EXPECT_EQ(Bank.bLoaded, C.bLoaded) << C.What;
		EXPECT_FLOAT_EQ(Bank.SampleRate, C.Rate) << C.What;
	}
	SfxSampleBank Bank;
	ParseSfxSampleBank(File(TEXT("SFX_RATE = 22050;"), AllKeys(9)), Bank);
	ASSERT_EQ(Bank.Clank.size(), 9u);
	// Samples are scaled by 1/32768, so 1000 becomes about 0.0305.
	EXPECT_FLOAT_EQ(Bank.Clank[0], 1000.0f / 32768.0f);
}

TEST(SfxSampleBank, TheGeneratedDataSetLoadsAndItsVoicesStayInsideTheirSamples)
{
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, TEXT(YELK_SOURCE_DIR "/web/sfxdata.js")));
	auto Bank = MakeShared<SfxSampleBank, ESPMode::ThreadSafe>();
	ParseSfxSampleBank(Text, *Bank);
	ASSERT_TRUE(Bank->bLoaded);

	// A crash of 0.9 always takes crash1 and clank.
	HitVoices Voices;
	// The fixed seed makes the run repeatable, while the five hits draw on one advancing
	// generator.
	SoundRandom Random(98765);
	for (int32 i = 0; i < 5; ++i)
	{
		Voices.StartHitVoice({ 0, 0.9f, 1.0f, 0.7071f, 0.7071f }, *Bank, Random);
		// Addresses are compared: the voice points into the bank, which must therefore outlive it.
		EXPECT_EQ(Voices.Hits.back().SampleA, &Bank->Crash1);
		EXPECT_EQ(Voices.Hits.back().SampleB, &Bank->Clank);
	}

	// Played with samples: squeal, gravel and hits, all finite and bounded.
	auto State = MakeShared<CarSoundState, ESPMode::ThreadSafe>(Bank);
	CarAudioParams P = AudibleParams();
	P.SpeedMph = 60.0f;
	P.SlipRoad = 1.3f;
	P.SlipOff = 1.5f;
	P.bSkidO = 1;
	{
		// The inner scope releases the lock before rendering starts.
		FScopeLock Lock(&State->ParamLock);
		for (int32 Kind = 0; Kind < 3; ++Kind)
		{
			State->Hits.push_back({ Kind, 1.2f, 1.0f, 0.7071f, 0.7071f });
		}
	}
	const FRendered R = RenderFor(*State, P, 3.0f);
	EXPECT_TRUE(AllFiniteWithin(R, 1.0f));
	// Silence would pass the finite and bounded check, so this asks for audible output as well.
	EXPECT_GT(Rms(R.Left, 48000), 0.001);
}

// The audio diagnostics of UYelkCarAudio: the CSV rows of the sound
// parameters, the fixed test script, the event log and the WAV dump.
#include "Audio/YelkCarAudio.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Audio/YelkCarSoundState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
	void PutU32(std::vector<uint8>& Out, uint32 V)
	{
		// Shifting out the lowest byte first gives little-endian output on any host: 44100 is
		// 0xAC44 and becomes 44 AC 00 00.
		for (int32 i = 0; i < 4; ++i)
		{
			Out.push_back(uint8(V >> (8 * i)));
		}
	}

	void PutU16(std::vector<uint8>& Out, uint16 V)
	{
		Out.push_back(uint8(V));
		Out.push_back(uint8(V >> 8));
	}

	void PutTag(std::vector<uint8>& Out, const char* Tag)
	{
		// Copies exactly four characters, without the terminator, so a tag must have at least
		// four.
		Out.insert(Out.end(), Tag, Tag + 4);
	}
}

void UYelkCarAudio::AppendCsvRow(int32 Mode, float Rpm, bool bRowThrottle, float SpeedMph, float RowSlip)
{
	if (DumpFile.IsEmpty() || !State.IsValid() || CsvLines.Num() >= MaxCsvLines)
	{
		return;
	}
	int64 Sample = 0;
	{
		// The audio side shares this counter, so it is read under the lock; the row is formatted
		// after the lock is released.
		FScopeLock Lock(&State->ParamLock);
		Sample = State->SampleCounter;
	}
	// The order of these values must match the header line in WriteAudioDump.
	CsvLines.Add(FString::Printf(TEXT("%lld,%d,%.1f,%d,%d,%.2f,%d,%d,%.3f,%d,%d,%d,%.3f,%.3f,%.3f,%.4f,%d,%d,%.3f,%.3f,%s"),
		(long long)Sample, LastFrame, Rpm, bRowThrottle ? 1 : 0, Gear, SpeedMph, Surface, bGround ? 1 : 0, RowSlip, bSkidO ? 1 : 0,
		Crash, bCut ? 1 : 0, Gain, PanL, PanR, Doppler, Mode, bSkidA ? 1 : 0, SlipRoad, SlipOff, *EventText));
	// Cleared once written, so that an event text appears in one row only.
	EventText.Empty();
}

int32 UYelkCarAudio::RunTestScript(float DeltaTime)
{
	const float E = GameTime - TestStart;
	if (E < 0.0f)
	{
		return 0;
	}
	// Number of the two-second slot: 4.3 s gives 2. One call plays at most one step of this part,
	// so steps missed in a long frame are caught up on later ticks.
	const int32 S = int32(std::floor(E / 2.0f));
	const FVector P = OwnerLocation();

	// Hits at 0, 2 and 4 s, beeps at 6 and 8 s.
	if (S >= TestStep && TestStep < 5)
	{
		// Back to the starting values, so that the scripted hits do not depend on what the car hit
		// before.
		for (int32& Frame : LastHitFrame)
		{
			Frame = -1000;
		}
		switch (TestStep)
		{
		case 0: PlayImpactKind(0, 1.0f, LastFrame); break;
		case 1: PlayImpactKind(1, 0.8f, LastFrame); break;
		case 2: PlayImpactKind(2, 0.8f, LastFrame); break;
		case 3: PlayBeep(false); break;
		default: PlayBeep(true); break;
		}
		++TestStep;
	}

	// Engine sweep 10..18 s, squeal 18..20 s, gravel 20..22 s.
	int32 Mode = 0;
	if (S >= 5 && S <= 8)
	{
		Mode = 1;
	}
	else if (S == 9)
	{
		Mode = 2;
	}
	else if (S == 10)
	{
		Mode = 3;
	}

	// Object impacts, one a second from 22 s.
	const int32 Since22 = int32(std::floor(E - 22.0f));
	// Step 5 is due at 22 s and step 10 at 27 s. The lower bound on TestStep makes these wait
	// until all hits and beeps have played.
	if (TestStep >= 5 && TestStep <= 10 && Since22 >= TestStep - 5)
	{
		switch (TestStep)
		{
		case 5: PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("concrete"), 0.9f, 15.0f, P, 0.0f, 0.0f); break;
		case 6: PlayMaterialImpact(TEXT("impact"), TEXT("metal"), TEXT("wood"), 0.8f, 12.0f, P, 0.0f, 0.0f); break;
		// Strength -1 comes with a mass, the same form CarAudioEvents uses for loose objects; the
		// other cases give a strength and no mass.
		case 7: PlayMaterialImpact(TEXT("impact"), TEXT("plastic"), TEXT("metal"), -1.0f, 8.0f, P, 0.0f, 24.0f); break;
		case 8: PlayMaterialImpact(TEXT("impact"), TEXT("wood"), TEXT("metal"), -1.0f, 6.0f, P, 0.0f, 150.0f); break;
		case 9: PlayMaterialImpact(TEXT("kerb"), TEXT("rubber"), TEXT("concrete"), 0.8f, 14.0f, P, 0.0f, 0.0f); break;
		default: PlayCrashSet(1.0f); break;
		}
		++TestStep;
	}

	// Scrape 28..30 s.
	if ((Since22 == 6 || Since22 == 7) && GetOwner())
	{
		// Sent again on each tick from 28 to 30 s, under the same kind and id as the wall scrape
		// in CarAudioEvents.
		SetRollSound(0, 1, TEXT("metal"), TEXT("concrete"), 15.0f, 0.9f, P);
		Mode = 4;
	}
	return Mode;
}

void UYelkCarAudio::ApplyTestMode(int32 Mode, CarAudioParams& B) const
{
	if (Mode < 1 || Mode > 4)
	{
		return;
	}
	// First a neutral base, with the engine off and a centred sound, so each mode sets only what
	// it tests and the car's real state does not leak in. Mode 0 has already returned with the
	// live block.
	B.Doppler = 1.0f;
	B.Gain = 1.0f;
	B.PanL = 0.7071f;
	B.PanR = 0.7071f;
	B.Filter = 1.0f;
	B.bInCar = false;
	B.bGround = true;
	B.bCut = false;
	B.bSkidA = false;
	B.bThrottle = false;
	B.SlipRoad = -1.0f;
	B.SlipOff = -1.0f;
	B.Surface = 1;
	B.bSkidO = false;
	B.bEngineOn = false;
	B.Rpm = 800.0f;
	switch (Mode)
	{
	case 1:
	{
		static const float Sweep[4] = { 1500.0f, 3000.0f, 5000.0f, 7000.0f };
		// At 13 s the slot is 6, so S = 1 and the engine runs at 3000 rpm. The clamp keeps the
		// index within the four entries.
		const int32 S = std::clamp(int32(std::floor((GameTime - TestStart) / 2.0f)) - 5, 0, 3);
		B.bThrottle = true;
		B.bEngineOn = true;
		B.Rpm = Sweep[S];
		B.SpeedMph = 0.0f;
		B.Slip = 0.0f;
		break;
	}
	case 2:
		B.SpeedMph = 60.0f;
		B.Slip = 1.3f;
		break;
	case 3:
		B.SpeedMph = 40.0f;
		B.Slip = 0.0f;
		B.Surface = 2;
		B.bSkidO = true;
		break;
	default:
		B.SpeedMph = 0.0f;
		// With the engine off and slip at -1, the scrape from the script is what this mode leaves
		// to be heard.
		B.Slip = -1.0f;
		break;
	}
}

void UYelkCarAudio::WriteEventLog() const
{
	TArray<FString> Keys;
	EventCounts.GenerateKeyArray(Keys);
	// The map has no useful order; sorting makes logs of two runs comparable.
	Keys.Sort([](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });
	FString Line;
	for (const FString& Key : Keys)
	{
		Line += FString::Printf(TEXT("%s %d; "), *Key, EventCounts[Key]);
	}
	Line += TEXT("\r\n");
	FFileHelper::SaveStringToFile(Line, *FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_audio_events.txt")),
		FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}

void UYelkCarAudio::WriteAudioDump()
{
	// The first write empties the recording, so a second one would replace the file with an empty
	// dump.
	if (bDumpWritten || DumpFile.IsEmpty() || !State.IsValid())
	{
		return;
	}
	bDumpWritten = true;
	std::vector<int16> Samples;
	float Rate = 48000.0f;
	{
		FScopeLock Lock(&State->RecordingLock);
		// A swap takes the whole buffer without copying it, so the recording lock is held only
		// briefly.
		Samples.swap(State->Recording);
		Rate = State->RecordingRate;
	}

	// The WAV file, little-endian 16-bit PCM stereo.
	const uint32 RoundedRate = uint32(std::floor(double(Rate) + 0.5));
	const uint32 DataBytes = uint32(Samples.size() * 2);
	std::vector<uint8> Bytes;
	Bytes.reserve(44 + Samples.size() * 2);
	PutTag(Bytes, "RIFF");
	// The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36. One
	// second at 48000 Hz holds 96000 samples, so DataBytes is 192000 and this field 192036.
	PutU32(Bytes, DataBytes + 36);
	PutTag(Bytes, "WAVE");
	PutTag(Bytes, "fmt ");
	PutU32(Bytes, 16);
	PutU16(Bytes, 1);
	PutU16(Bytes, 2);
	PutU32(Bytes, RoundedRate);
	// Bytes per second: two channels of two bytes make 4 per sample frame, the same 4 as the block
	// size that follows.
	PutU32(Bytes, RoundedRate * 4);
	PutU16(Bytes, 4);
	PutU16(Bytes, 16);
	PutTag(Bytes, "data");
	PutU32(Bytes, DataBytes);
	for (int16 S : Samples)
	{
		PutU16(Bytes, uint16(S));
	}
	// Through the file manager, which makes the dump's folder like the CSV's
	// beside it; write errors are ignored: the dump is a diagnostic.
	FFileHelper::SaveArrayToFile(Bytes.data(), int64(Bytes.size()), *DumpFile);

	// The CSV beside it.
	FString Csv = TEXT("sample,frame,rpm,thr,gear,mph,surf,ground,slip,skidO,crash,cut,gain,panL,panR,doppler,mode,skidA,slipRoad,slipOff,events\r\n");
	Csv += FString::Join(CsvLines, TEXT("\r\n"));
	Csv += TEXT("\r\n");
	const FString CarId = Source.IsValid() ? Source->GetCarId() : FString(TEXT("?"));
	// Samples are counted per channel pair here, hence the division by two.
	Csv += FString::Printf(TEXT("# car=%s rate=%u samples=%d sfx=%d\r\n"), CarId.IsEmpty() ? TEXT("?") : *CarId, RoundedRate,
		int32(Samples.size() / 2), State->Bank->bLoaded ? 1 : 0);
	FFileHelper::SaveStringToFile(Csv, *FPaths::ChangeExtension(DumpFile, TEXT("csv")), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}

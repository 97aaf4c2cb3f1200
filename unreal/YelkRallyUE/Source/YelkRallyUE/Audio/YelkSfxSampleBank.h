// SfxSampleBank: the short recorded samples the tyre and hit voices may play,
// read once per process from the data root's web/sfxdata.js. The bank is
// used only when all eight arrays hold at least 9 samples; otherwise every
// voice synthesises its sound instead. Read-only once built, so the audio
// threads of all cars read it without locks.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

#include <vector>

struct SfxSampleBank
{
	float SampleRate = 22050.0f;
	std::vector<float> Squeal;
	std::vector<float> Squeal2;
	std::vector<float> Gravel;
	std::vector<float> Crash1;
	std::vector<float> Crash2;
	std::vector<float> Clank;
	std::vector<float> Land1;
	std::vector<float> Land2;
	bool bLoaded = false;
};

// The process-wide bank, built on first use under a one-time initialisation.
TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe> LoadSfxSampleBank();

// Builds a bank from the text of an sfxdata.js file. A text that does not hold
// a complete, decodable set leaves the bank unloaded (a log line says why).
void ParseSfxSampleBank(const FString& Text, SfxSampleBank& Bank);

// Fills Array from one key of the sample object: standard Base64 of mono
// signed 16-bit little-endian PCM. False (and an empty array) when the key is
// missing, not a string, not Base64 or not a whole number of samples.
class FJsonObject;
bool DecodeSfxSample(const FJsonObject& Json, const TCHAR* Key, std::vector<float>& Array);

// Standard Base64 (RFC 4648 alphabet, '=' padding). False on any other
// character, a wrong length or misplaced padding.
bool DecodeBase64Strict(const FString& Text, std::vector<uint8>& Out);

// CarSoundState: everything the car audio component and its sound generator
// share, and the audio thread's voices. Owned jointly by both (thread-safe
// shared reference), so either may go first.
//
// The parameter lock guards the block, the car id and reload flag, the four
// request queues and the sample counter; the recording lock guards the
// recording. The two are never held together. Everything below "audio
// thread only" is touched by the render alone.
#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"
#include "Audio/YelkCarAudioParams.h"
#include "Audio/YelkEngineVoice.h"
#include "Audio/YelkHitVoices.h"
#include "Audio/YelkImpactVoices.h"
#include "Audio/YelkSfxSampleBank.h"
#include "Audio/YelkSurfaceVoice.h"

#include <vector>

struct CarSoundState
{
	static constexpr int32 RecordingReserve = 8640000;
	static constexpr int32 RecordingLimit = 57600000;

	explicit CarSoundState(TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe> InBank = LoadSfxSampleBank());

	// Guarded by ParamLock.
	FCriticalSection ParamLock{ 4000 };
	CarAudioParams Params;
	FString CarId;
	bool bReload = false;
	std::vector<HitEvent> Hits;
	std::vector<uint8> Beeps;
	std::vector<MaterialImpactEvent> MaterialImpacts;
	std::vector<RollEvent> RollUpdates;
	int64 SampleCounter = 0;
	int64 BlockStamp = 0;

	// Guarded by RecordingLock.
	FCriticalSection RecordingLock{ 4000 };
	std::vector<int16> Recording;
	bool bRecording = false;
	float RecordingRate = 48000.0f;

	// Read-only, shared by every state of the process.
	TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe> Bank;

	// Audio thread only.
	EngineVoice Engine;
	SurfaceVoice Surface;
	HitVoices HitBank;
	ImpactBank Impacts;
	SoundRandom SharedRandom{ YelkSoundSeeds::Shared };
	std::vector<float> EngineBus;
	std::vector<float> SurfaceBus;
	std::vector<float> LeftBus;
	std::vector<float> RightBus;
	float MixEngineVolume = 1.0f;
	float MixSfxVolume = 1.0f;
	float MixMasterVolume = 0.0f;
	float MixGain = 0.0f;
	float MixPanL = 0.7071f;
	float MixPanR = 0.7071f;
	float CarLowPass = 0.0f;
};

// Fills Frames x Channels interleaved samples of Out from the latest block and
// the queued requests. Audio thread.
void RenderCarSound(CarSoundState& State, float* Out, int32 Frames, int32 Channels, float Rate);

// Brings a block into the ranges the voices are built for: a NaN or a huge
// value from the game thread must never reach the mixer.
CarAudioParams SanitiseCarAudioParams(const CarAudioParams& In);

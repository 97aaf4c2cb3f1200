// CarSoundGenerator: the sound generator of the car audio component. It keeps
// the shared CarSoundState alive while the mixer holds it and renders one
// block per callback.
#pragma once

#include "Sound/SoundGenerator.h"
#include "Audio/YelkCarSoundState.h"

class CarSoundGenerator : public ISoundGenerator
{
public:
	CarSoundGenerator(TSharedPtr<CarSoundState, ESPMode::ThreadSafe> InState, int32 InSampleRate, int32 InChannels);

	int32 GetDesiredNumSamplesToRenderPerCallback() const override;
	int32 OnGenerateAudio(float* OutAudio, int32 NumSamples) override;

private:
	TSharedPtr<CarSoundState, ESPMode::ThreadSafe> State;
	int32 SampleRate;
	int32 Channels;
};

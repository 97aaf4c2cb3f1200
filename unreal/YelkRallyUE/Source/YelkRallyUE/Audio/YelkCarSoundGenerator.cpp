/*
 * Connects the shared sound state to the mixer's callback: it asks for 512 frames times the
 * channel count and converts each callback's sample count back to frames for RenderCarSound.
 */
#include "Audio/YelkCarSoundGenerator.h"

CarSoundGenerator::CarSoundGenerator(TSharedPtr<CarSoundState, ESPMode::ThreadSafe> InState, int32 InSampleRate, int32 InChannels)
	: State(InState)
	, SampleRate(InSampleRate > 0 ? InSampleRate : 48000)
	, Channels(InChannels >= 1 ? InChannels : 2)
{
}

int32 CarSoundGenerator::GetDesiredNumSamplesToRenderPerCallback() const
{
	return YelkCarAudioLimits::FramesPerCallback * Channels;
}

int32 CarSoundGenerator::OnGenerateAudio(float* OutAudio, int32 NumSamples)
{
	if (State.IsValid())
	{
		RenderCarSound(*State, OutAudio, NumSamples / Channels, Channels, float(SampleRate));
	}
	return NumSamples;
}

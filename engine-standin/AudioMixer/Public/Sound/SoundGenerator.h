// ISoundGenerator: an object that renders audio on the audio render thread.
// The mixer asks it how many interleaved samples it wants per callback and
// then calls OnGenerateAudio with a buffer of that many floats, once per
// block, from the audio render thread only.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"

struct FSoundGeneratorInitParams
{
	int32 SampleRate = 48000;
	int32 NumChannels = 2;
	int32 NumFramesPerCallback = 512;
	uint64 InstanceID = 0;
	bool bIsPreviewSound = false;
};

class ISoundGenerator
{
public:
	virtual ~ISoundGenerator() = default;
	// Fills NumSamples interleaved samples and returns how many it wrote.
	virtual int32 OnGenerateAudio(float* OutAudio, int32 NumSamples) = 0;
	virtual int32 GetDesiredNumSamplesToRenderPerCallback() const { return 1024; }
	virtual bool IsFinished() const { return false; }
};

using ISoundGeneratorPtr = TSharedPtr<ISoundGenerator, ESPMode::ThreadSafe>;

// The stand-in's audio device: no sound card, an output rate, a list of
// playing sound generators, and a sink that keeps what the mix produced.
//
// Every block is 512 frames of 2 interleaved channels at the output rate. A
// block pulls each playing generator once (with the number of samples the
// generator asks for, converted to its own channel count), sums them into the
// stereo block, and appends the block to the sink. Blocks are rendered either
// on demand on the caller's thread (RenderBlocks, deterministic for tests) or
// by the audio render thread (StartRenderThread), which renders as fast as
// possible, or paced to the output rate when asked. Generators are only ever
// called with the device's render lock held, on one thread at a time.
#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundGenerator.h"

class FYelkStandinAudio
{
public:
	static constexpr int32 FramesPerBlock = 512;
	static constexpr int32 OutputChannels = 2;

	static int32 GetOutputRate();
	static void SetOutputRate(int32 Rate);

	static void AddGenerator(const ISoundGeneratorPtr& Generator, int32 NumChannels);
	static void RemoveGenerator(const ISoundGenerator* Generator);
	static int32 NumGenerators();

	// Renders Count blocks now, on the calling thread.
	static void RenderBlocks(int32 Count);

	// The audio render thread; bPaced sleeps so that blocks come in real time.
	static void StartRenderThread(bool bPaced = false);
	static void StopRenderThread();
	static bool IsRenderThreadRunning();
	static int64 BlocksRendered();

	// The sink: interleaved stereo of every block rendered while collecting.
	static void SetCollecting(bool bCollect);
	static TArray<float> TakeCollected();
	// Where every rendered block goes as well (the platform's sound device):
	// called with the block's interleaved stereo, under the render lock.
	// Empty for none; the reset clears it.
	static void SetBlockOutput(TFunction<void(const float* Interleaved, int32 Frames)> Output);
	// Writes the collected samples as a 16-bit PCM stereo WAV file.
	static bool WriteCollectedWav(const FString& Path);

	// Back to a fresh device: thread stopped, no generators, sink empty, 48 kHz.
	static void Reset();
};

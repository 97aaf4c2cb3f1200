/*
 * Keeps one process-wide list of sound generators and mixes them, block by block, into interleaved
 * stereo floats. A block is rendered either by the caller through RenderBlocks or by a background
 * thread, and both go through RenderOneBlock under the same lock. The finished mix can be
 * collected in memory, to be taken as an array or written as a 16-bit WAV, and handed to one
 * output callback. Reset closes the device and stops the thread before it clears this shared
 * state.
 */
#include "Standin/StandinAudio.h"

#include "Standin/StandinAudioDevice.h"
#include "HAL/YelkWritableFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
	struct FPlaying
	{
		ISoundGeneratorPtr Generator;
		int32 NumChannels = 2;
	};

	// One lock for the generator list and the sink: the render thread holds it
	// for a whole block, so a generator is never removed while it renders.
	struct FDevice
	{
		std::mutex Lock;
		std::vector<FPlaying> Playing;
		// Interleaved stereo that grows with each block while bCollecting is set, until
		// TakeCollected or Reset empties it.
		std::vector<float> Collected;
		std::vector<float> Scratch;
		bool bCollecting = false;
		// Called with Lock held, so it must not call back into functions that take Lock:
		// std::mutex is not recursive.
		TFunction<void(const float*, int32)> Output;
		std::atomic<int32> Rate{ 48000 };
		std::atomic<int64> Blocks{ 0 };
		// Has to be joined through StopRenderThread before the instance is destroyed, because
		// destroying a joinable std::thread terminates the program.
		std::thread Thread;
		std::atomic<bool> bStop{ false };
		bool bRunning = false;
	};

	FDevice& Device()
	{
		static FDevice Instance;
		return Instance;
	}

	// Pulls one block from every generator and sums it into stereo.
	void RenderOneBlock(FDevice& D)
	{
		const int32 Frames = FYelkStandinAudio::FramesPerBlock;
		float Mix[FYelkStandinAudio::FramesPerBlock * FYelkStandinAudio::OutputChannels] = {};
		for (FPlaying& Entry : D.Playing)
		{
			const int32 Channels = std::max(1, Entry.NumChannels);
			const int32 Wanted = Entry.Generator->GetDesiredNumSamplesToRenderPerCallback();
			// A generator with no preferred size gets exactly one block in its own channel count.
			const int32 Samples = Wanted > 0 ? Wanted : Frames * Channels;
			// Zeroing first means that samples the generator leaves unwritten are heard as
			// silence, not as the previous generator's sound.
			D.Scratch.assign(size_t(Samples), 0.0f);
			Entry.Generator->OnGenerateAudio(D.Scratch.data(), Samples);
			// A short generator fills only the start of the block: 512 samples in 2 channels give
			// at most 256 frames.
			const int32 GeneratorFrames = std::min(Frames, Samples / Channels);
			for (int32 i = 0; i < GeneratorFrames; ++i)
			{
				const float L = D.Scratch[size_t(i * Channels)];
				// Mono goes to both sides; channels after the second are not mixed.
				const float R = Channels > 1 ? D.Scratch[size_t(i * Channels + 1)] : L;
				Mix[i * 2] += L;
				Mix[i * 2 + 1] += R;
			}
		}
		if (D.bCollecting)
		{
			D.Collected.insert(D.Collected.end(), std::begin(Mix), std::end(Mix));
		}
		if (D.Output)
		{
			D.Output(Mix, Frames);
		}
		D.Blocks.fetch_add(1);
	}

	// Lowest byte first, as WAV needs: 16 becomes 10 00 00 00 in hex.
	void PutU32(std::vector<uint8>& Out, uint32 V)
	{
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
}

int32 FYelkStandinAudio::GetOutputRate()
{
	return Device().Rate.load();
}

void FYelkStandinAudio::SetOutputRate(int32 Rate)
{
	Device().Rate.store(Rate);
}

void FYelkStandinAudio::AddGenerator(const ISoundGeneratorPtr& Generator, int32 NumChannels)
{
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	// Duplicates are not checked, so a generator added twice is rendered and mixed twice per
	// block.
	D.Playing.push_back({ Generator, NumChannels });
}

void FYelkStandinAudio::RemoveGenerator(const ISoundGenerator* Generator)
{
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	// Matches by address and drops every matching entry; an unknown pointer changes nothing.
	D.Playing.erase(std::remove_if(D.Playing.begin(), D.Playing.end(),
						[Generator](const FPlaying& E) { return E.Generator.Get() == Generator; }),
		D.Playing.end());
}

int32 FYelkStandinAudio::NumGenerators()
{
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	return int32(D.Playing.size());
}

void FYelkStandinAudio::RenderBlocks(int32 Count)
{
	FDevice& D = Device();
	for (int32 i = 0; i < Count; ++i)
	{
		// Locked per block, not for the whole run, so other threads can add or remove generators
		// in between.
		std::lock_guard<std::mutex> Guard(D.Lock);
		RenderOneBlock(D);
	}
}

void FYelkStandinAudio::StartRenderThread(bool bPaced)
{
	FDevice& D = Device();
	if (D.bRunning)
	{
		return;
	}
	// Must be cleared before the thread starts, or a restart after StopRenderThread would exit at
	// once.
	D.bStop = false;
	D.bRunning = true;
	D.Thread = std::thread([&D, bPaced] {
		const auto Start = std::chrono::steady_clock::now();
		int64 Done = 0;
		while (!D.bStop.load())
		{
			{
				std::lock_guard<std::mutex> Guard(D.Lock);
				RenderOneBlock(D);
			}
			++Done;
			if (bPaced)
			{
				// The deadline is counted from Start over all blocks, so oversleeping once does
				// not add up: at 48000 Hz, frame 48000 is due one second after Start.
				const double Seconds = double(Done * FramesPerBlock) / double(std::max(1, D.Rate.load()));
				std::this_thread::sleep_until(Start + std::chrono::duration<double>(Seconds));
			}
			else
			{
				std::this_thread::yield();
			}
		}
	});
}

void FYelkStandinAudio::StopRenderThread()
{
	FDevice& D = Device();
	if (!D.bRunning)
	{
		return;
	}
	D.bStop = true;
	// Join without holding Lock, since the thread may need it to finish its last block.
	D.Thread.join();
	D.bRunning = false;
}

bool FYelkStandinAudio::IsRenderThreadRunning()
{
	return Device().bRunning;
}

int64 FYelkStandinAudio::BlocksRendered()
{
	return Device().Blocks.load();
}

void FYelkStandinAudio::SetCollecting(bool bCollect)
{
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	D.bCollecting = bCollect;
}

TArray<float> FYelkStandinAudio::TakeCollected()
{
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	TArray<float> Out;
	Out.Reserve(int32(D.Collected.size()));
	for (float V : D.Collected)
	{
		Out.Add(V);
	}
	D.Collected.clear();
	return Out;
}

// Writes what is collected so far without clearing it. The bytes are built under the lock, but the
// file is written after its release, so slow disk access does not hold up rendering.
bool FYelkStandinAudio::WriteCollectedWav(const FString& Path)
{
	FDevice& D = Device();
	std::vector<uint8> Bytes;
	{
		std::lock_guard<std::mutex> Guard(D.Lock);
		const uint32 DataBytes = uint32(D.Collected.size() * 2);
		const uint32 Rate = uint32(D.Rate.load());
		for (const char* Tag : { "RIFF" })
		{
			Bytes.insert(Bytes.end(), Tag, Tag + 4);
		}
		// The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and
		// 8 for the data header make 36.
		PutU32(Bytes, DataBytes + 36);
		Bytes.insert(Bytes.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
		PutU32(Bytes, 16);
		PutU16(Bytes, 1);
		PutU16(Bytes, 2);
		PutU32(Bytes, Rate);
		// Bytes per second: two channels of two bytes, so 48000 Hz gives 192000.
		PutU32(Bytes, Rate * 4);
		PutU16(Bytes, 4);
		PutU16(Bytes, 16);
		Bytes.insert(Bytes.end(), { 'd', 'a', 't', 'a' });
		PutU32(Bytes, DataBytes);
		for (float V : D.Collected)
		{
			// A NaN from a generator is written as silence: converting it to
			// an integer would be undefined.
			const float Sample = std::isnan(V) ? 0.0f : std::clamp(V, -1.0f, 1.0f);
			// Rounds to the nearest step: 0.5 gives 16383.5, stored as 16384, and -1 gives -32767.
			const double Scaled = std::floor(double(Sample) * 32767.0 + 0.5);
			PutU16(Bytes, uint16(int16(Scaled)));
		}
	}
	FString Refused;
	FILE* File = FYelkWritableFile::Open(Path, false, Refused);
	if (!File)
	{
		UE_LOG(LogTemp, Warning, TEXT("audio dump %s"), *Refused);
		return false;
	}
	const bool bOk = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
	// fclose comes first so that the file is closed even after a short write; its result counts
	// because buffered data may fail only then.
	return std::fclose(File) == 0 && bOk;
}

void FYelkStandinAudio::SetBlockOutput(TFunction<void(const float* Interleaved, int32 Frames)> Output)
{
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	D.Output = MoveTemp(Output);
}

void FYelkStandinAudio::Reset()
{
	// Both calls come before the guard below: Close takes the same lock through SetBlockOutput,
	// and the join waits for a thread that may need it.
	FYelkStandinAudioDevice::Close();
	StopRenderThread();
	FDevice& D = Device();
	std::lock_guard<std::mutex> Guard(D.Lock);
	D.Output = nullptr;
	D.Playing.clear();
	D.Collected.clear();
	D.bCollecting = false;
	D.Rate = 48000;
	D.Blocks = 0;
}

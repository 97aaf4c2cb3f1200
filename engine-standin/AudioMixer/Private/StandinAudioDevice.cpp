/*
 * Plays the mixer's blocks on the default SDL audio device. Once Open has installed Queue as the
 * block output, the rendering thread appends stereo frames to a bounded queue and SDL's callback
 * Play takes them out. A separate lock guards that queue; it is taken inside the mixer's lock when
 * a block arrives, so it must not be held while calling the mixer.
 */
#include "Standin/StandinAudioDevice.h"

#include "Standin/StandinAudio.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace
{
	// Bounds the delay between rendering and hearing: at 48000 Hz it allows 12000 frames, or 24000
	// samples.
	constexpr double MaxQueuedSeconds = 0.25;

	struct FDeviceState
	{
		SDL_AudioDeviceID Device = 0;
		std::mutex Lock;
		std::deque<float> Queue;  // interleaved stereo
		size_t MaxQueuedSamples = 0;
		std::atomic<int64> Queued{ 0 };
		std::atomic<int64> Played{ 0 };
		std::atomic<int64> Callbacks{ 0 };
	};

	FDeviceState& State()
	{
		static FDeviceState Instance;
		return Instance;
	}

	void SDLCALL Play(void*, Uint8* Stream, int Bytes)
	{
		FDeviceState& S = State();
		float* Out = reinterpret_cast<float*>(Stream);
		const size_t Wanted = size_t(Bytes) / sizeof(float);
		size_t Taken = 0;
		{
			std::lock_guard<std::mutex> Guard(S.Lock);
			Taken = std::min(Wanted, S.Queue.size());
			std::copy(S.Queue.begin(), S.Queue.begin() + std::ptrdiff_t(Taken), Out);
			S.Queue.erase(S.Queue.begin(), S.Queue.begin() + std::ptrdiff_t(Taken));
		}
		// SDL expects the whole buffer to be filled, so an underrun is padded with silence, which
		// Played does not count.
		std::fill(Out + Taken, Out + Wanted, 0.0f);
		S.Played.fetch_add(int64(Taken / 2));
		S.Callbacks.fetch_add(1);
	}

	void Queue(const float* Interleaved, int32 Frames)
	{
		FDeviceState& S = State();
		std::lock_guard<std::mutex> Guard(S.Lock);
		S.Queue.insert(S.Queue.end(), Interleaved, Interleaved + size_t(Frames) * 2);
		if (S.Queue.size() > S.MaxQueuedSamples)
		{
			// Whole frames only, so left and right keep their places.
			const size_t Drop = (S.Queue.size() - S.MaxQueuedSamples + 1) / 2 * 2;
			// Drops the oldest sound first. An excess of 2048 samples gives 2049 / 2 * 2 = 2048.
			S.Queue.erase(S.Queue.begin(), S.Queue.begin() + std::ptrdiff_t(Drop));
		}
		// Counts dropped frames too, so Queued minus Played can exceed FramesWaiting.
		S.Queued.fetch_add(Frames);
	}
}

bool FYelkStandinAudioDevice::Open(FString* OutError)
{
	FDeviceState& S = State();
	if (S.Device != 0)
	{
		return true;
	}
	SDL_SetMainReady();
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
	{
		if (OutError != nullptr)
		{
			*OutError = FString("no audio: ") + FString(SDL_GetError());
		}
		return false;
	}
	// Read once here, so a later SetOutputRate does not change an open device.
	const int32 Rate = FYelkStandinAudio::GetOutputRate();
	SDL_AudioSpec Wanted{};
	Wanted.freq = Rate;
	Wanted.format = AUDIO_F32SYS;
	Wanted.channels = FYelkStandinAudio::OutputChannels;
	Wanted.samples = FYelkStandinAudio::FramesPerBlock;
	Wanted.callback = Play;
	SDL_AudioSpec Got{};
	// Passing 0 for allowed changes makes SDL convert to the requested format, so Got needs no
	// check.
	S.Device = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, 0);
	if (S.Device == 0)
	{
		if (OutError != nullptr)
		{
			*OutError = FString("no audio device: ") + FString(SDL_GetError());
		}
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		return false;
	}
	{
		std::lock_guard<std::mutex> Guard(S.Lock);
		S.Queue.clear();
		S.MaxQueuedSamples = size_t(double(Rate) * MaxQueuedSeconds) * 2;
	}
	S.Queued = 0;
	S.Played = 0;
	S.Callbacks = 0;
	FYelkStandinAudio::SetBlockOutput(&Queue);
	// SDL opens devices paused; playback starts only when the queue, limit and counters are ready.
	SDL_PauseAudioDevice(S.Device, 0);
	return true;
}

void FYelkStandinAudioDevice::Close()
{
	FDeviceState& S = State();
	if (S.Device == 0)
	{
		return;
	}
	// Waits for a block in progress, after which no new frames reach the queue.
	FYelkStandinAudio::SetBlockOutput(nullptr);
	// Called without S.Lock, because closing waits for a running Play, which takes that lock.
	SDL_CloseAudioDevice(S.Device);
	S.Device = 0;
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	std::lock_guard<std::mutex> Guard(S.Lock);
	S.Queue.clear();
}

bool FYelkStandinAudioDevice::IsOpen()
{
	return State().Device != 0;
}

int64 FYelkStandinAudioDevice::FramesQueued()
{
	return State().Queued.load();
}

int64 FYelkStandinAudioDevice::FramesPlayed()
{
	return State().Played.load();
}

int32 FYelkStandinAudioDevice::FramesWaiting()
{
	FDeviceState& S = State();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return static_cast<int32>(S.Queue.size() / 2);
}

int64 FYelkStandinAudioDevice::Callbacks()
{
	return State().Callbacks.load();
}

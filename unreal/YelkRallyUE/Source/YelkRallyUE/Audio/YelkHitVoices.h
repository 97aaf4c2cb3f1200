// The crash, landing and hit sounds requested by the game thread, and the
// start beeps. Hit voices play the bank's samples when it is loaded and
// synthesise a thump or a crash otherwise. Audio thread only.
#pragma once

#include "Audio/YelkCarAudioParams.h"
#include "Audio/YelkSfxSampleBank.h"
#include "Audio/YelkSoundRandom.h"

#include <vector>

// One partial of a crash: Amplitude x 0.25 x exp(-t / DecayTime) x
// sin(2 pi phase), the phase advancing by Frequency / Rate before each frame.
// A decaying sine is the free ringing of a two-pole resonator, so the
// partial is kept as one: two multiplications a frame, no sine and no
// exponential. Its phase and envelope are the ringing state Y1, Y2.
struct HitPartial
{
	float Frequency = 0.0f;
	float Amplitude = 0.0f;
	float DecayTime = 1.0f;
	double A1 = 0.0;
	double A2 = 0.0;
	double Y1 = 0.0;
	double Y2 = 0.0;
	float ResonatorRate = 0.0f; // the rate A1, A2 were made for; 0: not yet
};

struct HitVoice
{
	int32 Kind = 0;
	float Strength = 0.0f;
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	double Time = 0.0;
	double Position = 0.0;
	float Pitch = 1.0f;
	float Noise1 = 0.0f;
	float Noise2 = 0.0f;
	float BandLow = 0.0f;
	float Band = 0.0f;
	HitPartial Partials[6];
	const std::vector<float>* SampleA = nullptr;
	const std::vector<float>* SampleB = nullptr;
	float GainA = 0.0f;
	float GainB = 0.0f;
};

struct BeepVoice
{
	float Frequency = 440.0f;
	float FadeTime = 0.15f;
	float Length = 0.18f;
	float Phase = 0.0f;
	double Time = 0.0;
};

struct HitVoices
{
	static constexpr int32 MaxHitVoices = 12;
	static constexpr int32 MaxBeeps = 8;
	static constexpr double HitLife = 1.6;

	std::vector<HitVoice> Hits;
	std::vector<BeepVoice> Beeps;

	void StartHitVoice(const HitEvent& Event, const SfxSampleBank& Bank, SoundRandom& Random);
	// A start beep (880 Hz) or a plain one (440 Hz); dropped while 8 sound.
	void StartBeep(bool bGo);
	void RenderHitVoices(float* Left, float* Right, int32 Frames, float Rate, const SfxSampleBank& Bank, SoundRandom& Random);
	void RenderBeeps(float* Left, float* Right, int32 Frames, float Rate);
};

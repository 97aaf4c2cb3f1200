// EngineVoice: the physical engine model of the car sound. Every cylinder
// fires an exhaust pulse at its place in the four-stroke cycle; the pulses run
// through one or two exhaust-pipe waveguides, then mechanical and valve noise,
// a turbocharger whine with blow-off, a short comb delay, a tone filter and an
// automatic level control follow. Audio thread only.
#pragma once

#include "CoreMinimal.h"
#include "Audio/YelkEngineProfiles.h"
#include "Audio/YelkSoundRandom.h"

#include <vector>

struct ExhaustPipe
{
	std::vector<float> Forward;
	std::vector<float> Backward;
	int32 Index = 0;
	int32 Length = 8;
	float ReflectionLowPass = 0.0f;
	float Back = 0.0f;
	float Input = 0.0f;
};

struct FiringPulse
{
	int32 Wait = 0;
	int32 Age = 0;
	int32 Attack = 1;
	int32 Length = 0;
	int32 NoiseLength = 0;
	int32 Pipe = 0;
	float Envelope = 1.0f;
	float Decay = 0.0f;
	float Amplitude = 0.0f;
	float PopAmplitude = 0.0f;
	float PopEnvelope = 1.0f;
	float PopDecay = 0.0f;
};

struct EngineVoice
{
	static constexpr int32 MaxPulses = 512;

	const EngineProfile* Profile = &GetEngineProfile(YelkEngineProfiles::DefaultRow);
	float SampleRate = 0.0f; // 0: not built yet
	int32 Cylinders = 12;
	float BasePhase[12] = {};
	int32 Bank[12] = {};
	int32 Delay[12] = {};
	float NextFiring[12] = {};
	std::vector<ExhaustPipe> Pipes;
	std::vector<FiringPulse> Pulses;
	std::vector<float> Comb;
	int32 CombIndex = 0;
	SoundRandom Random{ YelkSoundSeeds::Engine };
	double CyclePhase = 0.0;
	float BlockStartRpm = 800.0f;
	float Throttle = 0.0f;
	float Load = 0.0f;
	float OnGate = 0.0f;
	float Wobble1 = 0.0f;
	float Wobble2 = 0.0f;
	float LevelEnvelope = 0.05f;
	float LevelGain = 1.0f;
	float TurboSpool = 0.0f;
	float BlowOff = 0.0f;
	float PrevThrottle = 0.0f;
	float WhinePhase = 0.0f;
	float Dc = 0.0f;
	float ToneLowPass1 = 0.0f;
	float ToneLowPass2 = 0.0f;
	float ValveNoise = 0.0f;
	float InCar = 0.0f;
	float MechLowPass1 = 0.0f;
	float MechLowPass2 = 0.0f;
	float Noise1 = 0.0f;
	float Noise2 = 0.0f;
	float OffTime = 9.0f; // s since the throttle was released

	// (Re)builds the cylinder tables, pipes and comb line for a sample rate.
	void InitEngineVoice(float Rate);
	// Adds the engine into Bus.
	void RenderEngine(float* Bus, int32 Frames, float Rate, float Rpm, bool bThrottle, bool bCut, bool bInCar, bool bEngineOn);

private:
	// The nearest firing phase at or after the cycle phase (2 when every one
	// lies behind it): no cylinder fires before the cycle passes it or wraps.
	double FiringAhead = 0.0;
	void FindFiringAhead();
};

// Modal synthesis of material impacts and scrapes: every impact excites a
// bank of two-pole resonators with the modes of its material, with optional
// rattle, grit and a low swept thump (the chirp); scrapes and rolling bodies
// are continuous voices updated by the game thread's roll requests. The
// weakest sound gives way when a cap is reached. Audio thread only.
#pragma once

#include "Audio/YelkCarAudioParams.h"
#include "Audio/YelkImpactMaterials.h"
#include "Audio/YelkSoundRandom.h"

#include <vector>

struct ImpactVoiceParams
{
	static constexpr int32 MaxHits = 40;

	float Amplitude = 0.0f;
	float Brightness = -1.0f; // -1: the material's
	float FrequencyScale = 1.0f;
	float DecayScale = 1.0f;
	float Delay = 0.0f;
	float StrikeLength = 0.0f; // 0: the material's
	float GritAmplitude = 0.0f;
	float GritDuration = 0.06f;
	float MinimumLife = 0.0f;
	float Gain = 1.0f;
	bool bRattleOverride = false;
	float RattleGain = 0.0f;
	float RattleDecay = 0.0f;
	float RattleCoefficient = 0.0f;
	int32 ChirpMode = 0; // 0 the material's chirp, 1 the chirp given here
	float ChirpStart = 0.0f;
	float ChirpEnd = 0.0f;
	float ChirpTime = 0.0f;
	float ChirpAmplitude = 0.0f;
	int32 HitCount = 0;
	float HitTimes[MaxHits] = {};
	float HitAmplitudes[MaxHits] = {};
	bool bRestrike = false;
};

struct Resonator
{
	double A1 = 0.0;
	double A2 = 0.0;
	double Y1 = 0.0;
	double Y2 = 0.0;
	double B = 0.0;
};

struct ImpactVoice
{
	int32 Material = 0;
	int32 ModeCount = 0;
	int32 StrikeLength = 8;
	int32 RemainingStrike = 0;
	int32 SilentBlocks = 0;
	int32 HitCount = 0;
	int32 NextHit = 0;
	float Amplitude = 0.0f;
	float Gain = 1.0f;
	float HitAmplitude = 0.0f;
	float Brightness = 1.0f;
	float NoiseState = 0.0f;
	float RattleGain = 0.0f;
	float RattleDecay = 0.0f;
	float RattleCoefficient = 0.0f;
	float RattleNoise = 0.0f;
	float RattleEnvelope = 1.0f;
	float ChirpStart = 0.0f;
	float ChirpEnd = 0.0f;
	float ChirpTime = 0.0f;
	float ChirpAmplitude = 0.0f;
	float ChirpPhase = 0.0f;
	float ChirpEnvelope = 1.0f;
	float SweepEnvelope = 1.0f;
	float GritAmplitude = 0.0f;
	float GritDuration = 0.0f;
	float FrequencyScale = 1.0f;
	float DecayScale = 1.0f;
	float MinimumLife = 0.0f;
	float DistanceGain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float LowPass = 1.0f;
	float LowPassState = 0.0f;
	float LastPeakRatio = 0.0f;
	bool bRattle = false;
	bool bChirp = false;
	bool bRestrike = false;
	double Time = 0.0;
	Resonator Modes[12];
	float HitTimes[ImpactVoiceParams::MaxHits] = {};
	float HitAmplitudes[ImpactVoiceParams::MaxHits] = {};
};

struct RollVoice
{
	int32 Kind = 0;
	int32 Id = 0;
	int32 Material = 0;
	int32 Other = 7;
	int32 ResonatorCount = 0;
	int32 GrainRemaining = 0;
	float Level = 0.0f;
	float Target = 0.0f;
	float Speed = 0.0f;
	float Band1Low = 0.0f;
	float Band1 = 0.0f;
	float Band2Low = 0.0f;
	float Band2 = 0.0f;
	float NoiseLowPass = 0.0f;
	float CrackleMemory = 0.0f;
	float CrackleLevel = 0.0f;
	float BumpLevel = 0.0f;
	float BumpCountdown = 0.0f;
	float GrainAmplitude = 0.0f;
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float LowPass = 1.0f;
	float LowPassState = 0.0f;
	Resonator Resonators[5];
	int64 LastUpdate = 0;
};

struct ImpactBank
{
	static constexpr int32 MaxImpactVoices = 24;
	static constexpr int32 MaxRollVoices = 8;

	std::vector<ImpactVoice> Voices;
	std::vector<RollVoice> Rolls;
	SoundRandom Random{ YelkSoundSeeds::ImpactBank };

	void StartMaterialImpact(const MaterialImpactEvent& Event, float Rate);
	void AddImpactVoice(int32 Material, const ImpactVoiceParams& Params, float Rate);
	void ApplyRollEvent(const RollEvent& Event, int64 Stamp, float Rate);
	void RenderImpactVoices(float* Left, float* Right, int32 Frames, float Rate, int64 Stamp);

private:
	void RenderImpactVoice(ImpactVoice& V, float* Left, float* Right, int32 Frames, float Rate, float SweepFactor);
	void RenderRollVoice(RollVoice& V, float* Left, float* Right, int32 Frames, float Rate);
};

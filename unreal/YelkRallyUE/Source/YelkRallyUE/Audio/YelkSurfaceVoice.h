// SurfaceVoice: tyre squeal, gravel, surface rumble and wind of the car,
// played from the sample bank when it is loaded and synthesised otherwise.
// Audio thread only.
#pragma once

#include "Audio/YelkCarAudioParams.h"
#include "Audio/YelkSfxSampleBank.h"
#include "Audio/YelkSoundRandom.h"

// A two-pole band-pass in the Chamberlin form (low and band outputs).
struct StateVariableBand
{
	float Low = 0.0f;
	float Band = 0.0f;

	float Run(float In, float Coefficient, float Damping)
	{
		Low += Coefficient * Band;
		const float High = In - Low - Damping * Band;
		Band += Coefficient * High;
		return Band;
	}
};

struct SurfaceVoice
{
	double SquealPosition = 1234.0;
	double Squeal2Position = 5678.0;
	double GravelPosition = 4321.0;
	float SquealLevel = 0.0f;
	float GravelLevel = 0.0f;
	float RumbleLevel = 0.0f;
	float WindLevel = 0.0f;
	float SquealPhase = 0.0f;
	float VibratoPhase = 0.0f;
	float ClickLevel = 0.0f;
	float RumbleNoise = 0.0f;
	float BumpLevel = 0.0f;
	float Crackle = 0.0f;
	StateVariableBand SquealBand1;
	StateVariableBand SquealBand2;
	StateVariableBand GravelBand;
	StateVariableBand WindBand;

	void RenderSurface(float* Bus, int32 Frames, float Rate, const CarAudioParams& Params, const SfxSampleBank& Bank, SoundRandom& Random);

private:
	void RenderBlock(float* Bus, int32 Frames, float Rate, const CarAudioParams& Params, const SfxSampleBank& Bank, SoundRandom& Random);
};

/*
 * Adds the continuous sounds of tyres and air to a mono bus: squeal, gravel, rumble and wind. Each
 * block turns the car's parameters into target levels, then each frame eases the levels towards
 * them and sums the layers that are loud enough to matter. Squeal and gravel play looped samples
 * when the bank is loaded and are otherwise built from filtered noise, while rumble and wind are
 * synthesised either way. Levels, phases and filter states carry over between blocks, so the
 * blocks join without a jump.
 */
#include "Audio/YelkSurfaceVoice.h"

#include "Audio/YelkSoundMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	using YelkSoundMath::Sin;
	using YelkSoundMath::SinQuarter;

	constexpr float Pi = 3.14159265f;
	constexpr float VibratoPeriod = float(YelkSoundMath::TwoPi / 6.28);

	// Linear interpolation of a looping sample at a play position.
	float ReadLooped(const std::vector<float>& A, double Position)
	{
		// The array must not be empty, as its length is a divisor; callers ensure this by checking
		// bLoaded. With 9 samples, position 8.25 mixes three quarters of the last sample with a
		// quarter of the first.
		const int64 Len = int64(A.size());
		const double Floor = std::floor(Position);
		const int64 K = int64(Floor) % Len;
		const int64 Next = K + 1 >= Len ? 0 : K + 1;
		const float F = float(Position - Floor);
		return A[size_t(K)] + (A[size_t(Next)] - A[size_t(K)]) * F;
	}

	// Rise and Fall are shares of the remaining gap closed per frame: 0.002 covers about 63% of it
	// in 500 frames. The times therefore stretch or shrink with the sample rate.
	void Approach(float& Level, float Target, float Rise, float Fall)
	{
		Level += (Target - Level) * (Target > Level ? Rise : Fall);
	}

	// Taking the remainder by the loop length keeps the place in the loop while the number becomes
	// small again. The lower bound of 1 covers the empty arrays of an unloaded bank.
	void Rewind(double& Position, size_t Length)
	{
		if (Position > 1e9)
		{
			Position = std::fmod(Position, double(std::max<size_t>(Length, 1)));
		}
	}
}

void SurfaceVoice::RenderSurface(float* Bus, int32 Frames, float Rate, const CarAudioParams& Params, const SfxSampleBank& Bank, SoundRandom& Random)
{
	// The voice and the generator are worked on as local copies, which the
	// stores into the bus cannot alias.
	SurfaceVoice Local = *this;
	SoundRandom Rng = Random;
	Local.RenderBlock(Bus, Frames, Rate, Params, Bank, Rng);
	*this = Local;
	// Without handing the generator back, the next block would repeat the same noise.
	Random = Rng;
}

void SurfaceVoice::RenderBlock(float* Bus, int32 Frames, float Rate, const CarAudioParams& Params, const SfxSampleBank& Bank, SoundRandom& Random)
{
	const float S = Params.SpeedMph;

	// Squeal drive from the road wheels' slip, or the car's slip on tarmac.
	float B = 0.0f;
	float R = Params.SlipRoad;
	bool bHaveR = true;
	if (Params.SlipRoad < 0.0f && Params.SlipOff < 0.0f)
	{
		if (Params.Surface == 1)
		{
			R = Params.Slip;
		}
		else
		{
			bHaveR = false;
		}
	}
	// A negative road slip with a valid off-road slip also ends here, leaving the drive at 0.
	if (bHaveR && R >= 0.0f && S > 8.0f)
	{
		// The drive runs from 0 at slip 0.75 to 1 at 1.25. Slip 1 gives 0.5, which the squaring
		// below turns into a quarter of the full level.
		B = std::clamp(2.0f * (R - 0.75f), 0.0f, 1.0f);
	}

	// Targets.
	const float D = Params.bSkidA && Params.Slip < 0.0f ? 0.55f + 0.45f * std::min(S / 60.0f, 1.0f) : 0.0f;
	// The louder of the two causes wins; they are not added.
	const float SquealTarget = std::max((0.35f + 0.65f * std::min(S / 60.0f, 1.0f)) * B * B, D);
	float GravelTarget = 0.0f;
	if (Params.bSkidO)
	{
		GravelTarget = (std::min(S / 50.0f, 1.0f) + 1.0f) * 0.5f;
	}
	else if (Params.SlipOff > 0.9f && S > 8.0f)
	{
		// The factor is 1 / 0.35, so this part fades in between slip 0.9 and 1.25.
		GravelTarget = (std::min(S / 50.0f, 1.0f) + 1.0f) * 0.5f * std::clamp((Params.SlipOff - 0.9f) * 2.857143f, 0.0f, 1.0f);
	}
	// This surface weight sets the rumble's loudness and its noise filter, and values up to 0.5
	// rule out bumps.
	const float G = Params.Surface == 1 ? 0.25f : Params.Surface == 3 ? 0.1f : 1.0f;
	const float Q = std::min(S / 120.0f, 1.4f);
	const float RumbleTarget = Params.bGround ? std::pow(Q, 1.2f) * (0.35f + 0.65f * G) : 0.0f;
	const float WindTarget = 0.8f * Q * Q;

	const bool bSamples = Bank.bLoaded;
	const float Doppler = Params.Doppler;
	const float WindCoefficient = 2.0f * std::sin(Pi * 700.0f / Rate);
	const float GravelCoefficient = 2.0f * std::sin(Pi * std::min(420.0f * Doppler, 0.45f * Rate) / Rate);

	for (int32 i = 0; i < Frames; ++i)
	{
		const float N = Random.Signed();
		Approach(SquealLevel, SquealTarget, 0.002f, 0.0006f);
		Approach(GravelLevel, GravelTarget, 0.003f, 0.0008f);
		Approach(WindLevel, WindTarget, 0.0003f, 0.0003f);
		Approach(RumbleLevel, RumbleTarget, 0.0005f, 0.0005f);
		float Sum = 0.0f;

		// Squeal.
		if (SquealLevel > 0.002f)
		{
			if (bSamples)
			{
				// Source samples to advance per output frame: a 22050 Hz bank at a 44100 Hz
				// output, standing still with no drive and Doppler 1, moves by 0.5 x 0.88 = 0.44.
				const double Step = (1.0 / Rate) * Bank.SampleRate
					* (0.88f + 0.1056f * B + std::min(S / 90.0f, 1.0f) * (0.22f + 0.0264f * B)) * Doppler;
				SquealPosition += Step;
				// The second loop runs 7% slower, so the pair keeps shifting against each other.
				Squeal2Position += 0.93 * Step;
				Sum = (0.675f * ReadLooped(Bank.Squeal, SquealPosition) + 0.315f * ReadLooped(Bank.Squeal2, Squeal2Position)) * SquealLevel;
			}
			else
			{
				VibratoPhase += (9.5f + 4.5f * Random.Signed()) / Rate;
				// One vibrato period is 2 pi / 6.28 of phase: wrapping there
				// keeps the phase small, so its steps never round away.
				if (VibratoPhase >= VibratoPeriod)
				{
					VibratoPhase -= VibratoPeriod;
				}
				const float F = (900.0f + 500.0f * std::min(S / 90.0f, 1.0f) + 120.0f * float(Sin(6.28f * VibratoPhase))) * Doppler;
				// The cap at 0.45 of the rate holds the angle below pi / 2, the limit of
				// SinQuarter.
				const float Band1 = SquealBand1.Run(N, 2.0f * float(SinQuarter(Pi * std::min(F, 0.45f * Rate) / Rate)), 0.06f);
				const float Band2 = SquealBand2.Run(N, 2.0f * float(SinQuarter(Pi * std::min(1.87f * F, 0.45f * Rate) / Rate)), 0.08f);
				SquealPhase += (1.0f + 0.02f * Random.Signed()) * F / Rate;
				SquealPhase -= std::floor(SquealPhase);
				Sum = (0.081f * float(Sin(6.2832f * SquealPhase)) + 0.405f * Band1 + 0.2025f * Band2) * SquealLevel;
			}
		}

		// Gravel.
		if (GravelLevel > 0.002f)
		{
			if (bSamples)
			{
				GravelPosition += (1.0 / Rate) * Bank.SampleRate * (0.8f + 0.4f * std::min(S / 70.0f, 1.0f)) * Doppler;
				Sum += ReadLooped(Bank.Gravel, GravelPosition) * GravelLevel * 0.8f;
			}
			else
			{
				const float Band = GravelBand.Run(N, GravelCoefficient, 0.7f);
				// True for draws below -0.992, about 0.4% of frames, or some 176 clicks a second
				// at 44100 Hz. Each click then fades to about 37% in 142 frames.
				if (Random.Signed() * 0.5f < -0.496f)
				{
					ClickLevel = 1.0f + 0.2f * Random.Signed();
				}
				ClickLevel *= 0.993f;
				Sum += (0.2625f * ClickLevel * N + 0.6f * Band) * GravelLevel;
			}
		}

		// Rumble.
		if (RumbleLevel > 0.002f)
		{
			RumbleNoise += (N - RumbleNoise) * (0.05f * G + 0.03f);
			// The surface test comes first, so smooth surfaces draw no random number here.
			if (G > 0.5f && Random.Unit() < 0.0015f * Q)
			{
				BumpLevel = 0.9f + 0.3f * Random.Signed();
			}
			BumpLevel *= 0.997f;
			Sum += (0.054f * BumpLevel * N + 0.63f * RumbleNoise) * RumbleLevel;
		}

		// Wind.
		if (WindLevel > 0.002f)
		{
			Sum += WindLevel * WindBand.Run(N, WindCoefficient, 0.9f) * 0.14f;
		}

		Bus[i] += 0.32f * Sum;
	}

	Rewind(SquealPosition, Bank.Squeal.size());
	Rewind(Squeal2Position, Bank.Squeal2.size());
	Rewind(GravelPosition, Bank.Gravel.size());
}

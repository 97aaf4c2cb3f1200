#include "Audio/YelkHitVoices.h"

#include "Audio/YelkSoundMath.h"

#include <algorithm>
#include <cmath>

void HitVoices::StartHitVoice(const HitEvent& Event, const SfxSampleBank& Bank, SoundRandom& Random)
{
	if (int32(Hits.size()) >= MaxHitVoices)
	{
		Hits.erase(Hits.begin());
	}
	HitVoice V;
	V.Kind = Event.Kind;
	V.Strength = Event.Strength;
	V.Gain = Event.Gain;
	V.PanL = Event.PanL;
	V.PanR = Event.PanR;
	V.Pitch = 1.0f + 0.1f * Random.Signed();

	// A crash rings with six inharmonic partials.
	if (V.Kind == 0)
	{
		for (HitPartial& P : V.Partials)
		{
			P.Frequency = 910.0f + 750.0f * Random.Signed();
			P.Amplitude = (0.45f + 0.2f * Random.Signed()) * V.Strength;
			P.DecayTime = 0.55f + 0.3f * Random.Signed();
		}
	}

	// Samples, when the bank has them.
	if (Bank.bLoaded)
	{
		if (V.Kind == 0 && V.Strength <= 0.8f)
		{
			V.SampleA = Random.Signed() * 0.5f >= 0.0f ? &Bank.Crash2 : &Bank.Crash1;
			V.SampleB = &Bank.Clank;
			V.GainA = 0.9f;
			V.GainB = 0.6f;
		}
		else if (V.Kind == 0)
		{
			V.SampleA = &Bank.Crash1;
			V.SampleB = &Bank.Clank;
			V.GainA = 1.0f;
			V.GainB = 0.5f;
		}
		else if (V.Kind == 1)
		{
			V.SampleA = Random.Signed() * 0.5f >= 0.0f ? &Bank.Land2 : &Bank.Land1;
			V.GainA = 0.8f;
		}
		else
		{
			V.SampleA = &Bank.Clank;
			V.GainA = 0.6f;
		}
	}
	Hits.push_back(V);
}

void HitVoices::StartBeep(bool bGo)
{
	if (int32(Beeps.size()) >= MaxBeeps)
	{
		return;
	}
	BeepVoice B;
	B.Frequency = bGo ? 880.0f : 440.0f;
	B.FadeTime = bGo ? 0.45f : 0.15f;
	B.Length = bGo ? 0.5f : 0.18f;
	Beeps.push_back(B);
}

namespace
{
	// Makes the partial's resonator for Rate, with the ringing state of the
	// voice's time: the value at frame n is a rho^n sin((n + 1) w) with
	// rho = exp(-1 / (DecayTime x Rate)) and w = 6.2832 x Frequency / Rate,
	// which y = 2 rho cos w y1 - rho^2 y2 reproduces. Runs once per voice
	// (again only if the rate changed).
	void SetUpPartial(HitPartial& P, double Time, float Rate)
	{
		if (P.ResonatorRate == Rate)
		{
			return;
		}
		const double Rho = std::exp(-1.0 / (double(P.DecayTime) * double(Rate)));
		const double W = 6.2832 * double(P.Frequency / Rate);
		const double Amplitude = double(P.Amplitude) * 0.25;
		const double N = Time * double(Rate); // frames rendered so far
		P.A1 = 2.0 * Rho * std::cos(W);
		P.A2 = -Rho * Rho;
		P.Y1 = Amplitude * std::pow(Rho, N - 1.0) * std::sin(N * W);
		P.Y2 = Amplitude * std::pow(Rho, N - 2.0) * std::sin((N - 1.0) * W);
		P.ResonatorRate = Rate;
	}

	float SampleAt(const std::vector<float>& A, double Position)
	{
		const double Floor = std::floor(Position);
		const int64 K = int64(Floor);
		if (K < 0 || K + 1 >= int64(A.size()))
		{
			return 0.0f;
		}
		const float F = float(Position - Floor);
		return A[size_t(K)] + (A[size_t(K + 1)] - A[size_t(K)]) * F;
	}
}

void HitVoices::RenderHitVoices(float* Left, float* Right, int32 Frames, float Rate, const SfxSampleBank& Bank, SoundRandom& Random)
{
	using namespace YelkSoundMath;
	const float C = 1.0f / Rate;
	const float BandCoefficient = 2.0f * std::sin(5969.0264f / Rate);
	// The generator and each voice are worked on as local copies, which the
	// stores into the buses cannot alias.
	SoundRandom Rng = Random;
	for (int32 v = int32(Hits.size()) - 1; v >= 0; --v)
	{
		HitVoice V = Hits[size_t(v)];
		const float Kg = V.Gain * (V.Kind == 0 ? 1.5f : 0.75f);
		// The envelopes are exponentials of the voice's time, which advances
		// by C a frame: each is one factor per frame from its value at the
		// block's start, and the partials turn their phase vectors.
		const double T0 = V.Time;
		FDecay Thump25(25.0, T0, C);
		FDecay Thump8(8.333334, T0, C);
		FDecay Thump20(20.0, T0, C);
		FDecay RattleDecay(16.666668, T0 - 0.06, C); // used only after 0.06 s, where it is <= 1
		FDecay Crash8(8.333334, T0, C);
		FDecay Crash20(20.0, T0, C);
		FDecay Boom(5.5555553, T0, C);
		FDecay Noise(4.5454545, T0, C);
		FDecay Debris(2.0, T0, C);
		if (V.Kind == 0 && !V.SampleA)
		{
			for (HitPartial& P : V.Partials)
			{
				SetUpPartial(P, V.Time, Rate);
			}
		}
		for (int32 i = 0; i < Frames; ++i)
		{
			const float T = float(V.Time);
			const float N = Rng.Signed();
			float M = 0.0f;
			if (V.SampleA)
			{
				// Recorded hit.
				V.Position += double(C) * Bank.SampleRate * V.Pitch;
				M = SampleAt(*V.SampleA, V.Position) * V.GainA * V.Strength;
				if (V.SampleB)
				{
					M += SampleAt(*V.SampleB, V.Position) * V.GainB * V.Strength;
				}
				if (V.Kind == 0)
				{
					M *= 0.7f;
				}
			}
			else if (V.Kind != 0)
			{
				// A thump with a short rattle.
				V.Noise1 += (N - V.Noise1) * 0.08f;
				const float Thump = float(Sin((219.9115f * Thump25.Next() + 251.32742f) * T));
				V.BandLow += BandCoefficient * V.Band;
				V.Band += BandCoefficient * (N - V.BandLow - 0.05f * V.Band);
				const float Rattle = RattleDecay.Next();
				M = (1.1f * Thump * Thump8.Next() + 0.9f * V.Noise1 * Thump20.Next() + (T > 0.06f ? 0.12f : 0.0f) * Rattle * V.Band)
					* V.Strength;
			}
			else
			{
				// A crash: a falling boom, filtered noise and the partials.
				const float O = 0.5f * Crash8.Next() + 0.05f;
				V.Noise1 += (N - V.Noise1) * O;
				V.Noise2 += (V.Noise1 - V.Noise2) * O;
				const float BoomValue = float(Sin((188.49556f * Crash20.Next() + 301.5929f) * T));
				M = (0.9f * BoomValue * Boom.Next() + 2.2f * V.Noise2 * Noise.Next()) * V.Strength;
				for (HitPartial& P : V.Partials)
				{
					const double Y = P.A1 * P.Y1 + P.A2 * P.Y2;
					P.Y2 = P.Y1;
					P.Y1 = Y;
					M += float(Y);
				}
				const float DebrisChance = 0.002f * Debris.Next();
				if (T > 0.08f && Rng.Unit() < DebrisChance)
				{
					V.Noise1 += 3.0f * Rng.Signed() * V.Strength;
				}
			}
			// Tail: fade out over the last 50 ms of the voice's life.
			if (T > 1.55f)
			{
				M *= std::max(0.0f, (1.6f - T) * 20.0f);
			}
			Left[i] += M * Kg * V.PanL;
			Right[i] += M * Kg * V.PanR;
			V.Time += C;
		}
		Hits[size_t(v)] = V;
		if (V.Time > HitLife)
		{
			Hits.erase(Hits.begin() + v);
		}
	}
	Random = Rng;
}

void HitVoices::RenderBeeps(float* Left, float* Right, int32 Frames, float Rate)
{
	for (int32 v = int32(Beeps.size()) - 1; v >= 0; --v)
	{
		BeepVoice& B = Beeps[size_t(v)];
		for (int32 i = 0; i < Frames && B.Time < B.Length; ++i)
		{
			B.Phase += B.Frequency / Rate;
			B.Phase -= std::floor(B.Phase);
			// 0.0125^x as e^(x ln 0.0125).
			const float E = float(YelkSoundMath::Exp(-4.382026634673881 * double(std::min(float(B.Time) / B.FadeTime, 1.0f))));
			const float Value = B.Phase >= 0.5f ? -0.08f * E : 0.08f * E;
			Left[i] += Value;
			Right[i] += Value;
			B.Time += 1.0 / Rate;
		}
		if (B.Time >= B.Length)
		{
			Beeps.erase(Beeps.begin() + v);
		}
	}
}

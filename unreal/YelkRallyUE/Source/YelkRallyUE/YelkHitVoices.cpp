/*
 * Synthesises hit sounds and start beeps and adds them to the caller's stereo buffers, which it
 * never clears. The Start methods append voices whose character is fixed at that moment. The
 * Render methods advance every voice by Frames at the given Rate and drop the finished ones. A hit
 * plays bank samples if the bank was loaded when it started, otherwise it is built from sines and
 * filtered noise.
 */
#include "YelkHitVoices.h"

#include <algorithm>
#include <cmath>

void HitVoices::StartHitVoice(const HitEvent& Event, const SfxSampleBank& Bank, SoundRandom& Random)
{
	// New voices go to the back, so the front one is the oldest and gives way to the new hit.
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
			// The voice keeps pointers into Bank, so the bank must outlive it. Only the sign of
			// the draw matters here; crashes above 0.8 always use Crash1.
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
	// Unlike hits, a full list drops the new beep rather than the oldest.
	if (int32(Beeps.size()) >= MaxBeeps)
	{
		return;
	}
	BeepVoice B;
	B.Frequency = bGo ? 880.0f : 440.0f;
	B.FadeTime = bGo ? 0.45f : 0.15f;
	// Slightly longer than the fade, so the beep ends on a short stretch at its lowest level.
	B.Length = bGo ? 0.5f : 0.18f;
	Beeps.push_back(B);
}

namespace
{
	float SampleAt(const std::vector<float>& A, double Position)
	{
		const double Floor = std::floor(Position);
		const int64 K = int64(Floor);
		// Interpolation needs a right-hand neighbour, so positions from the last sample on are
		// silent. Position 2.25 mixes three quarters of sample 2 with one quarter of sample 3.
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
	const float C = 1.0f / Rate;
	// Tunes the rattle's band filter to 1900 Hz: 5969.0264 is 1900 × pi.
	const float BandCoefficient = 2.0f * std::sin(5969.0264f / Rate);
	// Runs backwards so that erasing a voice does not shift those still to be visited.
	for (int32 v = int32(Hits.size()) - 1; v >= 0; --v)
	{
		HitVoice& V = Hits[size_t(v)];
		const float Kg = V.Gain * (V.Kind == 0 ? 1.5f : 0.75f);
		// The partials' decays as per-frame factors: one multiplication a
		// frame instead of an exponential.
		float PartialStep[6];
		for (int32 p = 0; p < 6; ++p)
		{
			PartialStep[p] = std::exp(-C / V.Partials[p].DecayTime);
		}
		for (int32 i = 0; i < Frames; ++i)
		{
			const float T = float(V.Time);
			const float N = Random.Signed();
			float M = 0.0f;
			if (V.SampleA)
			{
				// Recorded hit.
				V.Position += double(C) * Bank.SampleRate * V.Pitch;
				// Both samples read the same position, so they share the pitch. A 24 kHz bank at a
				// 48 kHz output and pitch 1 advances half a sample per frame.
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
				// The pitch starts at 75 Hz, (219.9 + 251.3) / 2 pi, and settles at 40 Hz.
				const float Thump = std::sin((219.9115f * std::exp(-25.0f * T) + 251.32742f) * T);
				V.BandLow += BandCoefficient * V.Band;
				V.Band += BandCoefficient * (N - V.BandLow - 0.05f * V.Band);
				const float Rattle = std::exp(-16.666668f * std::max(0.0f, T - 0.06f));
				M = (1.1f * Thump * std::exp(-8.333334f * T) + 0.9f * V.Noise1 * std::exp(-20.0f * T)
						+ (T > 0.06f ? 0.12f : 0.0f) * Rattle * V.Band)
					* V.Strength;
			}
			else
			{
				// A crash: a falling boom, filtered noise and the partials.
				const float O = 0.5f * std::exp(-8.333334f * T) + 0.05f;
				// The factor falls from 0.55 towards 0.05, so the two smoothing stages make the
				// noise duller as the crash fades.
				V.Noise1 += (N - V.Noise1) * O;
				V.Noise2 += (V.Noise1 - V.Noise2) * O;
				const float Boom = std::sin((188.49556f * std::exp(-20.0f * T) + 301.5929f) * T);
				M = (0.9f * Boom * std::exp(-5.5555553f * T) + 2.2f * V.Noise2 * std::exp(-4.5454545f * T)) * V.Strength;
				for (int32 p = 0; p < 6; ++p)
				{
					HitPartial& P = V.Partials[p];
					P.Phase += P.Frequency / Rate;
					// Phase counts cycles and is wrapped to 0 to 1, which keeps float precision
					// over a long ring.
					P.Phase -= std::floor(P.Phase);
					M += P.Envelope * std::sin(6.2832f * P.Phase) * P.Amplitude * 0.25f;
					P.Envelope *= PartialStep[p];
				}
				// Occasional crackles: a kick to Noise1 reaches the output through the second
				// smoothing stage. The test runs once per frame, so a higher Rate gives more of
				// them per second.
				if (T > 0.08f && Random.Unit() < 0.002f * std::exp(-2.0f * T))
				{
					V.Noise1 += 3.0f * Random.Signed() * V.Strength;
				}
			}
			// Tail: fade out over the last 50 ms of the voice's life.
			if (T > 1.55f)
			{
				// At 1.575 s the factor is 0.5; from 1.6 s it is zero.
				M *= std::max(0.0f, (1.6f - T) * 20.0f);
			}
			Left[i] += M * Kg * V.PanL;
			Right[i] += M * Kg * V.PanR;
			V.Time += C;
		}
		// Tested once per block, so a voice may run past its end, but the fade above has silenced
		// it by 1.6 s.
		if (V.Time > HitLife)
		{
			Hits.erase(Hits.begin() + v);
		}
	}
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
			// Falls exponentially to 0.0125 at FadeTime and then holds: the square wave's 0.08
			// ends at 0.001.
			const float E = std::pow(0.0125f, std::min(float(B.Time) / B.FadeTime, 1.0f));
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

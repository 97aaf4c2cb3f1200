/*
 * Synthesises impacts and rolling or scraping contact by driving banks of decaying two-pole
 * resonators with short noise bursts and adding noise and chirps. An impact event is turned by
 * StartMaterialImpact into one or more parameter sets, each of which AddImpactVoice resolves
 * against the material table into a voice. Roll events instead create or refresh a voice found by
 * its id. RenderImpactVoices then mixes both kinds into the left and right buses, and removes
 * those that have died away. All of them draw from the bank's one random generator, so the order
 * of calls shapes the sound.
 */
#include "Audio/YelkImpactVoices.h"

#include "Audio/YelkSoundMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	constexpr double TwoPi = 6.283185307179586;

	// Places the pole pair so that the ringing falls by a factor e in Decay seconds. The 3 ms
	// floor keeps the radius above zero, and the cap at 0.45 x Rate keeps the pitch below half the
	// sample rate. Y1 and Y2 are left alone, so a mode retuned while it rings carries on from its
	// present state; the caller sets B.
	void SetResonator(Resonator& R, double Decay, double Frequency, double Rate)
	{
		const double Radius = std::exp(-1.0 / (std::max(Decay, 0.003) * Rate));
		const double W = TwoPi * std::min(Frequency, 0.45 * Rate) / Rate;
		R.A1 = 2.0 * Radius * std::cos(W);
		R.A2 = -Radius * Radius;
	}

	// The input gain that makes a unit impulse ring at about unit amplitude whatever the pitch,
	// because the bare resonator answers with r^n sin((n + 1) w) / sin w. The cap must match the
	// one in SetResonator, or gain and pole would belong to different frequencies.
	double SinW(double Frequency, double Rate)
	{
		return std::sin(TwoPi * std::min(Frequency, 0.45 * Rate) / Rate);
	}

	// A tiny alternating input keeps the resonators out of denormals.
	float Dither(int32 Frame)
	{
		return (Frame & 1) ? 1e-18f : -1e-18f;
	}

	bool IsGroundSoft(int32 M)
	{
		return M == YelkMaterials::Dirt || M == YelkMaterials::Grass;
	}
}

// Translates one event into voices: P describes the main sound, and a second set Q, where a case
// has one, the other body or the later fragments. A kind outside 0 to 6 starts nothing.
void ImpactBank::StartMaterialImpact(const MaterialImpactEvent& Event, float Rate)
{
	const int32 First = int32(Voices.size());
	const float A = Event.Strength;
	const float S = Event.Speed;
	const int32 MatA = Event.Material;
	const int32 MatB = Event.Other;
	const ImpactMaterial& MA = GetImpactMaterial(MatA);

	ImpactVoiceParams P;
	P.Amplitude = A;
	P.Delay = Event.Delay;
	// A second voice starts from default parameters and takes over only the delay, so the
	// overrides already written to P do not leak into it.
	auto Fresh = [&Event] {
		ImpactVoiceParams Q;
		Q.Delay = Event.Delay;
		return Q;
	};

	switch (Event.Kind)
	{
	case 0: // impact
	{
		float F = 1.0f;
		// A negative Other means there is no second body; it must be tested here, since
		// GetImpactMaterial would read it as metal.
		if (MatB >= 0)
		{
			const int32 Class = GetImpactMaterial(MatB).GroundClass;
			F = Class == 0 ? 0.4f : Class == 1 ? 1.2f : 1.0f;
		}
		// Faster hits sound brighter, soft ground dulls them and hard ground sharpens them. Metal
		// on dirt at speed 9: 9 / 18 + 0.25 = 0.75, then 1.75 x 0.6 x 0.4 x 0.45 = 0.189.
		const float Bright = std::clamp((std::max(std::min(1.0f, S / 18.0f + 0.25f), 0.2f) + 1.0f) * 0.6f * F * MA.Brightness, 0.03f, 1.0f);
		// A hard blow on metal is pitched lower, rings longer and gains grit; other materials get
		// only the longer ring.
		if (A > 0.6f && MatA == YelkMaterials::Metal)
		{
			P.FrequencyScale = 0.75f;
			P.DecayScale = 1.4f;
			P.GritAmplitude = 0.6f * A;
		}
		else
		{
			P.FrequencyScale = 1.1f;
			P.DecayScale = A > 0.6f ? 1.4f : 0.8f;
		}
		P.Brightness = Bright;
		AddImpactVoice(MatA, P, Rate);
		// The other body sounds too, except when both are the same ground: metal on metal gives
		// two voices, asphalt on asphalt one.
		if (MatB >= 0 && (MatB != MatA || MA.bResonant))
		{
			ImpactVoiceParams Q = Fresh();
			Q.Amplitude = 0.7f * A;
			if (GetImpactMaterial(MatB).bResonant)
			{
				Q.FrequencyScale = 1.05f;
				Q.Brightness = Bright;
				Q.Amplitude = 0.5f * A;
			}
			AddImpactVoice(MatB, Q, Rate);
		}
		break;
	}
	case 1: // dent
		P.FrequencyScale = 0.8f;
		P.DecayScale = 1.2f;
		P.Brightness = 0.5f;
		P.GritAmplitude = 0.7f * A;
		P.GritDuration = 0.08f;
		P.ChirpMode = 1;
		P.ChirpStart = 420.0f;
		P.ChirpEnd = 170.0f;
		P.ChirpTime = 0.07f;
		P.ChirpAmplitude = 0.8f;
		AddImpactVoice(YelkMaterials::Metal, P, Rate);
		break;
	case 2: // crack
	{
		const float U = Random.Unit();
		// Three plus 4U rounded up: U = 0.5 gives 5, so the hits lie 18.5 ms apart and weaken as
		// 1, 0.83, 0.67, 0.5 and 0.33. The same U sets count, spacing and pitch, so a crack with
		// more hits is also slower and higher.
		const int32 K = 3 - int32(std::floor(-4.0f * U));
		float T = 0.0f;
		P.HitCount = std::min(K, ImpactVoiceParams::MaxHits);
		for (int32 j = 0; j < P.HitCount; ++j)
		{
			P.HitTimes[j] = T;
			P.HitAmplitudes[j] = 1.0f - float(j) / float(K + 1);
			T += 0.006f + 0.025f * U;
		}
		P.StrikeLength = 0.0004f;
		P.Amplitude = 0.8f * A;
		// T has already moved one gap past the last hit, so the life covers the whole series.
		P.MinimumLife = T + 0.3f;
		P.bRattleOverride = true;
		P.RattleGain = 0.4f;
		P.RattleDecay = 0.01f;
		P.RattleCoefficient = 1.0f;
		P.DecayScale = 0.6f;
		P.FrequencyScale = 1.1f + 0.2f * U;
		AddImpactVoice(YelkMaterials::Glass, P, Rate);
		break;
	}
	case 3: // shatter
	{
		P.StrikeLength = 0.012f;
		P.GritAmplitude = 0.8f * A;
		P.GritDuration = 0.15f;
		P.Brightness = 1.0f;
		P.bRattleOverride = true;
		P.RattleGain = 0.9f;
		P.RattleDecay = 0.12f;
		P.RattleCoefficient = 1.0f;
		P.DecayScale = 1.2f;
		AddImpactVoice(YelkMaterials::Glass, P, Rate);

		ImpactVoiceParams Q = Fresh();
		Q.Amplitude = 0.6f * A;
		// Louder shatters throw more fragments: A = 0.5 gives floor(11 + 14.5) = 25, and A of 1 or
		// more gives 36.
		const int32 E = std::min(40, int32(std::floor(22.0f * std::min(A, 1.0f) + 14.0f + 0.5f)));
		float T = 0.04f;
		Q.HitCount = E;
		for (int32 j = 0; j < E; ++j)
		{
			Q.HitTimes[j] = T;
			const float U1 = Random.Unit();
			const float U2 = Random.Unit();
			const float U3 = Random.Unit();
			Q.HitAmplitudes[j] = std::exp(-T * 1.4285715f) * (0.3f + 0.7f * U3);
			// Gaps are at least 10 ms and can grow with T, so the fragments thin out; the product
			// of two draws favours short gaps.
			T += U1 * U2 * (0.24f * T + 0.12f) + 0.01f;
		}
		Q.StrikeLength = 0.0005f;
		// Each fragment hit retunes the modes, so the pieces differ in pitch instead of repeating
		// one note.
		Q.bRestrike = true;
		Q.bRattleOverride = true;
		Q.RattleGain = 0.0f;
		Q.MinimumLife = T + 0.25f;
		Q.FrequencyScale = 1.4f;
		Q.DecayScale = 0.5f;
		AddImpactVoice(YelkMaterials::Glass, Q, Rate);
		break;
	}
	case 4: // bang
	{
		// Two plus 3U rounded up gives the number of echoes after the first hit: U = 0.5 gives 4,
		// so 5 hits in all, each 0.55 times as strong as the one before.
		const int32 F = 2 - int32(std::floor(-3.0f * Random.Unit()));
		float T = 0.0f;
		P.HitCount = F + 1;
		P.HitTimes[0] = 0.0f;
		P.HitAmplitudes[0] = 1.0f;
		for (int32 k = 1; k <= F; ++k)
		{
			T += 0.022f + 0.04f * Random.Unit();
			P.HitTimes[k] = T;
			P.HitAmplitudes[k] = std::pow(0.55f, float(k));
		}
		P.FrequencyScale = 0.6f;
		P.DecayScale = 0.9f;
		P.Brightness = 0.45f;
		P.MinimumLife = T + 0.5f;
		P.ChirpMode = 1;
		P.ChirpStart = 95.0f;
		P.ChirpEnd = 70.0f;
		P.ChirpTime = 0.05f;
		P.ChirpAmplitude = 0.6f;
		AddImpactVoice(YelkMaterials::Metal, P, Rate);
		break;
	}
	case 5: // detach: a part falls off and bounces
	{
		P.FrequencyScale = 0.9f;
		P.DecayScale = 0.7f;
		P.Brightness = 0.7f;
		P.GritAmplitude = 1.0f;
		P.GritDuration = 0.18f;
		P.ChirpMode = 1;
		P.ChirpStart = 300.0f;
		P.ChirpEnd = 140.0f;
		P.ChirpTime = 0.05f;
		P.ChirpAmplitude = 0.4f;
		P.bRattleOverride = true;
		P.RattleGain = 0.5f;
		P.RattleDecay = 0.12f;
		P.RattleCoefficient = 0.5f;
		AddImpactVoice(YelkMaterials::Metal, P, Rate);

		ImpactVoiceParams Q = Fresh();
		Q.Amplitude = 0.7f * A;
		Q.FrequencyScale = 1.2f;
		const float T = 0.25f + 0.15f * Random.Unit();
		// The gaps shrink from 160 to 100 to 70 ms while the strengths halve, like a part bouncing
		// to rest.
		const float Times[4] = { T, T + 0.16f, T + 0.26f, T + 0.33f };
		const float Amps[4] = { 1.0f, 0.5f, 0.25f, 0.125f };
		Q.HitCount = 4;
		for (int32 j = 0; j < 4; ++j)
		{
			Q.HitTimes[j] = Times[j];
			Q.HitAmplitudes[j] = Amps[j];
		}
		Q.MinimumLife = T + 0.785f;
		AddImpactVoice(Event.OtherOrMetal, Q, Rate);
		break;
	}
	case 6: // kerb
		P.ChirpMode = 1;
		// The thump starts higher the faster the kerb is taken: speed 12 sweeps from 107 Hz
		// towards 50 Hz, with a brightness of 0.3.
		P.ChirpStart = S + 95.0f;
		P.ChirpEnd = 50.0f;
		P.ChirpTime = 0.06f;
		P.ChirpAmplitude = 1.0f;
		P.Brightness = std::clamp(S / 60.0f + 0.1f, 0.1f, 0.5f);
		AddImpactVoice(YelkMaterials::Rubber, P, Rate);
		break;
	default:
		break;
	}

	for (int32 i = First; i < int32(Voices.size()); ++i)
	{
		Voices[size_t(i)].DistanceGain = Event.Gain;
		Voices[size_t(i)].PanL = Event.PanL;
		Voices[size_t(i)].PanR = Event.PanR;
		Voices[size_t(i)].LowPass = Event.Filter;
	}
}

// Merges the overrides in P with the material row into a voice, tunes its modes and finds it a
// place. A strike length of zero or less and a negative brightness mean the material's own value.
// The modes are drawn before the voice limit is checked, so even a refused voice moves the random
// generator on.
void ImpactBank::AddImpactVoice(int32 MaterialRow, const ImpactVoiceParams& P, float Rate)
{
	if (P.Amplitude <= 0.003f)
	{
		return;
	}
	const ImpactMaterial& M = GetImpactMaterial(MaterialRow);
	ImpactVoice V;
	V.Material = MaterialRow;
	V.ModeCount = std::clamp(M.ModeCount, 1, 12);
	// At least 8 frames, so a very short strike still has a burst and the divisions by this length
	// hold. Metal's 3 ms is 144 frames at 48 kHz.
	V.StrikeLength = std::max(8, int32(std::floor(double(Rate) * double(P.StrikeLength > 0.0f ? P.StrikeLength : M.StrikeLength) + 0.5)));
	V.Brightness = std::clamp(P.Brightness >= 0.0f ? P.Brightness : M.Brightness, 0.02f, 1.0f);
	V.RattleGain = P.bRattleOverride ? P.RattleGain : M.RattleGain;
	V.RattleDecay = P.bRattleOverride ? P.RattleDecay : M.RattleDecay;
	V.RattleCoefficient = P.bRattleOverride ? P.RattleCoefficient : M.RattleCoefficient;
	// The rattle envelope runs once and is not restarted by hits, so a voice with a hit list has
	// no rattle.
	V.bRattle = V.RattleGain > 0.0f && P.HitCount <= 0;
	if (P.ChirpMode == 1)
	{
		V.ChirpStart = P.ChirpStart;
		V.ChirpEnd = P.ChirpEnd;
		V.ChirpTime = P.ChirpTime;
		V.ChirpAmplitude = P.ChirpAmplitude;
		V.bChirp = true;
	}
	else if (M.bChirp)
	{
		V.ChirpStart = M.ChirpStart;
		V.ChirpEnd = M.ChirpEnd;
		V.ChirpTime = M.ChirpTime;
		V.ChirpAmplitude = M.ChirpAmplitude;
		V.bChirp = true;
	}
	V.Amplitude = P.Amplitude;
	V.Gain = P.Gain * M.Loudness;
	V.GritAmplitude = P.GritAmplitude;
	V.GritDuration = P.GritDuration;
	V.FrequencyScale = P.FrequencyScale;
	V.DecayScale = P.DecayScale;
	V.MinimumLife = P.MinimumLife;
	V.bRestrike = P.bRestrike;
	V.HitCount = std::clamp(P.HitCount, 0, ImpactVoiceParams::MaxHits);
	for (int32 j = 0; j < V.HitCount; ++j)
	{
		V.HitTimes[j] = P.HitTimes[j];
		V.HitAmplitudes[j] = P.HitAmplitudes[j];
	}
	// With hits the first hit starts the strike; without, it starts at once.
	V.RemainingStrike = V.HitCount > 0 ? 0 : V.StrikeLength;
	V.HitAmplitude = V.HitCount > 0 ? 0.0f : 1.0f;
	// Time starts below zero by the delay and the voice stays silent until it reaches zero, so hit
	// times count from the end of the delay.
	V.Time = -double(P.Delay);

	// Modes, each detuned and damped a little differently.
	for (int32 j = 0; j < V.ModeCount; ++j)
	{
		const float U1 = Random.Unit();
		const float U2 = Random.Unit();
		const float U3 = Random.Unit();
		const double Decay = (0.8 + 0.4 * U3) * P.DecayScale * M.Decay[j];
		// Metal's spread of 0.28 puts its 97 Hz mode anywhere from about 70 to 124 Hz, so repeated
		// hits do not sound identical.
		const double F = P.FrequencyScale * M.Frequency[j] * (1.0 + M.Spread * (2.0 * U1 - 1.0));
		Resonator& R = V.Modes[j];
		SetResonator(R, Decay, F, Rate);
		R.B = SinW(F, Rate) * (0.7 + 0.3 * U2) * M.Amplitude[j] * 0.5;
	}

	// The weakest sound gives way.
	if (int32(Voices.size()) >= MaxImpactVoices)
	{
		int32 Weakest = 0;
		float WeakestValue = 0.0f;
		for (int32 i = 0; i < int32(Voices.size()); ++i)
		{
			const ImpactVoice& W = Voices[size_t(i)];
			// LastPeakRatio is the last block's peak divided by these same gains, so the product
			// ranks voices by the level they really reached.
			const float Value = W.LastPeakRatio * W.DistanceGain * W.Gain * W.Amplitude;
			if (i == 0 || Value < WeakestValue)
			{
				Weakest = i;
				WeakestValue = Value;
			}
		}
		// When even the weakest voice is louder than the new one, the new one is dropped instead;
		// on a tie the new one gets the place.
		if (WeakestValue > V.Gain * V.Amplitude)
		{
			return;
		}
		Voices.erase(Voices.begin() + Weakest);
	}
	Voices.push_back(V);
}

// Finds the roll voice by id, or makes one, and then sets its targets. Kind, Material and Other
// are fixed at creation; later events with that id change only volume, speed, gain, pan and
// filter. The stamp must keep coming: RenderImpactVoices fades a roll that has not been updated
// for 0.12 s.
void ImpactBank::ApplyRollEvent(const RollEvent& E, int64 Stamp, float Rate)
{
	RollVoice* V = nullptr;
	for (RollVoice& R : Rolls)
	{
		if (R.Id == E.Id)
		{
			V = &R;
			break;
		}
	}
	if (!V)
	{
		if (int32(Rolls.size()) >= MaxRollVoices)
		{
			int32 Weakest = 0;
			for (int32 i = 1; i < int32(Rolls.size()); ++i)
			{
				if (Rolls[size_t(i)].Level < Rolls[size_t(Weakest)].Level)
				{
					Weakest = i;
				}
			}
			// All places taken: a request quieter than the quietest roll is ignored, otherwise
			// that roll makes room.
			if (Rolls[size_t(Weakest)].Level > E.Volume)
			{
				return;
			}
			Rolls.erase(Rolls.begin() + Weakest);
		}
		RollVoice New;
		New.Kind = E.Kind;
		New.Id = E.Id;
		New.Material = E.Material;
		New.Other = E.Other;
		if (E.Kind == 1)
		{
			// Scrape pitches in Hz, each moved by up to 10 percent, with decays of 50 to 130 ms
			// and gains falling from 1 to 0.52.
			static const double Base[5] = { 250, 410, 690, 1040, 1500 };
			New.ResonatorCount = 5;
			for (int32 i = 0; i < 5; ++i)
			{
				const float U1 = Random.Unit();
				const float U2 = Random.Unit();
				const double Decay = 0.05 + 0.08 * U1;
				const double F = (0.9 + 0.2 * U2) * Base[i];
				SetResonator(New.Resonators[i], Decay, F, Rate);
				New.Resonators[i].B = SinW(F, Rate) * (1.0 - 0.12 * i);
			}
		}
		Rolls.push_back(New);
		// Taken after push_back, which may move the elements and would leave an earlier pointer
		// dangling.
		V = &Rolls.back();
	}
	V->Target = std::clamp(E.Volume, 0.0f, 1.5f);
	V->Speed = E.Speed;
	V->LastUpdate = Stamp;
	V->Gain = E.Gain;
	V->PanL = E.PanL;
	V->PanR = E.PanR;
	V->LowPass = E.Filter;
}

namespace
{
	// A mode whose ringing is this far below full scale after the voice's
	// gain (140 dB, far under the last bit of a 16-bit sample) is silent.
	constexpr double SilentModeLevel = 1e-7;

	// The amplitude of a resonator's free ringing: y = c r^n sin(w n + phi)
	// keeps y1^2 - a1 y1 y2 - a2 y2^2 = (c r^n)^2 sin^2 w.
	double RingingSquared(const Resonator& R)
	{
		const double Energy = R.Y1 * R.Y1 - R.A1 * R.Y1 * R.Y2 - R.A2 * R.Y2 * R.Y2;
		// With A1 = 2 r cos w and A2 = -r^2 the quotient is cos^2 w, so sin^2 w comes out without
		// knowing the frequency.
		const double SinW2 = R.A2 < 0.0 ? 1.0 - R.A1 * R.A1 / (-4.0 * R.A2) : 1.0;
		// Near 0 Hz the division would blow up; the large factor errs towards loud, so such a mode
		// is kept rather than cut.
		return SinW2 > 1e-12 ? Energy / SinW2 : Energy * 1e12;
	}

	// The voice strikes during this block: a strike still running or a hit
	// due before the block ends.
	bool StrikesInBlock(const ImpactVoice& V, int32 Frames, float C)
	{
		return V.RemainingStrike > 0 || (V.NextHit < V.HitCount && double(V.HitTimes[V.NextHit]) <= V.Time + double(Frames) * double(C));
	}
}

// Renders one block of a voice: due hits start a noise burst, the burst drives the modes, and
// rattle, grit and chirp are added before the low-pass and the pan. K is the chirp sweep's factor
// per frame, worked out once for all voices. Voice and Random must be written back at the end, or
// the next voice would repeat the same noise.
void ImpactBank::RenderImpactVoice(ImpactVoice& Voice, float* Left, float* Right, int32 Frames, float Rate, float K)
{
	// The voice and the generator are worked on as local copies, which the
	// stores into the buses cannot alias.
	ImpactVoice V = Voice;
	SoundRandom Rng = Random;
	const float C = 1.0f / Rate;
	const float RattleFactor = V.bRattle ? std::exp(-C / std::max(V.RattleDecay, 0.0001f)) : 1.0f;
	const float ChirpFactor = V.bChirp ? std::exp(-C / std::max(V.ChirpTime, 0.0001f)) : 1.0f;
	// Evens out loudness: a longer burst carries more energy and a darker one less. 144 frames at
	// brightness 0.45 give 3 / sqrt(64.8) = 0.37.
	const float Mx = 3.0f / std::sqrt(float(V.StrikeLength) * V.Brightness);
	const float T = V.Gain * V.Amplitude * V.DistanceGain;

	// Modes that have rung out are left out of the block unless it strikes
	// again; they restart from rest.
	int32 Active[12];
	int32 ActiveCount = 0;
	const bool bStrikes = StrikesInBlock(V, Frames, C);
	// Compared with squared amplitudes, so the limit is squared too: T = 0.1 allows a ringing of
	// 1e-6, thus 1e-12 here. The floor avoids dividing by zero for a voice without gain.
	const double Silent = SilentModeLevel * SilentModeLevel / std::max(double(T) * double(T), 1e-30);
	for (int32 j = 0; j < V.ModeCount; ++j)
	{
		Resonator& R = V.Modes[j];
		if (bStrikes || RingingSquared(R) >= Silent)
		{
			Active[ActiveCount++] = j;
		}
		else
		{
			R.Y1 = 0.0;
			R.Y2 = 0.0;
		}
	}

	float Peak = 0.0f;
	for (int32 i = 0; i < Frames; ++i)
	{
		if (V.Time < 0.0)
		{
			V.Time += C;
			continue;
		}
		// Hits due now start a new strike.
		while (V.NextHit < V.HitCount && double(V.HitTimes[V.NextHit]) <= V.Time)
		{
			// Restarts the burst even if the last one is still running; of several hits due in the
			// same frame the last one counts.
			V.RemainingStrike = V.StrikeLength;
			V.HitAmplitude = V.HitAmplitudes[V.NextHit];
			++V.NextHit;
			if (V.bRestrike)
			{
				const ImpactMaterial& M = GetImpactMaterial(V.Material);
				for (int32 j = 0; j < V.ModeCount; ++j)
				{
					const float U1 = Rng.Unit();
					const float U2 = Rng.Unit();
					const double F = (0.7 + 0.9 * U2) * V.FrequencyScale * M.Frequency[j];
					// Only the tuning changes; the old ringing stays in Y1 and Y2 and goes on at
					// the new pitch. This is why a block with a hit keeps every mode active.
					SetResonator(V.Modes[j], double(M.Decay[j]) * V.DecayScale, F, Rate);
					V.Modes[j].B = SinW(F, Rate) * (U1 + 1.0) * 0.5 * M.Amplitude[j] * 0.5;
				}
			}
		}
		// Excitation: a short burst of filtered noise.
		float X;
		if (V.RemainingStrike < 1)
		{
			X = Dither(i);
		}
		else
		{
			V.NoiseState += ((2.0f * Rng.Unit() - 1.0f) - V.NoiseState) * V.Brightness;
			// The burst falls in a straight line from full level to 1 / StrikeLength.
			X = float(V.RemainingStrike) / float(V.StrikeLength) * V.HitAmplitude * V.NoiseState * Mx;
			--V.RemainingStrike;
		}
		float Sum = 0.0f;
		if (V.bRattle && V.RattleEnvelope > 0.0001f)
		{
			V.RattleNoise += ((2.0f * Rng.Unit() - 1.0f) - V.RattleNoise) * V.RattleCoefficient;
			Sum = V.RattleNoise * V.RattleGain * V.RattleEnvelope;
			V.RattleEnvelope *= RattleFactor;
		}
		// Random clicks on about 8 percent of the frames, fading out linearly over GritDuration.
		// The time test comes before the division, so a zero duration never reaches it.
		if (V.GritAmplitude > 0.0f && V.Time < V.GritDuration && Rng.Unit() < 0.08f)
		{
			Sum += (1.6f * Rng.Unit() - 0.8f) * V.GritAmplitude * (1.0f - float(V.Time) / V.GritDuration);
		}
		if (V.bChirp && V.ChirpEnvelope > 0.0001f)
		{
			// Pitch and level fade separately: the sweep has a time constant of 20 ms, the level
			// uses ChirpTime. For a dent (420 to 170 Hz) a sweep envelope of 0.37 gives 262 Hz.
			const float F = V.ChirpEnd + (V.ChirpStart - V.ChirpEnd) * V.SweepEnvelope;
			V.SweepEnvelope *= K;
			V.ChirpPhase += F / Rate;
			V.ChirpPhase -= std::floor(V.ChirpPhase);
			Sum += float(YelkSoundMath::SinTurns(V.ChirpPhase)) * V.ChirpAmplitude * V.ChirpEnvelope;
			V.ChirpEnvelope *= ChirpFactor;
		}
		for (int32 a = 0; a < ActiveCount; ++a)
		{
			Resonator& R = V.Modes[Active[a]];
			const double Y = R.A1 * R.Y1 + R.B * X + R.A2 * R.Y2;
			R.Y2 = R.Y1;
			R.Y1 = Y;
			Sum += float(Y);
		}
		// The tiny constant keeps the filter state out of denormals once the sound has died away.
		V.LowPassState += (Sum * T - V.LowPassState) * V.LowPass + 1e-20f;
		Left[i] += V.LowPassState * V.PanL;
		Right[i] += V.LowPassState * V.PanR;
		Peak = std::max(Peak, std::fabs(Sum * T));
		V.Time += C;
	}
	V.LastPeakRatio = Peak / std::max(T, 1e-9f);
	// The first 50 ms, any delay before them and hits still to come count as busy, so a voice is
	// not removed before it has sounded.
	const bool bBusy = Peak >= 0.0001f || V.Time <= 0.05 || V.NextHit < V.HitCount || V.RemainingStrike > 0;
	V.SilentBlocks = bBusy ? 0 : V.SilentBlocks + 1;
	Voice = V;
	Random = Rng;
}

// Call once per block, with a Stamp in frames on the same clock as the one given to
// ApplyRollEvent, since their difference is compared with a frame count. Both lists are walked
// backwards so that erasing leaves the indices still to visit unchanged.
void ImpactBank::RenderImpactVoices(float* Left, float* Right, int32 Frames, float Rate, int64 Stamp)
{
	const float K = std::exp(-50.0f / Rate);
	for (int32 v = int32(Voices.size()) - 1; v >= 0; --v)
	{
		ImpactVoice& V = Voices[size_t(v)];
		RenderImpactVoice(V, Left, Right, Frames, Rate, K);
		// Three quiet blocks in a row end a voice. The time limit ends it even if it still rings:
		// 2.5 s, or longer when MinimumLife exceeds 2 s.
		if (V.SilentBlocks >= 3 || V.Time > std::max(2.5, double(V.MinimumLife) + 0.5))
		{
			Voices.erase(Voices.begin() + v);
		}
	}

	for (int32 r = int32(Rolls.size()) - 1; r >= 0; --r)
	{
		RollVoice& V = Rolls[size_t(r)];
		// 5760 frames at 48 kHz. Setting the target to zero lets the level glide down instead of
		// clicking off.
		if (double(Rate) * 0.12 < double(Stamp - V.LastUpdate))
		{
			V.Target = 0.0f;
		}
		RenderRollVoice(V, Left, Right, Frames, Rate);
		if (V.Target == 0.0f && V.Level < 0.0001f && (V.Kind != 1 || V.GrainRemaining <= 0))
		{
			Rolls.erase(Rolls.begin() + r);
		}
	}
}

void ImpactBank::RenderRollVoice(RollVoice& V, float* Left, float* Right, int32 Frames, float Rate)
{
	const float S = V.Speed;
	const ImpactMaterial& MA = GetImpactMaterial(V.Material);
	if (V.Kind == 1)
	{
		// Granular metal scrape: short noise grains ring the five resonators.
		const float G = std::clamp(S / 15.0f + 0.3f, 0.3f, 1.5f) * (30.0f * V.Target + 6.0f) / Rate;
		for (int32 i = 0; i < Frames; ++i)
		{
			// The level rises ten times faster than it falls. Both steps are per frame, so the
			// times depend on the sample rate: about 2 ms up and 21 ms down at 48 kHz.
			V.Level += (V.Target - V.Level) * (V.Target > V.Level ? 0.01f : 0.001f);
			if (V.Level < 0.0001f && V.GrainRemaining <= 0)
			{
				continue;
			}
			// G is the chance per frame at full level. Speed 6 and target 1 give 0.7 x 36, about
			// 25 grains a second, and less once Level is under 0.5.
			if (Random.Unit() < std::min(2.0f * V.Level, 1.0f) * G)
			{
				// 24 frames plus 40 times a draw, rounded up: a draw of 0.5 gives 44. A new grain
				// replaces one still running.
				V.GrainRemaining = 24 - int32(std::floor(-40.0f * Random.Unit()));
				V.GrainAmplitude = (0.3f + 0.7f * Random.Unit()) * V.Level;
			}
			float X;
			if (V.GrainRemaining <= 0)
			{
				X = Dither(i);
			}
			else
			{
				X = (0.6f * Random.Unit() - 0.3f) * V.GrainAmplitude;
				--V.GrainRemaining;
			}
			float Sum = 0.0f;
			for (int32 j = 0; j < V.ResonatorCount; ++j)
			{
				Resonator& R = V.Resonators[j];
				const double Y = R.A1 * R.Y1 + R.B * X + R.A2 * R.Y2;
				R.Y2 = R.Y1;
				R.Y1 = Y;
				Sum += float(Y);
			}
			V.LowPassState += (Sum * 0.055f * V.Gain - V.LowPassState) * V.LowPass + 1e-20f;
			Left[i] += V.LowPassState * V.PanL;
			Right[i] += V.LowPassState * V.PanR;
		}
		return;
	}

	// Rolling or sliding noise through two band-passes.
	const bool bMetal = V.Material == YelkMaterials::Metal;
	// Speed raises the pitch: at speed 10 metal is centred on 900 Hz, glass on 1900 Hz and the
	// rest on 400 Hz. The second band lies 2.7 times higher.
	float F = bMetal ? 38.0f * S + 520.0f : V.Material == YelkMaterials::Glass ? 40.0f * S + 1500.0f : 18.0f * S + 220.0f;
	if (V.Other == YelkMaterials::Concrete)
	{
		F *= 1.15f;
	}
	else if (IsGroundSoft(V.Other))
	{
		F *= 0.6f;
	}
	const float Pi = float(TwoPi / 2.0);
	const float C1 = 2.0f * std::sin(Pi * std::min(F, 0.4f * Rate) / Rate);
	const float D1 = bMetal ? 0.25f : 0.6f;
	const float C2 = 2.0f * std::sin(Pi * std::min(2.7f * F, 0.4f * Rate) / Rate);
	// Sparks of crackle need metal on ground that is not soft: speed 10 at target 1 gives about 45
	// a second.
	const float CrackleChance = bMetal && !IsGroundSoft(V.Other) ? (4.0f * S + 5.0f) * V.Target / Rate : 0.0f;
	const float Scale = std::clamp(0.05f * S + 0.25f, 0.2f, 1.3f) * MA.Loudness * (bMetal ? 1.0f : 4.0f);
	const float GroundMix = V.Other == YelkMaterials::Concrete || V.Other == YelkMaterials::Asphalt ? 0.96f : 0.6f;
	for (int32 i = 0; i < Frames; ++i)
	{
		V.Level += (V.Target - V.Level) * (V.Target > V.Level ? 0.004f : 0.0008f);
		if (V.Level < 0.0001f)
		{
			continue;
		}
		const float N = 2.0f * Random.Unit() - 1.0f;
		// The low state moves first and the band then uses its new value; swapping the two lines
		// changes the filter.
		V.Band1Low += C1 * V.Band1;
		V.Band1 += C1 * (N - V.Band1Low - D1 * V.Band1);
		V.Band2Low += C2 * V.Band2;
		V.Band2 += C2 * (N - V.Band2Low - 0.4f * V.Band2);
		V.BumpCountdown -= 1.0f;
		if (V.BumpCountdown <= 0.0f)
		{
			// Every 10 to 50 ms a new bump level from 0.4 to 1 is drawn, which makes the noise
			// uneven like a rough surface.
			V.BumpCountdown = (0.01f + 0.04f * Random.Unit()) * Rate;
			V.BumpLevel = 0.4f + 0.6f * Random.Unit();
		}
		V.NoiseLowPass += (N - V.NoiseLowPass) * 0.02f;
		float Mix = V.Band2 * (bMetal ? 0.21f : 0.06f) + V.Band1 * (0.54f + 0.36f * V.BumpLevel)
			+ (bMetal ? 0.14f : 0.04f) * V.Band2 * V.BumpLevel + GroundMix * V.NoiseLowPass;
		if (Random.Unit() < CrackleChance)
		{
			V.CrackleLevel = (Random.Unit() + 1.0f) * 0.6f;
		}
		if (V.CrackleLevel > 0.01f)
		{
			// Subtracting part of the previous output tilts the noise towards high frequencies. A
			// crackle of 0.9 takes about 300 frames to sink below 0.01.
			const float Cr = N - 0.2f * V.CrackleMemory;
			V.CrackleMemory = Cr;
			V.CrackleLevel *= 0.985f;
			Mix += V.CrackleLevel * Cr * 0.5f;
		}
		V.LowPassState += (Scale * V.Level * V.Gain * Mix - V.LowPassState) * V.LowPass + 1e-20f;
		Left[i] += V.LowPassState * V.PanL;
		Right[i] += V.LowPassState * V.PanR;
	}
}

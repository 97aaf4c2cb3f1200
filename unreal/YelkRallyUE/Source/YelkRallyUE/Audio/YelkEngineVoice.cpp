#include "Audio/YelkEngineVoice.h"

#include "Audio/YelkSoundMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	float Frac(float X)
	{
		return X - std::floor(X);
	}

	float ThreeSigned(SoundRandom& R)
	{
		const float A = R.Signed();
		const float B = R.Signed();
		const float C = R.Signed();
		return A + B + C;
	}

	int32 RoundToInt(double X)
	{
		return int32(std::floor(X + 0.5));
	}
}

void EngineVoice::InitEngineVoice(float Rate)
{
	SampleRate = Rate;
	const int32 N = std::clamp(Profile->Cylinders, 1, 12);
	Cylinders = N;

	// Cylinder tables: even firing intervals, banks by the layout, and a
	// per-cylinder runner delay of 0.78 to 1.89 ms spread by the golden ratio.
	for (int32 i = 0; i < N; ++i)
	{
		BasePhase[i] = float(i) / float(N);
		const int32 Order = Profile->FiringOrder[i];
		switch (Profile->BankLayout)
		{
		case 1:
			Bank[i] = Order > N / 2 ? 1 : 0;
			break;
		case 2:
			Bank[i] = Order % 2 == 0 ? 1 : 0;
			break;
		default:
			Bank[i] = 0;
			break;
		}
		Delay[i] = RoundToInt(double(Rate) * (0.0007777778 + 0.0011111111 * double(Frac(0.618f * float(i)))));
		NextFiring[i] = BasePhase[i];
	}
	// An uneven twin: the second cylinder fires at 3/8 of the cycle.
	if (FString(Profile->CarId).Equals(TEXT("YKCR"), ESearchCase::IgnoreCase) && N >= 2)
	{
		BasePhase[1] = 0.375f;
		NextFiring[1] = 0.375f;
	}

	// Pipes: the delay of a pipe is its length at 450 m/s, hot exhaust.
	const int32 PipeCount = std::clamp(Profile->Pipes, 1, 2);
	Pipes.assign(size_t(PipeCount), ExhaustPipe());
	for (int32 k = 0; k < PipeCount; ++k)
	{
		const float Length = k == 0 ? Profile->PipeLength1 : Profile->PipeLength2;
		ExhaustPipe& P = Pipes[size_t(k)];
		P.Length = std::max(8, RoundToInt(double(Rate) * double(Length) / 450.0));
		P.Forward.assign(size_t(P.Length), 0.0f);
		P.Backward.assign(size_t(P.Length), 0.0f);
	}

	FindFiringAhead();

	Comb.assign(size_t(RoundToInt(double(Rate) * 0.0016) + 1), 0.0f);
	CombIndex = 0;
	Pulses.clear();
	Pulses.reserve(256);
}

void EngineVoice::FindFiringAhead()
{
	FiringAhead = 2.0; // none before the cycle wraps
	for (int32 j = 0; j < Cylinders; ++j)
	{
		const double X = NextFiring[j];
		if (X >= CyclePhase && X < FiringAhead)
		{
			FiringAhead = X;
		}
	}
}

void EngineVoice::RenderEngine(float* Bus, int32 Frames, float Rate, float Rpm, bool bThrottle, bool bCut, bool bInCar, bool bEngineOn)
{
	if (Rate != SampleRate)
	{
		InitEngineVoice(Rate);
	}
	const float Target = std::max(Rpm, 300.0f);
	if (Frames <= 0)
	{
		BlockStartRpm = Target;
		return;
	}
	const float StartRpm = BlockStartRpm;

	// Per-block constants.
	const float G = bThrottle ? 1.0f : 0.0f;
	const float M = float(1.0 - std::exp(-11309.733 / double(Rate))); // one pole at 1800 Hz
	const float Tone = Profile->Tone;
	const float Rough = Profile->Roughness;
	const bool bTurbo = Profile->bTurbo;
	const int32 N = Cylinders;
	const int32 PipeCount = int32(Pipes.size());
	// The generator and the pipes' inputs live in registers for the block:
	// written through the pulse list they would be reloaded on every pulse.
	SoundRandom Rng = Random;
	float PipeInput[2] = {};

	for (int32 i = 0; i < Frames; ++i)
	{
		const float R = StartRpm + float(i + 1) / float(Frames) * (Target - StartRpm);

		// Controls: throttle, off time, on-gate and load follow slowly.
		Throttle += (G - Throttle) * (G > Throttle ? 0.0009f : 0.0004f);
		OffTime = bThrottle ? 0.0f : OffTime + 1.0f / Rate;
		OnGate += ((bEngineOn ? 1.0f : 0.0f) - OnGate) * 0.002f;
		Load += ((bCut ? 0.12f : 1.0f) * Throttle - Load) * 0.002f;
		const float Idle = std::max(0.0f, 1.0f - (R - 700.0f) / 1800.0f) * (1.0f - 0.7f * Load);

		// Idle wobble: a slow random drift of the engine speed.
		if (i % 32 == 0)
		{
			Wobble1 += (ThreeSigned(Rng) * 0.01154f - Wobble1) * 0.016f;
			Wobble2 += (Wobble1 - Wobble2) * 0.032f;
		}
		const float A = R * (1.0f + (2.5f * Idle + 0.6f) * Wobble2 * Rough);

		// Cycle: two revolutions per four-stroke cycle.
		const float C = 120.0f / A;
		const double Old = CyclePhase;
		double New = Old + (1.0 / double(Rate)) / double(C);
		const bool bWrap = New >= 1.0;
		if (bWrap)
		{
			New -= 1.0;
		}
		CyclePhase = New;

		// Firing. Most frames pass no cylinder's firing phase: while the
		// cycle stays below the nearest one ahead there is nothing to look at.
		const bool bAnyFires = bWrap || New > FiringAhead;
		for (int32 j = 0; bAnyFires && j < N; ++j)
		{
			const double X = NextFiring[j];
			const bool bFires = bWrap ? (Old <= X || X < New) : (Old <= X && X < New);
			if (!bFires)
			{
				continue;
			}
			float Amp = 0.22f + 0.78f * Load
				+ ThreeSigned(Rng) * Rough * (0.0101552f + 0.0360048f * Load + Idle * (0.038082004f + 0.135018f * Load));
			const float Misfire = (Rng.Signed() + 1.0f) / 2.0f;
			if (Misfire < 0.004f * Idle * Rough)
			{
				Amp *= 0.15f;
			}
			float Pop = 0.0f;
			if (Load < 0.25f && A > 3500.0f)
			{
				const float O = std::exp(-OffTime * 2.857143f);
				if (O > 0.05f && Rng.Unit() < std::min(5.0f / float(N), 1.0f) * O * 0.06f)
				{
					Pop = (0.3f * Rng.Signed() + 1.2f) * O;
				}
			}
			const float Duration = C * (bTurbo ? 0.22916666f : 0.15277778f);
			const float DurationSamples = Duration * Rate;
			if (int32(Pulses.size()) < MaxPulses)
			{
				FiringPulse P;
				P.Wait = Delay[j];
				P.Attack = std::max(1, RoundToInt(0.3 * double(DurationSamples)));
				P.Length = RoundToInt(4.0 * double(DurationSamples));
				P.NoiseLength = RoundToInt(double(DurationSamples));
				P.Pipe = Bank[j] % std::max(1, PipeCount);
				P.Decay = std::exp(-2.2f / DurationSamples);
				P.Amplitude = Amp;
				P.PopAmplitude = Pop;
				P.PopDecay = std::exp(-1.5f / DurationSamples);
				Pulses.push_back(P);
			}
			const float S = ThreeSigned(Rng);
			NextFiring[j] = Frac(BasePhase[j] + S * Rough * (0.0015579f * Idle + 0.0001731f));
		}
		if (bAnyFires)
		{
			FindFiringAhead();
		}

		// Pulses into the pipes, newest first.
		PipeInput[0] = 0.0f;
		PipeInput[1] = 0.0f;
		float Valve = 0.0f;
		float Total = 0.0f;
		for (int32 p = int32(Pulses.size()) - 1; p >= 0; --p)
		{
			FiringPulse& Pulse = Pulses[size_t(p)];
			if (Pulse.Wait > 0)
			{
				--Pulse.Wait;
				continue;
			}
			const int32 H = Pulse.Age++;
			if (H > Pulse.Length)
			{
				Pulse = Pulses.back();
				Pulses.pop_back();
				continue;
			}
			float E;
			if (H < Pulse.Attack)
			{
				const float S = float(YelkSoundMath::Sin(float(H) / float(Pulse.Attack) * 1.5708f));
				E = S * S;
			}
			else
			{
				Pulse.Envelope *= Pulse.Decay;
				E = Pulse.Envelope;
			}
			if (H < Pulse.NoiseLength)
			{
				Valve += Rng.Signed() * Pulse.Amplitude * (0.025f * Load + 0.0075f);
			}
			float PopValue = 0.0f;
			if (Pulse.PopAmplitude > 0.0f)
			{
				Pulse.PopEnvelope *= Pulse.PopDecay;
				PopValue = (Rng.Signed() + 1.0f) * 0.2f * Pulse.PopAmplitude * Pulse.PopEnvelope;
			}
			PipeInput[Pulse.Pipe] += E * Pulse.Amplitude + PopValue;
			Total += E * Pulse.Amplitude + PopValue;
		}

		// Waveguides with an inverting, damped open end.
		float Out = 0.0f;
		for (int32 k = 0; k < PipeCount; ++k)
		{
			ExhaustPipe& P = Pipes[size_t(k)];
			P.Input = PipeInput[k];
			const float F = P.Forward[size_t(P.Index)];
			P.ReflectionLowPass += (F - P.ReflectionLowPass) * (0.35f + 0.25f * Tone);
			P.Back += (P.Backward[size_t(P.Index)] - P.Back) * 0.5f;
			P.Forward[size_t(P.Index)] = 0.38f * P.Back + P.Input;
			P.Backward[size_t(P.Index)] = -0.62f * P.ReflectionLowPass;
			if (++P.Index >= P.Length)
			{
				P.Index = 0;
			}
			Out += F - 0.62f * P.ReflectionLowPass;
		}

		// Mechanical and valve noise.
		const float D = Rng.Signed();
		Noise1 += (D - Noise1) * (0.1f * Load + 0.08f);
		Noise2 += (Noise1 - Noise2) * 0.3f;
		ValveNoise += (Valve - ValveNoise) * 0.45f;
		MechLowPass1 += ((Noise1 - Noise2) * std::min(Total, 1.5f) * (0.06f * Load + 0.018f) + 0.9f * ValveNoise - MechLowPass1) * M;
		MechLowPass2 += (MechLowPass1 - MechLowPass2) * M;
		const float Mech = 1.6f * MechLowPass2;

		// Turbo whine and blow-off.
		if (bTurbo)
		{
			const float Pressure = std::clamp((A - 2500.0f) * 0.00025f, 0.0f, 1.0f) * Throttle;
			if (PrevThrottle > 0.6f && Throttle < 0.5f && TurboSpool > 0.35f)
			{
				BlowOff = TurboSpool;
			}
			PrevThrottle = Throttle;
			TurboSpool += (Pressure - TurboSpool) * (Pressure > TurboSpool ? 0.00012f : 0.0006f);
			WhinePhase += (9000.0f * TurboSpool + 2500.0f) / Rate;
			WhinePhase -= std::floor(WhinePhase);
			Out += float(YelkSoundMath::SinTurns(WhinePhase)) * 0.0025f * TurboSpool * TurboSpool;
			if (BlowOff > 0.01f)
			{
				BlowOff *= 0.99985f;
				Out += Rng.Signed() * BlowOff * 0.3f;
			}
		}

		// Comb.
		const float Delayed = Comb[size_t(CombIndex)];
		Comb[size_t(CombIndex)] = Out;
		if (++CombIndex >= int32(Comb.size()))
		{
			CombIndex = 0;
		}
		Out += 0.25f * Delayed + Mech;

		Dc += (Out - Dc) * 0.003f;

		// Tone filter: the in-car view slowly darkens the engine.
		InCar += ((bInCar ? 1.0f : 0.0f) - InCar) * 0.0005f;
		const float Cut = std::min(1.0f, (0.15f * Tone + 0.3f) * (1.0f - InCar) + 0.1f * InCar);
		ToneLowPass1 += (Out - Dc - ToneLowPass1) * Cut;
		ToneLowPass2 += (ToneLowPass1 - ToneLowPass2) * std::min(1.0f, 1.6f * Cut);

		// Level control keeps quiet engines audible, up to a gain of 6.
		LevelEnvelope += (std::fabs(ToneLowPass2) - LevelEnvelope) * 0.0004f;
		const float LevelTarget = std::min(6.0f,
			((Load + 1.0f) * std::min(1.0f, A / 9000.0f) * 0.225f + 0.275f * Load + 0.275f) / (LevelEnvelope + 0.0001f));
		LevelGain += (LevelTarget - LevelGain) * 0.0006f;

		Bus[i] += YelkSoundMath::Tanh(0.6f * LevelGain * ToneLowPass2) * OnGate * 0.252f;
	}
	BlockStartRpm = Target;
	Random = Rng;
}

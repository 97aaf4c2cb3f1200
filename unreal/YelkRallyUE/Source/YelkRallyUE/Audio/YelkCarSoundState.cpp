/*
 * Renders one block of the car's sound from what the game thread left in the shared state. Under
 * the parameter lock it copies the sanitised block, starts hits and beeps and takes the other two
 * queues away; impacts and scrapes then start without the lock. The voices add into four buses:
 * engine and surface are mixed into one filtered, panned car signal, while the left and right
 * buses carry the effects. The saturated sum goes to the output with the master volume and, if
 * recording is on, to the recording without it.
 */
#include "Audio/YelkCarSoundState.h"

#include "Misc/ScopeLock.h"
#include "Audio/YelkEngineProfiles.h"
#include "Audio/YelkSoundMath.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Infinities also give Fallback, not the nearer bound, and Fallback itself is not clamped.
	float Finite(float V, float Low, float High, float Fallback)
	{
		return std::isfinite(V) ? std::clamp(V, Low, High) : Fallback;
	}

	void SanitiseEvent(HitEvent& E)
	{
		E.Kind = std::clamp(E.Kind, 0, 2);
		E.Strength = Finite(E.Strength, 0.0f, 1.2f, 0.0f);
		E.Gain = Finite(E.Gain, 0.0f, 1.0f, 0.0f);
		E.PanL = Finite(E.PanL, 0.0f, 1.0f, 0.7071f);
		E.PanR = Finite(E.PanR, 0.0f, 1.0f, 0.7071f);
	}

	void SanitiseEvent(MaterialImpactEvent& E)
	{
		E.Material = std::clamp(E.Material, 0, YelkMaterials::Count - 1);
		// The lower bound is -1 here because that value means no second material.
		E.Other = std::clamp(E.Other, -1, YelkMaterials::Count - 1);
		E.OtherOrMetal = std::clamp(E.OtherOrMetal, 0, YelkMaterials::Count - 1);
		E.Strength = Finite(E.Strength, 0.0f, 1.5f, 0.0f);
		E.Speed = Finite(E.Speed, 0.0f, 200.0f, 0.0f);
		E.Delay = Finite(E.Delay, 0.0f, 2.0f, 0.0f);
		E.Gain = Finite(E.Gain, 0.0f, 1.0f, 0.0f);
		E.PanL = Finite(E.PanL, 0.0f, 1.0f, 0.7071f);
		E.PanR = Finite(E.PanR, 0.0f, 1.0f, 0.7071f);
		E.Filter = Finite(E.Filter, 0.0f, 1.0f, 1.0f);
	}

	void SanitiseEvent(RollEvent& E)
	{
		E.Kind = E.Kind == 1 ? 1 : 0;
		E.Material = std::clamp(E.Material, 0, YelkMaterials::Count - 1);
		E.Other = std::clamp(E.Other, 0, YelkMaterials::Count - 1);
		E.Speed = Finite(E.Speed, 0.0f, 200.0f, 0.0f);
		E.Volume = Finite(E.Volume, 0.0f, 1.5f, 0.0f);
		E.Gain = Finite(E.Gain, 0.0f, 1.0f, 0.0f);
		E.PanL = Finite(E.PanL, 0.0f, 1.0f, 0.7071f);
		E.PanR = Finite(E.PanR, 0.0f, 1.0f, 0.7071f);
		E.Filter = Finite(E.Filter, 0.0f, 1.0f, 1.0f);
	}

	int16 ToPcm16(float X)
	{
		// NaN records as silence: it would make the conversion undefined.
		const double Scaled = std::isnan(X) ? 0.0 : std::floor(double(X) * 32767.0 + 0.5);
		// Clamped before the cast, since converting an out-of-range double to int16 is undefined.
		// An input of 0.5 becomes 16384.
		return int16(std::clamp(Scaled, -32768.0, 32767.0));
	}
}

// A null bank is replaced by a default-constructed one, so the render can dereference Bank without
// a test.
CarSoundState::CarSoundState(TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe> InBank)
	: Bank(InBank.IsValid() ? InBank : TSharedPtr<const SfxSampleBank, ESPMode::ThreadSafe>(MakeShared<SfxSampleBank, ESPMode::ThreadSafe>()))
{
}

// Broken gains and volumes fall back to 0, so a bad value mutes instead of blaring; broken slips
// become -1, no value. Surface and the flags pass through unchanged.
CarAudioParams SanitiseCarAudioParams(const CarAudioParams& In)
{
	CarAudioParams P = In;
	P.Rpm = Finite(In.Rpm, 0.0f, 20000.0f, 800.0f);
	P.SpeedMph = Finite(In.SpeedMph, 0.0f, 1000.0f, 0.0f);
	P.Slip = Finite(In.Slip, -1.0f, 100.0f, -1.0f);
	P.SlipRoad = Finite(In.SlipRoad, -1.0f, 100.0f, -1.0f);
	P.SlipOff = Finite(In.SlipOff, -1.0f, 100.0f, -1.0f);
	P.Doppler = Finite(In.Doppler, 0.5f, 2.0f, 1.0f);
	P.Gain = Finite(In.Gain, 0.0f, 1.0f, 0.0f);
	P.PanL = Finite(In.PanL, 0.0f, 1.0f, 0.7071f);
	P.PanR = Finite(In.PanR, 0.0f, 1.0f, 0.7071f);
	P.Filter = Finite(In.Filter, 0.0f, 1.0f, 1.0f);
	P.EngineVolume = Finite(In.EngineVolume, 0.0f, 1.0f, 0.0f);
	P.SfxVolume = Finite(In.SfxVolume, 0.0f, 1.0f, 0.0f);
	P.MasterVolume = Finite(In.MasterVolume, 0.0f, 1.0f, 0.0f);
	return P;
}

void RenderCarSound(CarSoundState& State, float* Out, int32 Frames, int32 Channels, float Rate)
{
	if (Frames <= 0 || Channels <= 0)
	{
		return;
	}
	// The negated comparison also catches NaN, which fails every ordering test; infinity needs the
	// second check.
	if (!(Rate > 0.0f) || !std::isfinite(Rate))
	{
		Rate = 48000.0f;
	}
	const SfxSampleBank& Bank = *State.Bank;

	// Take the block and the requests.
	CarAudioParams Block;
	std::vector<MaterialImpactEvent> Impacts;
	std::vector<RollEvent> Rolls;
	int64 Stamp = 0;
	{
		FScopeLock Lock(&State.ParamLock);
		Block = SanitiseCarAudioParams(State.Params);
		if (State.bReload)
		{
			State.Engine.Profile = &FindEngineProfile(State.CarId);
			// Rate is positive by now, so a stored rate of 0 makes RenderEngine see a change and
			// rebuild its cylinder and pipe tables for the new profile.
			State.Engine.SampleRate = 0.0f;
			State.bReload = false;
		}
		for (HitEvent E : State.Hits)
		{
			SanitiseEvent(E);
			State.HitBank.StartHitVoice(E, Bank, State.SharedRandom);
		}
		State.Hits.clear();
		for (uint8 bGo : State.Beeps)
		{
			State.HitBank.StartBeep(bGo != 0);
		}
		State.Beeps.clear();
		// Swapping with empty vectors clears the queues at once; requests made from here on belong
		// to the next block.
		Impacts.swap(State.MaterialImpacts);
		Rolls.swap(State.RollUpdates);
		// The counter still holds the index of this block's first sample; it advances only after
		// the mix.
		Stamp = State.SampleCounter;
		State.BlockStamp = Stamp;
	}

	// Start the new impacts and scrapes.
	for (MaterialImpactEvent& E : Impacts)
	{
		SanitiseEvent(E);
		State.Impacts.StartMaterialImpact(E, Rate);
	}
	for (RollEvent& E : Rolls)
	{
		SanitiseEvent(E);
		State.Impacts.ApplyRollEvent(E, Stamp, Rate);
	}

	// Voices into the four buses.
	State.EngineBus.assign(size_t(Frames), 0.0f);
	State.SurfaceBus.assign(size_t(Frames), 0.0f);
	State.LeftBus.assign(size_t(Frames), 0.0f);
	State.RightBus.assign(size_t(Frames), 0.0f);
	State.Engine.RenderEngine(State.EngineBus.data(), Frames, Rate, Block.Rpm, Block.bThrottle != 0, Block.bCut != 0, Block.bInCar != 0, Block.bEngineOn != 0);
	State.Surface.RenderSurface(State.SurfaceBus.data(), Frames, Rate, Block, Bank, State.SharedRandom);
	State.HitBank.RenderHitVoices(State.LeftBus.data(), State.RightBus.data(), Frames, Rate, Bank, State.SharedRandom);
	State.HitBank.RenderBeeps(State.LeftBus.data(), State.RightBus.data(), Frames, Rate);
	State.Impacts.RenderImpactVoices(State.LeftBus.data(), State.RightBus.data(), Frames, Rate, Stamp);

	// Mix: the car's own sound is low-passed by distance and placed by its
	// pans; the effects buses carry their own placement. tanh saturates.
	for (int32 i = 0; i < Frames; ++i)
	{
		// Gliding per sample avoids clicks when a block changes a value. A step of 0.001 covers
		// about 63 % of a change in 1000 samples, 21 ms at 48 kHz; 0.002 takes half as long.
		State.MixEngineVolume += (Block.EngineVolume - State.MixEngineVolume) * 0.001f;
		State.MixSfxVolume += (Block.SfxVolume - State.MixSfxVolume) * 0.001f;
		State.MixMasterVolume += (Block.MasterVolume - State.MixMasterVolume) * 0.001f;
		State.MixGain += (Block.Gain - State.MixGain) * 0.002f;
		State.MixPanL += (Block.PanL - State.MixPanL) * 0.002f;
		State.MixPanR += (Block.PanR - State.MixPanR) * 0.002f;
		const float Sfx = State.MixSfxVolume;
		const float Eng = State.MixEngineVolume;
		// A Filter of 1 passes the signal unchanged; smaller values follow it more slowly and dull
		// it.
		State.CarLowPass += (Sfx * State.SurfaceBus[size_t(i)] + Eng * State.EngineBus[size_t(i)] - State.CarLowPass) * Block.Filter;
		const float Car = State.MixGain * State.CarLowPass * 1.25f;
		float Left;
		float Right;
		YelkSoundMath::TanhPair(Sfx * State.LeftBus[size_t(i)] + State.MixPanL * Car, Sfx * State.RightBus[size_t(i)] + State.MixPanR * Car, Left, Right);
		const float Master = State.MixMasterVolume;
		float* Frame = Out + size_t(i) * size_t(Channels);
		if (Channels == 1)
		{
			Frame[0] = (Left + Right) * 0.5f * Master;
		}
		else
		{
			Frame[0] = Master * Left;
			Frame[1] = Master * Right;
			for (int32 c = 2; c < Channels; ++c)
			{
				Frame[c] = 0.0f;
			}
		}
		// The effects at this index have been read, so the buses can now hold the mix for the
		// recording.
		State.LeftBus[size_t(i)] = Left;
		State.RightBus[size_t(i)] = Right;
	}

	{
		FScopeLock Lock(&State.ParamLock);
		State.SampleCounter += Frames;
	}

	// Recording of the saturated mix before the master volume.
	FScopeLock Lock(&State.RecordingLock);
	if (State.bRecording)
	{
		State.RecordingRate = Rate;
		// The limit counts both channels: 57600000 values are 10 minutes at 48 kHz. It is tested
		// once per block, so a block that starts below it is stored whole.
		if (int64(State.Recording.size()) < CarSoundState::RecordingLimit)
		{
			for (int32 i = 0; i < Frames; ++i)
			{
				State.Recording.push_back(ToPcm16(State.LeftBus[size_t(i)]));
				State.Recording.push_back(ToPcm16(State.RightBus[size_t(i)]));
			}
		}
	}
}

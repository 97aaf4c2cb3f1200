// SoundRandom: the small generator every car-sound voice draws from, a 32-bit
// linear congruential generator. Each draw advances the state first and then
// reads it, so a voice's noise is a fixed sequence for a given seed and a
// render is repeatable bit for bit.
#pragma once

#include "CoreTypes.h"

struct SoundRandom
{
	uint32 State = 0;

	explicit SoundRandom(uint32 Seed = 0) : State(Seed) {}

	uint32 Next()
	{
		State = State * 1664525u + 1013904223u;
		return State;
	}
	// -1..1
	float Signed() { return float(double(Next()) * (1.0 / 2147483648.0) - 1.0); }
	// 0..1
	float Unit() { return float(double(Next()) * (1.0 / 4294967296.0)); }
};

namespace YelkSoundSeeds
{
	inline constexpr uint32 Engine = 1234567u;
	inline constexpr uint32 ImpactBank = 1592594996u;
	inline constexpr uint32 Shared = 98765u;
}

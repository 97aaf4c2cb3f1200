// FYelkSessionHolder: the heap record through which UYelkSimulation owns the
// core's session, with the settings of the running race and what the
// per-frame queries carry from one call to the next.
//
// Only the bridge's sources (and its tests) include this header: it is where
// the engine side meets the core's types.
#pragma once

#include "CoreMinimal.h"

#include "rivlox/mode_settings.hpp"
#include "rivlox/session.hpp"

#include <cstdint>
#include <vector>

struct FYelkSessionHolder
{
	rivlox::Session Session;
	// The race-mode settings of the running race, from its options JSON or a replay.
	rivlox::ModeSettings Settings;
	// The physics mask handed to the physics settings text and written as the
	// first byte of a saved .RPX.
	int32 PhysActive = rivlox::default_phys_active();
	// The trigonometry mode handed to the physics settings text.
	int32 Trig = 1;
	bool bRunning = false;

	// What the last GetAudioState saw: the world's event counter, the session
	// frame, the world (by its generation, below), and four values (velocity
	// and awake flag) per rigid body.
	uint32 AudioEventMark = 0;
	int32 AudioFrameMark = -1;
	uint64 AudioWorld = 0;
	std::vector<double> AudioBodies;

	// Every operation that replaces the session's world (a start, a rebuild, a
	// rewind) bumps WorldGeneration, so a new world is never taken for the old
	// one, even where the allocator hands out the same address again.
	uint64 WorldGeneration = 1;
	// Every operation that changes the session's state bumps StateVersion;
	// the telemetry's state hash is computed once per version.
	uint64 StateVersion = 1;
	uint64 HashVersion = 0;
	uint32 CachedHash = 0;

	FYelkSessionHolder()
	{
		rivlox::default_mode_settings(Settings);
	}

	// After a step.
	void MarkStepped() { ++StateVersion; }
	// After the world was replaced.
	void MarkNewWorld()
	{
		++WorldGeneration;
		++StateVersion;
	}
};

// The bike option bits of race-mode settings: the recorded byte when the
// settings carry one, else 28 with traction control (2) and anti-lock brakes
// (1); a NaN "abs" counts as not 0.
inline int32 YelkBikeOptionBits(const rivlox::ModeSettings& Settings)
{
	if (Settings.bikePhPresent)
	{
		return Settings.bikeFlags & 0xFF;
	}
	return 28 + (Settings.tc ? 2 : 0) + (Settings.abs != 0.0 ? 1 : 0);
}

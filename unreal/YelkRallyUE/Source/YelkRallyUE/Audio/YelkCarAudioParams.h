// The records that cross from the game thread to the audio thread: the
// parameter block the game thread writes whole once per frame, and the four
// kinds of queued sound request. Values in the block are those of a new
// sound state until the first frame writes it.
#pragma once

#include "CoreTypes.h"

struct CarAudioParams
{
	float Rpm = 800.0f;        // already multiplied by the Doppler factor
	float SpeedMph = 0.0f;
	float Slip = -1.0f;        // -1: the simulation gives none
	float SlipRoad = -1.0f;    // largest wheel slip on surfaces 1 and 3
	float SlipOff = -1.0f;     // largest wheel slip on every other surface
	float Doppler = 1.0f;
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float Filter = 1.0f;
	float EngineVolume = 1.0f;
	float SfxVolume = 1.0f;
	float MasterVolume = 0.0f; // 0 while the car must be silent
	int32 Surface = 1;
	uint8 bThrottle = 0;
	uint8 bCut = 0;
	uint8 bEngineOn = 0;
	uint8 bInCar = 0;
	uint8 bGround = 1;
	uint8 bSkidA = 0;
	uint8 bSkidO = 0;
};

// Placement of one sound relative to the listener (see UYelkCarAudio::Spatialise).
struct CarAudioPlacement
{
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float Filter = 1.0f;
};

struct HitEvent
{
	int32 Kind = 0; // 0 crash, 1 landing, 2 hit
	float Strength = 0.0f;
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
};

struct MaterialImpactEvent
{
	int32 Kind = 0; // 0 impact, 1 dent, 2 crack, 3 shatter, 4 bang, 5 detach, 6 kerb
	int32 Material = 0;
	int32 Other = -1; // -1: none
	int32 OtherOrMetal = 0;
	float Strength = 0.0f;
	float Speed = 0.0f; // m/s
	float Delay = 0.0f; // s
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float Filter = 1.0f;
};

struct RollEvent
{
	int32 Kind = 0; // 1 metal-on-metal scrape, 0 any other rolling or scraping
	int32 Id = 0;   // 1 wall scrape, 2 body scrape, 3 body sliding, 100 + n scene object n
	int32 Material = 0;
	int32 Other = 7;
	float Speed = 0.0f; // m/s
	float Volume = 0.0f;
	float Gain = 1.0f;
	float PanL = 0.7071f;
	float PanR = 0.7071f;
	float Filter = 1.0f;
};

namespace YelkCarAudioLimits
{
	inline constexpr int32 MaxHits = 16;
	inline constexpr int32 MaxBeeps = 8;
	inline constexpr int32 MaxMaterialImpacts = 32;
	inline constexpr int32 MaxRollUpdates = 32;
	inline constexpr int32 FramesPerCallback = 512;
}

// The ten materials of the modal impact synthesis: the resonances a struck
// body rings with, and how its strike, rattle and thump sound. The row index
// is the material index the game thread sends with every request.
#pragma once

#include "CoreMinimal.h"

struct ImpactMaterial
{
	const TCHAR* Name;
	int32 ModeCount;
	float Frequency[12]; // Hz
	float Decay[12];     // s
	float Amplitude[12];
	float Spread;
	float StrikeLength; // s
	float Brightness;
	float RattleGain;
	float RattleDecay; // s
	float RattleCoefficient;
	bool bChirp;
	float ChirpStart; // Hz
	float ChirpEnd;   // Hz
	float ChirpTime;  // s
	float ChirpAmplitude;
	float ReferenceMass;
	float Loudness;
	int32 GroundClass; // -1 object, 0 soft ground, 1 hard ground
	bool bResonant;    // a body of its own rather than ground
};

namespace YelkMaterials
{
	inline constexpr int32 Count = 10;
	inline constexpr int32 Metal = 0;
	inline constexpr int32 Glass = 1;
	inline constexpr int32 Rubber = 5;
	inline constexpr int32 Concrete = 6;
	inline constexpr int32 Asphalt = 7;
	inline constexpr int32 Dirt = 8;
	inline constexpr int32 Grass = 9;
}

// Row Index (0..9; anything else reads metal).
const ImpactMaterial& GetImpactMaterial(int32 Index);
// A material name or one of its aliases, ignoring case; anything else is metal.
int32 MaterialIndex(const FString& Name);

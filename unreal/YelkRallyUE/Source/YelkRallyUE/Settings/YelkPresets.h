// Graphics presets and the ray-tracing state of this start.
//
// A preset writes fifteen options at once, by quality 0 (Web), 1 (Medium),
// 2 (High) or 3 (Ultra); the Ultra column equals the table defaults of these
// rows. Changing any of them by hand sets `preset` to 4 (Custom) while
// `quality` keeps the level of the last preset applied.
#pragma once

#include "CoreMinimal.h"

class UWorld;

struct FYelkQualityPresetRow
{
	const TCHAR* Key;
	double Values[4]; // at quality 0, 1, 2, 3
};

// The fifteen preset rows in the order they are written.
const TArray<FYelkQualityPresetRow>& GetQualityPresets();
bool IsQualityPresetKey(FName Key);

// Ray tracing as this run started with it: the option as the settings store
// loaded it, decided only where the engine has r.RayTracing.
enum class EYelkRayTracingAtStart : uint8
{
	Undecided, // the variable r.RayTracing does not exist
	Off,
	On,
};

EYelkRayTracingAtStart& RayTracingAtStart();

// The world settings' time dilation of World (the game speed). The stand-in
// has no world yet: the value is kept per world and read back with
// GetWorldTimeDilation, 1 for a world never set.
void SetWorldTimeDilation(UWorld* World, float Dilation);
float GetWorldTimeDilation(const UWorld* World);

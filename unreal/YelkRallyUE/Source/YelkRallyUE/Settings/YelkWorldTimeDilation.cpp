// The game speed's way into a world. Until the engine stand-in has worlds
// with world settings, the time dilation is kept here per world.
#include "Settings/YelkPresets.h"

namespace
{
	TMap<const UWorld*, float>& Dilations()
	{
		static TMap<const UWorld*, float> Map;
		return Map;
	}
}

void SetWorldTimeDilation(UWorld* World, float Dilation)
{
	if (World)
	{
		Dilations().Add(World, Dilation);
	}
}

float GetWorldTimeDilation(const UWorld* World)
{
	const float* Found = Dilations().Find(World);
	return Found ? *Found : 1.0f;
}

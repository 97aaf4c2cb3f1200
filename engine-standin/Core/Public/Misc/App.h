// FApp: facts about the running application that the engine keeps
// process-wide: the project name, the build version, the last frame's
// duration and the volume multiplier applied to all audio.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct FApp
{
	// The internal project name (set by the primary game module's registration).
	static const TCHAR* GetProjectName();
	static void SetProjectName(const TCHAR* InProjectName);

	// The build-version text of the running engine build.
	static const TCHAR* GetBuildVersion();

	// The duration of the last frame in seconds (the frame loop sets it at
	// every frame's start).
	static double GetDeltaTime();
	static void SetDeltaTime(double Seconds);

	// The multiplier of every sound's volume; 1 at start.
	static float GetVolumeMultiplier();
	static void SetVolumeMultiplier(float InVolumeMultiplier);
};

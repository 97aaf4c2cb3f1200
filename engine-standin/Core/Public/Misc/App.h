// FApp: facts about the running application that the engine keeps
// process-wide: the project name, the build version, the last frame's
// duration and the volume multiplier applied to all audio.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

// The configuration a build was made in.
enum class EBuildConfiguration : uint8
{
	Unknown,
	Debug,
	DebugGame,
	Development,
	Shipping,
	Test,
};

// "Development", "Shipping", ...
inline const TCHAR* LexToString(EBuildConfiguration Configuration)
{
	switch (Configuration)
	{
	case EBuildConfiguration::Debug: return TEXT("Debug");
	case EBuildConfiguration::DebugGame: return TEXT("DebugGame");
	case EBuildConfiguration::Development: return TEXT("Development");
	case EBuildConfiguration::Shipping: return TEXT("Shipping");
	case EBuildConfiguration::Test: return TEXT("Test");
	default: return TEXT("Unknown");
	}
}

struct FApp
{
	// The internal project name (set by the primary game module's registration).
	static const TCHAR* GetProjectName();
	static void SetProjectName(const TCHAR* InProjectName);

	// The build-version text of the running engine build.
	static const TCHAR* GetBuildVersion();
	// Stand-in: always a development build.
	static EBuildConfiguration GetBuildConfiguration() { return EBuildConfiguration::Development; }

	// The duration of the last frame in seconds (the frame loop sets it at
	// every frame's start).
	static double GetDeltaTime();
	static void SetDeltaTime(double Seconds);

	// The name of the rendering interface the frames go through. Stand-in:
	// the software renderer's, unless the window draws with its OpenGL back
	// end, which names itself here (SetStandinGraphicsRHI; empty names the
	// software renderer again).
	static FString GetGraphicsRHI();
	static void SetStandinGraphicsRHI(const FString& Name);

	// The multiplier of every sound's volume; 1 at start.
	static float GetVolumeMultiplier();
	static void SetVolumeMultiplier(float InVolumeMultiplier);
};

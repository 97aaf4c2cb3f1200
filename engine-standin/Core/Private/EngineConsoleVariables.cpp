// The engine's renderer and frame-rate variables that game code sets or reads,
// with the engine's defaults of a desktop project. The stand-in renders
// nothing; the values are only kept, so tests can read what the game wrote.
#include "HAL/IConsoleManager.h"

void YelkRegisterEngineConsoleVariables(IConsoleManager& Manager)
{
	struct FIntVar
	{
		const TCHAR* Name;
		int32 Default;
	};
	static const FIntVar IntVars[] = {
		// Read-only at run time in the engine: it takes effect at the next start.
		{ TEXT("r.RayTracing"), 0 },
		{ TEXT("r.VSync"), 0 },
		{ TEXT("r.AntiAliasingMethod"), 4 },
		{ TEXT("r.Shadow.Virtual.Enable"), 1 },
		{ TEXT("r.DynamicGlobalIlluminationMethod"), 1 },
		{ TEXT("r.Lumen.HardwareRayTracing"), 0 },
		{ TEXT("r.ReflectionMethod"), 1 },
		{ TEXT("r.MotionBlurQuality"), 4 },
		{ TEXT("r.BloomQuality"), 5 },
		{ TEXT("r.VolumetricFog"), 1 },
		{ TEXT("r.AmbientOcclusionLevels"), -1 },
		{ TEXT("r.DepthOfFieldQuality"), 2 },
		{ TEXT("r.LensFlareQuality"), 2 },
		{ TEXT("r.SSR.Quality"), 3 },
		{ TEXT("r.RayTracing.Shadows"), 0 },
		{ TEXT("r.EyeAdaptationQuality"), 2 },
	};
	for (const FIntVar& Var : IntVars)
	{
		Manager.RegisterConsoleVariable(Var.Name, Var.Default, TEXT(""), ECVF_Default);
	}
	Manager.RegisterConsoleVariable(TEXT("r.ScreenPercentage"), 100.0f, TEXT(""), ECVF_Default);
	Manager.RegisterConsoleVariable(TEXT("t.MaxFPS"), 0.0f, TEXT(""), ECVF_Default);
}

// UGameUserSettings: the engine's per-user graphics and display settings
// (scalability groups, window mode, resolution, VSync, frame-rate limit, HDR)
// and its hardware benchmark.
//
// Stand-in only: nothing is rendered and no window exists. Every call that
// changes or applies something is recorded in order as one line of text
// ("SetShadowQuality 2", "ApplyNonResolutionSettings", "SetScreenResolution
// 1920x1080", "SetFullscreenMode Windowed", ...), read with GetStandinCalls.
// Tests choose whether the object exists, whether HDR output is supported and
// what the benchmark measures.
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericApplication.h"
#include "Math/IntPoint.h"
#include "UObject/Object.h"

#include "GameUserSettings.generated.h"

UCLASS()
class UGameUserSettings : public UObject
{
	GENERATED_BODY()

public:
	// The engine's object, or null when the engine has none.
	static UGameUserSettings* GetGameUserSettings();

	void SetViewDistanceQuality(int32 Value);
	void SetAntiAliasingQuality(int32 Value);
	void SetShadowQuality(int32 Value);
	void SetGlobalIlluminationQuality(int32 Value);
	void SetReflectionQuality(int32 Value);
	void SetPostProcessingQuality(int32 Value);
	void SetTextureQuality(int32 Value);
	void SetVisualEffectQuality(int32 Value);
	void SetFoliageQuality(int32 Value);
	void SetShadingQuality(int32 Value);
	int32 GetViewDistanceQuality() const { return ViewDistanceQuality; }
	int32 GetAntiAliasingQuality() const { return AntiAliasingQuality; }
	int32 GetShadowQuality() const { return ShadowQuality; }
	int32 GetGlobalIlluminationQuality() const { return GlobalIlluminationQuality; }
	int32 GetReflectionQuality() const { return ReflectionQuality; }
	int32 GetPostProcessingQuality() const { return PostProcessingQuality; }
	int32 GetTextureQuality() const { return TextureQuality; }
	int32 GetVisualEffectQuality() const { return VisualEffectQuality; }
	int32 GetFoliageQuality() const { return FoliageQuality; }
	int32 GetShadingQuality() const { return ShadingQuality; }

	void SetVSyncEnabled(bool bEnable);
	bool IsVSyncEnabled() const { return bUseVSync; }
	void SetFrameRateLimit(float NewLimit);
	float GetFrameRateLimit() const { return FrameRateLimit; }

	void SetFullscreenMode(EWindowMode::Type InFullscreenMode);
	EWindowMode::Type GetFullscreenMode() const { return FullscreenMode; }
	void SetScreenResolution(FIntPoint Resolution);
	FIntPoint GetScreenResolution() const { return Resolution; }

	void ApplyNonResolutionSettings();
	void ApplyResolutionSettings(bool bCheckForCommandLineOverrides);

	bool SupportsHDRDisplayOutput() const;
	void EnableHDRDisplayOutput(bool bEnable, int32 DisplayNits = 1000);
	bool IsHDREnabled() const { return bHDREnabled; }

	void SaveSettings();

	// Measures the machine and stores the scalability levels it suggests
	// (0 low .. 4 cinematic) as this object's quality levels.
	void RunHardwareBenchmark(int32 WorkScale = 10, float CPUMultiplier = 1.0f, float GPUMultiplier = 1.0f);

	// Stand-in only.
	static const TArray<FString>& GetStandinCalls();
	static void ClearStandinCalls();
	// Whether GetGameUserSettings returns an object (true at start).
	static void SetStandinAvailable(bool bAvailable);
	static void SetStandinHDRSupported(bool bSupported);
	// The levels the next benchmarks report: view distance, anti-aliasing,
	// shadow, global illumination, reflection, post-processing, texture,
	// visual effects, foliage, shading (3 each at start).
	static void SetStandinBenchmarkResult(const TArray<int32>& Levels);
	// A fresh object: every setting back to the engine's defaults, calls cleared.
	static void ResetStandin();

private:
	int32 ViewDistanceQuality = 3;
	int32 AntiAliasingQuality = 3;
	int32 ShadowQuality = 3;
	int32 GlobalIlluminationQuality = 3;
	int32 ReflectionQuality = 3;
	int32 PostProcessingQuality = 3;
	int32 TextureQuality = 3;
	int32 VisualEffectQuality = 3;
	int32 FoliageQuality = 3;
	int32 ShadingQuality = 3;
	bool bUseVSync = false;
	float FrameRateLimit = 0.0f;
	EWindowMode::Type FullscreenMode = EWindowMode::WindowedFullscreen;
	FIntPoint Resolution = FIntPoint(1920, 1080);
	bool bHDREnabled = false;
};

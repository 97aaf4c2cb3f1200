// The timing of the language page's screenshot run, without the engine: the
// option lists it reads, when the next simulated key and the next shot are
// due, and the shot's file name.
#pragma once

#include "CoreMinimal.h"

struct FYelkLanguageAutomationPlan
{
	// Simulated keys start after the page has settled and follow each other at this pace.
	static constexpr float FirstKeyTime = 3.0f;
	static constexpr float KeyInterval = 0.4f;
	// A shot waits this long past its time, so the frame shows the last key's effect.
	static constexpr float ShotLag = 0.2f;
	// After the quit time the run waits this long for the last shot to be written.
	static constexpr float QuitLag = 2.0f;

	TArray<float> ShotTimes;
	TArray<FString> Keys;
	float QuitTime = 0.0f;
	float Elapsed = 0.0f;
	float NextKeyTime = FirstKeyTime;

	// YelkShots= (times, empty items dropped), YelkLangSim= (engine key
	// names) and YelkQuit= from a command line.
	static FYelkLanguageAutomationPlan FromCommandLine(const TCHAR* CommandLine);

	// The key to deliver now, or empty; moves the next key time on.
	FString TakeDueKey();
	// The index of the shot due now (the latest listed first), or -1; at most one per frame.
	int32 FindDueShot(bool bScreenshotPending) const;
	// True once, when the run is to ask the engine to exit.
	bool TakeQuit();
};

// "yelk_language_%d.png" with the time rounded to whole seconds, halves up.
FString GetLanguageShotFileName(float ShotTime);

// What the rendering hardware interface reports about the graphics adapter:
// its name, its video memory and the fullscreen modes of the display.
//
// Stand-in only: nothing is rendered. The adapter, memory and modes are what a
// test sets with the YelkSetStandin* functions; at start the adapter is named
// "Stand-in adapter" with no dedicated memory, and the modes are 1280 x 720,
// 1920 x 1080 and 2560 x 1440 at 60 Hz.
#pragma once

#include "CoreMinimal.h"

struct FScreenResolutionRHI
{
	uint32 Width = 0;
	uint32 Height = 0;
	uint32 RefreshRate = 0;
};

using FScreenResolutionArray = TArray<FScreenResolutionRHI>;

// The fullscreen modes of the primary display, in the order the driver gives
// them; with bIgnoreRefreshRate each size once. False when none are known.
bool RHIGetAvailableResolutions(FScreenResolutionArray& Resolutions, bool bIgnoreRefreshRate);

struct FTextureMemoryStats
{
	int64 DedicatedVideoMemory = 0;
	int64 DedicatedSystemMemory = 0;
	int64 SharedSystemMemory = 0;
	int64 TotalGraphicsMemory = 0;
};

void RHIGetTextureMemoryStats(FTextureMemoryStats& OutStats);

// The adapter's name as the driver reports it.
extern FString GRHIAdapterName;

// Stand-in only.
void YelkSetStandinResolutions(const FScreenResolutionArray& Resolutions);
void YelkSetStandinVideoMemory(int64 DedicatedBytes);
// Stand-in only: back to the adapter, memory and modes of the start.
void YelkResetStandinRHI();

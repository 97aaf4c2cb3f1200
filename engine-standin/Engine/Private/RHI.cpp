/*
 * Answers screen mode and video memory queries from process-wide data that can be replaced at run
 * time. YelkResetStandinRHI restores the starting modes, memory size and adapter name.
 */
#include "RHI.h"

FString GRHIAdapterName = FString(TEXT("Stand-in adapter"));

namespace
{
	FScreenResolutionArray DefaultModes()
	{
		FScreenResolutionArray Made;
		Made.Add(FScreenResolutionRHI{ 1280, 720, 60 });
		Made.Add(FScreenResolutionRHI{ 1920, 1080, 60 });
		Made.Add(FScreenResolutionRHI{ 2560, 1440, 60 });
		return Made;
	}

	FScreenResolutionArray& Modes()
	{
		static FScreenResolutionArray List = DefaultModes();
		return List;
	}

	int64& DedicatedMemory()
	{
		static int64 Bytes = 0;
		return Bytes;
	}
}

bool RHIGetAvailableResolutions(FScreenResolutionArray& Resolutions, bool bIgnoreRefreshRate)
{
	Resolutions.Reset();
	for (const FScreenResolutionRHI& Mode : Modes())
	{
		// Modes that differ only in refresh rate collapse into the first one listed: 1920x1080 at
		// 60 and then at 144 leaves the 60 entry.
		if (bIgnoreRefreshRate && Resolutions.ContainsByPredicate([&Mode](const FScreenResolutionRHI& Known) {
				return Known.Width == Mode.Width && Known.Height == Mode.Height;
			}))
		{
			continue;
		}
		Resolutions.Add(Mode);
	}
	// An empty mode list reports failure.
	return Resolutions.Num() > 0;
}

void RHIGetTextureMemoryStats(FTextureMemoryStats& OutStats)
{
	OutStats = FTextureMemoryStats();
	OutStats.DedicatedVideoMemory = DedicatedMemory();
	// Both figures come from the same number, so no shared memory shows up in the total. They are
	// zero until YelkSetStandinVideoMemory is called.
	OutStats.TotalGraphicsMemory = DedicatedMemory();
}

void YelkSetStandinResolutions(const FScreenResolutionArray& Resolutions)
{
	Modes() = Resolutions;
}

void YelkSetStandinVideoMemory(int64 DedicatedBytes)
{
	DedicatedMemory() = DedicatedBytes;
}

void YelkResetStandinRHI()
{
	Modes() = DefaultModes();
	DedicatedMemory() = 0;
	GRHIAdapterName = FString(TEXT("Stand-in adapter"));
}

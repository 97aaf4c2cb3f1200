/*
 * Supplies display metrics from one shared record instead of asking the platform. Tests can
 * replace the record, and later rebuilds return the replacement until it is reset.
 */
#include "GenericPlatform/GenericApplication.h"

namespace
{
	FDisplayMetrics DefaultMetrics()
	{
		FDisplayMetrics Metrics;
		Metrics.PrimaryDisplayWidth = 1920;
		Metrics.PrimaryDisplayHeight = 1080;
		FMonitorInfo Monitor;
		Monitor.Name = TEXT("Stand-in display");
		Monitor.ID = TEXT("0");
		Monitor.NativeWidth = 1920;
		Monitor.NativeHeight = 1080;
		Monitor.DisplayRect = FPlatformRect(0, 0, 1920, 1080);
		// The work area is 40 pixels shorter than the display (1040 of 1080), so code that
		// confuses the two gives different results.
		Monitor.WorkArea = FPlatformRect(0, 0, 1920, 1040);
		Monitor.bIsPrimary = true;
		Metrics.MonitorInfo.Add(Monitor);
		Metrics.PrimaryDisplayWorkAreaRect = Monitor.WorkArea;
		Metrics.VirtualDisplayRect = Monitor.DisplayRect;
		return Metrics;
	}

	FDisplayMetrics& Current()
	{
		// Built on first use and then shared by the three functions below.
		static FDisplayMetrics Metrics = DefaultMetrics();
		return Metrics;
	}
}

void FDisplayMetrics::RebuildDisplayMetrics(FDisplayMetrics& OutDisplayMetrics)
{
	OutDisplayMetrics = Current();
}

void FDisplayMetrics::SetStandinDisplayMetrics(const FDisplayMetrics& Metrics)
{
	Current() = Metrics;
}

void FDisplayMetrics::ResetStandinDisplayMetrics()
{
	Current() = DefaultMetrics();
}

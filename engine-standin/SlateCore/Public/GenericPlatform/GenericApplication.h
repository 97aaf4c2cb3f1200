// The desktop the game runs on: monitors with their sizes and work areas, the
// window modes a game window can take, and the platform application that
// reports the attached input devices.
//
// Stand-in only: there is no real desktop. Tests describe one with
// FDisplayMetrics::SetStandinDisplayMetrics; until then a single primary
// 1920 x 1080 monitor is reported. A game pad is attached or not as the input
// injector (Standin/StandinInput.h) says.
#pragma once

#include "CoreMinimal.h"

namespace EWindowMode
{
	enum Type : uint8
	{
		Fullscreen,
		WindowedFullscreen,
		Windowed,
		NumWindowModes,
	};
}

struct FPlatformRect
{
	int32 Left = 0;
	int32 Top = 0;
	int32 Right = 0;
	int32 Bottom = 0;

	FPlatformRect() = default;
	FPlatformRect(int32 InLeft, int32 InTop, int32 InRight, int32 InBottom)
		: Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
	{
	}
};

struct FMonitorInfo
{
	FString Name;
	FString ID;
	int32 NativeWidth = 0;
	int32 NativeHeight = 0;
	FPlatformRect DisplayRect;
	FPlatformRect WorkArea;
	bool bIsPrimary = false;
};

struct FDisplayMetrics
{
	int32 PrimaryDisplayWidth = 0;
	int32 PrimaryDisplayHeight = 0;
	TArray<FMonitorInfo> MonitorInfo;
	FPlatformRect PrimaryDisplayWorkAreaRect;
	FPlatformRect VirtualDisplayRect;

	// The current desktop.
	static void RebuildDisplayMetrics(FDisplayMetrics& OutDisplayMetrics);

	// Stand-in only: the desktop that RebuildDisplayMetrics reports from now on.
	static void SetStandinDisplayMetrics(const FDisplayMetrics& Metrics);
	// Stand-in only: back to the single 1920 x 1080 monitor.
	static void ResetStandinDisplayMetrics();
};

// The platform's application: what the user-interface layer asks about the
// machine's input devices.
class GenericApplication
{
public:
	virtual ~GenericApplication() = default;
	virtual bool IsGamepadAttached() const;

	// Stand-in: the process's platform application (the one the user-interface
	// layer hands out).
	static TSharedRef<GenericApplication> GetStandinPlatformApplication();
};

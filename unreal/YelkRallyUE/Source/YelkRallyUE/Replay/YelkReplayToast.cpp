/*
 * Stores the latest replay message with its time and returns it only while its age is below
 * ReplayToastSeconds.
 */
#include "Replay/YelkReplayToast.h"

#include "HAL/PlatformTime.h"

FString GYelkReplayToast;
double GYelkReplayToastTime = -100.0;

void SetReplayToast(const FString& Text)
{
	GYelkReplayToast = Text;
	GYelkReplayToastTime = FPlatformTime::Seconds();
}

FString GetReplayToast()
{
	return FPlatformTime::Seconds() - GYelkReplayToastTime < ReplayToastSeconds ? GYelkReplayToast : FString();
}

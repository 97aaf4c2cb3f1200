/*
 * Splits a frame count into clock text by way of hundredths: 1234 frames make 6170, which is 1
 * minute with 170 left, so 1 second and 70.
 */
#include "GameData/YelkLapTime.h"

FString FormatLapTime(int32 Frames)
{
	// In 64 bits: frames x 5 may not fit 32.
	const int64 Hundredths = static_cast<int64>(Frames) * 5;
	const int64 Minutes = Hundredths / 6000;
	const int64 Seconds = (Hundredths % 6000) / 100;
	const int64 Rest = Hundredths % 100;
	return FString::Printf(TEXT("%lld:%02lld.%02lld"), static_cast<long long>(Minutes), static_cast<long long>(Seconds),
		static_cast<long long>(Rest));
}

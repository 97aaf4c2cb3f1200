// FTimespan: a time interval in ticks of 100 nanoseconds.
#pragma once

#include "CoreTypes.h"

// Time intervals kept as one signed 64-bit tick count, with the tick lengths of the common units.
// Sums, differences and comparisons work on the integer count and are therefore exact. Floating
// point enters only when converting from or to a number of units, where the factories for minutes,
// hours and days all pass through seconds.
inline constexpr int64 ETimespan_TicksPerMillisecond = 10000;
inline constexpr int64 ETimespan_TicksPerSecond = 10000000;
inline constexpr int64 ETimespan_TicksPerMinute = 600000000;
inline constexpr int64 ETimespan_TicksPerHour = 36000000000;
inline constexpr int64 ETimespan_TicksPerDay = 864000000000;

class FTimespan
{
public:
	constexpr FTimespan() = default;
	constexpr explicit FTimespan(int64 InTicks) : Ticks(InTicks) {}
	// Parts are summed without range checks, so 90 minutes equals 1 hour 30. Widening to int64
	// comes first because 600000 hours times 3600 would overflow int32. Example: (1, 30, 0) is
	// 5400 seconds, or 54000000000 ticks.
	constexpr FTimespan(int32 Hours, int32 Minutes, int32 Seconds)
		: Ticks((static_cast<int64>(Hours) * 3600 + static_cast<int64>(Minutes) * 60 + Seconds) * ETimespan_TicksPerSecond) {}

	// The cast drops any fraction of a tick, towards zero: 1.9 ticks become 1. The product must
	// fit in int64, roughly 29000 years either way.
	static FTimespan FromSeconds(double Seconds) { return FTimespan(static_cast<int64>(Seconds * ETimespan_TicksPerSecond)); }
	static FTimespan FromMilliseconds(double Ms) { return FTimespan(static_cast<int64>(Ms * ETimespan_TicksPerMillisecond)); }
	static FTimespan FromMinutes(double Minutes) { return FromSeconds(Minutes * 60.0); }
	static FTimespan FromHours(double Hours) { return FromSeconds(Hours * 3600.0); }
	static FTimespan FromDays(double Days) { return FromSeconds(Days * 86400.0); }
	static constexpr FTimespan Zero() { return FTimespan(); }

	constexpr int64 GetTicks() const { return Ticks; }
	// The whole interval in one unit, fraction included: 15000000 ticks give 1.5. Counts beyond
	// 2^53 ticks may be rounded by the double.
	double GetTotalSeconds() const { return static_cast<double>(Ticks) / ETimespan_TicksPerSecond; }
	double GetTotalMilliseconds() const { return static_cast<double>(Ticks) / ETimespan_TicksPerMillisecond; }
	double GetTotalMinutes() const { return static_cast<double>(Ticks) / ETimespan_TicksPerMinute; }
	double GetTotalHours() const { return static_cast<double>(Ticks) / ETimespan_TicksPerHour; }
	double GetTotalDays() const { return static_cast<double>(Ticks) / ETimespan_TicksPerDay; }

	constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
	constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	constexpr bool operator==(const FTimespan& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FTimespan& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FTimespan& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator>(const FTimespan& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator<=(const FTimespan& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>=(const FTimespan& Other) const { return Ticks >= Other.Ticks; }

private:
	// Negative when a later time is subtracted from an earlier one.
	int64 Ticks = 0;
};

// FDateTime: a calendar date and time in ticks of 100 nanoseconds since
// 0001-01-01 00:00:00 (proleptic Gregorian calendar).
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Timespan.h"

class FDateTime
{
public:
	constexpr FDateTime() = default;
	constexpr explicit FDateTime(int64 InTicks) : Ticks(InTicks) {}
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	// The local time and the UTC time of the system clock.
	static FDateTime Now();
	static FDateTime UtcNow();
	static FDateTime FromUnixTimestamp(int64 UnixTime);
	static constexpr FDateTime MinValue() { return FDateTime(0); }
	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan_TicksPerDay - 1); }
	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);
	static bool IsLeapYear(int32 Year);
	static int32 DaysInMonth(int32 Year, int32 Month);

	constexpr int64 GetTicks() const { return Ticks; }
	int64 ToUnixTimestamp() const;
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	int32 GetDay() const;
	int32 GetHour() const { return static_cast<int32>((Ticks / ETimespan_TicksPerHour) % 24); }
	int32 GetMinute() const { return static_cast<int32>((Ticks / ETimespan_TicksPerMinute) % 60); }
	int32 GetSecond() const { return static_cast<int32>((Ticks / ETimespan_TicksPerSecond) % 60); }
	int32 GetMillisecond() const { return static_cast<int32>((Ticks / ETimespan_TicksPerMillisecond) % 1000); }
	int32 GetDayOfYear() const;
	FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan_TicksPerDay); }
	FDateTime GetDate() const { return FDateTime(Ticks - Ticks % ETimespan_TicksPerDay); }

	// "%Y.%m.%d-%H.%M.%S".
	FString ToString() const;
	// strftime-like: %a %A %b %B %d %e %l %m %y %Y %D %h %H %j %M %p %P %s
	// (milliseconds, three digits) %S; %% is a percent sign; other characters
	// are copied.
	FString ToString(const TCHAR* Format) const;
	// "YYYY-MM-DDTHH:MM:SS.mmmZ".
	FString ToIso8601() const;

	FDateTime operator+(const FTimespan& Span) const { return FDateTime(Ticks + Span.GetTicks()); }
	FDateTime operator-(const FTimespan& Span) const { return FDateTime(Ticks - Span.GetTicks()); }
	FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	bool operator==(const FDateTime& Other) const { return Ticks == Other.Ticks; }
	bool operator!=(const FDateTime& Other) const { return Ticks != Other.Ticks; }
	bool operator<(const FDateTime& Other) const { return Ticks < Other.Ticks; }
	bool operator>(const FDateTime& Other) const { return Ticks > Other.Ticks; }
	bool operator<=(const FDateTime& Other) const { return Ticks <= Other.Ticks; }
	bool operator>=(const FDateTime& Other) const { return Ticks >= Other.Ticks; }

private:
	int64 Ticks = 0;
};

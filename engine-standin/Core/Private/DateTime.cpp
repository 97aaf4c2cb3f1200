/*
 * Converts between calendar dates and a count of 100-nanosecond ticks since 0001-01-01, and
 * formats dates as text. The constructor turns a date into a day number relative to 1970-01-01 and
 * then into ticks; GetDate reverses this, and the year, month, day, day-of-year and text methods
 * build on it. Ticks carry no time zone, so the caller must know whether a value is UTC or local.
 */
#include "Misc/DateTime.h"

#include <chrono>
#include <ctime>

namespace
{
	// Ticks from 0001-01-01 to 1970-01-01.
	constexpr int64 UnixEpochTicks = 621355968000000000;

	// Days since 1970-01-01 of a civil date and back (Gregorian, any year).
	int64 DaysFromCivil(int64 Y, int64 M, int64 D)
	{
		// January and February count with the year before, so the year starts in March and the
		// leap day falls at its end. For 1970-01-01 this gives year 1969, era 4, year 369 of the
		// era and day 306, then 584388 + 135080 - 719468 = 0.
		Y -= M <= 2;
		const int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
		const int64 YearOfEra = Y - Era * 400;
		const int64 DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
		const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
		return Era * 146097 + DayOfEra - 719468;
	}

	void CivilFromDays(int64 Z, int32& OutY, int32& OutM, int32& OutD)
	{
		Z += 719468;
		const int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
		const int64 DayOfEra = Z - Era * 146097;
		// Takes out the leap days before dividing by 365; the last term keeps the final day of a
		// 400-year era in year 399 instead of 400.
		const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
		const int64 Y = YearOfEra + Era * 400;
		const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
		const int64 MonthPart = (5 * DayOfYear + 2) / 153;
		OutD = static_cast<int32>(DayOfYear - (153 * MonthPart + 2) / 5 + 1);
		// Month part 0 is March, so 10 becomes January, which belongs to the next civil year.
		OutM = static_cast<int32>(MonthPart < 10 ? MonthPart + 3 : MonthPart - 9);
		OutY = static_cast<int32>(Y + (OutM <= 2));
	}

	const TCHAR* const DayNames[] = { u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday" };
	const TCHAR* const MonthNames[] = { u"January", u"February", u"March", u"April", u"May", u"June", u"July",
		u"August", u"September", u"October", u"November", u"December" };
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// No range check is made: hour 25 simply runs into the next day. Validate can be called first.
	const int64 Days = DaysFromCivil(Year, Month, Day);
	Ticks = UnixEpochTicks + Days * ETimespan_TicksPerDay + Hour * ETimespan_TicksPerHour +
		Minute * ETimespan_TicksPerMinute + Second * ETimespan_TicksPerSecond + Millisecond * ETimespan_TicksPerMillisecond;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	static const int32 Days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
	if (Month < 1 || Month > 12)
	{
		return 0;
	}
	return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) &&
		Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 &&
		Millisecond >= 0 && Millisecond <= 999;
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
	return FDateTime(UnixEpochTicks + UnixTime * ETimespan_TicksPerSecond);
}

int64 FDateTime::ToUnixTimestamp() const
{
	const int64 Offset = Ticks - UnixEpochTicks;
	// Rounds down before 1970 as well: one tick before the epoch gives -1, where plain division
	// would give 0.
	return Offset >= 0 ? Offset / ETimespan_TicksPerSecond : -((-Offset + ETimespan_TicksPerSecond - 1) / ETimespan_TicksPerSecond);
}

FDateTime FDateTime::UtcNow()
{
	const auto Since = std::chrono::system_clock::now().time_since_epoch();
	const int64 Micro = std::chrono::duration_cast<std::chrono::microseconds>(Since).count();
	return FDateTime(UnixEpochTicks + Micro * 10);
}

FDateTime FDateTime::Now()
{
	const FDateTime Utc = UtcNow();
	const std::time_t Seconds = static_cast<std::time_t>(Utc.ToUnixTimestamp());
	std::tm Local{};
	localtime_r(&Seconds, &Local);
	// tm_gmtoff is the local offset in seconds east of UTC, daylight saving included, so UTC+2
	// adds 7200 seconds; the fraction of a second is kept from Utc.
	return Utc + FTimespan(static_cast<int64>(Local.tm_gmtoff) * ETimespan_TicksPerSecond);
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	// Rounds down like ToUnixTimestamp, so a time late on 1969-12-31 is day -1 and not day 0.
	const int64 Days = (Ticks - UnixEpochTicks) >= 0 ? (Ticks - UnixEpochTicks) / ETimespan_TicksPerDay
		: -((UnixEpochTicks - Ticks + ETimespan_TicksPerDay - 1) / ETimespan_TicksPerDay);
	CivilFromDays(Days, OutYear, OutMonth, OutDay);
}

int32 FDateTime::GetYear() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	return Y;
}

int32 FDateTime::GetMonth() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	return M;
}

int32 FDateTime::GetDay() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	return D;
}

int32 FDateTime::GetDayOfYear() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	int32 Result = D;
	for (int32 Month = 1; Month < M; ++Month)
	{
		// 1 March 2024 gives 31 + 29 + 1 = 61, and 60 in 2023.
		Result += DaysInMonth(Y, Month);
	}
	return Result;
}

FString FDateTime::ToString() const
{
	return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

FString FDateTime::ToIso8601() const
{
	// The Z is plain text with no conversion behind it, so the value must already be UTC; %s is
	// the milliseconds.
	return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ"));
}

FString FDateTime::ToString(const TCHAR* Format) const
{
	FString Result;
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	const int32 Hour = GetHour();
	const int32 Hour12 = Hour % 12 == 0 ? 12 : Hour % 12;
	const int64 DaysSinceEpoch = (Ticks / ETimespan_TicksPerDay);
	const int32 DayOfWeek = static_cast<int32>((DaysSinceEpoch + 1) % 7); // 0001-01-01 was a Monday
	for (const TCHAR* P = Format; P && *P; ++P)
	{
		// A percent sign at the very end is copied as text, which keeps the step below from
		// passing the terminator.
		if (*P != '%' || P[1] == 0)
		{
			Result.AppendChar(*P);
			continue;
		}
		++P;
		switch (*P)
		{
		case 'a': Result += FString(DayNames[DayOfWeek]).Left(3); break;
		case 'A': Result += DayNames[DayOfWeek]; break;
		case 'b': Result += FString(MonthNames[Month - 1]).Left(3); break;
		case 'B': Result += MonthNames[Month - 1]; break;
		case 'd': Result += FString::Printf(TEXT("%02d"), Day); break;
		case 'e': Result += FString::Printf(TEXT("%d"), Day); break;
		case 'l': Result += FString::Printf(TEXT("%d"), Hour12); break;
		case 'm': Result += FString::Printf(TEXT("%02d"), Month); break;
		case 'y': Result += FString::Printf(TEXT("%02d"), Year % 100); break;
		case 'Y': Result += FString::Printf(TEXT("%04d"), Year); break;
		case 'D': Result += FString::Printf(TEXT("%03d"), GetDayOfYear()); break;
		case 'h': Result += FString::Printf(TEXT("%02d"), Hour12); break;
		case 'H': Result += FString::Printf(TEXT("%02d"), Hour); break;
		case 'j': Result += FString::Printf(TEXT("%d"), GetDayOfYear()); break;
		case 'M': Result += FString::Printf(TEXT("%02d"), GetMinute()); break;
		case 'p': Result += Hour < 12 ? TEXT("AM") : TEXT("PM"); break;
		case 'P': Result += Hour < 12 ? TEXT("am") : TEXT("pm"); break;
		case 's': Result += FString::Printf(TEXT("%03d"), GetMillisecond()); break;
		case 'S': Result += FString::Printf(TEXT("%02d"), GetSecond()); break;
		// An unknown code loses its percent sign, so %% prints a single one.
		default: Result.AppendChar(*P); break;
		}
	}
	return Result;
}

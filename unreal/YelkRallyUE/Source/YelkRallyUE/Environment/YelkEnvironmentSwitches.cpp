// The environment's start-up inputs, in their order of precedence: the
// YelkTime= word over the player's option, YelkClock= over both; then the
// place (YelkLat=, YelkLon=, YelkTz=) and the date (YelkDate=).
//
// Values that cannot describe a place, a zone or a day are ignored with a log
// line, so that a typing slip never turns the sky into numbers that are not
// numbers: a latitude outside -90..90, a longitude outside -180..180, a time
// zone outside -14..14 hours, any of them not finite, and a date that is not
// on the calendar. A clock beyond the day is used as it is (1500 is 01:00 of
// the next day) unless it lies more than a year away.
#include "Environment/YelkEnvironment.h"

#include "Common/YelkFlowState.h"
#include "Misc/CommandLine.h"
#include "Misc/CString.h"
#include "Misc/DateTime.h"
#include "Misc/Parse.h"
#include "Settings/YelkSettings.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkEnvironment, Log, All);

namespace
{
	constexpr int64 ClockLimitMinutes = 366 * 1440;

	bool ReadTimeWord(const FString& Word, EYelkTimeOfDay& Out)
	{
		static const TCHAR* const Words[] = { TEXT("sunrise"), TEXT("noon"), TEXT("afternoon"), TEXT("sunset"), TEXT("night") };
		for (int32 Index = 0; Index < 5; ++Index)
		{
			if (Word.Equals(Words[Index], ESearchCase::IgnoreCase))
			{
				Out = static_cast<EYelkTimeOfDay>(Index);
				return true;
			}
		}
		return false;
	}

	// The option is a choice of the five kinds; truncated, kept to 0..4.
	EYelkTimeOfDay KindOfOption(double Value)
	{
		if (!(Value >= 1.0))
		{
			return EYelkTimeOfDay::Sunrise;
		}
		return static_cast<EYelkTimeOfDay>(Value >= 4.0 ? 4 : static_cast<int32>(Value));
	}

	// "h:m" or "h"; text that is no number reads as 0.
	bool ReadClock(const FString& Value, int64& OutMinutes)
	{
		FString Hours = Value;
		FString Minutes;
		Value.Split(TEXT(":"), &Hours, &Minutes);
		const int64 H = FCString::Atoi64(*Hours);
		const int64 M = FCString::Atoi64(*Minutes);
		if (H < -ClockLimitMinutes || H > ClockLimitMinutes || M < -ClockLimitMinutes || M > ClockLimitMinutes)
		{
			return false;
		}
		OutMinutes = H * 60 + M;
		return OutMinutes >= -ClockLimitMinutes && OutMinutes <= ClockLimitMinutes;
	}

	bool ReadDate(const FString& Value, int32& OutYear, int32& OutMonth, int32& OutDay)
	{
		TArray<FString> Pieces;
		Value.ParseIntoArray(Pieces, TEXT("-"), true);
		if (Pieces.Num() != 3)
		{
			return false;
		}
		const int32 Y = FCString::Atoi(*Pieces[0]);
		const int32 M = FCString::Atoi(*Pieces[1]);
		const int32 D = FCString::Atoi(*Pieces[2]);
		if (!FDateTime::Validate(Y, M, D, 0, 0, 0, 0))
		{
			return false;
		}
		OutYear = Y;
		OutMonth = M;
		OutDay = D;
		return true;
	}

	template <typename T>
	void ReadBounded(const TCHAR* Switch, T& InOut, double Limit, const TCHAR* What)
	{
		T Value = InOut;
		if (!FParse::Value(FCommandLine::Get(), Switch, Value))
		{
			return;
		}
		const double Wide = static_cast<double>(Value);
		if (std::isfinite(Wide) && Wide >= -Limit && Wide <= Limit)
		{
			InOut = Value;
			return;
		}
		UE_LOG(LogYelkEnvironment, Warning, TEXT("%s%g ignored: %s must lie within -%g..%g; %g kept"), Switch, Wide, What, Limit, Limit,
			static_cast<double>(InOut));
	}
}

void AYelkEnvironment::ReadTimeSwitches()
{
	// The kind: the switch's word, else the player's option. An unknown word
	// still keeps the option from being read.
	FString Word;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkTime="), Word))
	{
		if (!ReadTimeWord(Word, TimeOfDay))
		{
			UE_LOG(LogYelkEnvironment, Warning, TEXT("YelkTime=%s is no time of day (sunrise, noon, afternoon, sunset, night); kept %d"), *Word,
				static_cast<int32>(TimeOfDay));
		}
	}
	else if (!IsExternalAutomationRun())
	{
		TimeOfDay = KindOfOption(FYelkSettings::Get().GetValue(TEXT("timeOfDay")));
	}

	// A clock wins over the kind.
	FString Clock;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkClock="), Clock))
	{
		int64 Minutes = 0;
		if (ReadClock(Clock, Minutes))
		{
			ClockMinutes = static_cast<float>(Minutes);
			TimeOfDay = EYelkTimeOfDay::Clock;
			if (Minutes < 0 || Minutes >= 1440)
			{
				UE_LOG(LogYelkEnvironment, Log, TEXT("YelkClock=%s is minute %lld: a moment of another day than the date"), *Clock, Minutes);
			}
		}
		else
		{
			UE_LOG(LogYelkEnvironment, Warning, TEXT("YelkClock=%s ignored: more than a year from the date"), *Clock);
		}
	}

	// The place.
	ReadBounded(TEXT("YelkLat="), Latitude, 90.0, TEXT("a latitude"));
	ReadBounded(TEXT("YelkLon="), Longitude, 180.0, TEXT("a longitude"));
	ReadBounded(TEXT("YelkTz="), TimeZoneHours, 14.0, TEXT("a time zone in hours"));

	// The date, only a whole and valid one.
	FString Date;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkDate="), Date))
	{
		if (!ReadDate(Date, Year, Month, Day))
		{
			UE_LOG(LogYelkEnvironment, Warning, TEXT("YelkDate=%s is no calendar date (year-month-day); kept %04d-%02d-%02d"), *Date, Year, Month,
				Day);
		}
	}
}

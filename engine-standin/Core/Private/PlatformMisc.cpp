/*
 * Serves process state that callers can steer: environment variables, a default locale, an exit
 * flag with its code, and clocks. The locale comes from an override if one is set, otherwise from
 * the environment. Exit requests only record values in atomics; the process goes on running until
 * code that polls the flag ends it. Seconds can be redirected to a caller's function, while the
 * cycle counters keep reading the steady clock.
 */
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformTime.h"
#include "Templates/UnrealTemplate.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace
{
	std::optional<FString>& LocaleOverride()
	{
		static std::optional<FString> Override;
		return Override;
	}

	std::atomic<bool>& ExitRequested()
	{
		static std::atomic<bool> bRequested{ false };
		return bRequested;
	}

	std::atomic<uint8>& RequestedExitCode()
	{
		static std::atomic<uint8> Code{ 0 };
		return Code;
	}

	// "de_DE.UTF-8" becomes "de-DE"; "C" and "POSIX" say nothing.
	FString LocaleFromEnvironment()
	{
		// POSIX precedence: LC_ALL beats LC_MESSAGES, which beats LANG. A value that names no
		// locale falls through to the next variable.
		for (const char* Name : { "LC_ALL", "LC_MESSAGES", "LANG" })
		{
			const char* Value = std::getenv(Name);
			if (!Value || !*Value)
			{
				continue;
			}
			FString Locale(Value);
			FString Left;
			if (Locale.Split(TEXT("."), &Left, nullptr))
			{
				Locale = Left;
			}
			// A modifier can follow without a codeset: "ca_ES@euro" ends as "ca-ES".
			if (Locale.Split(TEXT("@"), &Left, nullptr))
			{
				Locale = Left;
			}
			if (Locale.IsEmpty() || Locale == TEXT("C") || Locale == TEXT("POSIX"))
			{
				continue;
			}
			return Locale.Replace(TEXT("_"), TEXT("-"));
		}
		return FString(TEXT("en-US"));
	}
}

FString FPlatformMisc::GetEnvironmentVariable(const TCHAR* VariableName)
{
	const char* Value = std::getenv(FTCHARToUTF8(VariableName).Get());
	return Value ? FString(Value) : FString();
}

void FPlatformMisc::SetEnvironmentVar(const TCHAR* VariableName, const TCHAR* Value)
{
	// Null and empty both unset the variable, which then reads back as an empty string.
	if (Value && *Value)
	{
		setenv(FTCHARToUTF8(VariableName).Get(), FTCHARToUTF8(Value).Get(), 1);
	}
	else
	{
		unsetenv(FTCHARToUTF8(VariableName).Get());
	}
}

FString FPlatformMisc::GetDefaultLocale()
{
	return LocaleOverride() ? *LocaleOverride() : LocaleFromEnvironment();
}

FString FPlatformMisc::GetDefaultLanguage()
{
	FString Language = GetDefaultLocale();
	FString Left;
	// "de-DE" gives "de"; a locale without a dash is returned whole.
	if (Language.Split(TEXT("-"), &Left, nullptr))
	{
		Language = Left;
	}
	return Language;
}

void FPlatformMisc::SetDefaultLocaleOverride(const FString& Locale)
{
	if (Locale.IsEmpty())
	{
		LocaleOverride().reset();
	}
	else
	{
		LocaleOverride() = Locale;
	}
}

void FPlatformMisc::RequestExit(bool bForce, const TCHAR* CallSite)
{
	ExitRequested() = true;
}

void FPlatformMisc::RequestExitWithStatus(bool bForce, uint8 ReturnCode, const TCHAR* CallSite)
{
	// The code is stored before the flag, so a thread that sees the flag set here can already read
	// the code.
	RequestedExitCode() = ReturnCode;
	ExitRequested() = true;
}

uint8 FPlatformMisc::GetRequestedExitCode()
{
	return RequestedExitCode();
}

bool IsEngineExitRequested()
{
	return ExitRequested();
}

void RequestEngineExit(const TCHAR* ReasonString)
{
	ExitRequested() = true;
}

void ResetEngineExitRequest()
{
	ExitRequested() = false;
	RequestedExitCode() = 0;
}

namespace
{
	using FClock = std::chrono::steady_clock;

	uint64 MicrosecondsSinceStart()
	{
		// Set on the first call, so counting starts there and not at process launch.
		static const FClock::time_point StartTime = FClock::now();
		return static_cast<uint64>(std::chrono::duration_cast<std::chrono::microseconds>(FClock::now() - StartTime).count());
	}
}

namespace
{
	TFunction<double()>& SecondsSource()
	{
		static TFunction<double()> Source;
		return Source;
	}
}

double FPlatformTime::Seconds()
{
	if (const TFunction<double()>& Source = SecondsSource(); Source.IsSet())
	{
		return Source();
	}
	// The steady clock's epoch is unspecified, so only differences between readings mean anything.
	return std::chrono::duration<double>(FClock::now().time_since_epoch()).count();
}

void FPlatformTime::SetSecondsSource(TFunction<double()> Source)
{
	SecondsSource() = MoveTemp(Source);
}

// The counters tick in microseconds; callers convert with GetSecondsPerCycle.
uint32 FPlatformTime::Cycles()
{
	// Wraps after 2^32 microseconds, about 71.6 minutes; unsigned subtraction of two readings
	// stays right across one wrap.
	return static_cast<uint32>(MicrosecondsSinceStart());
}

uint64 FPlatformTime::Cycles64()
{
	return MicrosecondsSinceStart();
}

double FPlatformTime::GetSecondsPerCycle()
{
	return 1e-6;
}

double FPlatformTime::GetSecondsPerCycle64()
{
	return 1e-6;
}

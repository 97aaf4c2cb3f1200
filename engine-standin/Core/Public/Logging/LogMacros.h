// The engine log: UE_LOG(Category, Verbosity, Format, Args...) with printf
// formatting. Lines go to standard error (Warning and more severe; all of
// them with the environment variable YELK_LOG_ALL set) and to every sink
// installed with FYelkLog::AddSink, which is how tests read the log.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"

#include <functional>

struct FLogCategoryBase
{
	const TCHAR* Name;
	explicit FLogCategoryBase(const TCHAR* InName) : Name(InName) {}
	FString GetCategoryName() const { return FString(Name); }
};

struct FYelkLog
{
	using FSink = std::function<void(const TCHAR* Category, ELogVerbosity::Type Verbosity, const FString& Message)>;

	static int32 AddSink(FSink Sink);
	static void RemoveSink(int32 Id);
	static void Write(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message);
};

#define DECLARE_LOG_CATEGORY_EXTERN(Name, DefaultVerbosity, CompileVerbosity) extern FLogCategoryBase Name;
#define DEFINE_LOG_CATEGORY(Name) FLogCategoryBase Name(TEXT(#Name));
#define DEFINE_LOG_CATEGORY_STATIC(Name, DefaultVerbosity, CompileVerbosity) static FLogCategoryBase Name(TEXT(#Name));
#define DECLARE_LOG_CATEGORY_CLASS(Name, DefaultVerbosity, CompileVerbosity) static inline FLogCategoryBase Name{ TEXT(#Name) };

#define UE_LOG(Category, Verbosity, Format, ...) \
	FYelkLog::Write(Category, ELogVerbosity::Verbosity, FString::Printf(Format __VA_OPT__(,) __VA_ARGS__))

#define UE_CLOG(Condition, Category, Verbosity, Format, ...) \
	do { if (Condition) { UE_LOG(Category, Verbosity, Format __VA_OPT__(,) __VA_ARGS__); } } while (false)

DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All)
DECLARE_LOG_CATEGORY_EXTERN(LogCore, Log, All)

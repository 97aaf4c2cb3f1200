/*
 * Prints sufficiently severe messages to stderr and passes every message to the registered sinks.
 * The sinks sit in one process-wide list guarded by a mutex, under ids that AddSink returns and
 * RemoveSink takes. A Fatal message aborts the process, but only after the sinks have seen it.
 */
#include "Logging/LogMacros.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

DEFINE_LOG_CATEGORY(LogTemp)
DEFINE_LOG_CATEGORY(LogCore)

namespace
{
	struct FSinks
	{
		std::mutex Lock;
		std::vector<std::pair<int32, FYelkLog::FSink>> List;
		int32 NextId = 1;
	};

	FSinks& Sinks()
	{
		static FSinks Instance;
		return Instance;
	}

	const char* VerbosityName(ELogVerbosity::Type Verbosity)
	{
		switch (Verbosity)
		{
		case ELogVerbosity::Fatal: return "Fatal";
		case ELogVerbosity::Error: return "Error";
		case ELogVerbosity::Warning: return "Warning";
		case ELogVerbosity::Display: return "Display";
		case ELogVerbosity::Verbose: return "Verbose";
		case ELogVerbosity::VeryVerbose: return "VeryVerbose";
		default: return "Log";
		}
	}
}

int32 FYelkLog::AddSink(FSink Sink)
{
	FSinks& S = Sinks();
	std::lock_guard<std::mutex> Guard(S.Lock);
	const int32 Id = S.NextId++;
	S.List.emplace_back(Id, std::move(Sink));
	return Id;
}

void FYelkLog::RemoveSink(int32 Id)
{
	FSinks& S = Sinks();
	std::lock_guard<std::mutex> Guard(S.Lock);
	for (auto It = S.List.begin(); It != S.List.end(); ++It)
	{
		if (It->first == Id)
		{
			S.List.erase(It);
			return;
		}
	}
}

void FYelkLog::Write(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message)
{
	// The environment is read once, at the first message. Only the variable's presence matters,
	// not its value.
	static const bool bAll = std::getenv("YELK_LOG_ALL") != nullptr;
	if (bAll || Verbosity <= ELogVerbosity::Warning)
	{
		std::fprintf(stderr, "%s: %s: %s\n", FTCHARToUTF8(Category.Name).Get(), VerbosityName(Verbosity), Message.ToUtf8().c_str());
	}
	// Sinks are called from a copy with the lock released, so a sink may log, add or remove sinks
	// without a deadlock. One removed meanwhile can still receive this message.
	std::vector<FSink> Copy;
	{
		FSinks& S = Sinks();
		std::lock_guard<std::mutex> Guard(S.Lock);
		for (const auto& Entry : S.List)
		{
			Copy.push_back(Entry.second);
		}
	}
	for (const FSink& Sink : Copy)
	{
		Sink(Category.Name, Verbosity, Message);
	}
	if (Verbosity == ELogVerbosity::Fatal)
	{
		std::fflush(stderr);
		std::abort();
	}
}

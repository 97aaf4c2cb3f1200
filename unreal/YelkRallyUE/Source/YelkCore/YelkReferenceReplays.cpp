// The reference-replay check: every YKREF_* reference of data/replays played
// through a fresh session and compared hash for hash; and the settings text
// of a replay extension.
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"
#include "YelkStartMessages.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"

#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/reference_race.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/session.hpp"

#include <algorithm>

namespace
{
	const TCHAR* const ReferenceSuffix = TEXT(".ref.json");

	// The references of D in name order, ASCII letter case ignored.
	TArray<FString> ReferenceNames(const FString& Dir)
	{
		TArray<FString> Files;
		IFileManager::Get().FindFiles(Files, *FPaths::Combine(Dir, TEXT("YKREF_*.ref.json")), true, false);
		TArray<FString> Names;
		for (const FString& File : Files)
		{
			Names.Add(File.LeftChop(9));
		}
		std::stable_sort(Names.begin(), Names.end(),
			[](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });
		return Names;
	}

	// What one reference's race was started on.
	struct FReferenceStart
	{
		rivlox::Session* Session = nullptr;
		FString Label;
		bool bCoreStart = false;
	};

	// "start jádra OKRUH / ZUBR[ ruční][ + soupeř OPP1 v SRNA]".
	FString CoreStartLabel(const race::RaceRequest& Request)
	{
		FString Label = TEXT("start jádra ") + YelkFromCore(Request.track) + TEXT(" / ") + YelkFromCore(Request.car);
		Label += Request.manual ? TEXT(" ruční") : TEXT("");
		if (Request.opponent >= 1 && Request.opponent <= race::kMaxOpponent)
		{
			Label += FString::Printf(TEXT(" + soupeř OPP%d v %s"), Request.opponent, *YelkFromCore(Request.oppCar));
		}
		return Label;
	}

	// Starts the race of a reference: the base session for the snapshot TEST,
	// otherwise the core's race start for it, the one the race runner makes.
	// On failure the report line of the failure.
	bool StartReference(const FString& Name, const race::Reference& Ref, const std::vector<uint8_t>& Rpl,
		const FString& Root, rivlox::Session& Base, rivlox::Session& Fresh, FReferenceStart& Out, FString& FailureLine)
	{
		const FString Track = YelkFromCore(Ref.track);
		if (!Ref.coreStart && Track.Equals(TEXT("TEST"), ESearchCase::IgnoreCase))
		{
			Out.Session = &Base;
			Out.Label = TEXT("snímek TEST");
			return true;
		}
		race::ReferenceStart Start;
		if (!race::start_reference_race(YelkToCore(Root), Ref, Rpl, Fresh, Start))
		{
			if (Start.coreStart)
			{
				// The start data's error, or the session's when the data was built.
				const bool bSession = Start.failure.kind == race::StartFailure::Kind::SessionRefused;
				FailureLine = FString::Printf(TEXT("%s: start jádra %s / %s: %s%s\n"), *Name, *Track,
					*YelkFromCore(Start.request.car), bSession ? TEXT("") : *YelkStartFailureText(Start.request, Start.failure),
					bSession ? *YelkFromCore(Start.failure.reason) : TEXT(""));
			}
			else
			{
				FailureLine = FString::Printf(TEXT("%s: start %s: %s\n"), *Name, *Track,
					*YelkStartFailureText(Start.request, Start.failure));
			}
			return false;
		}
		Out.Session = &Fresh;
		Out.bCoreStart = Start.coreStart;
		Out.Label = Start.coreStart ? CoreStartLabel(Start.request) : TEXT("snímek ") + Track;
		return true;
	}

	// "N (source, label): SHODA|ROZDÍL – n snímků, t ms, konec (x y z) v mph"
	// with the first differing frame, the run's error and what it does not
	// reproduce, when there are any.
	FString ReportLine(const FString& Name, const race::Reference& Ref, const FString& Label,
		const race::Comparison& Comparison, const race::ReplayCheck& Check)
	{
		const rivlox::ReplayRun& Run = Check.run;
		FString Line = FString::Printf(TEXT("%s (%s, %s): %s \u2013 %d snímků, %.0f ms, konec (%.1f %.1f %.1f) %.1f mph"),
			*Name, *YelkFromCore(Ref.source), *Label, Comparison.match ? TEXT("SHODA") : TEXT("ROZDÍL"), Run.framesRun,
			Check.seconds * 1000.0, Run.endPosition.x, Run.endPosition.y, Run.endPosition.z, Run.endSpeedMph);
		if (Comparison.firstDifference >= 0)
		{
			Line += FString::Printf(TEXT(", první rozdíl ve snímku %d"), Comparison.firstDifference);
		}
		if (!Run.error.empty())
		{
			Line += TEXT(", chyba: ") + YelkFromCore(Run.error);
		}
		if (!Run.warnings.empty())
		{
			Line += TEXT(", neumí: ") + YelkFromCore(Run.warnings);
		}
		return Line + TEXT("\n");
	}
}

bool UYelkCoreLibrary::RunReferenceReplays(FString& Report)
{
	const FString Root = RepoDir();
	const FString StartDir = FPaths::Combine(Root, TEXT("data/start"));
	const FString ReplayDir = FPaths::Combine(Root, TEXT("data/replays"));

	// The base session of every snapshot reference of TEST.
	rivlox::Session Base;
	std::vector<uint8_t> BaseImage;
	std::string BaseLayer;
	if (!YelkReadFileBytes(FPaths::Combine(StartDir, TEXT("TEST.mem")), BaseImage) ||
		!YelkReadFileText(FPaths::Combine(StartDir, TEXT("TEST.layer.json")), BaseLayer, race::kMaxLayerBytes))
	{
		Report = TEXT("start: nelze číst ") + FPaths::Combine(StartDir, TEXT("TEST.mem / TEST.layer.json"));
		return false;
	}
	std::string BaseError;
	if (!Base.start(BaseImage, BaseLayer, "", &BaseError))
	{
		Report = TEXT("start: ") + YelkFromCore(BaseError);
		return false;
	}

	Report.Empty();
	int32 Replays = 0;
	int32 CoreStarts = 0;
	bool bAllMatched = true;
	const TArray<FString> Names = ReferenceNames(ReplayDir);
	for (const FString& Name : Names)
	{
		const FString Path = FPaths::Combine(ReplayDir, Name);
		std::string Text;
		if (!YelkReadFileText(Path + ReferenceSuffix, Text, race::kMaxReferenceBytes))
		{
			Report += FString::Printf(TEXT("%s: chybí .ref.json\n"), *Name);
			bAllMatched = false;
			continue;
		}
		race::Reference Ref;
		std::string Why;
		if (!race::parse_reference(Text, Ref, Why))
		{
			Report += FString::Printf(TEXT("%s: chybný .ref.json\n"), *Name);
			bAllMatched = false;
			continue;
		}
		std::vector<uint8_t> Rpl;
		std::vector<uint8_t> Rpx;
		YelkReadFileBytes(Path + TEXT(".RPL"), Rpl);
		YelkReadFileBytes(Path + TEXT(".RPX"), Rpx);

		// A session of its own for this reference, gone with its line.
		rivlox::Session Fresh;
		FReferenceStart Start;
		FString FailureLine;
		if (!StartReference(Name, Ref, Rpl, Root, Base, Fresh, Start, FailureLine))
		{
			Report += FailureLine;
			bAllMatched = false;
			continue;
		}
		CoreStarts += Start.bCoreStart ? 1 : 0;

		race::ReplayCheck Check;
		race::run_timed_replay(*Start.Session, Rpl, Rpx, Ref.trig, Check);
		const race::Comparison Comparison = race::compare_with_reference(Ref, Check.run);
		bAllMatched = bAllMatched && Comparison.match;
		++Replays;
		Report += ReportLine(Name, Ref, Start.Label, Comparison, Check);
	}
	Report += FString::Printf(TEXT("celkem %d replayů, z toho %d se startem jádra z .TRK + auta\n"), Replays, CoreStarts);
	return Replays == Names.Num() && Replays > 0 && bAllMatched;
}

FString UYelkCoreLibrary::ReadRpxOptions(const FString& RpxPath)
{
	std::vector<uint8_t> Bytes;
	if (!YelkReadFileBytes(RpxPath, Bytes))
	{
		return FString();
	}
	const rivlox::ReplayExt Ext = rivlox::parse_rpx(Bytes.data(), Bytes.size());
	return YelkFromCore(rivlox::write_mode_settings(rivlox::mode_settings_from_rpx(Ext)));
}

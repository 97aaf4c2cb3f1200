// The reference-replay check: every YKREF_* reference of data/replays played
// through a fresh session and compared hash for hash; and the settings text
// of a replay extension.
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"

#include "race/race_drive.hpp"
#include "race/race_report.hpp"
#include "race/race_start.hpp"
#include "race/reference_file.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/session.hpp"

#include <algorithm>

namespace
{
	const TCHAR* const ReferenceSuffix = TEXT(".ref.json");
	constexpr int32 MaxSnapshotName = 9;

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

	// Starts the race of a reference: the base session for the snapshot TEST,
	// a fresh session from another snapshot, or a core start from the track
	// file and the cars. On failure the report line of the failure.
	bool StartReference(const FString& Name, const race::Reference& Ref, const std::vector<uint8_t>& Rpl,
		const FString& Root, rivlox::Session& Base, rivlox::Session& Fresh, FReferenceStart& Out, FString& FailureLine)
	{
		const FString Track = YelkFromCore(Ref.track);
		if (Ref.coreStart)
		{
			race::RaceRequest Request = Ref.request;
			Request.setupByte11 = Rpl.size() >= 12 ? Rpl[11] : 0;
			race::RaceStart Start;
			std::string StartError;
			std::string SessionError;
			const bool bBuilt = race::build_race_start(YelkToCore(Root), Request, Start, StartError);
			if (!bBuilt || !Fresh.start(Start.image, Start.layer, "", &SessionError))
			{
				FailureLine = FString::Printf(TEXT("%s: start jádra %s / %s: %s%s\n"), *Name, *Track,
					*YelkFromCore(Request.car), *YelkFromCore(bBuilt ? std::string() : StartError),
					*YelkFromCore(SessionError));
				return false;
			}
			Out.Session = &Fresh;
			Out.Label = YelkFromCore(race::core_start_label(Request));
			Out.bCoreStart = true;
			return true;
		}
		if (Track.Equals(TEXT("TEST"), ESearchCase::IgnoreCase))
		{
			Out.Session = &Base;
			Out.Label = TEXT("snímek TEST");
			return true;
		}
		// The track names the snapshot file: a plain name only.
		if (!YelkIsPlainName(Track, 1, MaxSnapshotName))
		{
			FailureLine = FString::Printf(TEXT("%s: start %s: chybné jméno tratě: %s\n"), *Name, *Track, *Track);
			return false;
		}
		const FString StartDir = FPaths::Combine(Root, TEXT("data/start"));
		std::string SessionError;
		if (!Fresh.start_from_files(YelkToCore(FPaths::Combine(StartDir, Track + TEXT(".mem"))),
				YelkToCore(FPaths::Combine(StartDir, Track + TEXT(".layer.json"))), "", &SessionError))
		{
			FailureLine = FString::Printf(TEXT("%s: start %s: %s\n"), *Name, *Track, *YelkFromCore(SessionError));
			return false;
		}
		Out.Session = &Fresh;
		Out.Label = TEXT("snímek ") + Track;
		return true;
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
		!YelkReadFileText(FPaths::Combine(StartDir, TEXT("TEST.layer.json")), BaseLayer))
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
		if (!YelkReadFileText(Path + ReferenceSuffix, Text))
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
		Report += YelkFromCore(race::reference_line(YelkToCore(Name), Ref.source, YelkToCore(Start.Label), Comparison,
			Check.run, Check.seconds * 1000.0)) + TEXT("\n");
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

// Starting a race: the start files, their messages, the plain-name rule for
// names that become file names, the common tail, options and the restart.
#include "BridgeTestRoot.h"
#include "Logging/LogMacros.h"

#include <filesystem>
#include <sys/stat.h>

using namespace BridgeTest;

namespace
{
	FString StartError(UYelkSimulation& Sim, const TCHAR* Track, const TCHAR* Car, const TCHAR* Options = TEXT(""))
	{
		FString Error;
		EXPECT_FALSE(Sim.StartTrack(Track, Car, false, Options, Error)) << FString(Track).ToUtf8() << " " << FString(Car).ToUtf8();
		return Error;
	}
}

TEST(BridgeStart, TrackStartMessagesNameWhatIsWrong)
{
	FBridgeRoot Root;
	FSim Sim;
	const FString Tracks = Root.FPath("data/tracks");
	struct FCase
	{
		const TCHAR* Track;
		const TCHAR* Car;
		FString Message;
	};
	const FCase Cases[] = {
		{ TEXT(""), TEXT("ZUBR"), TEXT("chybné jméno tratě: ") },
		{ TEXT("DLOUHATRAT"), TEXT("ZUBR"), TEXT("chybné jméno tratě: DLOUHATRAT") },
		// Names become parts of file names: only letters, digits, '_' and '-'.
		{ TEXT("../OKRUH"), TEXT("ZUBR"), TEXT("chybné jméno tratě: ../OKRUH") },
		{ TEXT("a b"), TEXT("ZUBR"), TEXT("chybné jméno tratě: a b") },
		{ TEXT("OKRUH"), TEXT("ZUB"), TEXT("chybné auto (4 znaky): ZUB") },
		{ TEXT("OKRUH"), TEXT("../Z"), TEXT("chybné auto (4 znaky): ../Z") },
		{ TEXT("NIKDE"), TEXT("ZUBR"), TEXT("nelze číst ") + Tracks + TEXT("/NIKDE.TRK") },
		{ TEXT("OKRUH"), TEXT("LAMA"), TEXT("nelze číst ") + Root.FPath("data/cars/CARLAMA.RES") },
		{ TEXT("PORUCHA"), TEXT("ZUBR"), TEXT("start PORUCHA / ZUBR: track_setup: trasa neprojde do cíle (kód 7)") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(StartError(*Sim, Case.Track, Case.Car).ToUtf8(), Case.Message.ToUtf8());
	}

	Root.Remove("data/start/DEFAULT.mem");
	EXPECT_EQ(StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR")).ToUtf8(),
		(TEXT("nelze číst ") + Root.FPath("data/start/DEFAULT.mem") + TEXT(" (základní paměť hry)")).ToUtf8());
}

TEST(BridgeStart, OpponentStartMessagesAndTheIgnoredOpponentCar)
{
	FBridgeRoot Root;
	FSim Sim;
	// Without an opponent its car id is never looked at.
	Sim->OppCar = TEXT("../../x");
	FString Error;
	EXPECT_TRUE(Sim->StartTrack(TEXT("OKRUH"), TEXT("ZUBR"), false, DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_FALSE(Sim->HasOpponent());

	Sim->Opponent = 1;
	EXPECT_EQ(StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR")).ToUtf8(), "chybné auto soupeře (4 znaky): ../../x");
	EXPECT_FALSE(Sim->IsRunning()) << "a failed track start ends the running race";
	Sim->OppCar = TEXT("SRNA");
	Sim->Opponent = 2;
	EXPECT_EQ(StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR")).ToUtf8(), "nelze číst " + Root.Path("data/opp/OPP2.RES"));
	Sim->Opponent = 1;
	EXPECT_EQ(StartError(*Sim, TEXT("PORUCHA"), TEXT("ZUBR")).ToUtf8(),
		"start PORUCHA / ZUBR + soupeř 1: track_setup: trasa neprojde do cíle (kód 7)");

	EXPECT_TRUE(Sim->StartTrack(TEXT("OKRUH"), TEXT("ZUBR"), false, DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_TRUE(Sim->HasOpponent());
	EXPECT_EQ(Sim->GetOpponentCarId().ToUtf8(), "SRNA");
}

TEST(BridgeStart, CanStartTrackChecksNamesAndFiles)
{
	FBridgeRoot Root;
	FSim Sim;
	EXPECT_TRUE(Sim->CanStartTrack(TEXT("OKRUH"), TEXT("ZUBR")));
	EXPECT_FALSE(Sim->CanStartTrack(TEXT("OKRUHOKRU"), TEXT("ZUBR")));
	EXPECT_FALSE(Sim->CanStartTrack(TEXT("OKRUH"), TEXT("ZUB")));
	EXPECT_FALSE(Sim->CanStartTrack(TEXT("../data"), TEXT("ZUBR")));
	EXPECT_FALSE(Sim->CanStartTrack(TEXT("NIKDE"), TEXT("ZUBR")));
	EXPECT_FALSE(Sim->CanStartTrack(TEXT("OKRUH"), TEXT("LAMA")));

	// A car in orig/ alone is found too.
	WriteBytes(Root.Path("orig/CARLAMA.RES"), ReadBytes(Root.Path("data/cars/CARZUBR.RES")));
	EXPECT_TRUE(Sim->CanStartTrack(TEXT("OKRUH"), TEXT("LAMA")));

	Root.Remove("data/start/DEFAULT.mem");
	EXPECT_FALSE(Sim->CanStartTrack(TEXT("OKRUH"), TEXT("ZUBR")));
}

TEST(BridgeStart, OrigCarWinsOverDataCars)
{
	FBridgeRoot Root;
	FSim Sim;
	// A damaged preferred copy shows that it, not data/cars, was read.
	WriteText(Root.Path("orig/CARZUBR.RES"), "not a resource file");
	const FString Error = StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR"));
	EXPECT_TRUE(Error.StartsWith(TEXT("start OKRUH / ZUBR: "))) << Error.ToUtf8();
}

TEST(BridgeStart, LayerFallsBackToTheDefaultLayerThenToNone)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	EXPECT_EQ(SessionOf(*Sim).layerJson, "");

	WriteText(Root.Path("data/start/DEFAULT.layer.json"), "{\"from\":\"default\"}");
	StartOrFail(*Sim);
	EXPECT_EQ(SessionOf(*Sim).layerJson, "{\"from\":\"default\"}");

	WriteText(Root.Path("data/start/OKRUH.layer.json"), "{\"from\":\"okruh\"}");
	StartOrFail(*Sim);
	EXPECT_EQ(SessionOf(*Sim).layerJson, "{\"from\":\"okruh\"}");
}

TEST(BridgeStart, AScenesProblemsReachTheLogAndTheRaceStillStarts)
{
	FBridgeRoot Root;
	FSim Sim;
	TArray<FString> Warnings;
	const int32 Sink = FYelkLog::AddSink([&Warnings](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (Verbosity == ELogVerbosity::Warning)
		{
			Warnings.Add(Message);
		}
	});
	// A piece placed off the 30 x 30 tiles is left out.
	WriteText(Root.Path("data/start/OKRUH.layer.json"),
		"{\"pieces\":{\"d\":{\"collision\":{}}},\"placed\":[{\"id\":\"d\",\"te\":30,\"ts\":0}]}");
	StartOrFail(*Sim);
	WriteText(Root.Path("data/start/OKRUH.layer.json"), "{}");
	StartOrFail(*Sim);
	FYelkLog::RemoveSink(Sink);
	ASSERT_EQ(Warnings.Num(), 1) << "a clean layer logs nothing";
	EXPECT_TRUE(Warnings[0].Contains(TEXT("scéna: custom: díl d mimo dlaždice 0..29 vynechán (problémů: 1)")))
		<< Warnings[0].ToUtf8();
}

TEST(BridgeStart, OptionsOfAStart)
{
	FBridgeRoot Root;
	FSim Sim;
	// Invalid JSON: the reader's message after "volby: ", nothing started.
	const FString Error = StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), TEXT("{\"hz\":"));
	EXPECT_TRUE(Error.StartsWith(TEXT("volby: JSON: "))) << Error.ToUtf8();
	EXPECT_FALSE(Sim->IsRunning());

	// The reasons are Windows-1250 text; they arrive as readable text.
	const FString Bad = StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), TEXT("[1 2]"));
	EXPECT_EQ(Bad.ToUtf8(), "volby: JSON: čekána ',' nebo ']'");

	StartOrFail(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), TEXT(""));
	EXPECT_EQ(Sim->SubSteps, 10);
	EXPECT_TRUE(Sim->Holder->Settings.tm) << "an empty text keeps the defaults";
	// An options failure of a later start leaves the running race alone.
	StartError(*Sim, TEXT("OKRUH"), TEXT("ZUBR"), TEXT("nope"));
	EXPECT_TRUE(Sim->IsRunning());
	EXPECT_TRUE(Sim->Holder->Settings.tm);

	EXPECT_FALSE(Sim->SetOptions(TEXT("")));
	EXPECT_FALSE(Sim->SetOptions(TEXT("{")));
	EXPECT_TRUE(Sim->SetOptions(TEXT("{\"tm\":false,\"hz\":250}")));
	EXPECT_EQ(Sim->SubSteps, 13);
	EXPECT_EQ(Sim->OptionsJson.ToUtf8(), "{\"tm\":false,\"hz\":250}");
	EXPECT_FALSE(SessionOf(*Sim).world->phys.tm) << "applied to the running world";

	FSim Fresh;
	EXPECT_FALSE(Fresh->SetOptions(TEXT("{}"))) << "no holder, nothing to set";
}

TEST(BridgeStart, EveryStartBeginsClean)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Sim->Advance(0.23f, Throttle(), 5);
	ASSERT_GT(Sim->RecordedInputs.Num(), 0);
	StartOrFail(*Sim, TEXT("VELKA"), TEXT("SRNA"));
	EXPECT_TRUE(Sim->IsRunning());
	EXPECT_EQ(Sim->GetFrame(), 0);
	EXPECT_EQ(Sim->GetReplayLength(), 0);
	EXPECT_EQ(Sim->GetInterpAlpha(), 0.0f);
	EXPECT_EQ(Sim->RecordedInputs.Num(), 0);
	EXPECT_EQ(Sim->GetTrackName().ToUtf8(), "VELKA");
	EXPECT_EQ(Sim->GetCarId().ToUtf8(), "SRNA");
	EXPECT_EQ(Sim->OptionsJson.ToUtf8(), "{\"tm\":false}");
}

TEST(BridgeStart, SnapshotStarts)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	const std::vector<uint8_t> Snapshot = SessionOf(*Sim).startImage;
	WriteBytes(Root.Path("data/start/OKRUH.mem"), Snapshot);

	// A missing snapshot fails with its path and leaves the running race running.
	FString Error;
	const FString Missing = Root.FPath("data/start/NIKDE.mem");
	EXPECT_FALSE(Sim->StartRace(Missing, FString(), TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Missing.ToUtf8());
	EXPECT_TRUE(Sim->IsRunning());
	EXPECT_FALSE(Sim->StartRace(Root.FPath("data/start/OKRUH.mem"), Root.FPath("data/start/NIC.layer.json"), TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Root.Path("data/start/NIC.layer.json"));

	// A named pipe or a folder in the place of the files: refused at once,
	// with the reason in a warning.
	TArray<FString> Warnings;
	const int32 Sink = FYelkLog::AddSink([&Warnings](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (Verbosity <= ELogVerbosity::Warning)
		{
			Warnings.Add(Message);
		}
	});
	ASSERT_EQ(mkfifo(Root.Path("data/start/ROURA.layer.json").c_str(), 0600), 0);
	std::filesystem::create_directories(Root.Path("data/start/SLOZKA.mem"));
	EXPECT_FALSE(Sim->StartRace(Root.FPath("data/start/OKRUH.mem"), Root.FPath("data/start/ROURA.layer.json"), TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Root.Path("data/start/ROURA.layer.json"));
	EXPECT_FALSE(Sim->StartRace(Root.FPath("data/start/SLOZKA.mem"), FString(), TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Root.Path("data/start/SLOZKA.mem"));
	FYelkLog::RemoveSink(Sink);
	EXPECT_EQ(Warnings, (TArray<FString>{ TEXT("cannot read ") + Root.FPath("data/start/ROURA.layer.json") + TEXT(": not a regular file"),
							TEXT("cannot read ") + Root.FPath("data/start/SLOZKA.mem") + TEXT(": not a regular file") }));
	std::filesystem::remove(Root.Path("data/start/ROURA.layer.json"));
	std::filesystem::remove(Root.Path("data/start/SLOZKA.mem"));

	// An empty layer path: no layer.
	EXPECT_TRUE(Sim->StartRace(Root.FPath("data/start/OKRUH.mem"), FString(), DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_EQ(SessionOf(*Sim).startImage, Snapshot);

	// From the data root: the snapshot with its layer, which must exist.
	EXPECT_FALSE(Sim->StartFromRepo(TEXT("OKRUH"), DrivingOptions(), Error));
	EXPECT_EQ(Error.ToUtf8(), "nelze číst " + Root.Path("data/start/OKRUH.layer.json"));
	WriteText(Root.Path("data/start/OKRUH.layer.json"), "");
	EXPECT_TRUE(Sim->StartFromRepo(TEXT("OKRUH"), DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_FALSE(Sim->StartFromRepo(TEXT("../OKRUH"), DrivingOptions(), Error));
	EXPECT_EQ(Error.ToUtf8(), "chybné jméno tratě: ../OKRUH");
	// A snapshot of a track with another car is named after both.
	WriteBytes(Root.Path("data/start/OKRUHAB_SRNA.mem"), Snapshot);
	WriteText(Root.Path("data/start/OKRUHAB_SRNA.layer.json"), "");
	EXPECT_TRUE(Sim->StartFromRepo(TEXT("OKRUHAB_SRNA"), DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_FALSE(Sim->StartFromRepo(TEXT("OKRUHABC_SRNAX"), DrivingOptions(), Error));
	EXPECT_EQ(Error.ToUtf8(), "chybné jméno tratě: OKRUHABC_SRNAX");

	// The core refuses an image that is too short, and the race stops.
	WriteBytes(Root.Path("data/start/KRATKA.mem"), std::vector<uint8_t>(1000, 0));
	WriteText(Root.Path("data/start/KRATKA.layer.json"), "");
	EXPECT_FALSE(Sim->StartFromRepo(TEXT("KRATKA"), TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "startovní snímek: paměť hry kratší než 110000h B");
	EXPECT_FALSE(Sim->IsRunning());
	EXPECT_EQ(Sim->GetTrackName().ToUtf8(), "OKRUH") << "the stored start image still answers";
}

TEST(BridgeStart, ASnapshotStartDrivesWithThePlayersGearbox)
{
	// A snapshot saved from an automatic-gearbox race, as the sample ones are.
	FBridgeRoot Root;
	std::vector<uint8_t> TrackStart[2];
	for (const bool bManual : { false, true })
	{
		FSim Core;
		FString Error;
		ASSERT_TRUE(Core->StartTrack(TEXT("OKRUH"), TEXT("ZUBR"), bManual, DrivingOptions(), Error)) << Error.ToUtf8();
		TrackStart[bManual ? 1 : 0] = SessionOf(*Core).startImage;
	}
	WriteBytes(Root.Path("data/start/OKRUH.mem"), TrackStart[0]);
	WriteText(Root.Path("data/start/OKRUH.layer.json"), "");

	for (const bool bManual : { false, true })
	{
		SCOPED_TRACE(bManual ? "manual" : "automatic");
		FSim Sim;
		FString Error;
		ASSERT_TRUE(Sim->StartFromRepo(TEXT("OKRUH"), bManual, DrivingOptions(), Error)) << Error.ToUtf8();
		// Byte for byte the race a track start with that gearbox sets up.
		EXPECT_TRUE(SessionOf(*Sim).startImage == TrackStart[bManual ? 1 : 0]);
		EXPECT_EQ(Sim->IsManualGear(), bManual);

		// Full throttle and no shift key: the automatic box changes up by
		// itself, the manual one stays in first.
		int32 TopGear = 0;
		for (int32 Frame = 0; Frame < 160; ++Frame)
		{
			Sim->StepFrame(Throttle());
			TopGear = FMath::Max(TopGear, Sim->GetTelemetry().Gear);
		}
		if (bManual)
		{
			EXPECT_EQ(TopGear, 1);
		}
		else
		{
			EXPECT_GT(TopGear, 1);
		}
	}

	// Without a choice the snapshot's own gearbox drives.
	FSim Stored;
	FString Error;
	ASSERT_TRUE(Stored->StartFromRepo(TEXT("OKRUH"), DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_TRUE(SessionOf(*Stored).startImage == TrackStart[0]);
	EXPECT_FALSE(Stored->IsManualGear());

	// A snapshot too short for a race is refused with the session's message.
	WriteBytes(Root.Path("data/start/KRATKA.mem"), std::vector<uint8_t>(1000, 0));
	WriteText(Root.Path("data/start/KRATKA.layer.json"), "");
	EXPECT_FALSE(Stored->StartFromRepo(TEXT("KRATKA"), true, TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "startovní snímek: paměť hry kratší než 110000h B");
	EXPECT_FALSE(Stored->StartFromRepo(TEXT("../OKRUH"), true, TEXT(""), Error));
	EXPECT_EQ(Error.ToUtf8(), "chybné jméno tratě: ../OKRUH");
}

TEST(BridgeStart, ResetRaceRestartsInPlace)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	std::vector<int64> Hashes;
	for (int32 Frame = 0; Frame < 30; ++Frame)
	{
		Sim->StepFrame(Throttle());
		Hashes.push_back(Sim->GetTelemetry().StateHash);
	}
	Sim->Accumulator = 0.03f;
	Sim->ResetRace();
	EXPECT_EQ(Sim->GetFrame(), 0);
	EXPECT_EQ(Sim->RecordedInputs.Num(), 0);
	EXPECT_EQ(Sim->Accumulator, 0.0f);
	for (int32 Frame = 0; Frame < 30; ++Frame)
	{
		Sim->StepFrame(Throttle());
		ASSERT_EQ(Sim->GetTelemetry().StateHash, Hashes[static_cast<size_t>(Frame)]) << Frame;
	}

	FSim Stopped;
	Stopped->ResetRace(); // nothing runs: nothing happens
	EXPECT_FALSE(Stopped->IsRunning());
}

TEST(BridgeStart, NamesAreFoundIgnoringLetterCaseAsTheRunnerFindsThem)
{
	FBridgeRoot Root;
	FSim Sim;
	EXPECT_TRUE(Sim->CanStartTrack(TEXT("okruh"), TEXT("zubr")));
	StartOrFail(*Sim, TEXT("okruh"), TEXT("zubr"));
	// The race carries the names as the data root spells them.
	EXPECT_EQ(Sim->GetTrackName().ToUtf8(), "OKRUH");
	EXPECT_EQ(Sim->GetCarId().ToUtf8(), "ZUBR");
	Sim->StepFrame(Throttle());
	FString Error;
	EXPECT_TRUE(Sim->SaveReplay(Root.FPath("r.RPL"), Root.FPath("r.RPX"), Error)) << Error.ToUtf8();
}

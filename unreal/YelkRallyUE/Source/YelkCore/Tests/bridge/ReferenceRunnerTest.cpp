// The reference-replay check of the bridge: its report lines and result on
// made-up references, and the verdicts on every committed reference, which
// must be those of the race runner's --check-all.
#include "BridgeTestRoot.h"

#include "rivlox/state_hash.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

using namespace BridgeTest;

namespace
{
	// Both counts are filled in by Final(). The text ends in a newline, which matters when it is
	// compared with a report that was cut into lines.
	const char* const FinalLine = "celkem %d replayů, z toho %d se startem jádra z .TRK + auta\n";

	std::string Final(int Replays, int CoreStarts)
	{
		return FString::Printf(*FString(FinalLine), Replays, CoreStarts).ToUtf8();
	}

	std::vector<std::string> Lines(const std::string& Text)
	{
		// getline drops the newlines, and a newline at the very end gives no extra empty line, so
		// the size is the number of report lines.
		std::vector<std::string> Out;
		std::istringstream In(Text);
		for (std::string Line; std::getline(In, Line);)
		{
			Out.push_back(Line);
		}
		return Out;
	}

	bool StartsWith(const std::string& Text, const std::string& Prefix)
	{
		// A text shorter than the prefix compares unequal, so short lines need no length check
		// first.
		return Text.compare(0, Prefix.size(), Prefix) == 0;
	}

	// The base session's snapshot.
	void AddTestSnapshot(const FBridgeRoot& Root)
	{
		WriteBytes(Root.Path("data/start/TEST.mem"), ReadBytes(Root.Path("data/start/DEFAULT.mem")));
		WriteText(Root.Path("data/start/TEST.layer.json"), "");
	}

	// A race of 30 frames on OKRUH saved as data/replays/<Name>.RPL / .RPX,
	// with the hashes after every frame and of the whole image at the end.
	struct FRecorded
	{
		// Entry 0 is the state after the first step, so an index here is a frame number counted
		// from zero.
		std::vector<uint32_t> Hashes;
		uint32_t EndHash = 0;
	};

	FRecorded RecordRace(const FBridgeRoot& Root, const std::string& Name)
	{
		FRecorded Out;
		FSim Sim;
		StartOrFail(*Sim);
		for (int32 Frame = 0; Frame < 30; ++Frame)
		{
			FYelkInput Input = Throttle();
			// Steers right in frames 21 to 29, the last nine of the thirty.
			Input.bRight = Frame > 20;
			Sim->StepFrame(Input);
			// StateHash is the 32-bit hash zero-extended to 64 bits, so the cast loses nothing.
			Out.Hashes.push_back(static_cast<uint32_t>(Sim->GetTelemetry().StateHash));
		}
		// Covers the whole image, while the hashes per frame stop at kFrameHashEnd. It must be
		// taken after the last step.
		Out.EndHash = rivlox::state_hash(WorldOf(*Sim), 0, rivlox::kWholeImage);
		const FString Base = Root.FPath("data/replays/" + Name);
		FString Error;
		// EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
		// returning FRecorded cannot do.
		EXPECT_TRUE(Sim->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error)) << Error.ToUtf8();
		return Out;
	}

	std::string HashList(const std::vector<uint32_t>& Hashes)
	{
		std::string Text = "[";
		for (size_t Index = 0; Index < Hashes.size(); ++Index)
		{
			Text += (Index ? "," : "") + std::to_string(Hashes[Index]);
		}
		return Text + "]";
	}

	// A reference of the recorded race under another name.
	void WriteReference(const FBridgeRoot& Root, const std::string& Name, const std::string& From,
		const std::string& Members)
	{
		// Each reference gets its own copy of the same recording, so differing verdicts come from
		// the members in the .ref.json alone.
		WriteBytes(Root.Path("data/replays/" + Name + ".RPL"), ReadBytes(Root.Path("data/replays/" + From + ".RPL")));
		WriteBytes(Root.Path("data/replays/" + Name + ".RPX"), ReadBytes(Root.Path("data/replays/" + From + ".RPX")));
		WriteText(Root.Path("data/replays/" + Name + ".ref.json"), "{" + Members + "}");
	}

	std::string RunReport(bool* bOk = nullptr)
	{
		FString Report;
		const bool bResult = UYelkCoreLibrary::RunReferenceReplays(Report);
		if (bOk)
		{
			*bOk = bResult;
		}
		return Report.ToUtf8();
	}
}

TEST(BridgeReferences, WithoutTheTestSnapshotNothingRuns)
{
	FBridgeRoot Root;
	// Starts as the opposite of the expected result, so the check below proves that the call wrote
	// it.
	bool bOk = true;
	// Compared as a whole: the message stands alone, with no count line after it.
	EXPECT_EQ(RunReport(&bOk), "start: nelze číst " + Root.Path("data/start/TEST.mem / TEST.layer.json"));
	EXPECT_FALSE(bOk);
}

TEST(BridgeReferences, NoReferencesGiveOnlyTheCountAndFalse)
{
	FBridgeRoot Root;
	AddTestSnapshot(Root);
	bool bOk = true;
	EXPECT_EQ(RunReport(&bOk), Final(0, 0));
	// An empty set is not a success, so a run that found no references cannot pass for one where
	// all matched.
	EXPECT_FALSE(bOk);
}

TEST(BridgeReferences, ReportLinesInNameOrderIgnoringCase)
{
	FBridgeRoot Root;
	AddTestSnapshot(Root);
	const FRecorded Race = RecordRace(Root, "race");
	// The start is in capitals here and in small letters in YKREF_F_nocar; the expected lines
	// treat both as a core start.
	const std::string Core = "\"source\":\"test\",\"start\":\"CORE\",\"track\":\"OKRUH\",\"car\":\"ZUBR\",\"trig\":1";
	const std::string End = ",\"endHash\":" + std::to_string(Race.EndHash);
	std::vector<uint32_t> Short = Race.Hashes;
	// 29 hashes for 30 frames: every hash present is right, only the count is not.
	Short.pop_back();
	std::vector<uint32_t> FirstWrong = Race.Hashes;
	// One flipped bit is enough to make frame 0 the first difference.
	FirstWrong[0] ^= 1;

	// The names switch between small and capital letters on purpose: in plain byte order B, D and
	// F would come before a.
	WriteReference(Root, "YKREF_a_good", "race", Core + ",\"hash\":" + HashList(Race.Hashes) + End);
	WriteReference(Root, "YKREF_B_short", "race", Core + ",\"hash\":" + HashList(Short) + End);
	WriteReference(Root, "YKREF_c_end", "race", Core + ",\"hash\":" + HashList(Race.Hashes) + ",\"endHash\":7");
	WriteReference(Root, "YKREF_D_first", "race", Core + ",\"hash\":" + HashList(FirstWrong) + End);
	// Valid JSON but not an object, which the report must call a bad reference.
	WriteText(Root.Path("data/replays/YKREF_e_bad.ref.json"), "[1]");
	WriteReference(Root, "YKREF_F_nocar", "race", "\"start\":\"core\",\"track\":\"OKRUH\"");
	WriteReference(Root, "YKREF_g_manual", "race", Core + ",\"manual\":true");
	WriteReference(Root, "YKREF_h_path", "race", "\"track\":\"../x\"");
	// With neither a start nor a track the reference falls back to the snapshot TEST.
	WriteReference(Root, "YKREF_i_test", "race", "\"source\":\"base\"");

	bool bOk = true;
	const std::vector<std::string> Report = Lines(RunReport(&bOk));
	EXPECT_FALSE(bOk);
	ASSERT_EQ(Report.size(), 10u);
	const std::string Label = " (test, start jádra OKRUH / ZUBR): ";
	// Only the beginning is compared, because what follows the last comma is not fixed here.
	EXPECT_TRUE(StartsWith(Report[0], "YKREF_a_good" + Label + "SHODA \u2013 30 snímků, ")) << Report[0];
	EXPECT_EQ(Report[0].find("rozdíl"), std::string::npos);
	// A short hash array or another end hash: no frame to name.
	EXPECT_TRUE(StartsWith(Report[1], "YKREF_B_short" + Label + "ROZDÍL \u2013 30 snímků, ")) << Report[1];
	EXPECT_EQ(Report[1].find("první rozdíl"), std::string::npos);
	EXPECT_TRUE(StartsWith(Report[2], "YKREF_c_end" + Label + "ROZDÍL")) << Report[2];
	EXPECT_EQ(Report[2].find("první rozdíl"), std::string::npos);
	EXPECT_NE(Report[3].find(", první rozdíl ve snímku 0"), std::string::npos) << Report[3];
	EXPECT_EQ(Report[4], "YKREF_e_bad: chybný .ref.json");
	EXPECT_EQ(Report[5], "YKREF_F_nocar: start jádra OKRUH / : chybné auto (4 znaky): ");
	// "manual": true is the manual gearbox; the failed start above leaves no trace.
	EXPECT_TRUE(StartsWith(Report[6], "YKREF_g_manual (test, start jádra OKRUH / ZUBR ruční): ")) << Report[6];
	EXPECT_EQ(Report[7], "YKREF_h_path: start ../x: chybné jméno tratě: ../x");
	// The snapshot TEST runs on the base session: not the race's start, so
	// the run refuses the replay and says why.
	EXPECT_TRUE(StartsWith(Report[8], "YKREF_i_test (base, snímek TEST): ROZDÍL \u2013 0 snímků, ")) << Report[8];
	EXPECT_NE(Report[8].find(", chyba: "), std::string::npos);
	// Six of the nine ran: a, B, c, D, g and i. The references e, F and h failed before their
	// replay, and i started from a snapshot, which leaves five core starts. Lines() took the
	// newline off, so it is put back.
	EXPECT_EQ(Report[9] + "\n", Final(6, 5));
}

TEST(BridgeReferences, AllMatchingReferencesGiveTrue)
{
	FBridgeRoot Root;
	AddTestSnapshot(Root);
	const FRecorded Race = RecordRace(Root, "YKREF_ONLY");
	// The recording already bears the reference's name, so only the .ref.json is added.
	WriteText(Root.Path("data/replays/YKREF_ONLY.ref.json"),
		"{\"start\":\"core\",\"track\":\"OKRUH\",\"car\":\"ZUBR\",\"trig\":1,\"hash\":" + HashList(Race.Hashes) +
			",\"endHash\":" + std::to_string(Race.EndHash) + "}");
	bool bOk = false;
	const std::vector<std::string> Report = Lines(RunReport(&bOk));
	EXPECT_TRUE(bOk);
	ASSERT_EQ(Report.size(), 2u);
	// Without a "source" member the label keeps its comma after an empty name.
	EXPECT_TRUE(StartsWith(Report[0], "YKREF_ONLY (, start jádra OKRUH / ZUBR): SHODA")) << Report[0];
}

TEST(BridgeReferences, ReplayOptionsOfAnExtension)
{
	FBridgeRoot Root;
	// A missing file gives an empty text, while an empty file gives an object with "on" false;
	// callers can tell the two apart.
	EXPECT_TRUE(UYelkCoreLibrary::ReadRpxOptions(Root.FPath("none.RPX")).IsEmpty());
	WriteText(Root.Path("empty.RPX"), "");
	EXPECT_EQ(UYelkCoreLibrary::ReadRpxOptions(Root.FPath("empty.RPX")).ToUtf8(), "{\"on\":false}");
	RecordRace(Root, "race");
	const std::string Options = UYelkCoreLibrary::ReadRpxOptions(Root.FPath("data/replays/race.RPX")).ToUtf8();
	EXPECT_TRUE(StartsWith(Options, "{\"on\":true,")) << Options;
	EXPECT_NE(Options.find("\"tm\":false"), std::string::npos) << Options;
}

namespace
{
	// The verdict of each reference in a report: "SHODA", "ROZDÍL" or, for a
	// reference that did not run, "neběží". The runner reports in English:
	// MATCH and DIFFERS.
	std::map<std::string, std::string> Verdicts(const std::string& Text, const std::string& LinePrefix)
	{
		std::map<std::string, std::string> Out;
		for (std::string Line : Lines(Text))
		{
			if (!StartsWith(Line, LinePrefix))
			{
				continue;
			}
			Line = Line.substr(LinePrefix.size());
			// Skips the count line and other output that names no reference.
			if (!StartsWith(Line, "YKREF_"))
			{
				continue;
			}
			const size_t Space = Line.find(' ');
			const size_t Colon = Line.find(':');
			// A reference that ran has its label before the first colon, as in "YKREF_a (test,
			// ...): SHODA". One that did not run has the colon right after the name, as in
			// "YKREF_e_bad: ...".
			if (Space != std::string::npos && Space < Colon && Line.compare(Space, 2, " (") == 0)
			{
				const size_t Verdict = Line.find("): ") + 3;
				// Both words are five bytes long, so one length serves the two languages; any
				// other word counts as a difference.
				const bool bMatch = Line.compare(Verdict, 5, "SHODA") == 0 || Line.compare(Verdict, 5, "MATCH") == 0;
				Out[Line.substr(0, Space)] = bMatch ? "SHODA" : "ROZDÍL";
			}
			else
			{
				Out[Line.substr(0, Colon)] = "neběží";
			}
		}
		return Out;
	}
}

TEST(BridgeReferences, CommittedReferencesGiveTheRaceRunnersVerdicts)
{
	FRepoRoot Root;
	bool bOk = false;
	const std::string Bridge = RunReport(&bOk);

	// The process id keeps test processes running at the same time from sharing an output file.
	const std::string Out = std::string(YELK_BINARY_DIR) + "/bridge_runner_" + std::to_string(getpid()) + ".txt";
	// The error stream is redirected after the output, so both end up in the same file.
	const std::string Command = std::string(YELK_BINARY_DIR) + "/cpp/yelk_race --root " + SourceDir() +
		" --check-all >" + Out + " 2>&1";
	const int Raw = std::system(Command.c_str());
	// A runner ended by a signal gives -1, which cannot pass for the success status 0.
	const int Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
	const std::vector<uint8_t> RunnerBytes = ReadBytes(Out);
	std::filesystem::remove(Out);
	const std::string Runner(RunnerBytes.begin(), RunnerBytes.end());

	const std::map<std::string, std::string> FromBridge = Verdicts(Bridge, "");
	std::map<std::string, std::string> FromRunner = Verdicts(Runner, "");
	// Lines with the program's own prefix were skipped by the first pass, since they do not begin
	// with YKREF_. They are merged in here.
	for (const auto& [Name, Verdict] : Verdicts(Runner, "yelk_race: "))
	{
		FromRunner[Name] = Verdict;
	}
	// Without a lower bound two empty maps would compare equal and the test would prove nothing.
	EXPECT_GE(FromBridge.size(), 4u) << Bridge;
	EXPECT_EQ(FromBridge, FromRunner) << "bridge:\n" << Bridge << "runner:\n" << Runner;
	EXPECT_EQ(bOk, Status == 0) << Bridge << Runner;
	EXPECT_TRUE(bOk) << Bridge;
}

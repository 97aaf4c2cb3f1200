// The online automation's driver: an input script read frame by frame (bad
// scripts refused with the line at fault), its keys from the release on, and
// a lap of the lobby's track driven with it to the finish, which the race
// reports with the car's race time.
#include "NetRaceFixture.h"
#include "Net/YelkNetDriver.h"
#include "YelkSimulation.h"

#include <chrono>
#include <limits>
#include <string>

namespace
{
	constexpr uint8 Throttle = 0x01;
	constexpr uint8 Brake = 0x02;
	constexpr uint8 Right = 0x04;
	constexpr uint8 Left = 0x08;
	constexpr uint8 ShiftUp = 0x10;
}

TEST(NetDriverScriptTest, ReadsFramesRangesAndLengthsAndNamesTheLineAtFault)
{
	struct FCase
	{
		const char* Name;
		const char* Text;
		std::vector<uint8> Inputs; // empty: refused
		const char* Error;
	};
	const FCase Cases[] = {
		{ "ranges overlap and add up", "0-2 throttle\n1 left # a comment\n\n2 brake right\n", { Throttle, Throttle | Left, Throttle | Brake | Right }, "" },
		{ "a length pads with no input", "# lap\r\n1 up\r\nframes 4\r\n", { 0, ShiftUp, 0, 0 }, "" },
		{ "none only reaches the frame", "3 none", { 0, 0, 0, 0 }, "" },
		{ "an unknown input", "0 throttle\n1 nitro\n", {}, "line 2: unknown input \"nitro\"" },
		{ "a range backwards", "5-3 left", {}, "line 1: \"5-3\" is no frame or frame range" },
		{ "a frame past the classic limit", "65535 throttle", {}, "line 1: \"65535\" is no frame or frame range" },
		{ "a sign is no frame", "-1 throttle", {}, "line 1: \"-1\" is no frame or frame range" },
		{ "a frame without input", "\n7\n", {}, "line 2: no input named" },
		{ "a frame past the length", "frames 3\n3 throttle\n", {}, "line 1: frame 3 lies past the 3 frames" },
		{ "a length of nothing", "frames 0", {}, "line 1: frames takes one number from 1 to 65535" },
		{ "a length past the classic limit", "0 up\nframes 65536", {}, "line 2: frames takes one number from 1 to 65535" },
		{ "only comments", "# nothing\n", {}, "the script names no frame" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TArray<uint8> Inputs;
		FString Error;
		const bool bRead = YelkParseDriveScript(FString(Case.Text), Inputs, Error);
		EXPECT_EQ(bRead, !Case.Inputs.empty());
		EXPECT_EQ(std::vector<uint8>(Inputs.GetData(), Inputs.GetData() + Inputs.Num()), Case.Inputs);
		EXPECT_NE(Error.ToUtf8().find(Case.Error), std::string::npos) << Error.ToUtf8();
	}
	// The longest script the format holds: its length is the limit itself.
	TArray<uint8> Longest;
	FString Error;
	EXPECT_TRUE(YelkParseDriveScript(FString("0 up\nframes 65535"), Longest, Error)) << Error.ToUtf8();
	EXPECT_EQ(Longest.Num(), 65535);
}

// A script whose lines each name a long range once cost every frame of
// every line, the product of lines and frames. Read in one pass over the
// lines and one over the frames, eight times the most the loader reads
// (1 MiB) stays well inside the bound; the old reading went far past it.
TEST(NetDriverScriptTest, LongRangesOnManyLinesReadInLinearTime)
{
	std::string Text;
	const std::string Lines[] = { "0-65534 throttle left\n", "100-65534 handbrake # long\n", "7 up\n" };
	for (size_t Index = 0; Text.size() < (size_t(8) << 20); ++Index)
	{
		Text += Lines[Index % 3];
	}
	const auto Start = std::chrono::steady_clock::now();
	TArray<uint8> Inputs;
	FString Error;
	ASSERT_TRUE(YelkParseDriveScript(FString::FromUtf8(Text), Inputs, Error)) << Error.ToUtf8();
	EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
	ASSERT_EQ(Inputs.Num(), 65535);
	EXPECT_EQ(Inputs[0], Throttle | Left);
	EXPECT_EQ(Inputs[7], Throttle | Left | ShiftUp);
	EXPECT_EQ(Inputs[99], Throttle | Left);
	EXPECT_EQ(Inputs[100], Throttle | Left | 0x40);
	EXPECT_EQ(Inputs[65534], Throttle | Left | 0x40);
}

// YelkNetDriveDelay= seconds become steps of 1/20 s without an undefined
// conversion, whatever the command line says.
TEST(NetDriverScriptTest, TheDelayIsRangeCheckedBeforeItBecomesSteps)
{
	const struct
	{
		double Seconds;
		int32 Steps;
	} Cases[] = {
		{ 0.0, 0 }, { 1.0, 20 }, { 0.024, 0 }, { 0.025, 1 }, { -3.0, 0 }, { 3276.75, 65535 }, { 1e30, 65535 },
		{ std::numeric_limits<double>::infinity(), 65535 }, { -std::numeric_limits<double>::infinity(), 0 },
		{ std::numeric_limits<double>::quiet_NaN(), 0 },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(YelkDriveDelaySteps(Case.Seconds), Case.Steps) << Case.Seconds;
	}
}

TEST(NetDriverScriptTest, WaitsDrivesTheScriptThenHoldsTheThrottleAndLetsGoAtTheFinish)
{
	FYelkNetDriver Driver;
	Driver.Inputs = { Throttle | Left, Brake };
	Driver.DelaySteps = 2;
	struct FCase
	{
		int32 Step;
		bool bFinished;
		bool bThrottle, bBrake, bLeft;
	};
	const FCase Cases[] = {
		{ -3, false, false, false, false }, // a rewind to before the release
		{ 0, false, false, false, false },
		{ 1, false, false, false, false },
		{ 2, false, true, false, true },
		{ 3, false, false, true, false },
		{ 4, false, true, false, false },   // the script is over: on to the line
		{ 900, false, true, false, false },
		{ 3, true, false, false, false },   // finished: the keys let go
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "step " << Case.Step << (Case.bFinished ? ", finished" : ""));
		const FYelkInput Input = Driver.InputAt(Case.Step, Case.bFinished);
		EXPECT_EQ(Input.bThrottle, Case.bThrottle);
		EXPECT_EQ(Input.bBrake, Case.bBrake);
		EXPECT_EQ(Input.bLeft, Case.bLeft);
		EXPECT_FALSE(Input.bRight);
	}
}

// The data root is the repository's (the level fixture sets it).
TEST_F(FNetRaceStartTest, TheDriversScriptLoadsOnlyPlainNamesOfTheReplayFolder)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bRead;
		const char* Error;
	};
	const FCase Cases[] = {
		{ TEXT("YKREF_OKRUH_ZUBR_TM"), true, "" },
		{ TEXT("../replays/YKREF_OKRUH_ZUBR_TM"), false, "is no script name" },
		{ TEXT("NO_SUCH_SCRIPT"), false, "chybí " },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name).ToUtf8());
		TArray<uint8> Inputs;
		FString Error;
		EXPECT_EQ(YelkLoadDriveScript(Case.Name, Inputs, Error), Case.bRead) << Error.ToUtf8();
		EXPECT_NE(Error.ToUtf8().find(Case.Error), std::string::npos) << Error.ToUtf8();
		EXPECT_EQ(Inputs.IsEmpty(), !Case.bRead);
	}
}

TEST_F(FNetRaceStartTest, TheDriversLapOfTheLobbyTrackFinishesWithTheCarsRaceTime)
{
	UYelkNetSubsystem* Net = BootMenu();
	ASSERT_NE(Net, nullptr);
	FString Error;
	ASSERT_TRUE(YelkLoadDriveScript(TEXT("YKREF_OKRUH_ZUBR_TM"), Net->AutoDriver.Inputs, Error)) << Error.ToUtf8();
	// The car stands at the line for two seconds after the start, and the
	// world sees the start 0.25 s late: the race time counts both.
	Net->AutoDriver.DelaySteps = 40;
	Countdown(*Net, TEXT("TEST"), 3, TEXT(""), 1000.0);
	RunSeconds(1.0f);
	AYelkNetRace* Race = RaceActor();
	ASSERT_NE(Race, nullptr);
	ASSERT_FALSE(Race->bReleased);
	Net->Race.GoAtMs = Net->GetServerNowMs() - 250.0;
	RunSeconds(0.5f);
	ASSERT_TRUE(Race->bReleased);
	const int32 ReleaseFrame = Car()->Sim->GetFrame();
	RunSeconds(0.8f);
	EXPECT_EQ(Car()->Sim->GetLastInputBits(), 0) << "the driver waits its two seconds";

	int32 Frames = 0;
	while (!Race->bFinishSent && Frames < 100 * 60)
	{
		RunSeconds(1.0f / 60.0f);
		++Frames;
	}
	ASSERT_TRUE(Race->bFinishSent) << "no finish after " << Frames << " frames, at frame " << Car()->Sim->GetFrame();
	const int32 FinishStep = Car()->GetRaceStep();
	EXPECT_TRUE(Net->Race.bFinishSent) << "reported to the server";
	// The race time: the car's race steps of 1/20 s and the late start.
	EXPECT_NEAR(Race->LateStartMs, 250.0 + 1000.0 / 60.0, 1.0);
	EXPECT_EQ(Race->OwnFinishMs, FinishStep * 50.0 + Race->LateStartMs);
	EXPECT_GT(Race->OwnFinishMs, 40000.0);
	EXPECT_LT(Race->OwnFinishMs, 80000.0);
	EXPECT_GE(FinishStep - ReleaseFrame, 40);
	EXPECT_NE(AutoLog().find("cíl: odeslán čas"), std::string::npos);

	// Past the finish the driver lets go of every key (a held brake would
	// reverse the automatic once it stands): the car rolls out.
	const float FinishSpeed = Car()->Sim->GetTelemetry().SpeedMph;
	RunSeconds(3.0f);
	EXPECT_EQ(Car()->Sim->GetLastInputBits(), 0);
	EXPECT_LT(Car()->Sim->GetTelemetry().SpeedMph, FinishSpeed);
	Net->ConnectionState = ConnectionState::Offline;
}

// The debug actor in a race level, its switches read once per process, the
// gravity override in the car's options, and the debug report with its
// file, clipboard and masked command line.
#include "../Common/YelkLevelTest.h"

#include "Camera/YelkCameraRig.h"
#include "Car/YelkTrailerComponent.h"
#include "Components/LineBatchComponent.h"
#include "Debug/YelkCollisionView.h"
#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugKeys.h"
#include "Debug/YelkDebugReport.h"
#include "Debug/YelkDebugState.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkTrackActor.h"
#include "Common/YelkFlowState.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/YelkInputConfig.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Pawn/YelkCarPawn.h"
#include "Game/YelkGameMode.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Standin/StandinLevels.h"
#include "YelkSimulation.h"

#include <fstream>
#include <iterator>

namespace
{
	// ParseReport strips this text by its length, so it has to match the report's opening exactly,
	// the trailing blank included. The JSON object starts right after it.
	const FString Prefix = TEXT("YELK UE DEBUG ");

	// Gives null both for a missing prefix and for text that isn't valid JSON, so a caller needs
	// one IsValid check and prints the raw report when it fails. The prefix is tested first, so
	// Mid never cuts into text that doesn't start with it.
	TSharedPtr<FJsonObject> ParseReport(const FString& Report)
	{
		TSharedPtr<FJsonObject> Object;
		if (!Report.StartsWith(Prefix) || !FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Report.Mid(Prefix.Len())), Object))
		{
			return nullptr;
		}
		return Object;
	}

	// The keys appear in the text in this order (first occurrence of each).
	void ExpectKeyOrder(const FString& Text, std::initializer_list<const TCHAR*> Keys)
	{
		// Starting at -1 lets a key at offset 0 pass, while a missing key, which Find reports as
		// -1, fails even as the first of the list.
		int32 Previous = -1;
		for (const TCHAR* Key : Keys)
		{
			// The quotes and the colon keep the search to member names. JSON held inside a string
			// value, as the car's options are, has a backslash before the closing quote and so
			// doesn't match.
			const int32 At = Text.Find(FString::Printf(TEXT("\"%s\":"), Key));
			EXPECT_GT(At, Previous) << FString(Key).ToUtf8();
			// Max keeps a missing or misplaced key from lowering the bar. With positions 10, -1, 5
			// the bar stays at 10, and the third key fails as well as the second.
			Previous = FMath::Max(At, Previous);
		}
	}

	// Gives each test a race level of its own, started through Boot with the test's command line.
	class DebugLevel : public FYelkLevelTest
	{
	protected:
		void SetUp() override
		{
			SetUpLevel("debug");
			YelkRegisterStandinLevel(FYelkStandinLevel{TEXT("Race"), AYelkGameMode::StaticClass(), {}});
		}
		void TearDown() override { TearDownLevel(); }

		// The command line and the race flag are set before the level starts, because the tests
		// expect the switches to have taken effect by the time this returns. Null means that the
		// level didn't start, or that there is no player or no car pawn, so callers assert on the
		// result before using it.
		AYelkCarPawn* Boot(const TCHAR* CommandLine)
		{
			FCommandLine::Set(CommandLine);
			GYelkRaceMode = true;
			if (!Loop.Boot(TEXT("Race")))
			{
				return nullptr;
			}
			APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
			return Player != nullptr ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
		}
	};

	// For tests that need no level. The switches live in globals and are read once per process, so
	// they are reset on both sides of a test: before it to drop what earlier tests left, after it
	// so that nothing reaches the next one.
	class DebugSwitches : public ::testing::Test
	{
	protected:
		void SetUp() override { YelkResetProcessForTests(); }
		void TearDown() override { YelkResetProcessForTests(); }
	};
}

TEST_F(DebugSwitches, ReadOnceClampedAndOnlyPositiveGravity)
{
	// The view mode is clamped to 0..3: 7 and 1e300 give 3, -2 gives 0, and a word reads as 0.
	// Gravity isn't clamped but dropped to 0, meaning no override, when it is zero, negative or
	// not a number.
	const struct
	{
		const TCHAR* CommandLine;
		int32 Mode;
		double Gravity;
		bool bCg, bPanel;
	} Cases[] = {
		{TEXT(""), 0, 0.0, false, false},
		{TEXT("YelkPhysView=7 YelkGravity=5"), 3, 5.0, false, false},
		{TEXT("YelkPhysView=-2 YelkGravity=0"), 0, 0.0, false, false},
		{TEXT("YelkPhysView=2 YelkGravity=-9.81 -YelkDebugCG"), 2, 0.0, true, false},
		{TEXT("YelkPhysView=1e300 YelkGravity=nan -YelkDebugPanel"), 3, 0.0, false, true},
		{TEXT("YelkPhysView=two YelkGravity=1.62"), 0, 1.62, false, false},
	};
	for (const auto& Case : Cases)
	{
		// Without this reset only the first row would be read, and each later row would be
		// compared with the first row's values.
		YelkResetProcessForTests();
		FCommandLine::Set(Case.CommandLine);
		ReadDebugSwitches();
		const std::string Name = FString(Case.CommandLine).ToUtf8();
		EXPECT_EQ(GYelkPhysViewMode, Case.Mode) << Name;
		EXPECT_EQ(GYelkGravity, Case.Gravity) << Name;
		EXPECT_EQ(GYelkShowCG, Case.bCg) << Name;
		EXPECT_EQ(GYelkPanelOpen, Case.bPanel) << Name;
	}

	// A second pawn in the same process reads nothing: what the panel
	// changed in between stays.
	GYelkPhysViewMode = 1;
	FCommandLine::Set(TEXT("YelkPhysView=3 YelkGravity=24.8"));
	ReadDebugSwitches();
	EXPECT_EQ(GYelkPhysViewMode, 1);
	// 1.62 is what the table's last row left behind; 24.8 here would mean the switches were read a
	// second time.
	EXPECT_EQ(GYelkGravity, 1.62);
}

TEST_F(DebugSwitches, GravityAndTrailerJoinOrLeaveTheOptions)
{
	// The results are compared as text, so member order counts: a replaced value keeps its place
	// and a new one goes to the end. In the fifth row "trl" turns from 150 to 300 where it stands
	// and "grav" follows it. The output carries no blanks, whatever the input had.
	const struct
	{
		double Gravity;
		const TCHAR* TrailerSwitch;
		const TCHAR* Options;
		const TCHAR* Expected;
	} Cases[] = {
		{9.81, TEXT(""), TEXT("{\"ch6\":true,\"hz\":1000}"), TEXT("{\"ch6\":true,\"hz\":1000,\"grav\":9.81}")},
		{1.62, TEXT(""), TEXT("{ \"grav\": 3, \"hz\": 500 }"), TEXT("{\"grav\":1.62,\"hz\":500}")},
		{0.0, TEXT(""), TEXT("{\"grav\":3,\"hz\":500}"), TEXT("{\"hz\":500}")},
		// No gravity but a load: "grav" leaves, "trl" joins.
		{0.0, TEXT("YelkTrailer=800"), TEXT("{\"grav\":3,\"hz\":1000}"), TEXT("{\"hz\":1000,\"trl\":800}")},
		{2.0, TEXT("YelkTrailer=300"), TEXT("{\"trl\":150}"), TEXT("{\"trl\":300,\"grav\":2}")},
		// A load of none takes an old "trl" out.
		{3.0, TEXT("YelkTrailer=0"), TEXT("{\"trl\":150,\"hz\":1000}"), TEXT("{\"hz\":1000,\"grav\":3}")},
		// No JSON object: only the overrides remain.
		{5.0, TEXT(""), TEXT(""), TEXT("{\"grav\":5}")},
		{5.0, TEXT(""), TEXT("not json"), TEXT("{\"grav\":5}")},
		{0.0, TEXT("YelkTrailer=1500"), TEXT("[1, 2]"), TEXT("{\"trl\":1500}")},
		{0.0, TEXT(""), TEXT("{\"hz\":"), TEXT("{}")},
	};
	for (const auto& Case : Cases)
	{
		FCommandLine::Set(Case.TrailerSwitch);
		// Needed for each row, since the rows expect different loads within one process: 800 in
		// the fourth, 300 in the fifth.
		UYelkTrailerComponent::ResetTrailerLoadForTests();
		GYelkGravity = Case.Gravity;
		EXPECT_EQ(AddGravityToOptions(Case.Options), FString(Case.Expected)) << FString(Case.Options).ToUtf8();
		// Either override alone is enough. The third row has neither, so the answer is false
		// there, although AddGravityToOptions still takes the old "grav" out.
		EXPECT_EQ(NeedsOptionsOverride(), Case.Gravity > 0.0 || UYelkTrailerComponent::GetTrailerLoadKg() > 0.0);
	}
}

TEST_F(DebugSwitches, CommandLineIsMaskedBeforeItIsCut)
{
	const FString Long = FString::ChrN(1000, TEXT('a'));
	// The cut is at 400 characters, which the last two rows below are built around.
	EXPECT_EQ(MaskedCommandLine(Long), FString::ChrN(400, TEXT('a')));

	// The switch is found in either letter case and keeps its spelling; a quoted value is hidden
	// up to its closing quote, and an empty one gets the asterisks too. In the last row 380 + 1 +
	// 16 characters come before the value, so the three asterisks end exactly at 400. In the row
	// before, 396 characters are used up, which leaves room for "Yelk" alone.
	const struct
	{
		FString In, Out;
	} Cases[] = {
		{TEXT("Race YelkNetPassword=hunter2 YelkNetName=Eva"), TEXT("Race YelkNetPassword=*** YelkNetName=Eva")},
		{TEXT("-yelknetpassword=ab -YelkNetPassword=\"c d\" x"), TEXT("-yelknetpassword=*** -YelkNetPassword=*** x")},
		{TEXT("YelkNetPassword= next"), TEXT("YelkNetPassword=*** next")},
		// A password across the cut: the part before it is hidden too.
		{FString::ChrN(395, TEXT('x')) + TEXT(" YelkNetPassword=secretsecret"),
			FString::ChrN(395, TEXT('x')) + TEXT(" Yelk")},
		{FString::ChrN(380, TEXT('x')) + TEXT(" YelkNetPassword=secretsecretsecret"),
			FString::ChrN(380, TEXT('x')) + TEXT(" YelkNetPassword=***")},
	};
	for (const auto& Case : Cases)
	{
		const FString Masked = MaskedCommandLine(Case.In);
		EXPECT_EQ(Masked, Case.Out) << Case.In.ToUtf8();
		EXPECT_EQ(Masked.Find(TEXT("secr")), INDEX_NONE);
	}
}

TEST_F(DebugSwitches, MenuReportHasNoCarButEveryFixedMember)
{
	FCommandLine::Set(TEXT("YelkMenu YelkNetPassword=pw1"));
	// A null actor asks for the report as the menu gives it: the members that describe a race are
	// absent, not present and empty.
	const FString Report = BuildDebugDump(nullptr);
	const TSharedPtr<FJsonObject> Json = ParseReport(Report);
	ASSERT_TRUE(Json.IsValid()) << Report.ToUtf8();
	EXPECT_FALSE(Json->HasField(TEXT("car")));
	EXPECT_FALSE(Json->HasField(TEXT("camera")));
	EXPECT_FALSE(Json->HasField(TEXT("environment")));
	EXPECT_FALSE(Json->GetBoolField(TEXT("paused")));
	EXPECT_EQ(Json->GetStringField(TEXT("cmdline")), FString(TEXT("YelkMenu YelkNetPassword=***")));
	EXPECT_EQ(Json->GetStringField(TEXT("build")), FString(TEXT("Development")));
	EXPECT_EQ(Json->GetStringField(TEXT("engine")), FString(TEXT("5.4.0-0+YelkStandin")));
	EXPECT_EQ(Json->GetNumberField(TEXT("coreVersion")), 1.0);
	// The rendering interface the pictures come from is named.
	EXPECT_FALSE(Json->GetStringField(TEXT("rhi")).IsEmpty());
	EXPECT_EQ(Json->GetStringField(TEXT("rhi")), FApp::GetGraphicsRHI());
	// Keys between the listed ones don't fail this check, so a new member may be added anywhere as
	// long as the listed ones keep their order.
	ExpectKeyOrder(Report, {TEXT("time"), TEXT("engine"), TEXT("build"), TEXT("coreVersion"), TEXT("gpu"), TEXT("rhi"),
		TEXT("language"), TEXT("track"), TEXT("paused"), TEXT("fps"), TEXT("cvars"), TEXT("debug"), TEXT("menuTrack"),
		TEXT("menuCar"), TEXT("menuOptions"), TEXT("cmdline")});
}

TEST_F(DebugLevel, RaceTakesTheSwitchesAndWritesTheTimedReport)
{
	AYelkCarPawn* Car = Boot(TEXT("YelkGravity=5 YelkTrailer=800 YelkPhysView=2 -YelkDebugCG YelkDebugCopy=0.5 YelkNetPassword=letmein"));
	ASSERT_NE(Car, nullptr);
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	ASSERT_NE(Actor, nullptr);
	EXPECT_EQ(Actor->Car, Car);
	// 0.5 has an exact float value, so the comparison needs no tolerance.
	EXPECT_EQ(Actor->CopyAt, 0.5f);
	// The override is in the options the race started with.
	TSharedPtr<FJsonObject> Options;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Car->OptionsJson), Options));
	EXPECT_EQ(Options->GetNumberField(TEXT("grav")), 5.0);
	EXPECT_EQ(Options->GetNumberField(TEXT("trl")), 800.0);
	// The simulation took the load: it tows the trailer.
	FYelkTrailerState Trailer;
	// The options text alone would not prove that the load arrived, so the simulation is asked as
	// well.
	ASSERT_TRUE(Car->Sim->GetTrailerState(Trailer));
	EXPECT_EQ(Trailer.CargoKg, 800.0);
	// ... beside the options the pawn had.
	EXPECT_GT(Options->Values.Num(), 1);

	// 20 frames make about 0.33 s, short of the 0.5 s asked for; the next 20 reach about 0.67 s,
	// past it.
	Loop.Run(20, 1.0f / 60.0f);
	EXPECT_FALSE(FPaths::FileExists(DebugDumpPath()));
	Loop.Run(20, 1.0f / 60.0f);
	ASSERT_TRUE(FPaths::FileExists(DebugDumpPath()));
	// Back at 0 the timer is off, so the report is written once and not on each later frame.
	EXPECT_EQ(Actor->CopyAt, 0.0f);

	// The file: the report, CR LF, UTF-8 without a byte-order mark.
	std::ifstream In(DebugDumpPath().ToUtf8(), std::ios::binary);
	// The bytes are read raw, because a text loader could hide a byte-order mark or change the
	// line break, the very things checked here.
	const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	ASSERT_GT(Bytes.size(), 16u);
	EXPECT_EQ(Bytes.substr(0, 14), "YELK UE DEBUG ");
	EXPECT_EQ(Bytes.substr(Bytes.size() - 2), "\r\n");
	// The first line feed is also the last byte, so the whole report is a single line.
	EXPECT_EQ(Bytes.find('\n'), Bytes.size() - 1);
	// The final CR LF is taken off, so the text parsed is the report as it was built.
	const FString Report = FString(UTF8_TO_TCHAR(Bytes.substr(0, Bytes.size() - 2).c_str()));
	const TSharedPtr<FJsonObject> Json = ParseReport(Report);
	ASSERT_TRUE(Json.IsValid()) << Bytes;
	// The timed write leaves the clipboard alone.
	FString Clipboard;
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_TRUE(Clipboard.IsEmpty());

	ExpectKeyOrder(Report, {TEXT("time"), TEXT("engine"), TEXT("build"), TEXT("coreVersion"), TEXT("gpu"), TEXT("rhi"),
		TEXT("language"), TEXT("track"), TEXT("paused"), TEXT("fps"), TEXT("screen"), TEXT("car"), TEXT("camera"),
		TEXT("cvars"), TEXT("debug"), TEXT("menuTrack"), TEXT("menuCar"), TEXT("menuOptions"), TEXT("cmdline")});
	const TSharedPtr<FJsonObject>& CarJson = Json->GetObjectField(TEXT("car"));
	ASSERT_TRUE(CarJson.IsValid());
	// The search runs over the whole report, not just the "car" object. A member of the same name
	// added earlier in the text would be found first and could break this check.
	ExpectKeyOrder(Report, {TEXT("id"), TEXT("snapshot"), TEXT("options"), TEXT("subSteps"), TEXT("frame"), TEXT("hash"),
		TEXT("pos"), TEXT("posUE"), TEXT("forward"), TEXT("up"), TEXT("steerDeg"), TEXT("kmh"), TEXT("rpm"), TEXT("gear"),
		TEXT("crash"), TEXT("unsupported"), TEXT("surface"), TEXT("replayFrame"), TEXT("replayLength"), TEXT("paint"),
		TEXT("wheels")});
	EXPECT_EQ(CarJson->GetStringField(TEXT("id")), Car->Sim->GetCarId());
	EXPECT_EQ(CarJson->GetStringField(TEXT("snapshot")), Car->TrackName);
	EXPECT_EQ(CarJson->GetStringField(TEXT("options")), Car->OptionsJson);
	EXPECT_EQ(CarJson->GetStringField(TEXT("hash")).Len(), 8);
	EXPECT_GT(CarJson->GetNumberField(TEXT("frame")), 0.0);
	EXPECT_EQ(CarJson->GetArrayField(TEXT("pos")).Num(), 3);
	EXPECT_EQ(CarJson->GetArrayField(TEXT("surface")).Num(), 4);
	EXPECT_EQ(CarJson->GetNumberField(TEXT("replayLength")), 0.0);
	EXPECT_TRUE(CarJson->GetStringField(TEXT("wheels")).Contains(TEXT(":")));
	// The physics block is optional, so its absence passes; its shape is checked only when it is
	// there.
	if (CarJson->HasField(TEXT("physics")))
	{
		const TSharedPtr<FJsonObject>& Physics = CarJson->GetObjectField(TEXT("physics"));
		EXPECT_EQ(Physics->GetArrayField(TEXT("cgUE")).Num(), 3);
		EXPECT_GT(Physics->GetArrayField(TEXT("wheels")).Num(), 0);
	}
	const TSharedPtr<FJsonObject>& Camera = Json->GetObjectField(TEXT("camera"));
	ASSERT_TRUE(Camera.IsValid());
	for (const TCHAR* Key : {TEXT("mode"), TEXT("name"), TEXT("posUE"), TEXT("pitchYawRoll"), TEXT("fov")})
	{
		EXPECT_TRUE(Camera->HasField(Key)) << FString(Key).ToUtf8();
	}
	const TSharedPtr<FJsonObject>& Debug = Json->GetObjectField(TEXT("debug"));
	ExpectKeyOrder(Report, {TEXT("physView"), TEXT("cg"), TEXT("gravity"), TEXT("trailerKg"), TEXT("debugText")});
	EXPECT_EQ(Debug->GetNumberField(TEXT("physView")), 2.0);
	EXPECT_TRUE(Debug->GetBoolField(TEXT("cg")));
	EXPECT_EQ(Debug->GetNumberField(TEXT("gravity")), 5.0);
	EXPECT_EQ(Debug->GetNumberField(TEXT("trailerKg")), 800.0);
	EXPECT_FALSE(Debug->GetBoolField(TEXT("debugText")));
	EXPECT_TRUE(Json->GetObjectField(TEXT("cvars"))->HasField(TEXT("yelk.Quality")));
	const FString CommandLine = Json->GetStringField(TEXT("cmdline"));
	EXPECT_TRUE(CommandLine.Contains(TEXT("YelkNetPassword=***"))) << CommandLine.ToUtf8();
	// The whole report is searched, not only "cmdline", so the password can't slip through in
	// another member either.
	EXPECT_FALSE(Report.Contains(TEXT("letmein")));
}

TEST_F(DebugLevel, CopyFillsClipboardFileAndMessage)
{
	ASSERT_NE(Boot(TEXT("")), nullptr);
	Loop.Run(5, 1.0f / 60.0f);
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	ASSERT_NE(Actor, nullptr);
	// Unlike the timed write, a copy asked for directly fills the clipboard as well as the file.
	CopyDebugDump(Actor);
	FString Clipboard;
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	ASSERT_TRUE(ParseReport(Clipboard).IsValid()) << Clipboard.ToUtf8();
	FString File;
	ASSERT_TRUE(FFileHelper::LoadFileToString(File, *DebugDumpPath()));
	EXPECT_EQ(File, Clipboard + TEXT("\r\n"));
	// The count is of the report, without the line break the file adds.
	EXPECT_EQ(Actor->GetMessage(), FYelkLoc::Format(TEXT("debug.copied"), {FString::FromInt(Clipboard.Len())}));
	// The comparison above would still hold if the translated text had lost its placeholder, since
	// both sides come from the same format. This one requires the number itself.
	EXPECT_TRUE(Actor->GetMessage().Contains(FString::FromInt(Clipboard.Len())));
}

TEST_F(DebugLevel, ViewModeNoticeAndPanelState)
{
	ASSERT_NE(Boot(TEXT("-YelkDebugPanel")), nullptr);
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	ASSERT_NE(Actor, nullptr);
	// The panel asked for by the switch opens 0.3 s into the level.
	EXPECT_TRUE(Actor->bOpenRequest);
	// 10 frames make about 0.17 s, before the 0.3 s delay ends; 20 more bring it to 0.5 s.
	Loop.Run(10, 1.0f / 60.0f);
	EXPECT_FALSE(Actor->IsPanelOpen());
	Loop.Run(20, 1.0f / 60.0f);
	EXPECT_TRUE(Actor->IsPanelOpen());
	ToggleDebugPanel(Loop.GetWorld());
	EXPECT_FALSE(Actor->IsPanelOpen());
	EXPECT_FALSE(GYelkPanelOpen);

	// The out-of-range modes come first to show that they do no lasting harm. The last call sets
	// 2, and that is the mode and the notice checked below.
	for (const int32 Mode : {7, -1, 2})
	{
		Actor->SetPhysViewMode(Mode);
	}
	EXPECT_EQ(GYelkPhysViewMode, 2);
	const FYelkScreenMessage& Notice = GEngine->GetStandinMessageLog().Last();
	EXPECT_EQ(Notice.Key, 7311u);
	EXPECT_EQ(Notice.TimeToDisplay, 2.5f);
	EXPECT_EQ(Notice.DisplayColor, FColor(255, 255, 0));
	EXPECT_EQ(Notice.Text, FYelkLoc::Format(TEXT("debug.phys_now"), {FYelkLoc::Text(TEXT("debug.phys_only"))}));

	// The status lines, built at most once a frame, name the view at the
	// next frame.
	Loop.Run(1, 1.0f / 60.0f);
	const FString Status = Actor->GetStatusText();
	EXPECT_TRUE(Status.Contains(FYelkLoc::Text(TEXT("debug.phys_only")))) << Status.ToUtf8();
	EXPECT_GE(Status.Len(), 20);
}

TEST_F(DebugLevel, OpenPanelSurvivesTheLevelAndToggleWorksWithoutAnActor)
{
	ASSERT_NE(Boot(TEXT("")), nullptr);
	Loop.Run(3, 1.0f / 60.0f);
	ToggleDebugPanel(Loop.GetWorld());
	EXPECT_TRUE(GYelkPanelOpen);
	// The actor goes with the level, so the pointer to it must read null afterwards, while the
	// panel's open state is a global and outlives both.
	Loop.Shutdown();
	// The level went; the panel's state stays for the next one.
	EXPECT_EQ(GYelkCurrentDebugActor.Get(), nullptr);
	EXPECT_TRUE(GYelkPanelOpen);
	// With no world and no actor there is no panel to open or close, so the toggle just flips the
	// stored state, here from open to closed and then back.
	ToggleDebugPanel(nullptr);
	EXPECT_FALSE(GYelkPanelOpen);
	ToggleDebugPanel(nullptr);
	EXPECT_TRUE(GYelkPanelOpen);
}

TEST_F(DebugLevel, PhysicsViewModesShowTheViewAndHideSceneAndCar)
{
	AYelkCarPawn* Car = Boot(TEXT("YelkPhysView=3"));
	ASSERT_NE(Car, nullptr);
	Loop.Run(3, 1.0f / 60.0f);
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	ASSERT_NE(Actor, nullptr);
	// Built once, on the first frame with a mode above 0.
	ASSERT_TRUE(Actor->IsSolidBuilt());
	TArray<FYelkCollisionTriangle> Expected;
	// Loaded by the car's own track name, so the expected count follows the track file and needs
	// no fixed number here.
	LoadCollisionView(Car->TrackName, Expected);
	EXPECT_EQ(Actor->TriangleCount, Expected.Num());
	// The flat ground of 30 x 30 tiles is 1800 triangles by itself, so a larger count shows that
	// more than the ground was loaded.
	EXPECT_GT(Actor->TriangleCount, 1800);
	EXPECT_GT(Actor->LineCount, 0);
	EXPECT_EQ(Actor->Wire->BatchedLines.Num(), Actor->LineCount);
	EXPECT_EQ(Actor->Solid->GetNumSections(), 1);
	EXPECT_TRUE(Actor->Wire->IsVisible());
	EXPECT_TRUE(Actor->Solid->IsVisible());
	EXPECT_TRUE(Actor->IsSceneHidden());
	for (TActorIterator<AYelkTrackActor> It(Loop.GetWorld()); It; ++It)
	{
		EXPECT_TRUE(It->IsHidden());
	}
	EXPECT_FALSE(Car->Body->IsVisible());
	// The live overlay: at least the centre of gravity's three axes and
	// circles, in the foreground.
	FYelkPhysicsView View;
	if (Car->Sim->GetPhysicsView(View))
	{
		// Three axis lines and 48 circle segments, 51 in all, are the least the overlay may hold.
		ASSERT_GE(Actor->Dyn->BatchedLines.Num(), 3 + 48);
		EXPECT_EQ(Actor->Dyn->BatchedLines[0].DepthPriority, SDPG_Foreground);
	}
	// Every wheel: a circle of 20 segments and its spoke, in white, of a
	// radius within 15..120 units.
	int32 White = 0;
	for (const FBatchedLine& L : Actor->Dyn->BatchedLines)
	{
		White += L.Color == FLinearColor::White ? 1 : 0;
	}
	EXPECT_GE(White, Car->WheelMeshes.Num() * 21);
	EXPECT_GT(Car->WheelMeshes.Num(), 0);
	const FString Status = Actor->GetStatusText();
	EXPECT_TRUE(Status.Contains(FString::FromInt(Actor->TriangleCount))) << Status.ToUtf8();

	// Mode 1: the lines over the normal scene, the car back.
	Actor->SetPhysViewMode(1);
	// A new mode shows on the actor's next frame, so a frame is run after each change before
	// anything is checked.
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_TRUE(Actor->Wire->IsVisible());
	EXPECT_FALSE(Actor->Solid->IsVisible());
	EXPECT_FALSE(Actor->IsSceneHidden());
	EXPECT_TRUE(Car->Body->IsVisible());
	// The live overlay belongs to the mode just left, so its lines must be cleared and not stay
	// frozen over the scene.
	EXPECT_EQ(Actor->Dyn->BatchedLines.Num(), 0);
	Actor->SetPhysViewMode(0);
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_FALSE(Actor->Wire->IsVisible());
	// Not built again.
	EXPECT_EQ(Actor->Wire->BatchedLines.Num(), Actor->LineCount);

	// Leaving mode 3 in the in-car view keeps the car hidden.
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Car->Camera);
	ASSERT_NE(Rig, nullptr);
	Actor->SetPhysViewMode(3);
	Loop.Run(1, 1.0f / 60.0f);
	// This hides the body for a reason of its own, on top of the debug view's.
	Rig->SetMode(1);
	Loop.Run(1, 1.0f / 60.0f);
	Actor->SetPhysViewMode(2);
	Loop.Run(1, 1.0f / 60.0f);
	// The debug view has let go of the car, yet the body stays hidden for the camera. Showing it
	// unconditionally on leaving mode 3 would put the body in front of the in-car view.
	EXPECT_FALSE(Actor->IsCarHidden());
	EXPECT_FALSE(Car->Body->IsVisible());
}

TEST_F(DebugLevel, DebugKeysWorkWhileAPageHoldsTheKeyboard)
{
	ASSERT_NE(Boot(TEXT("")), nullptr);
	Loop.Run(3, 1.0f / 60.0f);
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	ASSERT_NE(Actor, nullptr);
	FSlateApplication& App = FSlateApplication::Get();
	EXPECT_EQ(App.GetStandinInputPreProcessorCount(), 1);
	EXPECT_EQ(FString(GetDebugKeys()->GetDebugName()), FString(TEXT("YelkDebugKeys")));
	const FYelkInputConfig& Input = FYelkInputConfig::Get();
	const FKey PanelKey = Input.Bindings[int32(EYelkAction::DebugPanel)].Key1;
	const FKey ViewKey = Input.Bindings[int32(EYelkAction::PhysView)].Key1;
	ASSERT_TRUE(PanelKey.IsValid() && ViewKey.IsValid());
	// Calls the key handler directly; the result says whether it took the key. False leaves the
	// key to whoever comes next.
	auto Press = [](const FKey& Key, bool bRepeat) {
		return GetDebugKeys()->HandleKeyDownEvent(FSlateApplication::Get(), FKeyEvent(Key, FModifierKeysState(), 0, bRepeat));
	};

	// Without a page holding the keyboard the actor's tick has the keys.
	EXPECT_FALSE(Press(PanelKey, false));
	EXPECT_FALSE(Actor->IsPanelOpen());

	FYelkFocusHold Chat;
	Chat.Take(EYelkFocusKind::TextEntry);
	// This press goes through the application and not through Press, which shows that the handler
	// is really registered and not just correct when called by hand.
	EXPECT_TRUE(App.ProcessKeyDownEvent(FKeyEvent(PanelKey, FModifierKeysState(), 0, false)));
	EXPECT_TRUE(Actor->IsPanelOpen());
	// Holding the key toggles once.
	EXPECT_FALSE(Press(PanelKey, true));
	EXPECT_TRUE(Actor->IsPanelOpen());
	EXPECT_TRUE(Press(ViewKey, false));
	EXPECT_EQ(GYelkPhysViewMode, 1);
	EXPECT_FALSE(Press(EKeys::SpaceBar, false));
	// With the page open, closing hands the focus back to what had it.
	EXPECT_TRUE(Press(PanelKey, false));
	EXPECT_FALSE(Actor->IsPanelOpen());
	Chat.Release();

	Loop.Shutdown();
	// The handler must be removed with the level, or a second start would add another and one
	// press could toggle twice.
	EXPECT_EQ(App.GetStandinInputPreProcessorCount(), 0);
}

TEST_F(DebugLevel, ARestartElsewhereReappliesTheOverrideOnce)
{
	AYelkCarPawn* Car = Boot(TEXT("YelkGravity=5"));
	ASSERT_NE(Car, nullptr);
	// The frame counter has to be past 10 before the restart, so that a value below 10 afterwards
	// can only come from the race having started again.
	Loop.Run(30, 1.0f / 60.0f);
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	ASSERT_NE(Actor, nullptr);
	ASSERT_GT(Actor->LastFrame, 10);
	// Something else restarts the race and leaves options without the override.
	Car->OptionsJson = TEXT("{\"hz\":1000}");
	Car->Sim->ResetRace();
	Loop.Run(1, 1.0f / 60.0f);
	TSharedPtr<FJsonObject> Options;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Car->OptionsJson), Options));
	EXPECT_EQ(Options->GetNumberField(TEXT("grav")), 5.0) << Car->OptionsJson.ToUtf8();
	const int32 After = Car->Sim->GetTelemetry().Frame;
	EXPECT_LT(After, 10);
	// Once: the race runs on from there.
	Loop.Run(10, 1.0f / 60.0f);
	// Were the override reapplied on each frame, the race would keep restarting and the counter
	// could not climb past this value.
	EXPECT_GT(Car->Sim->GetTelemetry().Frame, After);
	EXPECT_EQ(Actor->LastFrame, Car->Sim->GetTelemetry().Frame);

	// Without an override a restart is left alone.
	GYelkGravity = 0.0;
	Car->OptionsJson = TEXT("{\"hz\":1000}");
	Car->Sim->ResetRace();
	Loop.Run(1, 1.0f / 60.0f);
	// The text must be untouched: even a harmless rewrite of the options would mean that the
	// restart had been acted on.
	EXPECT_EQ(Car->OptionsJson, FString(TEXT("{\"hz\":1000}")));
}

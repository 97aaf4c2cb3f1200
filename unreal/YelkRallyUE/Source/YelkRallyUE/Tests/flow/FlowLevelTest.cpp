// The flow over real level starts of the sample set: menu or race, the pages
// it opens, the pending action, pause, restart and the tours.
#include "FlowFixture.h"

#include "Camera/CameraActor.h"
#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Flow/YelkCredits.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/IConsoleManager.h"
#include "Input/YelkInputConfig.h"
#include "Kismet/GameplayStatics.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinRenderer.h"
#include "UnrealClient.h"
#include "YelkSimulation.h"

// Drives two menu starts under the same empty command line. They differ only through what outlives
// a level: the first goes from splash to Language, the second straight to Main.
TEST_F(FlowTest, TheFirstMenuStartAsksForTheLanguageOnce)
{
	// With an empty command line and the race flag down, the start counts as a menu start. The
	// splash holds the screen first, so no page is checked until it has gone.
	Boot(TEXT(""));
	RunSeconds(0.1f);
	ASSERT_NE(Flow(), nullptr);
	EXPECT_FALSE(Flow()->bRaceMode);
	EXPECT_TRUE(IsMenuMode());
	ASSERT_TRUE(Flow()->Credits.IsValid()) << "the first menu start shows the splash";
	Flow()->Credits->Skip();
	// A skip fades the splash out over 0.5 s, so one second leaves room for the fade to end and
	// for the page behind it to open.
	RunSeconds(1.0f);
	EXPECT_FALSE(Flow()->Credits.IsValid());
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Language);
	EXPECT_FALSE(Car()->IsActorTickEnabled()) << "the car stands still behind the menu";

	// No language was picked before leaving the page. Having asked is therefore enough to keep the
	// second start from asking again.
	Flow()->ReturnToMainMenu();
	RunSeconds(0.5f);
	EXPECT_EQ(Loop.GetLevelLoads(), 2);
	EXPECT_FALSE(Flow()->Credits.IsValid()) << "no second splash";
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main) << "the language is asked for once, chosen or not";
}

// The requested page crosses the reload and is used up by it: race, Options and Main make three
// level loads, and the last return no longer finds Options.
TEST_F(FlowTest, ReturnToAPageReloadsIntoItOnce)
{
	ChooseCarAndLanguage("ZUBR");
	// Set before Boot, because under an empty command line this flag alone decides between menu
	// and race at the level's start.
	GYelkRaceMode = true;
	Boot(TEXT(""));
	RunSeconds(0.5f);
	ASSERT_NE(Flow(), nullptr);
	EXPECT_TRUE(Flow()->bRaceMode);
	EXPECT_TRUE(Car()->Sim->IsRunning());
	Flow()->ReturnToMenuPage(EYelkMenuPage::Options);
	RunSeconds(0.1f);
	// The process's first menu start shows the splash before the page.
	ASSERT_TRUE(Flow()->Credits.IsValid());
	// The page waits for the splash's 0.5 s fade, hence the 0.7 s run before it is read.
	Flow()->Credits->Skip();
	RunSeconds(0.7f);
	EXPECT_FALSE(GYelkRaceMode);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Options);
	Flow()->ReturnToMainMenu();
	RunSeconds(0.2f);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main);
	EXPECT_EQ(Loop.GetLevelLoads(), 3);
}

// The menu keeps one pending action, not a list. A later one replaces the earlier, and it runs
// from the flow's tick with the flow actor as its argument, so a widget event never reloads the
// level beneath itself.
TEST_F(FlowTest, TheMenuRunsOnlyTheLastQueuedActionAtTheNextTick)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT("YelkScreen=main"));
	RunSeconds(0.2f);
	ASSERT_TRUE(Flow()->Menu.IsValid());
	int32 First = 0;
	int32 Second = 0;
	// The lambdas hold references to the two counters, which therefore have to live until the tick
	// has run or dropped the actions.
	Flow()->Menu->QueueAction([&First](AYelkFlowActor&) { ++First; });
	Flow()->Menu->QueueAction([&Second](AYelkFlowActor&) { ++Second; });
	EXPECT_EQ(Second, 0) << "nothing runs inside the widget's event";
	// Three frames of 1/60 s: one to run the action, the others to show that it is not run again,
	// as Second stays at 1.
	RunSeconds(0.05f);
	EXPECT_EQ(First, 0);
	EXPECT_EQ(Second, 1);
	EXPECT_FALSE(Flow()->Menu->HasPendingAction());

	// Start race, queued by the row, reloads into the race.
	Flow()->Menu->ActivateRow(0);
	// ActivateRow has so far only queued the start. The reload happens during these frames, after
	// which Flow() and Car() are asked for again, since the actors of the first level are gone.
	RunSeconds(0.2f);
	EXPECT_EQ(Loop.GetLevelLoads(), 2);
	EXPECT_TRUE(Flow()->bRaceMode);
	EXPECT_FALSE(Flow()->Menu.IsValid());
	EXPECT_TRUE(Car()->IsActorTickEnabled());
}

TEST_F(FlowTest, ASelectionTheStartCannotRaceStaysInTheMenu)
{
	// A car the sample set lacks: it has no resource, and the TEST track's
	// snapshot holds another car.
	WriteFile("Saved/Config/YelkSettings.ini", "[Yelk]\r\ncar=ZZZZ\r\n");
	// Both files have to be in place before the settings instance is dropped and the language
	// initialised, because that is when the new contents are taken up. The language is given so
	// that Main opens rather than the language question.
	WriteFile("Saved/Config/YelkLang.ini", "Language=en\r\n");
	FYelkSettings::DestroyInstanceForTests();
	FYelkLoc::Get().Init();
	Boot(TEXT("YelkScreen=main"));
	RunSeconds(0.2f);
	ASSERT_TRUE(Flow()->Menu.IsValid());
	ASSERT_FALSE(Flow()->Menu->GetRows().IsEmpty());
	EXPECT_FALSE(Flow()->Menu->GetRows()[0].bEnabled) << "the start row is off";
	// The row being off guards just the menu. StartRace is called directly to show that it refuses
	// by itself: it returns false, and the load count stays at 1.
	EXPECT_FALSE(Flow()->StartRace());
	RunSeconds(0.2f);
	EXPECT_EQ(Loop.GetLevelLoads(), 1);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main);
	// The expected text stops after "auto ", so the log's way of naming the car is left open.
	EXPECT_NE(AutoLog().find("start závodu odmítnut: trať TEST, auto "), std::string::npos) << AutoLog();
	EXPECT_TRUE(Car()->Sim->IsRunning()) << "the background race still stands from the track's snapshot";
}

// RestartRace chooses between two ways back into the race. A sound change lets it reset the race
// inside the running level, while a change of quality, here the clouds, needs the level opened
// again.
TEST_F(FlowTest, PauseRestartsInPlaceUnlessTheQualityChanged)
{
	ChooseCarAndLanguage("ZUBR");
	GYelkRaceMode = true;
	Boot(TEXT(""));
	RunSeconds(1.0f);
	// The pointer stays good through the first restart, which keeps the level. After the second
	// restart the level is a new one, so the last check goes through Flow() instead.
	AYelkFlowActor* Actor = Flow();
	const int32 StepsBefore = Car()->GetRaceStep();
	ASSERT_GT(StepsBefore, 0);
	Actor->PauseAndShowPage(EYelkMenuPage::Pause);
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(Actor));
	// A race step is 0.05 s, so the time shown on the pause page follows from the step count: 20
	// steps give 1.0 s.
	EXPECT_NEAR(Actor->RaceTime, StepsBefore * 0.05f, 1e-4);
	RunSeconds(0.5f);
	EXPECT_EQ(Car()->GetRaceStep(), StepsBefore) << "the race stands while paused";
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Pause) << "the flow ticks while paused";

	// Only the sound changed: the race is reset in place.
	FYelkSettings::Get().SetValue(TEXT("sndMaster"), 40.0, nullptr);
	Actor->RestartRace();
	EXPECT_FALSE(UGameplayStatics::IsGamePaused(Actor));
	EXPECT_FALSE(Actor->Menu.IsValid());
	RunSeconds(0.1f);
	EXPECT_EQ(Loop.GetLevelLoads(), 1);
	// A reset race has had 0.1 s, about two steps, while StepsBefore was gathered over a whole
	// second. A race that had merely been resumed would be at StepsBefore or beyond.
	EXPECT_LT(Car()->GetRaceStep(), StepsBefore);

	// The clouds changed: the level is re-opened into the race.
	Actor->PauseAndShowPage(EYelkMenuPage::Pause);
	// Changed while paused and before RestartRace, which is the moment the choice between reset
	// and reload is made.
	FYelkSettings::Get().SetValue(TEXT("clouds"), 0.0, nullptr);
	Actor->RestartRace();
	RunSeconds(0.1f);
	EXPECT_EQ(Loop.GetLevelLoads(), 2);
	EXPECT_TRUE(Flow()->bRaceMode);
}

TEST_F(FlowTest, ThePauseActionOpensThePausePageOnce)
{
	ChooseCarAndLanguage("ZUBR");
	GYelkRaceMode = true;
	Boot(TEXT(""));
	RunSeconds(0.5f);
	// The key is held for 0.2 s, twelve frames, most of them with the game already paused. Holding
	// it must neither close the page again nor open another.
	FYelkStandinInput::PressKey(EKeys::Escape);
	RunSeconds(0.2f);
	FYelkStandinInput::ReleaseKey(EKeys::Escape);
	RunSeconds(0.1f);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Pause);
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(Flow()));
	Flow()->Resume();
	EXPECT_FALSE(UGameplayStatics::IsGamePaused(Flow()));
	// An entry left on the focus stack would outlive the page and still count as a menu in front
	// of the race.
	EXPECT_EQ(FYelkFocusStack::Get().Num(), 0) << "the menu's place is given back";
}

// Replay, shot or quit switches without a YelkScreen belong to other automation. The flow actor
// still exists then, but it opens neither page nor splash.
TEST_F(FlowTest, AReplayOrShotsAloneLeaveTheFlowInert)
{
	for (const TCHAR* CommandLine : { TEXT("-YelkReplay YelkQuit=1"), TEXT("YelkShots=0.5") })
	{
		SCOPED_TRACE(FString(CommandLine).ToUtf8());
		// The old level is shut down before the process state is reset, and the level is
		// registered before Boot opens it. Without the reset, a case could inherit the race flag
		// or a splash already shown.
		Loop.Shutdown();
		YelkResetProcessForTests();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
		Boot(CommandLine);
		// Shorter than both the 1 s quit and the 0.5 s shot, so the checks see a run that is still
		// going.
		RunSeconds(0.3f);
		ASSERT_NE(Flow(), nullptr);
		EXPECT_TRUE(Flow()->bExternalAutomation);
		EXPECT_FALSE(IsMenuMode());
		EXPECT_FALSE(Flow()->Menu.IsValid());
		EXPECT_FALSE(Flow()->Credits.IsValid());
	}
}

// Setting the value does not touch the box. The flow compares the option at its tick, and it
// creates or drops the widget rather than hiding it, so one frame is enough in both directions.
TEST_F(FlowTest, TheFpsBoxFollowsItsOptionAtTheNextFrame)
{
	ChooseCarAndLanguage("ZUBR");
	GYelkRaceMode = true;
	Boot(TEXT(""));
	FYelkSettings::Get().SetValue(TEXT("fpsOn"), 1.0, nullptr);
	RunSeconds(1.0f / 60.0f);
	EXPECT_TRUE(Flow()->FpsBox.IsValid());
	FYelkSettings::Get().SetValue(TEXT("fpsOn"), 0.0, nullptr);
	RunSeconds(1.0f / 60.0f);
	EXPECT_FALSE(Flow()->FpsBox.IsValid());
}

// No language is chosen in these cases, yet "whatever" ends on Main: a screen run skips the
// language question as well as the splash, so 0.1 s is enough to reach the page.
TEST_F(FlowTest, OptionsScreenOpensItsTab)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		EYelkMenuPage Page;
		int32 Tab;
	};
	// Names are matched in any case, and a name that merely begins with options still opens
	// Options. Without a number the tab is 0, and 9 is held to the last tab, 4. An unknown name
	// falls back to Main.
	const FCase Cases[] = {
		{ TEXT("YelkScreen=options:3"), EYelkMenuPage::Options, 3 },
		{ TEXT("YelkScreen=OPTIONS"), EYelkMenuPage::Options, 0 },
		{ TEXT("YelkScreen=optionsx"), EYelkMenuPage::Options, 0 },
		{ TEXT("YelkScreen=options:9"), EYelkMenuPage::Options, 4 },
		{ TEXT("YelkScreen=track"), EYelkMenuPage::TrackSelect, 0 },
		{ TEXT("YelkScreen=car"), EYelkMenuPage::CarSelect, 0 },
		{ TEXT("YelkScreen=firstrun"), EYelkMenuPage::Language, 0 },
		{ TEXT("YelkScreen=net"), EYelkMenuPage::Online, 0 },
		{ TEXT("YelkScreen=whatever"), EYelkMenuPage::Main, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		Loop.Shutdown();
		YelkResetProcessForTests();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
		Boot(Case.CommandLine);
		RunSeconds(0.1f);
		EXPECT_EQ(ShownPage(), Case.Page);
		EXPECT_FALSE(Flow()->Credits.IsValid()) << "no splash for a screen run";
		// Tab has a meaning for the Options page alone; the 0 in the other rows is a filler.
		if (Case.Page == EYelkMenuPage::Options)
		{
			EXPECT_EQ(Flow()->Menu->GetOptionsTab(), Case.Tab);
		}
	}
}

// The two runs bracket the opening: nothing at 1.4 s, the end page by 1.6 s.
TEST_F(FlowTest, PauseScreenRunsTheRaceAndOpensItsPageOnce)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT("YelkScreen=End"));
	RunSeconds(1.4f);
	EXPECT_TRUE(Flow()->bRaceMode);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::None);
	RunSeconds(0.2f);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::RaceEnd);
	EXPECT_NE(AutoLog().find("obrazovka -YelkScreen=End\r\n"), std::string::npos);

	// Honoured once: after a return to the menu and a new race no page opens.
	Flow()->ReturnToMainMenu();
	RunSeconds(0.2f);
	EXPECT_TRUE(Flow()->StartRace());
	// The command line still says YelkScreen=End and this race runs well past the moment the page
	// opened before, so only the memory of having honoured it keeps the page shut.
	RunSeconds(2.0f);
	EXPECT_TRUE(Flow()->bRaceMode);
	EXPECT_EQ(ShownPage(), EYelkMenuPage::None);
}

TEST_F(FlowTest, TheScreenRunTakesItsShotsAndQuits)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT("YelkScreen=options:2 YelkShots=1.4,3,2.5 YelkQuit=5"));
	// RunSeconds stops early when the loop asks to quit and returns the frames it ran: about 300
	// of the 600 possible, which is 5 s at 60 frames a second.
	const int32 Frames = RunSeconds(10.0f);
	EXPECT_NEAR(Frames / 60.0f, 5.0f, 0.05f) << "quits at 5 s";
	std::vector<std::string> Shots;
	for (const FYelkScreenshot& Shot : FScreenshotRequest::GetStandinScreenshots())
	{
		Shots.push_back(FPaths::GetCleanFilename(Shot.Filename).ToUtf8());
	}
	// The number in a file name is the time rounded to whole seconds: 1.4 gives 1, while 2.5 and 3
	// both give 3, so two requests share a name.
	EXPECT_EQ(Shots, (std::vector<std::string>{ "yelk_options_1.png", "yelk_options_3.png", "yelk_options_3.png" }));
	const std::string Log = AutoLog();
	EXPECT_NE(Log.find("snímek yelk_options_1.png v čase 1.4 s\r\n"), std::string::npos) << Log;
	EXPECT_NE(Log.find("konec v čase 5.0 s\r\n"), std::string::npos) << Log;
}

TEST_F(FlowTest, TheTourVisitsEveryPageOverThreeLevelStartsAndQuits)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT("YelkScreen=flow"));
	int32 ThirdStartFrame = -1;
	int32 Frames = 0;
	// Tick returns false once the tour quits. The limit of 2400 frames, 40 s, keeps a tour that
	// hangs from running for ever.
	while (Frames < 60 * 40 && Loop.Tick(1.0f / 60.0f))
	{
		++Frames;
		// The check against a negative value keeps the first frame of the third level; without it
		// the mark would move on with every later frame.
		if (ThirdStartFrame < 0 && Loop.GetLevelLoads() == 3)
		{
			ThirdStartFrame = Frames;
		}
	}
	ASSERT_GT(ThirdStartFrame, 0);
	EXPECT_NEAR((Frames - ThirdStartFrame) / 60.0f, 8.0f, 0.1f) << "quits about 8 s into the third level start";
	std::vector<std::string> Shots;
	for (const FYelkScreenshot& Shot : FScreenshotRequest::GetStandinScreenshots())
	{
		Shots.push_back(FPaths::GetCleanFilename(Shot.Filename).ToUtf8());
	}
	EXPECT_EQ(Shots, (std::vector<std::string>{ "yelk_flow_1_menu.png", "yelk_flow_2_pause.png", "yelk_flow_3_end.png", "yelk_flow_4_options.png" }));
	const std::string Log = AutoLog();
	EXPECT_GE(Log.size(), std::string("tok: konec – OK\r\n").size());
	// The tail is compared, not searched for, so the closing line has to be the very last one in
	// the log.
	EXPECT_EQ(Log.substr(Log.size() - std::string("tok: konec – OK\r\n").size()), "tok: konec – OK\r\n") << Log;
	EXPECT_EQ(GYelkFlowAutomationStage, -1);
}

TEST_F(FlowTest, TheCreditsScreenHoldsTheSplashWithBothLogos)
{
	Boot(TEXT("YelkScreen=credits"));
	RunSeconds(12.0f);
	ASSERT_TRUE(Flow()->Credits.IsValid()) << "held past the 8 s of an ordinary splash";
	EXPECT_FALSE(Flow()->Menu.IsValid());
	EXPECT_EQ(Flow()->Credits->GetBrushes().Num(), 2) << "both logo files of the data set decode";
	int32 Logos = 0;
	// Counts what is really drawn: images whose brush carries a texture. Plain fills have no
	// texture behind them and are passed over.
	for (const FSlateDrawElement& Element : FSlateApplication::Get().GetStandinDrawElements().GetElements())
	{
		if (Element.Brush.DrawAs == ESlateBrushDrawType::Image && Cast<UTexture2D>(Element.Brush.GetResourceObject()) != nullptr)
		{
			++Logos;
			EXPECT_GT(Element.Size.X, 0.0);
		}
	}
	EXPECT_EQ(Logos, 2);
	// A key ends it; the menu follows.
	Flow()->Credits->Skip();
	RunSeconds(0.7f);
	EXPECT_FALSE(Flow()->Credits.IsValid());
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main);
}

TEST_F(FlowTest, TheMenuCameraOrbitsTheCarWithTheFieldOfViewScaled)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT("YelkScreen=main"));
	RunSeconds(0.1f);
	APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
	ASSERT_NE(Flow()->MenuCam, nullptr);
	EXPECT_EQ(Player->PlayerCameraManager->GetViewTarget(), static_cast<AActor*>(Flow()->MenuCam));
	ASSERT_EQ(Player->PlayerCameraManager->GetModifiers().Num(), 1);
	EXPECT_NEAR(Player->PlayerCameraManager->GetFOVAngle(), 55.0f, 1e-4);
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.FovScale"))->Set(TEXT("1.2"), ECVF_SetByConsole);
	// No frame runs between setting the scale and reading the angle: 55 * 1.2 = 66 is worked out
	// when the angle is asked for.
	EXPECT_NEAR(Player->PlayerCameraManager->GetFOVAngle(), 66.0f, 1e-3);

	// The car's race stands: the camera circles it 1250 away, 7 degrees a second.
	const FVector CarAt = Car()->GetRootComponent()->GetComponentLocation();
	const float Angle = Flow()->OrbitAngle;
	RunSeconds(1.0f);
	EXPECT_NEAR(Flow()->OrbitAngle - Angle, 7.0f, 0.01f);
	// An upper bound, not an equality, because a wall between car and camera pulls the camera
	// closer than 1250.
	EXPECT_LE(FVector::Dist2D(Flow()->MenuCam->GetActorLocation(), CarAt), 1250.0 + 1e-3);
	EXPECT_TRUE(Car()->Sim->IsRunning());
	EXPECT_FALSE(Car()->IsHidden()) << "a car whose race started stays in view";
}

TEST_F(FlowTest, ASelectedTrackWithoutItsFileFallsBackToTest)
{
	WriteFile("Saved/Config/YelkSettings.ini", "[Yelk]\r\ntrack=NOWHERE\r\ncar=ZUBR\r\n");
	WriteFile("Saved/Config/YelkLang.ini", "Language=en\r\n");
	FYelkSettings::DestroyInstanceForTests();
	FYelkLoc::Get().Init();
	Boot(TEXT("YelkScreen=main"));
	RunSeconds(0.2f);
	EXPECT_EQ(FYelkSettings::Get().TrackName, TEXT("TEST")) << "for the menu as well as the race";
	// The settings and the game mode hold the track separately. Both have to show the fallback, or
	// the menu would name one track over another's level.
	EXPECT_EQ(Cast<AYelkGameMode>(Loop.GetWorld()->GetAuthGameMode())->Track, TEXT("TEST"));
	EXPECT_EQ(ShownPage(), EYelkMenuPage::Main);
	ASSERT_FALSE(Flow()->Menu->GetRows().IsEmpty());
	EXPECT_TRUE(Flow()->Menu->GetRows()[0].bEnabled) << "TEST with its snapshot's car can be raced";
}

TEST_F(FlowTest, ATourWhoseRestartReloadsStillEnds)
{
	// The quality changes during the race: the tour's restart re-opens the
	// level, whose clock starts again at step 0. The restart runs once per
	// tour, so the reloaded race goes through its pages once more and ends.
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT("YelkScreen=flow"));
	int32 Frames = 0;
	bool bChanged = false;
	while (Frames < 60 * 60 && Loop.Tick(1.0f / 60.0f))
	{
		++Frames;
		// The second load is the race. The change is made once, at its first counted frame, and so
		// is in place before the tour's restart looks at the quality.
		if (!bChanged && Loop.GetLevelLoads() == 2)
		{
			bChanged = true;
			FYelkSettings::Get().SetValue(TEXT("clouds"), 0.0, nullptr);
		}
	}
	// Running into the 3600 frame limit means a tour caught in restarts, so the loop has to end
	// before it.
	EXPECT_LT(Frames, 60 * 60) << "the tour quits";
	EXPECT_EQ(Loop.GetLevelLoads(), 4) << "menu, race, the reloaded race, menu";
	const std::string Log = AutoLog();
	EXPECT_NE(Log.find("tok: restart znovuotevřením úrovně\r\n"), std::string::npos) << Log;
	EXPECT_EQ(Log.find("tok: restart na místě"), std::string::npos) << Log;
	EXPECT_EQ(Log.substr(Log.size() - std::string("tok: konec – OK\r\n").size()), "tok: konec – OK\r\n") << Log;
	std::vector<std::string> Shots;
	for (const FYelkScreenshot& Shot : FScreenshotRequest::GetStandinScreenshots())
	{
		Shots.push_back(FPaths::GetCleanFilename(Shot.Filename).ToUtf8());
	}
	EXPECT_EQ(Shots, (std::vector<std::string>{ "yelk_flow_1_menu.png", "yelk_flow_2_pause.png", "yelk_flow_2_pause.png", "yelk_flow_3_end.png",
						 "yelk_flow_4_options.png" }));
}

#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Kismet/GameplayStatics.h"
#include "Standin/StandinLoop.h"
#include "WorldFixture.h"

TEST_F(WorldTest, BootAssemblesTheLevelWithEitherPawnSpawnOrder)
{
	// One boot order, the events it must log, and whether the pawn already has its controller when
	// it begins play. A pawn spawned before StartPlay is possessed by then. One spawned afterwards
	// begins play inside its own spawn, before possession.
	struct FCase
	{
		FYelkStandinLoop::EPawnSpawn When;
		const char* Events;
		bool bControllerAtBeginPlay;
	};
	const FCase Cases[] = {
		{ FYelkStandinLoop::EPawnSpawn::BeforeStartPlay,
			"SpawnDefaultPawnFor | StartPlay | BeginPlay Pawn OKRUH | BeginPlay Scenery | StartPlay done", true },
		{ FYelkStandinLoop::EPawnSpawn::AfterStartPlay,
			"StartPlay | BeginPlay Scenery | StartPlay done | SpawnDefaultPawnFor | BeginPlay Pawn OKRUH", false },
	};
	for (const FCase& Case : Cases)
	{
		// SetUp runs once per test, not once per case, so the second case has to reset and empty
		// the log itself or it would read the first case's events.
		YelkResetStandin();
		WorldTestLog().Empty();
		RegisterRaceLevel();
		FYelkStandinLoop Loop;
		ASSERT_TRUE(Loop.Boot(TEXT("Race"), UGameInstance::StaticClass(), Case.When));
		TArray<FString> Road;
		for (const FString& Event : WorldTestLog())
		{
			// Booting also logs the subsystems' Initialize entries, which would stand in front of
			// the expected text.
			if (!Event.StartsWith(TEXT("Initialize")))
			{
				Road.Add(Event);
			}
		}
		EXPECT_EQ(Joined(Road), Case.Events);

		UWorld* World = Loop.GetWorld();
		APlayerController* Player = World->GetFirstPlayerController();
		ASSERT_NE(Player, nullptr);
		ATestPawn* Pawn = Player->GetPawn<ATestPawn>();
		ASSERT_NE(Pawn, nullptr);
		// Possession is complete in both orders by the time Boot returns; only the moment of
		// BeginPlay differs.
		EXPECT_EQ(Pawn->GetController(), Player);
		EXPECT_EQ(Pawn->TrackAtBeginPlay, TEXT("OKRUH"));
		EXPECT_EQ(Pawn->bHadControllerAtBeginPlay, Case.bControllerAtBeginPlay);
		EXPECT_EQ(Pawn->SpawnCollisionHandlingMethod, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
		EXPECT_NE(Player->GetHUD(), nullptr);
		EXPECT_EQ(Player->GetHUD()->GetOwningPawn(), Pawn);
		EXPECT_TRUE(World->IsGameWorld());
		EXPECT_EQ(World->GetAuthGameMode<ATestGameMode>()->HasMatchStarted(), true);
		EXPECT_EQ(UGameplayStatics::GetCurrentLevelName(Pawn), TEXT("Race"));
	}
}

TEST_F(WorldTest, OpenLevelReloadsAtTheNextFrameAndKeepsOnlyWhatIsRooted)
{
	RegisterRaceLevel();
	FYelkStandinLoop Loop;
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	UGameInstance* GameInstance = Loop.GetGameInstance();
	UTestSubsystemB* Subsystem = GameInstance->GetSubsystem<UTestSubsystemB>();
	ASSERT_NE(Subsystem, nullptr);
	Subsystem->Counter = 7;
	UObject* Rooted = NewObject<UObject>();
	Rooted->AddToRoot();
	// Weak pointers keep nothing alive, so they can tell afterwards whether the object, the old
	// world and the old pawn were really freed.
	const TWeakObjectPtr<UObject> Loose(NewObject<UObject>());
	const TWeakObjectPtr<UWorld> OldWorld(Loop.GetWorld());
	const TWeakObjectPtr<AActor> OldPawn(OldWorld->GetFirstPlayerController()->GetPawn());

	Loop.Tick(0.05f);
	// OpenLevel only records the request. The old world, and the pawn passed in, stay usable until
	// the next Tick.
	UGameplayStatics::OpenLevel(OldPawn.Get(), TEXT("Race"));
	EXPECT_EQ(Loop.GetWorld(), OldWorld.Get()) << "the level changes only at the next frame";
	// From here the log holds the reload frame alone, so the EndPlay and BeginPlay checks below
	// are not mixed with the boot.
	WorldTestLog().Empty();
	Loop.Tick(0.05f);

	EXPECT_TRUE(OldWorld.IsStale());
	// Boot's own load counts as the first and the reload as the second.
	EXPECT_EQ(Loop.GetLevelLoads(), 2);
	EXPECT_TRUE(OldPawn.IsStale());
	EXPECT_TRUE(Loose.IsStale()) << "objects that are not rooted go with the level";
	EXPECT_TRUE(IsValid(Rooted));
	// The game instance and its subsystems outlive the level: same pointers, and the counter still
	// holds 7.
	EXPECT_EQ(Loop.GetGameInstance(), GameInstance);
	EXPECT_EQ(GameInstance->GetSubsystem<UTestSubsystemB>(), Subsystem);
	EXPECT_EQ(Subsystem->Counter, 7);
	EXPECT_EQ(GameInstance->GetWorld(), Loop.GetWorld());
	// Every actor of the old level ended play as a level transition (1), then the new one began.
	const TArray<FString> Ends = Events(TEXT("EndPlay"));
	// Without this check an empty list would let the loop below pass without testing anything.
	ASSERT_FALSE(Ends.IsEmpty());
	for (const FString& End : Ends)
	{
		EXPECT_TRUE(End.EndsWith(TEXT(" 1"))) << End.ToUtf8();
	}
	EXPECT_EQ(Events(TEXT("BeginPlay Pawn")).Num(), 1);
	EXPECT_NE(Loop.GetWorld()->GetFirstPlayerController()->GetPawn(), nullptr);

	// Reloading again and again leaves nothing behind.
	const int32 Alive = YelkNumCollectableObjects();
	for (int32 Round = 0; Round < 3; ++Round)
	{
		UGameplayStatics::OpenLevel(Loop.GetWorld(), TEXT("Race"));
		Loop.Tick(0.05f);
	}
	EXPECT_EQ(YelkNumCollectableObjects(), Alive);
	// A rooted object survives collection, so the test gives up its root before TearDown counts
	// what is left.
	Rooted->RemoveFromRoot();
}

TEST_F(WorldTest, OpenLevelOfAnUnknownLevelKeepsTheCurrentOne)
{
	RegisterRaceLevel();
	FYelkStandinLoop Loop;
	EXPECT_FALSE(Loop.Boot(TEXT("Nowhere")));
	// A failed Boot leaves the loop able to boot again with a known level.
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	UWorld* World = Loop.GetWorld();
	UGameplayStatics::OpenLevel(World, TEXT("Nowhere"));
	Loop.Tick(0.05f);
	EXPECT_EQ(Loop.GetWorld(), World);
	FYelkStandinLoop Second;
	EXPECT_FALSE(Second.Boot(TEXT("Race"))) << "one loop at a time";
}

TEST_F(WorldTest, GameInstanceSubsystemsStartWithItAndEndWithItInReverse)
{
	RegisterRaceLevel();
	{
		// The inner block ends the loop's life before the Deinitialize entries are read.
		FYelkStandinLoop Loop;
		ASSERT_TRUE(Loop.Boot(TEXT("Race")));
		EXPECT_EQ(Joined(Events(TEXT("Initialize"))), "Initialize B | Initialize A");
		UGameInstance* GameInstance = Loop.GetGameInstance();
		EXPECT_NE(GameInstance->GetSubsystem<UTestSubsystemA>(), nullptr);
		// A subsystem that was not created is reported as null.
		EXPECT_EQ(GameInstance->GetSubsystem<UTestSubsystemDeclined>(), nullptr);
		EXPECT_EQ(GameInstance->GetSubsystem<UTestSubsystemA>()->GetGameInstance(), GameInstance);
		EXPECT_EQ(GameInstance->GetSubsystem<UTestSubsystemA>()->GetWorld(), Loop.GetWorld());
	}
	EXPECT_EQ(Joined(Events(TEXT("Deinitialize"))), "Deinitialize A | Deinitialize B");
}

TEST_F(WorldTest, FrameLoopRunsFixedAndScriptedFrameTimes)
{
	RegisterRaceLevel();
	FYelkStandinLoop Loop;
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	TArray<float> TickerTimes;
	const FTSTicker::FDelegateHandle Ticker =
		FTSTicker::GetCoreTicker().AddTicker(TEXT("test"), 0.0f, [&TickerTimes](float DeltaTime) {
			TickerTimes.Add(DeltaTime);
			// Returning true keeps the ticker registered for the next frame.
			return true;
		});
	TArray<uint64> Frames;
	// The frame counter is raised before this hook runs, so the first frame reads 1, not 0.
	Loop.OnFrameStart = [&Frames](FYelkStandinLoop&) { Frames.Add(GFrameCounter); };

	EXPECT_EQ(Loop.Run(3, 0.05f), 3);
	// Each array element is one frame, and the numbering goes on from the three fixed frames.
	EXPECT_EQ(Loop.Run(TArray<float>{ 0.0167f, 0.4f }), 2);
	// The core ticker is global and the lambda refers to a local array, so it must be removed
	// before the test returns.
	FTSTicker::RemoveTicker(Ticker);

	EXPECT_EQ(Frames, (TArray<uint64>{ 1, 2, 3, 4, 5 }));
	EXPECT_EQ(TickerTimes, (TArray<float>{ 0.05f, 0.05f, 0.05f, 0.0167f, 0.4f }));
	// 3 * 0.05 + 0.0167 + 0.4 = 0.5667. The long 0.4 frame is passed on whole, not cut.
	EXPECT_NEAR(Loop.GetWorld()->GetTimeSeconds(), 0.5667, 1e-6);
	EXPECT_FLOAT_EQ(Loop.GetWorld()->GetDeltaSeconds(), 0.4f);
}

TEST_F(WorldTest, QuitStopsTheLoopAndResetClearsTheRequest)
{
	RegisterRaceLevel();
	FYelkStandinLoop Loop;
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
	int32 Frame = 0;
	Loop.OnFrameStart = [&Frame, Player](FYelkStandinLoop&) {
		// Quit comes at the start of the fourth frame. That frame still counts, so Run returns 4
		// of the 100 asked for, and a later Tick refuses to go on.
		if (++Frame == 4)
		{
			Player->ConsoleCommand(TEXT("quit"));
		}
	};
	EXPECT_EQ(Loop.Run(100, 0.05f), 4);
	EXPECT_TRUE(IsEngineExitRequested());
	EXPECT_FALSE(Loop.Tick(0.05f));
	EXPECT_EQ(Player->GetStandinConsoleCommands(), (TArray<FString>{ TEXT("quit") }));

	// The reset happens while Loop is still in scope, so the loop must notice that it no longer
	// runs. Player is not used after this point.
	YelkResetStandin();
	EXPECT_FALSE(IsEngineExitRequested());
	EXPECT_EQ(GEngine, nullptr);
	EXPECT_EQ(GFrameCounter, 0u);
	EXPECT_FALSE(Loop.IsRunning());
}

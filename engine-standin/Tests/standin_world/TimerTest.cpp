/*
 * Checks when timers fire, how often, and when they disappear. Some tests tick the timer manager
 * directly to control its clock, while others tick the world to see timers among the actor ticks,
 * on dilated time. A timer's due times count from the moment it was due, not from the tick that
 * served it, so one long tick may fire a loop several times. Timers bound to an object must stop
 * with that object.
 */
#include "GameFramework/WorldSettings.h"
#include "WorldFixture.h"

TEST_F(WorldTest, TimersFireOnGameTimeAndLoopAsOftenAsTheirPeriodFits)
{
	UWorld* World = MakeWorld();
	FTimerManager& Timers = World->GetTimerManager();
	TArray<FString> Calls;
	FTimerHandle Once, Loop, Later;
	Timers.SetTimer(Once, [&Calls] { Calls.Add(TEXT("once")); }, 0.5f, false);
	// The last argument is the delay of the first call, so the loop is due at 0, 0.25, 0.5 and
	// 0.75.
	Timers.SetTimer(Loop, [&Calls] { Calls.Add(TEXT("loop")); }, 0.25f, true, 0.0f);
	Timers.SetTimer(Later, [&Calls] { Calls.Add(TEXT("later")); }, 0.0f, false);
	EXPECT_FALSE(Later.IsValid()) << "a rate of 0 sets no timer";

	Timers.Tick(0.125f); // t = 0.125: the loop's first call (delay 0)
	Timers.Tick(0.5f);   // t = 0.625: loop at 0.25; at 0.5 the once, set first, before the loop
	EXPECT_EQ(Joined(Calls), "loop | loop | once | loop");
	EXPECT_FALSE(Timers.IsTimerActive(Once));
	EXPECT_TRUE(Timers.IsTimerActive(Loop));
	// The next call is due at 0.75 and the clock is at 0.625. Counting from the tick that served
	// the first call, at 0.125, would give other times.
	EXPECT_FLOAT_EQ(Timers.GetTimerRemaining(Loop), 0.125f);

	Timers.ClearTimer(Loop);
	// Clearing also resets the caller's handle, and the whole second that follows adds no call.
	EXPECT_FALSE(Loop.IsValid());
	Timers.Tick(1.0f);
	EXPECT_EQ(Calls.Num(), 4);
}

TEST_F(WorldTest, TimerSetFromATimerCountsFromTheNextTick)
{
	UWorld* World = MakeWorld();
	FTimerManager& Timers = World->GetTimerManager();
	int32 Inner = 0;
	FTimerHandle Outer, InnerHandle;
	// The inner timer has a delay of 0, so it is due as soon as it is set. Because it is set while
	// the manager is ticking, it must still wait for the next Tick; otherwise Inner would already
	// be 1 at the first check.
	Timers.SetTimer(Outer, [&] { Timers.SetTimer(InnerHandle, [&Inner] { ++Inner; }, 0.01f, false, 0.0f); }, 0.1f, false);
	Timers.Tick(0.1f);
	EXPECT_EQ(Inner, 0);
	Timers.Tick(0.01f);
	EXPECT_EQ(Inner, 1);
}

TEST_F(WorldTest, TimersBoundToAnObjectEndWithIt)
{
	UWorld* World = MakeWorld();
	World->BeginPlay();
	ATestTickActor* Actor = World->SpawnActor<ATestTickActor>();
	UObject* Data = NewObject<UObject>();
	int32 Weak = 0;
	int32 OfData = 0;
	FTimerHandle Bound, WeakHandle, DataHandle;
	FTimerManager& Timers = World->GetTimerManager();
	// Three bindings: a member function of the actor, a weak lambda on the same actor, and a weak
	// lambda on a plain object that has no play to end.
	Actor->GetWorldTimerManager().SetTimer(Bound, Actor, &ATestTickActor::Ping, 0.1f, true);
	Timers.SetTimer(WeakHandle, FTimerDelegate::CreateWeakLambda(Actor, [&Weak] { ++Weak; }), 0.1f, true);
	Timers.SetTimer(DataHandle, FTimerDelegate::CreateWeakLambda(Data, [&OfData] { ++OfData; }), 0.1f, true);
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(Actor->Pings, 1);
	EXPECT_EQ(Weak, 1);
	EXPECT_EQ(OfData, 1);

	// Ending the actor's play clears its timers; an object marked as garbage
	// is not called again and its timer goes.
	Actor->Destroy();
	Data->MarkAsGarbage();
	// The actor's two timers are gone at once, before another tick, because ending play clears
	// them.
	EXPECT_FALSE(Timers.TimerExists(Bound));
	EXPECT_FALSE(Timers.TimerExists(WeakHandle));
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(Actor->Pings, 1);
	EXPECT_EQ(OfData, 1);
	// Data has no EndPlay, so its timer is only found dead and dropped when the manager next
	// ticks. That is why this check comes after the tick.
	EXPECT_FALSE(Timers.TimerExists(DataHandle));
}

TEST_F(WorldTest, WorldTimersRunAfterPostPhysicsOnDilatedTime)
{
	UWorld* World = MakeWorld();
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	ATestTickActor* Post = World->SpawnActor<ATestTickActor>(Parameters);
	Post->Label = TEXT("Post");
	Post->SetTickGroup(TG_PostPhysics);
	Post->FinishSpawning(FTransform::Identity);
	ATestTickActor* Late = World->SpawnActor<ATestTickActor>(Parameters);
	Late->Label = TEXT("Late");
	Late->SetTickGroup(TG_PostUpdateWork);
	Late->FinishSpawning(FTransform::Identity);
	World->BeginPlay();
	FTimerHandle Handle;
	World->GetTimerManager().SetTimer(Handle, [] { LogEvent(TEXT("Timer")); }, 0.2f, false);
	// The timer needs 0.2 seconds and the frame lasts 0.1. Doubled by the dilation it is just
	// enough, so on undilated time the Timer entry would be missing.
	World->GetWorldSettings()->SetTimeDilation(2.0f);

	WorldTestLog().Empty();
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(Joined(WorldTestLog()), "Tick Post | Timer | Tick Late");
}

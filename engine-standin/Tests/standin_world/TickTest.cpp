/*
 * Checks which ticks run in a world frame, in what order and with what time step. A frame goes
 * through the tick groups in turn, keeps registration order inside a group, and bends that order
 * where a prerequisite asks for it. Pause and time dilation change the time that ticks and timers
 * receive, while real time goes on unchanged. The two helpers build labelled actors and
 * components, and the labels in the event log show the order.
 */
#include "GameFramework/WorldSettings.h"
#include "WorldFixture.h"

namespace
{
	// Spawns deferred so that the label and tick group are set before the actor finishes and can
	// begin play or tick.
	ATestTickActor* Spawn(UWorld* World, const TCHAR* Label, ETickingGroup Group)
	{
		FActorSpawnParameters Parameters;
		Parameters.bDeferConstruction = true;
		ATestTickActor* Actor = World->SpawnActor<ATestTickActor>(Parameters);
		Actor->Label = Label;
		Actor->SetTickGroup(Group);
		Actor->FinishSpawning(FTransform::Identity);
		return Actor;
	}

	// The group is set before RegisterComponent, so the tick is registered in its final group.
	UTestTickComponent* AddComponent(AActor* Owner, const TCHAR* Label, ETickingGroup Group)
	{
		UTestTickComponent* Component = NewObject<UTestTickComponent>(Owner, FName(Label));
		Component->Label = Label;
		Component->SetTickGroup(Group);
		Component->RegisterComponent();
		return Component;
	}
}

TEST_F(WorldTest, TickGroupsRunInOrderAndRegistrationOrderWithinAGroup)
{
	UWorld* World = MakeWorld();
	// The actors are spawned out of group order: Late comes first here but must tick last, so
	// spawn order alone cannot give the expected result.
	Spawn(World, TEXT("Late"), TG_PostUpdateWork);
	Spawn(World, TEXT("During"), TG_DuringPhysics);
	ATestTickActor* First = Spawn(World, TEXT("Pre1"), TG_PrePhysics);
	Spawn(World, TEXT("Post"), TG_PostPhysics);
	Spawn(World, TEXT("Pre2"), TG_PrePhysics);
	World->BeginPlay();
	// A component made at run time: its tick keeps the default group, during physics.
	UTestTickComponent* Component = NewObject<UTestTickComponent>(First, TEXT("Comp"));
	Component->Label = TEXT("Comp");
	Component->RegisterComponent();
	WorldTestLog().Empty();

	World->Tick(LEVELTICK_All, 0.05f);
	// Pre1 and Pre2 share a group and keep their spawn order. Comp joined the during-physics group
	// after During, so it follows it.
	EXPECT_EQ(Joined(Events(TEXT("Tick"))), "Tick Pre1 | Tick Pre2 | Tick During | Tick Comp | Tick Post | Tick Late");
}

TEST_F(WorldTest, PrerequisitesReorderAndDemoteTicks)
{
	UWorld* World = MakeWorld();
	ATestTickActor* Camera = Spawn(World, TEXT("Camera"), TG_PrePhysics);
	ATestTickActor* Pawn = Spawn(World, TEXT("Pawn"), TG_PrePhysics);
	ATestTickActor* Late = Spawn(World, TEXT("Late"), TG_PostPhysics);
	ATestTickActor* Early = Spawn(World, TEXT("Early"), TG_PrePhysics);
	World->BeginPlay();
	// Made last, so it is also the last in registration order of the pre-physics group.
	UTestTickComponent* Trailer = AddComponent(Pawn, TEXT("Trailer"), TG_PrePhysics);

	// Same group: the pawn first. A prerequisite in a later group takes the
	// dependent into that group. A component waits for its actor.
	Camera->AddTickPrerequisiteActor(Pawn);
	// Early is set to pre-physics but waits for a post-physics actor, so it is moved there for the
	// frame.
	Early->AddTickPrerequisiteActor(Late);
	Trailer->AddTickPrerequisiteActor(Pawn);
	WorldTestLog().Empty();
	World->Tick(LEVELTICK_All, 0.05f);
	// Camera is registered first but waits for Pawn. Trailer follows in the same group, then Late
	// and the moved Early in post-physics.
	EXPECT_EQ(Joined(Events(TEXT("Tick"))), "Tick Pawn | Tick Camera | Tick Trailer | Tick Late | Tick Early");

	// A prerequisite that no longer ticks (switched off, or destroyed) no longer holds anyone back.
	Pawn->SetActorTickEnabled(false);
	Late->Destroy();
	WorldTestLog().Empty();
	World->Tick(LEVELTICK_All, 0.05f);
	// Nothing holds Early any more, so it is back in pre-physics. The order is plain registration
	// again: Camera, Early, Trailer.
	EXPECT_EQ(Joined(Events(TEXT("Tick"))), "Tick Camera | Tick Early | Tick Trailer");
}

TEST_F(WorldTest, PrerequisiteCycleStillTicksEveryoneOnce)
{
	UWorld* World = MakeWorld();
	ATestTickActor* A = Spawn(World, TEXT("A"), TG_PrePhysics);
	ATestTickActor* B = Spawn(World, TEXT("B"), TG_PrePhysics);
	// Each waits for the other, so no order can satisfy both. The cycle must be cut without losing
	// a tick, running one twice or looping forever, and registration order decides.
	A->AddTickPrerequisiteActor(B);
	B->AddTickPrerequisiteActor(A);
	World->BeginPlay();
	WorldTestLog().Empty();
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_EQ(Joined(Events(TEXT("Tick"))), "Tick A | Tick B");
}

TEST_F(WorldTest, TicksStartAfterBeginPlayAndFollowTheirSwitches)
{
	UWorld* World = MakeWorld();
	ATestTickActor* Actor = Spawn(World, TEXT("A"), TG_PrePhysics);
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_EQ(Actor->Ticks, 0) << "no tick before play begins";

	FActorSpawnParameters Deferred;
	Deferred.bDeferConstruction = true;
	ATestTickActor* Off = World->SpawnActor<ATestTickActor>(Deferred);
	Off->Label = TEXT("Off");
	// Set before FinishSpawning, so the actor starts with its tick off and needs the explicit
	// switch below.
	Off->PrimaryActorTick.bStartWithTickEnabled = false;
	Off->FinishSpawning(FTransform::Identity);
	World->BeginPlay();
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_EQ(Actor->Ticks, 1);
	EXPECT_EQ(Off->Ticks, 0);
	Off->SetActorTickEnabled(true);
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_EQ(Off->Ticks, 1);
}

TEST_F(WorldTest, PauseStopsTimeAndAllButPauseTicks)
{
	UWorld* World = MakeWorld();
	ATestTickActor* Normal = Spawn(World, TEXT("Normal"), TG_PrePhysics);
	ATestTickActor* Audio = Spawn(World, TEXT("Audio"), TG_PostUpdateWork);
	Audio->SetTickableWhenPaused(true);
	World->BeginPlay();
	int32 Fired = 0;
	FTimerHandle Handle;
	World->GetTimerManager().SetTimer(Handle, [&Fired] { ++Fired; }, 0.05f, true);

	World->SetPaused(true);
	// Half a second would be enough for ten calls of the 0.05 timer if game time were running.
	World->Tick(LEVELTICK_All, 0.5f);
	EXPECT_EQ(Normal->Ticks, 0);
	EXPECT_EQ(Audio->Ticks, 1);
	EXPECT_EQ(Fired, 0);
	// Nothing may be added to game time during a pause, so the comparison is exact.
	EXPECT_EQ(World->GetTimeSeconds(), 0.0);
	EXPECT_DOUBLE_EQ(World->GetRealTimeSeconds(), 0.5);

	World->SetPaused(false);
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_EQ(Normal->Ticks, 1);
	// One call and no more: the paused half second is not caught up after the pause.
	EXPECT_EQ(Fired, 1);
}

TEST_F(WorldTest, TimeDilationScalesTheFrameTime)
{
	UWorld* World = MakeWorld();
	ATestTickActor* Actor = Spawn(World, TEXT("A"), TG_PrePhysics);
	World->BeginPlay();
	// Half speed: a frame of 0.1 real seconds gives ticks and game time 0.05, while real time
	// still gains 0.1.
	World->GetWorldSettings()->SetTimeDilation(0.5f);
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_FLOAT_EQ(Actor->LastDelta, 0.05f);
	EXPECT_FLOAT_EQ(World->GetDeltaSeconds(), 0.05f);
	EXPECT_NEAR(World->GetTimeSeconds(), 0.05, 1e-7);
	EXPECT_NEAR(World->GetRealTimeSeconds(), 0.1, 1e-7);

	// Clamped to the engine's range.
	World->GetWorldSettings()->SetTimeDilation(100.0f);
	EXPECT_FLOAT_EQ(World->GetWorldSettings()->GetEffectiveTimeDilation(), 20.0f);
	World->GetWorldSettings()->SetTimeDilation(0.0f);
	// A dilation of 0 becomes 0.0001, so dilation alone slows game time but never stops it;
	// stopping is left to SetPaused.
	EXPECT_FLOAT_EQ(World->GetWorldSettings()->GetEffectiveTimeDilation(), 0.0001f);
}

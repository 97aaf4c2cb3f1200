/*
 * Follows actors and components through their lives: spawn, deferred finish, BeginPlay, iteration,
 * destruction and collection. The tests run on a bare world without a frame loop, so they call
 * BeginPlay, Tick and CollectGarbage themselves. When a thing begins play depends on whether the
 * world already plays: before that it waits for World->BeginPlay, afterwards it begins at once.
 * Order is checked through the event log, lifetime through weak pointers and the collector's
 * count.
 */
#include "EngineUtils.h"
#include "WorldFixture.h"

TEST_F(WorldTest, DeferredSpawnBeginsPlayOnlyAfterFinishWithItsValues)
{
	UWorld* World = MakeWorld();
	// The world plays already, so a plain spawn would begin play at once; here only the deferral
	// holds it back.
	World->BeginPlay();

	const FTransform Start(FRotator(0, 90, 0), FVector(1, 2, 3));
	ATestTickActor* Actor = World->SpawnActorDeferred<ATestTickActor>(ATestTickActor::StaticClass(), Start, nullptr, nullptr,
		ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding);
	ASSERT_NE(Actor, nullptr);
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(Actor->GetRootComponent()->IsRegistered()) << "components register with the spawn";
	EXPECT_EQ(Actor->GetActorLocation(), FVector(1, 2, 3));
	EXPECT_EQ(Actor->SpawnCollisionHandlingMethod, ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding);
	EXPECT_TRUE(Events(TEXT("BeginPlay")).IsEmpty());

	// Values set between the spawn and the finish must be in place when BeginPlay runs, which the
	// actor proves by copying them there.
	Actor->Label = TEXT("Track");
	Actor->FinishSpawning(FTransform(FVector(10, 20, 30)));
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_EQ(Actor->LabelAtBeginPlay, TEXT("Track"));
	EXPECT_EQ(Actor->LocationAtBeginPlay, FVector(10, 20, 30)) << "the finish's transform wins";
	// Identity would move the actor to the origin and log a second BeginPlay if this call had any
	// effect.
	Actor->FinishSpawning(FTransform::Identity);
	EXPECT_EQ(Events(TEXT("BeginPlay")).Num(), 1);
	EXPECT_EQ(Actor->GetActorLocation(), FVector(10, 20, 30)) << "a second finish does nothing";

	// The contrast: no deferral, so play begins inside SpawnActor, with the default collision
	// method.
	ATestTickActor* Plain = World->SpawnActor<ATestTickActor>();
	EXPECT_EQ(Plain->SpawnCollisionHandlingMethod, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	EXPECT_TRUE(Plain->HasActorBegunPlay());
}

TEST_F(WorldTest, ActorsSpawnedBeforePlayBeginInSpawnOrder)
{
	UWorld* World = MakeWorld();
	for (const TCHAR* Label : { TEXT("A"), TEXT("B"), TEXT("C") })
	{
		FActorSpawnParameters Parameters;
		Parameters.bDeferConstruction = true;
		ATestTickActor* Actor = World->SpawnActor<ATestTickActor>(Parameters);
		Actor->Label = Label;
		// B stays half spawned on purpose, between two finished actors.
		if (FString(Label) != TEXT("B"))
		{
			Actor->FinishSpawning(FTransform::Identity);
		}
	}
	World->BeginPlay();
	// B was never finished: it does not begin play.
	EXPECT_EQ(Joined(Events(TEXT("BeginPlay"))), "BeginPlay A | BeginPlay C");
	EXPECT_TRUE(World->HasBegunPlay());
}

TEST_F(WorldTest, SpawnRefusesWhatIsNoActorClass)
{
	UWorld* World = MakeWorld();
	// Null, a component class and an actor class that does not match the requested type are each
	// answered with null, so callers have to check the result.
	EXPECT_EQ(World->SpawnActor(nullptr, nullptr), nullptr);
	EXPECT_EQ(World->SpawnActor(USceneComponent::StaticClass(), nullptr), nullptr);
	EXPECT_EQ(World->SpawnActor<APawn>(ATestTickActor::StaticClass(), FTransform::Identity), nullptr)
		<< "an actor of another class than asked is not handed out as one";
}

TEST_F(WorldTest, ComponentsFollowTheirOwnersPlay)
{
	UWorld* World = MakeWorld();
	ATestTickActor* Actor = World->SpawnActor<ATestTickActor>();
	// The world does not play yet, so a label set after a plain spawn is still in time for the
	// BeginPlay entry.
	Actor->Label = TEXT("Owner");
	UTestTickComponent* Early = NewObject<UTestTickComponent>(Actor, TEXT("Early"));
	Early->Label = TEXT("Early");
	Early->RegisterComponent();
	EXPECT_TRUE(Events(TEXT("BeginPlay")).IsEmpty());
	EXPECT_EQ(Early->GetOwner(), Actor);
	EXPECT_EQ(Actor->FindComponentByClass<UTestTickComponent>(), Early);

	World->BeginPlay();
	// Registered on an actor that already plays, this component begins play during
	// RegisterComponent. Early waited for the world and began just before its owner's own entry.
	UTestTickComponent* Late = NewObject<UTestTickComponent>(Actor, TEXT("Late"));
	Late->Label = TEXT("Late");
	Late->RegisterComponent();
	EXPECT_EQ(Joined(Events(TEXT("BeginPlay"))), "BeginPlay Early | BeginPlay Owner | BeginPlay Late");

	// Destroying takes the component out of the owner's lookup and marks it as garbage, but its
	// memory stays until a collection. That is why Late can still be passed to IsValid.
	Late->DestroyComponent();
	EXPECT_FALSE(IsValid(Late));
	EXPECT_EQ(Actor->FindComponentByClass<UTestTickComponent>(), Early);
	WorldTestLog().Empty();
	World->Tick(LEVELTICK_All, 0.05f);
	EXPECT_EQ(Joined(Events(TEXT("Tick"))), "Tick Owner | Tick Early");
	// The return value is the number of objects freed: Late alone.
	EXPECT_EQ(CollectGarbage(), 1);
}

TEST_F(WorldTest, DestroyEndsPlayAndFreesTheActorAndWhatIsInsideIt)
{
	UWorld* World = MakeWorld();
	World->BeginPlay();
	ATestTickActor* Actor = World->SpawnActor<ATestTickActor>();
	// Its outer is the root component, so it hangs two levels below the actor and must go with it.
	UObject* Inside = NewObject<UObject>(Actor->GetRootComponent(), TEXT("Data"));
	const TWeakObjectPtr<AActor> WeakActor(Actor);
	const TWeakObjectPtr<UObject> WeakInside(Inside);

	EXPECT_TRUE(Actor->Destroy());
	// The trailing number is the end-play reason; 0 is EEndPlayReason::Destroyed.
	EXPECT_EQ(Joined(Events(TEXT("EndPlay"))), "EndPlay Actor 0");
	EXPECT_FALSE(World->GetActors().Contains(Actor));
	EXPECT_FALSE(WeakActor.IsValid()) << "marked for the collector";
	EXPECT_FALSE(WeakInside.IsValid());
	// The actor is marked but not collected yet, so the pointer can still be called here. After
	// CollectGarbage it must not be used.
	EXPECT_TRUE(Actor->Destroy()) << "a second destroy is harmless";

	EXPECT_EQ(CollectGarbage(), 3); // the actor, its root component, the object inside
	EXPECT_TRUE(WeakActor.IsStale());
}

TEST_F(WorldTest, ActorIteratorVisitsLiveActorsOfTheClassInSpawnOrder)
{
	UWorld* World = MakeWorld();
	ATestTickActor* A = World->SpawnActor<ATestTickActor>();
	World->SpawnActor<ATestPawn>();
	ATestTickActor* B = World->SpawnActor<ATestTickActor>();
	ATestTickActor* C = World->SpawnActor<ATestTickActor>();
	// B is gone before the walk starts and C goes during it, so both cases of a destroyed actor
	// are covered. The pawn is skipped for its class.
	B->Destroy();

	TArray<AActor*> Seen;
	for (TActorIterator<ATestTickActor> It(World); It; ++It)
	{
		Seen.Add(*It);
		if (*It == A)
		{
			C->Destroy(); // gone before the iterator reaches it
		}
	}
	EXPECT_EQ(Seen, (TArray<AActor*>{ A }));

	int32 Pawns = 0;
	// The range asks for the base class APawn and must find the derived ATestPawn.
	for (APawn* Pawn : TActorRange<APawn>(World))
	{
		Pawns += Pawn != nullptr ? 1 : 0;
	}
	EXPECT_EQ(Pawns, 1);
}

TEST_F(WorldTest, DestroyWorldEndsEveryActorsPlay)
{
	UWorld* World = MakeWorld();
	World->BeginPlay();
	World->SpawnActor<ATestTickActor>()->Label = TEXT("A");
	// The world object itself has not been collected yet, so it can still be asked to spawn, which
	// it must now refuse.
	World->DestroyWorld(false);
	EXPECT_EQ(Joined(Events(TEXT("EndPlay"))), "EndPlay A 4") << "EEndPlayReason::Quit";
	EXPECT_TRUE(UWorld::GetStandinWorlds().IsEmpty());
	EXPECT_EQ(World->SpawnActor<ATestTickActor>(), nullptr);
}

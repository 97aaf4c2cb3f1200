// The track actor: its four sections and their materials, the ground grid's
// size from "tiles", terrain by quality, turns, the old road look, the fixed
// camera switch and the failures.
#include "Camera/CameraActor.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Materials/Material.h"
#include "Misc/CommandLine.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "TrackFixture.h"
#include "Track/YelkElementMesh.h"
#include "Track/YelkGameMaterials.h"
#include "Track/YelkTrackActor.h"
#include "GameData/YelkJsonFile.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace TrackFixture;

namespace
{
	// Each test gets a new object of this class, so World starts out null and the actors spawned
	// within one test share one world.
	class TrackActor : public TrackTest
	{
	protected:
		// The track is built when the actor begins play, so TrackName has to be set before
		// FinishSpawning, which begins play at once because the world is already playing. On
		// return the build has been tried, and a caller can check the sections straight away.
		AYelkTrackActor* Spawn(const FString& Track)
		{
			if (World == nullptr)
			{
				World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("TrackWorld"));
				World->BeginPlay();
			}
			AYelkTrackActor* Actor = World->SpawnActorDeferred<AYelkTrackActor>(AYelkTrackActor::StaticClass(), FTransform::Identity);
			Actor->TrackName = Track;
			Actor->FinishSpawning(FTransform::Identity);
			return Actor;
		}
		// -1 tells a section that was never created from one that exists without vertices, which
		// gives 0.
		static int32 Vertices(const AYelkTrackActor& Actor, int32 Section)
		{
			const FProcMeshSection* Found = Actor.Mesh->GetProcMeshSection(Section);
			return Found ? Found->ProcVertexBuffer.Num() : -1;
		}
		// Call it before Spawn, since the build runs inside that. The variable must already be
		// registered, which the fixture's environment does.
		static void SetQuality(int32 Quality)
		{
			IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(*FString::Printf(TEXT("%d"), Quality), ECVF_SetByCode);
		}

		UWorld* World = nullptr;
	};
}

TEST_F(TrackActor, BuildsFourSectionsWithAGroundGridOfThirtyTilesWhenTilesHasOneEntry)
{
	WriteTrack(TEXT("ONE"), "{\"tiles\":[20],\"instances\":[{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[0,0,0]},"
		"{\"kind\":\"elem\",\"mesh\":\"no:such\",\"p\":[0,0,0]},{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[0,0]}]}");
	AYelkTrackActor* Actor = Spawn(TEXT("ONE"));
	EXPECT_EQ(Actor->GetRootComponent(), Actor->Mesh);
	EXPECT_EQ(Actor->Mesh->GetName(), TEXT("TrackMesh"));
	EXPECT_EQ(Actor->Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Actor->IsActorTickEnabled());
	ASSERT_EQ(Actor->Mesh->GetNumSections(), 4);
	// Four cells to a tile give 30 * 4 + 1 = 121 vertices along each side, neighbouring cells
	// sharing theirs.
	EXPECT_EQ(Vertices(*Actor, 1), 121 * 121) << "30 × 30 tiles of 4 × 4 cells";
	// T:road is two triangles of three corners each, and shared corners are not merged.
	EXPECT_EQ(Vertices(*Actor, 2), 6) << "the road once: a missing mesh and a \"p\" of two numbers add nothing";
	EXPECT_EQ(Vertices(*Actor, 0), 0);
	// Ground at -1 game unit; the road's lateral coordinate in UV0.
	EXPECT_EQ(Actor->Mesh->GetProcMeshSection(1)->ProcVertexBuffer[0].Position.Z, -5.0);
	for (int32 Section = 0; Section < 4; ++Section)
	{
		EXPECT_EQ(Actor->Mesh->GetMaterial(Section), GetVertexColorMaterial()) << "no project materials: the fallback";
	}
}

TEST_F(TrackActor, TerrainMovesToTheGroundFromQualityOneWhateverTheKindsLetterCase)
{
	WriteTrack(TEXT("HILLS"), "{\"tiles\":[1,1],\"instances\":[{\"kind\":\"TERRAIN\",\"mesh\":\"T:grass\",\"p\":[0,0,0]}]}");
	SetQuality(0);
	AYelkTrackActor* Low = Spawn(TEXT("HILLS"));
	EXPECT_EQ(Vertices(*Low, 0), 3);
	// One tile of 4 x 4 cells has 5 x 5 = 25 grid vertices. T:grass is a single triangle, hence
	// the 3 vertices that change section between the two qualities.
	EXPECT_EQ(Vertices(*Low, 1), 25);
	SetQuality(1);
	AYelkTrackActor* High = Spawn(TEXT("HILLS"));
	EXPECT_EQ(Vertices(*High, 0), 0);
	EXPECT_EQ(Vertices(*High, 1), 25 + 3);
	EXPECT_EQ(High->Mesh->GetProcMeshSection(1)->ProcVertexBuffer.Last().Color, YelkGroundColour.ToFColor(false));
}

TEST_F(TrackActor, RotTruncatesAndKeepsItsTwoLowBits)
{
	WriteTrack(TEXT("TURNS"), "{\"tiles\":[1,1],\"instances\":[{\"kind\":\"elem\",\"mesh\":\"T:wedge\",\"rot\":2.7,\"p\":[0,0,0]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:wedge\",\"rot\":2,\"p\":[0,0,0]},{\"kind\":\"elem\",\"mesh\":\"T:wedge\",\"rot\":-1,\"p\":[0,0,0]},"
		"{\"kind\":\"elem\",\"mesh\":\"T:wedge\",\"rot\":3,\"p\":[0,0,0]}]}");
	AYelkTrackActor* Actor = Spawn(TEXT("TURNS"));
	// Three vertices per wedge, in the order of the instances: 0..2 for 2.7, 3..5 for 2, 6..8 for
	// -1 and 9..11 for 3. The -1 becomes 3 because its two lowest bits are both set.
	const TArray<FProcMeshVertex>& Road = Actor->Mesh->GetProcMeshSection(2)->ProcVertexBuffer;
	ASSERT_EQ(Road.Num(), 12);
	for (int32 K = 0; K < 3; ++K)
	{
		EXPECT_EQ(Road[K].Position, Road[3 + K].Position) << "2.7 turns as 2";
		EXPECT_EQ(Road[6 + K].Position, Road[9 + K].Position) << "-1 turns as 3";
	}
	// Two turns of corner (400, 0, 600): (-400, -600) in game x, z.
	EXPECT_EQ(Road[0].Position, FVector(-2000.0, 3000.0, 0.0));
}

TEST_F(TrackActor, TheOldRoadLookLiftsPaintFurtherAndDrawsItInVertexColours)
{
	UMaterial* Paint = NewObject<UMaterial>();
	// The material is there for both cases, so the fallback in the second comes from the switch
	// and not from a missing asset.
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Road/M_YelkRoadPaint.M_YelkRoadPaint"), Paint);
	WriteTrack(TEXT("LINES"), "{\"tiles\":[1,1],\"instances\":[{\"kind\":\"elem\",\"mesh\":\"T:lined\",\"p\":[0,0,0]}]}");
	struct FCase
	{
		const TCHAR* CommandLine;
		double PaintZ;
		bool bProjectMaterial;
	};
	// Lifts in game units times 5: 0.5 engine units normally, 2.0 with the old look.
	const FCase Cases[] = { { TEXT(""), 0.1 * 5.0, true }, { TEXT("-YelkRoadOld"), 0.4 * 5.0, false } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		FCommandLine::Set(Case.CommandLine);
		AYelkTrackActor* Actor = Spawn(TEXT("LINES"));
		ASSERT_EQ(Vertices(*Actor, 3), 3);
		EXPECT_NEAR(Actor->Mesh->GetProcMeshSection(3)->ProcVertexBuffer[0].Position.Z, Case.PaintZ, 1e-9);
		EXPECT_EQ(Actor->Mesh->GetMaterial(3), Case.bProjectMaterial ? static_cast<UMaterialInterface*>(Paint) : GetVertexColorMaterial());
	}
}

TEST_F(TrackActor, AFailedBuildKeepsTheSectionsAndTellsWhy)
{
	WriteTrack(TEXT("KEEP"), "{\"tiles\":[1,1],\"instances\":[{\"kind\":\"elem\",\"mesh\":\"T:road\",\"p\":[0,0,0]}]}");
	WriteTrack(TEXT("BROKEN"), "{\"tiles\":");
	AYelkTrackActor* Actor = Spawn(TEXT("KEEP"));
	FString Error;
	EXPECT_FALSE(Actor->BuildTrack(TEXT("NOPE"), Error));
	EXPECT_EQ(Error, FString(TEXT("chybí ")) + DataDir() / TEXT("track_NOPE.json") + TEXT(" (tools/export_unreal --tracks NOPE)"));
	EXPECT_FALSE(Actor->BuildTrack(TEXT("BROKEN"), Error));
	EXPECT_EQ(Error, DataDir() / TEXT("track_BROKEN.json") + TEXT(": chybný JSON"));
	// Still the six road vertices of KEEP, after one file that was missing and one that could not
	// be parsed.
	EXPECT_EQ(Vertices(*Actor, 2), 6);
}

TEST_F(TrackActor, ATrackFileBeyondItsCapOrAPipeIsRefusedWithTheReason)
{
	// Just over the cap, in real bytes: a valid object padded with blanks.
	WriteTrack(TEXT("HUGE"), "{\"tiles\":[1,1],\"instances\":[]}" + std::string(YelkMaxTrackFileBytes, ' '));
	const std::string Pipe = (DataDir() / TEXT("track_PIPE.json")).ToUtf8();
	std::filesystem::remove(Pipe);
	ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
	AYelkTrackActor* Actor = Spawn(TEXT("NOPE"));
	FString Error;
	// Blanks after a JSON object are legal, so size is the only ground for refusal: the file
	// exceeds the cap by the object's 30 bytes.
	EXPECT_FALSE(Actor->BuildTrack(TEXT("HUGE"), Error));
	EXPECT_EQ(Error, DataDir() / TEXT("track_HUGE.json") + TEXT(": larger than the 1 MiB a game-data file of its kind may hold"));
	// Opening a pipe for reading normally waits for a writer, and there is none here. A build that
	// opened the file before checking its kind would hang the test instead of failing it.
	EXPECT_FALSE(Actor->BuildTrack(TEXT("PIPE"), Error));
	EXPECT_EQ(Error, DataDir() / TEXT("track_PIPE.json") + TEXT(": not a regular file"));
	std::filesystem::remove(Pipe);
}

TEST_F(TrackActor, BeginPlayReportsAFailureOnScreenAndTheRoadCameraSwitchPlacesACamera)
{
	// Set before Boot, because the level's actor begins play there. The first five camera numbers
	// are game x, height and z, then pitch and yaw in degrees.
	FCommandLine::Set(TEXT("YelkRoadCam=100,50,200,-30,90,7 -YelkRoadPerf"));
	YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Track"), nullptr, [](UWorld& InWorld) {
		AYelkTrackActor* Actor = InWorld.SpawnActorDeferred<AYelkTrackActor>(AYelkTrackActor::StaticClass(), FTransform::Identity);
		Actor->TrackName = TEXT("NOPE");
		Actor->FinishSpawning(FTransform::Identity);
	} });
	FYelkStandinLoop Loop;
	ASSERT_TRUE(Loop.Boot(TEXT("Track")));
	const TArray<FYelkScreenMessage>& Log = GEngine->GetStandinMessageLog();
	ASSERT_EQ(Log.Num(), 1);
	EXPECT_TRUE(Log[0].Text.StartsWith(TEXT("Yelk trať: chybí ")));
	EXPECT_EQ(Log[0].DisplayColor, FColor::Red);
	EXPECT_EQ(Log[0].TimeToDisplay, 30.0f);

	TArray<AYelkTrackActor*> Tracks;
	for (AActor* Actor : Loop.GetWorld()->GetActors())
	{
		if (AYelkTrackActor* Track = Cast<AYelkTrackActor>(Actor))
		{
			Tracks.Add(Track);
		}
	}
	ASSERT_EQ(Tracks.Num(), 1);
	// Ticking is otherwise off, as the first test here checks; the probe needs it even though this
	// build failed.
	EXPECT_TRUE(Tracks[0]->IsActorTickEnabled()) << "the frame-time probe of -YelkRoadPerf";

	APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
	// Nine frames make 0.45 s and the two further ones 0.55 s. That steps over the half second
	// without checking at exactly 0.5, where rounding could decide either way.
	Loop.Run(9, 0.05f);
	EXPECT_EQ(Cast<ACameraActor>(Player->GetViewTarget()), nullptr) << "not before 0.5 s";
	Loop.Run(2, 0.05f);
	ACameraActor* Camera = Cast<ACameraActor>(Player->GetViewTarget());
	ASSERT_NE(Camera, nullptr);
	// X is 100 * 5, Y is -(200 * 5) and the height is 50 * 5.
	EXPECT_EQ(Camera->GetActorLocation(), FVector(500.0, -1000.0, 250.0));
	EXPECT_TRUE(Camera->GetActorRotation().Equals(FRotator(-30.0, 90.0, 0.0), 1e-6));
	// A camera actor constrains its aspect ratio by default, which would put black bars on a
	// window of another shape.
	EXPECT_FALSE(Camera->GetCameraComponent()->bConstrainAspectRatio);
	Loop.Shutdown();
}

/*
 * Builds the drawable track from its JSON file and the shared mesh library, and offers two
 * debugging aids. BeginPlay calls BuildTrack, which reads everything first, gathers the pieces and
 * the ground grid in four buffers, and only then replaces the sections of the mesh component. The
 * index of a buffer is also its section and material index, so the buffers, SectionMaterial and
 * the component must agree on the numbering. After that, BeginPlay turns ticking on if the
 * frame-time probe is wanted and schedules the fixed camera if its switch is given.
 */
#include "Track/YelkTrackActor.h"

#include "Common/YelkSwitches.h"
#include "GameData/YelkJsonFile.h"

#include "Camera/CameraActor.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "Misc/CString.h"
#include "Misc/FileHelper.h"
#include "ProceduralMeshComponent.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "TimerManager.h"
#include "Track/YelkElementMesh.h"
#include "Track/YelkGameMaterials.h"
#include "Track/YelkMeshLibrary.h"
#include "Settings/YelkQuality.h"
#include "Track/YelkTrackFile.h"
#include "Track/YelkTrackVegetation.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkTrack, Log, All);

namespace
{
	constexpr double PaintOffset = 0.1;
	constexpr double PlainLookPaintOffset = 0.4;
	constexpr double GroundHeight = -1.0;
	constexpr int32 GroundSubdivisions = 4;
	constexpr double ProbeWindow = 2.0;

	// The material of each section, as the chosen road look has it.
	UMaterialInterface* SectionMaterial(int32 Section, int32 Quality, bool bPlainRoadLook)
	{
		switch (Section)
		{
		case 1:
			// The same limit as for bTerrain in BuildTrack: below quality 1 the ground shows its
			// vertex colours in either road look.
			if (Quality < 1)
			{
				return GetVertexColorMaterial();
			}
			return bPlainRoadLook ? LoadGameMaterial(TEXT("M_YelkGrass")) : LoadRoadMaterial(TEXT("M_YelkGround"), TEXT("M_YelkGrass"));
		case 2:
			return bPlainRoadLook ? LoadGameMaterial(TEXT("M_YelkAsphalt")) : LoadRoadMaterial(TEXT("M_YelkRoadAsphalt"), TEXT("M_YelkAsphalt"));
		case 3:
			return bPlainRoadLook ? GetVertexColorMaterial() : LoadRoadMaterial(TEXT("M_YelkRoadPaint"), TEXT("M_YelkVertexColor"));
		default:
			return GetVertexColorMaterial();
		}
	}
}

AYelkTrackActor::AYelkTrackActor()
{
	PrimaryActorTick.bCanEverTick = true;
	// Ticking serves only the frame-time probe, so it stays off until BeginPlay finds
	// YelkRoadPerf.
	PrimaryActorTick.bStartWithTickEnabled = false;
	Mesh = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("TrackMesh"));
	Mesh->bUseAsyncCooking = true;
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	RootComponent = Mesh;
}

// Every failing return comes before ClearAllMeshSections, which is what keeps the old track in
// place on an error; a new check that can fail belongs above that call too.
bool AYelkTrackActor::BuildTrack(const FString& Track, FString& Error)
{
	// The mesh library.
	TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	if (!Library.IsValid())
	{
		return false;
	}
	// The track file.
	const FString Path = YelkTrackFile::PathFor(Library->Folder, Track);
	FString Text;
	FString Problem;
	if (!YelkReadGameDataFile(Path, Text, YelkMaxTrackFileBytes, &Problem))
	{
		Error = Problem.IsEmpty() ? FString(TEXT("chybí ")) + Path + TEXT(" (tools/export_unreal --tracks ") + Track + TEXT(")")
								  : Path + TEXT(": ") + Problem;
		return false;
	}
	TSharedPtr<FJsonObject> File;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), File) || !File.IsValid())
	{
		Error = Path + TEXT(": chybný JSON");
		return false;
	}
	// Quality and road look.
	const int32 Quality = GetQualityLevel();
	const bool bPlainRoadLook = YelkSwitch(TEXT("YelkRoadOld"));
	const double Offset = bPlainRoadLook ? PlainLookPaintOffset : PaintOffset;

	// The pieces into four fresh sections.
	TArray<FYelkMeshBuffers> Sections;
	Sections.SetNum(4);
	const FYelkTrackVegetation& Vegetation = FYelkTrackVegetation::Get();
	for (const FYelkTrackInstance& Instance : YelkTrackFile::ReadInstances(*File))
	{
		// Both vegetation hooks may be unset, hence the test before each call. A mesh the hook
		// claims is left out here, or it would be drawn twice.
		if (Vegetation.IsDrawnByVegetation && Vegetation.IsDrawnByVegetation(Instance.Mesh))
		{
			continue;
		}
		const bool bTerrain = Quality >= 1 && YelkTrackFile::IsKind(Instance, TEXT("terrain"));
		AddElementInstance(*Library, Instance.Mesh, Instance.QuarterTurns, Instance.Position, bTerrain, Sections, Offset);
	}
	// The ground grid under the track.
	int32 TilesX = 30;
	int32 TilesZ = 30;
	YelkTrackFile::ReadTiles(*File, 2, TilesX, TilesZ);
	BuildGroundGrid(Sections[1], TilesX, TilesZ, YelkTrackFile::ReadTileSize(*File), GroundHeight, GroundSubdivisions);

	// The sections replace the old ones, each with its material.
	Mesh->ClearAllMeshSections();
	for (int32 Index = 0; Index < 4; ++Index)
	{
		const FYelkMeshBuffers& Buffers = Sections[Index];
		// The two closing arguments turn off collision data and sRGB conversion. The colours are
		// already linear, and they reach the vertex buffer without being encoded again.
		Mesh->CreateMeshSection_LinearColor(Index, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
			TArray<FVector2D>(), TArray<FVector2D>(), TArray<FVector2D>(), Buffers.Colors, TArray<FProcMeshTangent>(), false, false);
		Mesh->SetMaterial(Index, SectionMaterial(Index, Quality, bPlainRoadLook));
	}
	if (Vegetation.TrackBuilt)
	{
		Vegetation.TrackBuilt(this, Track);
	}
	return true;
}

void AYelkTrackActor::BeginPlay()
{
	Super::BeginPlay();
	FString Error;
	// A failed build does not stop the actor: the message stays for 30 seconds, and the probe and
	// the camera are still set up.
	if (!BuildTrack(TrackName, Error) && GEngine != nullptr)
	{
		GEngine->AddOnScreenDebugMessage(-1, 30.0f, FColor::Red, FString(TEXT("Yelk trať: ")) + Error);
	}
	SetActorTickEnabled(YelkSwitch(TEXT("YelkRoadPerf")));
	StartRoadCamera();
}

void AYelkTrackActor::StartRoadCamera()
{
	FString Value;
	if (!YelkSwitchValue(TEXT("YelkRoadCam="), Value))
	{
		return;
	}
	TArray<FString> Parts;
	// Empty parts are dropped, so "1,2,3,,90" counts as four values and no camera is made. Parts
	// beyond the fifth are ignored.
	Value.ParseIntoArray(Parts, TEXT(","), true);
	if (Parts.Num() < 5)
	{
		return;
	}
	const double X = FCString::Atod(*Parts[0]);
	const double Y = FCString::Atod(*Parts[1]);
	const double Z = FCString::Atod(*Parts[2]);
	const double Pitch = FCString::Atod(*Parts[3]);
	const double Yaw = FCString::Atod(*Parts[4]);
	FTimerHandle Handle;
	// The weak lambda is tied to this actor: if the actor is destroyed within the half second, the
	// callback does not run and no dead pointer is used.
	GetWorldTimerManager().SetTimer(Handle, FTimerDelegate::CreateWeakLambda(this, [this, X, Y, Z, Pitch, Yaw]() {
		UWorld* World = GetWorld();
		if (World == nullptr)
		{
			return;
		}
		// The usual mapping from game to engine axes: (100, 20, 300) becomes (500, -1500, 100).
		// Pitch and yaw are engine degrees and are passed on unchanged.
		ACameraActor* Camera = World->SpawnActor<ACameraActor>(FVector(5.0 * X, -5.0 * Z, 5.0 * Y), FRotator(Pitch, Yaw, 0.0));
		if (Camera == nullptr)
		{
			return;
		}
		// A camera actor constrains its aspect ratio by default, which would add black bars in a
		// window of another shape.
		Camera->GetCameraComponent()->bConstrainAspectRatio = false;
		if (APlayerController* Player = World->GetFirstPlayerController())
		{
			Player->SetViewTarget(Camera);
		}
	}), 0.5f, false);
}

void AYelkTrackActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	ProbeFrameTime(DeltaSeconds);
}

void AYelkTrackActor::ProbeFrameTime(float DeltaSeconds)
{
	++ProbeFrames;
	ProbeSeconds += DeltaSeconds;
	if (ProbeSeconds < ProbeWindow)
	{
		return;
	}
	// With 120 frames in 2.00 s this logs 16.67 ms. The count is at least 1 here, since it is
	// raised before the window test, so the division is defined.
	UE_LOG(LogYelkTrack, Log, TEXT("YelkRoadPerf: %d frames in %.2f s, %.2f ms per frame"), ProbeFrames, ProbeSeconds,
		1000.0 * ProbeSeconds / ProbeFrames);
	ProbeFrames = 0;
	ProbeSeconds = 0.0;
}

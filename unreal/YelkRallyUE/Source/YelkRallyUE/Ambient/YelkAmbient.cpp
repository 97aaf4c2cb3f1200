/*
 * Owns the life cycle of the ambient actor: whether it is on, how it is spawned, what it builds at
 * the start and what moves in a frame. BeginPlay fixes the quality and creates the meshes; Tick
 * then advances one shared clock and passes the clamped time step, the night factor and the camera
 * position to the update methods. The on/off state is cached in bEnabled and read again about
 * twice a second.
 */
#include "Ambient/YelkAmbient.h"
#include "Ambient/Testing/YelkAmbientForTests.h"

#include "Ambient/YelkAmbientKit.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Environment/YelkEnvironment.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "ProceduralMeshComponent.h"
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkQuality.h"
#include "Settings/YelkSettings.h"

#include <cstdlib>

namespace
{
	// -2 before the first call, -1 when the switch is absent, else its value.
	int32 GAmbientSwitch = -2;

	// Takes the first environment the iterator yields, or null when the world has none.
	AYelkEnvironment* FindEnvironment(UWorld* World)
	{
		if (World == nullptr)
		{
			return nullptr;
		}
		for (TActorIterator<AYelkEnvironment> It(World); It; ++It)
		{
			return *It;
		}
		return nullptr;
	}
}

// The mask keeps 15 bits, so the result stays within 0 to 1 even where RAND_MAX is larger. Both
// ends can occur: 32767 gives exactly 1.
float YelkAmbientRand()
{
	return float(std::rand() & 0x7FFF) / 32767.0f;
}

bool IsAmbientEnabled()
{
	if (GAmbientSwitch == -2)
	{
		// Storing -1 before parsing means that a run without the switch does not search the
		// command line again.
		GAmbientSwitch = -1;
		int32 Value = 0;
		if (FParse::Value(FCommandLine::Get(), TEXT("YelkAmbient="), Value))
		{
			GAmbientSwitch = Value;
		}
	}
	// The switch wins for the whole run; a negative value counts as absent.
	if (GAmbientSwitch >= 0)
	{
		return GAmbientSwitch != 0;
	}
	return FYelkSettings::Get().GetValue(TEXT("ambient")) != 0.0;
}

void ResetAmbientSwitchForTests()
{
	GAmbientSwitch = -2;
}

AYelkAmbient* SpawnAmbientActor(UWorld* World, const FString& TrackName)
{
	if (World == nullptr)
	{
		return nullptr;
	}
	AActor* Spawned = World->SpawnActorDeferred<AYelkAmbient>(AYelkAmbient::StaticClass(), FTransform::Identity);
	AYelkAmbient* Ambient = Cast<AYelkAmbient>(Spawned);
	if (Ambient == nullptr)
	{
		return nullptr;
	}
	// Must be set before FinishSpawning, which can run BeginPlay and with it the loading of the
	// decor.
	Ambient->TrackName = TrackName;
	Ambient->FinishSpawning(FTransform::Identity);
	return Ambient;
}

AYelkAmbient::AYelkAmbient()
{
	// After the camera has moved, so that the view point is this frame's.
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	RootComponent = Root;
	SetActorEnableCollision(false);
}

void AYelkAmbient::BeginPlay()
{
	Super::BeginPlay();
	bDemo = YelkSwitch(TEXT("YelkAmbientDemo"));
	Quality = GetQualityLevel();
	// Set before the build calls below, because BuildPlane picks the banner's segment count from
	// it.
	bLowQuality = Quality <= 0;
	bEnabled = IsAmbientEnabled();
	Environment = FindEnvironment(GetWorld());
	// 170000 from the track centre (76800, -76800) toward (cos 55, -sin 55).
	BalloonCentre = FVector(174307.99417967786, -216055.8475291286, 0.0);
	BalloonBaseHeight = 320.0;
	FlagMesh = MakeAmbientMeshComponent(this, Root, TEXT("YelkFlags"), Quality >= 1);
	LoadDecor();
	BuildPoles();
	BuildPlane();
	BuildBalloons();
	BuildCirclingBirds();
}

void AYelkAmbient::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// A long frame (a hitch, a load) advances the motion by at most 0.1 s.
	const float Dt = FMath::Min(DeltaSeconds, 0.1f);
	AmbientTime += Dt;
	RecheckTimer += Dt;
	// The timer starts at 1, so the first tick already passes this test and looks again for an
	// environment that was not there at BeginPlay.
	if (RecheckTimer > 0.5f)
	{
		RecheckTimer = 0.0f;
		const bool bNow = IsAmbientEnabled();
		if (bNow != bEnabled)
		{
			bEnabled = bNow;
			bFlagsFrozen = false;
		}
		if (!Environment.IsValid())
		{
			Environment = FindEnvironment(GetWorld());
		}
	}
	// Without an environment it counts as full day.
	const float Night = Environment.IsValid() ? Environment->NightFactor : 0.0f;

	APlayerController* Player = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
	// The clocks above have already advanced, so without a camera time still passes while nothing
	// is moved.
	if (Player == nullptr || Player->PlayerCameraManager == nullptr)
	{
		return;
	}
	const FVector View = Player->PlayerCameraManager->GetCameraLocation();
	if (bDemo && !bDemoDone && AmbientTime > 1.0f)
	{
		bDemoDone = true;
		PlaceAmbientDemo(View, Player->PlayerCameraManager->GetCameraRotation().Vector());
	}
	UpdateFlags(Dt, View);
	UpdateBalloons(Dt, Night);
	UpdatePlane(Dt, Night, View);
	UpdateBirds(Dt, Night, View);
}

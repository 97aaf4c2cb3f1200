/*
 * Sets up the scene around the race when play begins and then keeps it in step with the camera and
 * the player's pawn. BeginPlay settles the time and horizon choices, finds or spawns the sky
 * actors and builds the meshes, and only then runs the lighting update, which skips actors and
 * materials that are still null. After that Tick recentres the far meshes, handles the time-of-day
 * key, moves the car lights to a new pawn and counts down to the delayed sky capture.
 * SkyRecaptureTimer and LitPawn carry that pending work from one tick to the next.
 */
#include "Environment/YelkEnvironment.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/VolumetricCloudComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/Engine.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/SkyLight.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "ProceduralMeshComponent.h"
#include "Environment/YelkWeather.h"
#include "GameData/YelkJsonFile.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "Track/YelkMeshLibrary.h"
#include "Track/YelkTrackFile.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkEnvironment, Log, All);

AYelkEnvironment::AYelkEnvironment()
{
	PrimaryActorTick.bCanEverTick = true;
	// This group runs after the cameras have updated, so Tick centres the far meshes on this
	// frame's view and not the last one.
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	RootComponent = Root;
	Ground = CreateEnvMeshComponent(TEXT("Ground"));
	Horizon = CreateEnvMeshComponent(TEXT("Horizon"));
	SkyDome = CreateEnvMeshComponent(TEXT("SkyDome"));
	// These two surround the whole scene, so a shadow from them could shut out the sun.
	for (UProceduralMeshComponent* Far : { Horizon, SkyDome })
	{
		Far->SetCastShadow(false);
		Far->bVisibleInRayTracing = false;
		Far->bAffectDynamicIndirectLighting = false;
	}
	// Lower priorities are drawn first, so other translucent surfaces blend over the horizon.
	Horizon->TranslucencySortPriority = -100;
}

// Call it from the constructor only, because CreateDefaultSubobject works nowhere else.
UProceduralMeshComponent* AYelkEnvironment::CreateEnvMeshComponent(FName Name)
{
	UProceduralMeshComponent* Mesh = CreateDefaultSubobject<UProceduralMeshComponent>(Name);
	Mesh->SetupAttachment(Root);
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Placed in world space: they do not follow the actor.
	Mesh->SetUsingAbsoluteLocation(true);
	Mesh->SetUsingAbsoluteRotation(true);
	Mesh->SetUsingAbsoluteScale(true);
	return Mesh;
}

void AYelkEnvironment::BeginPlay()
{
	Super::BeginPlay();
	ReadTimeSwitches();
	// The horizon kind: the switch, else the track file, kept to 0..4.
	FParse::Value(FCommandLine::Get(), TEXT("YelkHorizon="), HorizonType);
	// Without the switch FParse::Value leaves HorizonType as it was, so a kind set on the actor
	// also wins over the track file. Only a negative value means that nothing has been chosen yet.
	if (HorizonType < 0)
	{
		ReadHorizonType();
	}
	// A track file that could not be read leaves -1, which becomes 0 here; a value of 7 becomes 4.
	HorizonType = FMath::Clamp(HorizonType, 0, 4);
	SpawnSkyObjects();
	BuildGround();
	BuildHorizon();
	BuildSkyDome();
	ApplyTimeOfDay();
	SpawnWeather(this);
}

void AYelkEnvironment::SetTimeOfDay(EYelkTimeOfDay Kind)
{
	TimeOfDay = Kind;
	ApplyTimeOfDay();
}

FYelkSunPlace AYelkEnvironment::GetSunPlace() const
{
	FYelkSunPlace Place;
	Place.Latitude = Latitude;
	Place.Longitude = Longitude;
	Place.Year = Year;
	Place.Month = Month;
	Place.Day = Day;
	Place.TimeZoneHours = TimeZoneHours;
	return Place;
}

float AYelkEnvironment::ClockMinutesFor(EYelkTimeOfDay Kind) const
{
	return YelkClockMinutesFor(GetSunPlace(), Kind, ClockMinutes);
}

// Each failure simply returns and leaves HorizonType negative, for BeginPlay to clamp.
void AYelkEnvironment::ReadHorizonType()
{
	FString Ignored;
	TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Ignored);
	if (!Library.IsValid())
	{
		return;
	}
	TSharedPtr<FJsonObject> File = LoadJsonObjectFromFile(YelkTrackFile::PathFor(Library->Folder, TrackName), YelkMaxTrackFileBytes);
	double Number = 0.0;
	if (File.IsValid() && File->TryGetNumberField(TEXT("horizon"), Number))
	{
		HorizonType = YelkTrackFile::TruncateToInt(Number);
	}
}

AActor* AYelkEnvironment::FindOrSpawnSkyActor(UClass* Class, FName Tag, bool bUntaggedFallback, const FVector& Location)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	AActor* Found = nullptr;
	AActor* Untagged = nullptr;
	for (AActor* Actor : World->GetActors())
	{
		if (Actor == nullptr || !Actor->IsA(Class) || Actor->IsActorBeingDestroyed())
		{
			continue;
		}
		if (Actor->ActorHasTag(Tag))
		{
			Found = Actor;
			break;
		}
		// Only remembered, without ending the search, since an actor with the right tag may still
		// follow.
		if (Untagged == nullptr && Actor->Tags.IsEmpty())
		{
			Untagged = Actor;
		}
	}
	if (Found == nullptr && bUntaggedFallback)
	{
		Found = Untagged;
	}
	if (Found != nullptr)
	{
		// An untagged actor is returned without being given the tag, so a later search for another
		// tag could still pick it as a fallback.
		return Found;
	}
	AActor* Spawned = World->SpawnActor<AActor>(Class, Location, FRotator::ZeroRotator);
	if (Spawned != nullptr)
	{
		Spawned->Tags.Add(Tag);
	}
	return Spawned;
}

void AYelkEnvironment::SpawnSkyObjects()
{
	Sun = Cast<ADirectionalLight>(FindOrSpawnSkyActor(ADirectionalLight::StaticClass(), TEXT("Yelk_Sun"), true, FVector(0.0, 0.0, 50000.0)));
	// The moon takes no untagged light: the sun may just have taken one of the same class, and
	// both pointers would then share a single actor.
	Moon = Cast<ADirectionalLight>(FindOrSpawnSkyActor(ADirectionalLight::StaticClass(), TEXT("Yelk_Moon"), false, FVector(0.0, 0.0, 52000.0)));
	FindOrSpawnSkyActor(ASkyAtmosphere::StaticClass(), TEXT("Yelk_SkyAtmosphere"), true, FVector::ZeroVector);
	Clouds = Cast<AVolumetricCloud>(FindOrSpawnSkyActor(AVolumetricCloud::StaticClass(), TEXT("Yelk_Clouds"), true, FVector::ZeroVector));
	SkyLight = Cast<ASkyLight>(FindOrSpawnSkyActor(ASkyLight::StaticClass(), TEXT("Yelk_SkyLight"), true, FVector(0.0, 0.0, 2000.0)));
	Fog = Cast<AExponentialHeightFog>(FindOrSpawnSkyActor(AExponentialHeightFog::StaticClass(), TEXT("Yelk_Fog"), true, FVector::ZeroVector));
	PostProcess = Cast<APostProcessVolume>(FindOrSpawnSkyActor(APostProcessVolume::StaticClass(), TEXT("Yelk_PostProcess"), true, FVector::ZeroVector));

	// Both lights move with the time of day and light the atmosphere.
	ADirectionalLight* Lights[2] = { Sun, Moon };
	for (int32 Index = 0; Index < 2; ++Index)
	{
		if (Lights[Index] == nullptr)
		{
			continue;
		}
		// The lighting update turns these lights during play, which needs movable mobility.
		Lights[Index]->GetRootComponent()->SetMobility(EComponentMobility::Movable);
		if (UDirectionalLightComponent* Light = Cast<UDirectionalLightComponent>(Lights[Index]->GetLightComponent()))
		{
			Light->SetAtmosphereSunLight(true);
			// The sun gets atmosphere light index 0 and the moon index 1, following their order in
			// Lights.
			Light->SetAtmosphereSunLightIndex(Index);
			Light->SetDynamicShadowDistanceMovableLight(60000.0f);
		}
	}
	if (SkyLight != nullptr && SkyLight->GetLightComponent() != nullptr)
	{
		SkyLight->GetLightComponent()->SetMobility(EComponentMobility::Movable);
	}
	if (PostProcess != nullptr)
	{
		// Unbound, the settings apply everywhere and not just inside the volume's box.
		PostProcess->bUnbound = true;
	}
}

void AYelkEnvironment::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UWorld* World = GetWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	if (Player != nullptr)
	{
		// The far meshes stay centred on the camera.
		if (Player->PlayerCameraManager != nullptr)
		{
			const FVector Camera = Player->PlayerCameraManager->GetCameraLocation();
			// Z stays 0, so the horizon keeps its height when the camera climbs; the dome follows
			// in height as well.
			Horizon->SetWorldLocation(FVector(Camera.X, Camera.Y, 0.0));
			SkyDome->SetWorldLocation(Camera);
		}
		if (FYelkInputConfig::Get().WasActionPressed(Player, EYelkAction::TimeOfDay))
		{
			CycleTimeOfDay();
		}
		// A new pawn gets lights of its own; the old lights stay on the old pawn.
		if (LitPawn != nullptr && LitPawn != Player->GetPawn())
		{
			HeadLights.Empty();
			TailLights.Empty();
			LitPawn = nullptr;
		}
		// AttachCarLights leaves LitPawn null until the pawn and its body are ready, so it is
		// tried again each tick until it succeeds.
		if (LitPawn == nullptr)
		{
			AttachCarLights();
		}
	}
	// The sky light is recaptured once more after the lighting settled.
	if (SkyRecaptureTimer > 0.0f)
	{
		SkyRecaptureTimer -= DeltaSeconds;
		// Fires once per countdown: the timer is now at or below zero, so the outer test fails
		// until a lighting update sets it again.
		if (SkyRecaptureTimer <= 0.0f && SkyLight != nullptr && SkyLight->GetLightComponent() != nullptr)
		{
			SkyLight->GetLightComponent()->RecaptureSky();
		}
	}
}

void AYelkEnvironment::CycleTimeOfDay()
{
	// The debug key walks the five named kinds; from Clock it goes to Noon.
	TimeOfDay = static_cast<EYelkTimeOfDay>((static_cast<int32>(TimeOfDay) + 1) % 5);
	ApplyTimeOfDay();
	UE_LOG(LogYelkEnvironment, Log, TEXT("T: time of day %d, sun elevation %.1f, night factor %.2f"), static_cast<int32>(TimeOfDay), SunElevation,
		static_cast<double>(NightFactor));
	if (GEngine == nullptr)
	{
		return;
	}
	// Indexed directly by the enum value, so the entries must keep the enum's order and there must
	// be one for each kind, Clock included.
	static const TCHAR* const KindKeys[] = { TEXT("env.time_sunrise"), TEXT("env.time_noon"), TEXT("env.time_afternoon"),
		TEXT("env.time_sunset"), TEXT("env.time_night"), TEXT("env.time_clock") };
	const FString Kind = FYelkLoc::Text(KindKeys[static_cast<int32>(TimeOfDay)]);
	const FString Message = FYelkLoc::Format(TEXT("env.time_of_day"), { Kind, FString::Printf(TEXT("%.0f"), SunElevation) });
	// The fixed key makes a new message replace the last one, so quick presses do not stack up on
	// the screen.
	GEngine->AddOnScreenDebugMessage(7301, 3.0f, FColor(255, 255, 0), Message, true, FVector2D(1.0, 1.0));
}

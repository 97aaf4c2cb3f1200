// The weather actor, its particle meshes and its per-frame work.
#include "Environment/YelkWeather.h"

#include "Camera/PlayerCameraManager.h"
#include "Camera/YelkCameraRig.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/World.h"
#include "Environment/YelkEnvironment.h"
#include "Common/YelkFlowState.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInterface.h"
#include "Materials/MaterialParameterCollection.h"
#include "ProceduralMeshComponent.h"

#include <bit>

namespace
{
	// Full edge lengths, centred on the component. Tick lifts each mesh by a quarter of its Z, 600
	// and 400, so a change of height here needs a change there.
	const FVector RainBox(4000.0, 4000.0, 2400.0);
	const FVector SnowBox(3000.0, 3000.0, 1600.0);
	// Fixed seeds give the same particles on every run; two different ones keep rain and snow from
	// starting on the same sequence.
	constexpr uint32 RainSeed = 17;
	constexpr uint32 SnowSeed = 29;
	// A camera faster than this (units per second) jumped: a cut, not a move.
	constexpr double CutSpeedSquared = 400000000.0;
	// 1 / 5364.48: the speed as a share of 120 mph.
	constexpr double SpeedScale = 0.00018641135767120018;

	template <typename T>
	T* LoadWeatherAsset(const TCHAR* Path)
	{
		return LoadObject<T>(nullptr, Path);
	}
}

// For example, state 0x80000000 shifted by 9 is 0x400000, which makes the bits 0x3FC00000, that is
// 1.5, and the result 0.5. The exponent bits stay fixed, so the result never reaches 1.
float FYelkWeatherRandom::Fraction(uint32 State)
{
	// The top 23 bits in the mantissa of a float in [1, 2), minus one.
	return std::bit_cast<float>(0x3F800000u | (State >> 9)) - 1.0f;
}

int32 YelkRainParticleCount(int32 Quality)
{
	static const int32 Counts[] = { 2500, 4000, 6000, 8000 };
	// The clamp keeps the index inside the table: a quality of 7 gives 8000, one of -1 gives 2500.
	return Counts[FMath::Clamp(Quality, 0, 3)];
}

int32 YelkSnowParticleCount(int32 Quality)
{
	static const int32 Counts[] = { 3000, 4500, 6500, 9000 };
	return Counts[FMath::Clamp(Quality, 0, 3)];
}

AYelkWeather::AYelkWeather()
{
	PrimaryActorTick.bCanEverTick = true;
	// The camera has been updated by the time this group runs, so Tick reads this frame's camera;
	// in an earlier group the particles would trail it by a frame.
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	RootComponent = Root;
	RainMesh = CreatePrecipitationComponent(TEXT("Rain"));
	SnowMesh = CreatePrecipitationComponent(TEXT("Snow"));
}

UProceduralMeshComponent* AYelkWeather::CreatePrecipitationComponent(FName Name)
{
	UProceduralMeshComponent* Mesh = CreateDefaultSubobject<UProceduralMeshComponent>(Name);
	Mesh->SetupAttachment(Root);
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Moved with the camera in world space.
	Mesh->SetUsingAbsoluteLocation(true);
	Mesh->SetUsingAbsoluteRotation(true);
	Mesh->SetCastShadow(false);
	Mesh->bVisibleInRayTracing = false;
	Mesh->bAffectDynamicIndirectLighting = false;
	Mesh->SetReceivesDecals(false);
	// Hidden until Tick has a camera to place the mesh by and an amount to show.
	Mesh->SetVisibility(false);
	return Mesh;
}

AYelkWeather* SpawnWeather(AYelkEnvironment* Env)
{
	UWorld* World = Env ? Env->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return nullptr;
	}
	AYelkWeather* Weather = World->SpawnActorDeferred<AYelkWeather>(AYelkWeather::StaticClass(), FTransform::Identity);
	if (Weather != nullptr)
	{
		// Set before BeginPlay can run: ApplyWeather passes the amounts to Env only when they
		// change, so an Env set later would miss the first ones.
		Weather->Env = Env;
		Weather->FinishSpawning(FTransform::Identity);
	}
	return Weather;
}

void AYelkWeather::BeginPlay()
{
	Super::BeginPlay();
	const IConsoleVariable* QualityVariable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
	// A missing variable counts as 3. The value is read once, so changing it later does not
	// rebuild the particle meshes.
	Quality = FMath::Clamp(QualityVariable ? QualityVariable->GetInt() : 3, 0, 3);

	Mpc = LoadWeatherAsset<UMaterialParameterCollection>(TEXT("/Game/Yelk/Weather/MPC_YelkWeather.MPC_YelkWeather"));
	GlassMat = LoadWeatherAsset<UMaterialInterface>(TEXT("/Game/Yelk/Weather/M_YelkRainGlass.M_YelkRainGlass"));
	WxPieces = LoadWeatherAsset<UMaterialInterface>(TEXT("/Game/Yelk/Weather/M_YelkWxPieces.M_YelkWxPieces"));
	WxGrass = LoadWeatherAsset<UMaterialInterface>(TEXT("/Game/Yelk/Weather/M_YelkWxGrass.M_YelkWxGrass"));
	UMaterialInterface* RainMat = LoadWeatherAsset<UMaterialInterface>(TEXT("/Game/Yelk/Weather/M_YelkRain.M_YelkRain"));
	UMaterialInterface* SnowMat = LoadWeatherAsset<UMaterialInterface>(TEXT("/Game/Yelk/Weather/M_YelkSnow.M_YelkSnow"));

	BuildPrecipitationMesh(RainMesh, YelkRainParticleCount(Quality), RainBox, RainSeed);
	BuildPrecipitationMesh(SnowMesh, YelkSnowParticleCount(Quality), SnowBox, SnowSeed);
	if (RainMat != nullptr)
	{
		RainMesh->SetMaterial(0, RainMat);
	}
	if (SnowMat != nullptr)
	{
		SnowMesh->SetMaterial(0, SnowMat);
	}

	Post = GetWorld()->SpawnActor<APostProcessVolume>(APostProcessVolume::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
	if (Post != nullptr)
	{
		// Unbound, so it acts wherever the camera is and not only inside the volume.
		Post->bUnbound = true;
		Post->Priority = 10.0f;
		Post->BlendWeight = 1.0f;
		Post->Tags.Add(TEXT("Yelk_Weather"));
	}
	// Comes last because it uses the collection, the materials and Post from above. It returns
	// early while the amounts stay the same, so whatever was still null at this call would go
	// without them until the next change.
	ApplyWeather();
}

// Draws five random numbers per particle and builds one quad from them. The order of the draws
// decides which number becomes which coordinate, so changing it changes the whole pattern.
void AYelkWeather::BuildPrecipitationMesh(UProceduralMeshComponent* Component, int32 Count, const FVector& Box, uint32 Seed)
{
	if (Component == nullptr || Count < 1)
	{
		return;
	}
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	TArray<FVector2D> UV0;
	TArray<FVector2D> UV1;
	TArray<FLinearColor> Colors;
	Vertices.Reserve(Count * 4);
	Triangles.Reserve(Count * 6);
	Normals.Reserve(Count * 4);
	UV0.Reserve(Count * 4);
	UV1.Reserve(Count * 4);
	Colors.Reserve(Count * 4);
	static const FVector2D Corners[4] = { FVector2D(-1.0, 0.0), FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), FVector2D(-1.0, 1.0) };
	FYelkWeatherRandom Random{ Seed };
	for (int32 Index = 0; Index < Count; ++Index)
	{
		float F[5];
		for (float& Fraction : F)
		{
			Fraction = FYelkWeatherRandom::Fraction(Random.Next());
		}
		// Fractions become offsets from the box's middle: with the rain box, F[0] = 0.25 gives Z =
		// (0.25 - 0.5) * 2400 = -600.
		const FVector Centre((F[2] - 0.5) * Box.X, (F[1] - 0.5) * Box.Y, (F[0] - 0.5) * Box.Z);
		// Blue is the particle's even rank, strictly between 0 and 1: with 2500 particles it runs
		// from 0.0002 to 0.9998.
		const FLinearColor Data(F[0], F[4], (static_cast<float>(Index) + 0.5f) / static_cast<float>(Count), F[3]);
		const int32 First = Index * 4;
		for (int32 Corner = 0; Corner < 4; ++Corner)
		{
			// All four at the centre: the material spreads them on screen.
			Vertices.Add(Centre);
			Normals.Add(FVector(0.0, 0.0, 1.0));
			UV0.Add(Corners[Corner]);
			UV1.Add(FVector2D(F[2], F[1]));
			Colors.Add(Data);
		}
		// Two triangles share the diagonal from the first to the third corner; particle 1 gets 4,
		// 5, 6 and 4, 6, 7.
		Triangles.Append({ First, First + 1, First + 2, First, First + 2, First + 3 });
	}
	// The two false values turn off collision and the sRGB conversion; the colours carry data,
	// which the conversion would bend.
	Component->CreateMeshSection_LinearColor(0, Vertices, Triangles, Normals, UV0, UV1, TArray<FVector2D>(), TArray<FVector2D>(), Colors,
		TArray<FProcMeshTangent>(), false, false);
}

void AYelkWeather::SetWeatherScalar(FName Name, float Value)
{
	UWorld* World = GetWorld();
	UMaterialParameterCollectionInstance* Instance = (Mpc != nullptr && World != nullptr) ? World->GetParameterCollectionInstance(Mpc) : nullptr;
	if (Instance != nullptr)
	{
		Instance->SetScalarParameterValue(Name, Value);
	}
}

void AYelkWeather::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Must come before AdaptFogAndSun: on a change it puts the bases back, and AdaptFogAndSun lays
	// the new amounts on them in the same frame.
	ApplyWeather();
	// The material swaps are reviewed once a second.
	WetRefreshTimer -= DeltaSeconds;
	if (WetRefreshTimer <= 0.0f)
	{
		WetRefreshTimer = 1.0f;
		// Catches track and ground meshes that appeared since the last change of the amounts, when
		// ApplyWeather itself returns early.
		ApplyWetMaterials();
	}
	AdaptFogAndSun();

	UWorld* World = GetWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	if (Player == nullptr || Player->PlayerCameraManager == nullptr)
	{
		return;
	}
	const FVector Camera = Player->PlayerCameraManager->GetCameraLocation();

	// The camera's velocity, smoothed; a cut counts as standing still.
	if (bHasPrevCamera && DeltaSeconds > 0.0001f)
	{
		FVector Velocity = (Camera - PrevCameraLocation) / static_cast<double>(DeltaSeconds);
		// The limit is 20000 units per second, about 333 units in one frame at 60 frames per
		// second.
		if (Velocity.SizeSquared() > CutSpeedSquared)
		{
			Velocity = FVector::ZeroVector;
		}
		// At 60 frames per second each frame closes about 21 percent of the gap. The cap at 1
		// keeps a long frame, 0.08 s or more, from overshooting.
		SmoothedCameraVelocity += (Velocity - SmoothedCameraVelocity) * FMath::Min(static_cast<double>(DeltaSeconds) * 12.5, 1.0);
	}
	PrevCameraLocation = Camera;
	bHasPrevCamera = true;

	// The particles: never in the menu; a quarter of their box above the camera.
	const bool bMenu = IsMenuMode();
	RainMesh->SetVisibility(!bMenu && LastRain > 0.001f, true);
	SnowMesh->SetVisibility(!bMenu && LastSnow > 0.001f, true);
	// Puts the rain from 600 units below the camera to 1800 above it, and the snow from 400 below
	// to 1200 above.
	RainMesh->SetWorldLocation(FVector(Camera.X, Camera.Y, Camera.Z + 600.0));
	SnowMesh->SetWorldLocation(FVector(Camera.X, Camera.Y, Camera.Z + 400.0));

	// Inside: the player looks from the in-car view of its own car.
	APawn* Pawn = Player->GetPawn();
	const UYelkCameraRig* Rig = Pawn ? Pawn->FindComponentByClass<UYelkCameraRig>() : nullptr;
	// The view target test excludes moments when the player's view is on something other than its
	// own pawn.
	const bool bInside = Rig != nullptr && Rig->GetMode() == 1 && Player->GetViewTarget() == Pawn && !bMenu;

	// Falls from 0.9 at a night factor of 0 to 0.108 at 1.
	SetWeatherScalar(TEXT("Light"), Env ? 0.9f - 0.792f * Env->NightFactor : 0.9f);
	SetWeatherScalar(TEXT("Speed"), static_cast<float>(FMath::Clamp(SmoothedCameraVelocity.Size() * SpeedScale, 0.0, 1.0)));
	SetWeatherScalar(TEXT("Inside"), bInside ? 1.0f : 0.0f);
	if (Mpc != nullptr)
	{
		// SetWeatherScalar handles scalars only, so the vector needs its own lookup; World is not
		// null here, since Player came from it.
		if (UMaterialParameterCollectionInstance* Instance = World->GetParameterCollectionInstance(Mpc))
		{
			Instance->SetVectorParameterValue(TEXT("CamVel"),
				FLinearColor(static_cast<float>(SmoothedCameraVelocity.X), static_cast<float>(SmoothedCameraVelocity.Y),
					static_cast<float>(SmoothedCameraVelocity.Z), 0.0f));
		}
	}

	// Drops on the glass, switched only on a change.
	const bool bGlass = bInside && LastRain > 0.001f && GlassMat != nullptr;
	if (Post != nullptr && bGlass != bGlassActive)
	{
		bGlassActive = bGlass;
		// Emptied on both changes, so the glass material is never in the list twice.
		Post->Settings.WeightedBlendables.Array.Empty();
		if (bGlass)
		{
			Post->Settings.WeightedBlendables.Array.Add(FWeightedBlendable(1.0f, GlassMat));
		}
	}
}

// AYelkCarPreview: the actor, its studio lights and capture, the camera and
// the turntable. The car is built in YelkCarPreviewBuild.cpp, the studio's
// mesh in YelkCarPreviewStudio.cpp, the display cars in YelkStageCars.cpp.
#include "Car/YelkCarPreview.h"

#include "Components/PointLightComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SceneComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "ProceduralMeshComponent.h"

namespace
{
	constexpr float CaptureFov = 30.0f;
	// The pitch limits are about 1.7 and 69 degrees: the camera stays above the point it looks at
	// and never looks straight down.
	constexpr float MinPitch = 0.03f;
	constexpr float MaxPitch = 1.2f;
	constexpr float OrbitPauseSeconds = 2.5f;
	// At quality 0 a capture at most every 0.05 s.
	constexpr float WebCaptureInterval = 0.05f;

	// The settings of one studio light. Position is relative to the actor's root, so the lights
	// stand still while the car turns.
	struct FStudioLight
	{
		float FalloffExponent;
		float AttenuationRadius;
		float Intensity;
		FLinearColor Colour;
		FVector Position;
	};

	const FStudioLight KeyLightSetup{ 1.6f, 3200.0f, 9.0f, FLinearColor(1.0f, 0.96f, 0.9f), FVector(520, -420, 760) };
	const FStudioLight FillLightSetup{ 2.0f, 2600.0f, 2.6f, FLinearColor(0.85f, 0.9f, 1.0f), FVector(600, 700, 260) };
	const FStudioLight RimLightSetup{ 2.0f, 2600.0f, 3.2f, FLinearColor(1.0f, 0.9f, 0.75f), FVector(-800, 150, 520) };

	// Movable, channel 1 only (the preview meshes' channel), no inverse-square falloff.
	void SetupStudioLight(UPointLightComponent& Light, const FStudioLight& Setup, bool bShadows)
	{
		Light.SetMobility(EComponentMobility::Movable);
		Light.SetLightingChannels(false, true, false);
		// The falloff exponent only has an effect with inverse-square falloff off.
		Light.bUseInverseSquaredFalloff = false;
		Light.bAffectsWorld = true;
		Light.SetLightFalloffExponent(Setup.FalloffExponent);
		Light.SetAttenuationRadius(Setup.AttenuationRadius);
		Light.SetIntensity(Setup.Intensity);
		Light.SetLightColor(Setup.Colour, true);
		Light.SetCastShadows(bShadows);
		Light.SetRelativeLocation(Setup.Position);
	}
}

AYelkCarPreview::AYelkCarPreview()
{
	// The actor does not tick; UpdateView drives it.
	PrimaryActorTick.bCanEverTick = false;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	RootComponent = Root;
	Turntable = CreateDefaultSubobject<USceneComponent>(TEXT("Turntable"));
	Turntable->SetupAttachment(Root);
	Body = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("Body"));
	// Only the car's meshes hang on the turntable. Studio, camera and lights hang on the root and
	// stay put.
	Body->SetupAttachment(Turntable);
	Stage = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("Stage"));
	Stage->SetupAttachment(Root);
	Capture = CreateDefaultSubobject<USceneCaptureComponent2D>(TEXT("Capture"));
	Capture->SetupAttachment(Root);
	// With both automatic captures off, the picture changes only through CaptureScene in
	// UpdateView.
	Capture->bCaptureEveryFrame = false;
	Capture->bCaptureOnMovement = false;
	KeyLight = CreateDefaultSubobject<USpotLightComponent>(TEXT("KeyLight"));
	KeyLight->SetupAttachment(Root);
	FillLight = CreateDefaultSubobject<UPointLightComponent>(TEXT("FillLight"));
	FillLight->SetupAttachment(Root);
	RimLight = CreateDefaultSubobject<UPointLightComponent>(TEXT("RimLight"));
	RimLight->SetupAttachment(Root);
}

AYelkCarPreview* AYelkCarPreview::SpawnPreview(UWorld* World, FIntPoint Size)
{
	if (World == nullptr)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Transient keeps the preview from being saved with the level.
	Parameters.ObjectFlags = static_cast<EObjectFlags>(Parameters.ObjectFlags | RF_Transient);
	AYelkCarPreview* Preview = World->SpawnActor<AYelkCarPreview>(FVector(0.0, 0.0, -300000.0), FRotator::ZeroRotator, Parameters);
	if (Preview != nullptr)
	{
		Preview->InitPreview(Size);
	}
	return Preview;
}

FIntPoint AYelkCarPreview::TargetSizeFor(FIntPoint Size, int32 QualityLevel)
{
	// Twice the page's pixels above quality 0, within what the target may hold.
	const int32 Scale = QualityLevel > 0 ? 2 : 1;
	// Each axis is clamped on its own. At quality 3, 640 x 400 gives 1280 x 800, while 1200 x 800
	// would be 2400 x 1600 and is held to 2048 x 1316.
	return FIntPoint(FMath::Clamp(Scale * Size.X, 128, 2048), FMath::Clamp(Scale * Size.Y, 82, 1316));
}

// The order matters: Quality comes first because target size, show flags and shadows depend on it,
// and the target must exist before SetupCapture hands it to the capture.
void AYelkCarPreview::InitPreview(FIntPoint Size)
{
	// The quality level as the console variable has it.
	if (const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality")))
	{
		Quality = Variable->GetInt();
	}
	// The render target.
	const FIntPoint TargetSize = TargetSizeFor(Size, Quality);
	Target = NewObject<UTextureRenderTarget2D>(this, TEXT("YelkCarPreviewRT"));
	Target->RenderTargetFormat = RTF_RGBA8;
	Target->ClearColor = FLinearColor(0.012f, 0.011f, 0.008f, 1.0f);
	Target->bAutoGenerateMips = false;
	Target->InitAutoFormat(TargetSize.X, TargetSize.Y);
	Target->UpdateResourceImmediate(true);

	SetupCapture();
	SetupLights();
	BuildStage();
	SetupPreviewMesh(Stage);
	// Must follow SetupPreviewMesh, which turns shadows on from quality 1.
	Stage->SetCastShadow(false);
	SetupPreviewMesh(Body);
	PlaceCamera();
}

void AYelkCarPreview::SetupCapture()
{
	// Only the listed meshes, in the final colours after tone mapping.
	Capture->PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList;
	Capture->CaptureSource = SCS_FinalColorLDR;
	Capture->TextureTarget = Target;
	Capture->FOVAngle = CaptureFov;
	Capture->bAlwaysPersistRenderingState = true;

	// A studio: none of the world's lighting and effects.
	FEngineShowFlags& Flags = Capture->ShowFlags;
	Flags.SetBloom(false);
	Flags.SetTemporalAA(false);
	Flags.SetEyeAdaptation(false);
	Flags.SetGlobalIllumination(false);
	Flags.SetVignette(false);
	Flags.SetDepthOfField(false);
	Flags.SetMotionBlur(false);
	Flags.SetLumenReflections(false);
	Flags.SetLumenGlobalIllumination(false);
	Flags.SetFog(false);
	Flags.SetVolumetricFog(false);
	Flags.SetAtmosphere(false);
	Flags.SetCloud(false);
	Flags.SetSkyLighting(false);
	Flags.SetAntiAliasing(true);
	// Quality 1 adds occlusion and shadows, quality 2 adds reflections and contact shadows.
	Flags.SetAmbientOcclusion(Quality >= 1);
	Flags.SetDynamicShadows(Quality >= 1);
	Flags.SetScreenSpaceReflections(Quality >= 2);
	Flags.SetContactShadows(Quality >= 2);

	// A fixed exposure, so the car looks the same against the dark studio.
	Capture->PostProcessBlendWeight = 1.0f;
	FPostProcessSettings& Post = Capture->PostProcessSettings;
	// A post-process value counts only when its override flag is set, so the two are set in pairs.
	Post.bOverride_AutoExposureMethod = true;
	Post.AutoExposureMethod = AEM_Manual;
	Post.bOverride_AutoExposureBias = true;
	Post.AutoExposureBias = 0.0f;
	Post.bOverride_AutoExposureApplyPhysicalCameraExposure = true;
	Post.AutoExposureApplyPhysicalCameraExposure = false;
}

void AYelkCarPreview::SetupLights()
{
	// Only the key light can cast shadows, and only from quality 1.
	SetupStudioLight(*KeyLight, KeyLightSetup, Quality >= 1);
	KeyLight->SetInnerConeAngle(24.0f);
	KeyLight->SetOuterConeAngle(52.0f);
	// Aims the spot from (520, -420, 760) along (-520, 420, -720), so its axis passes through (0,
	// 0, 40), just above the root.
	KeyLight->SetRelativeRotation(FVector(-520.0, 420.0, -720.0).Rotation());
	SetupStudioLight(*FillLight, FillLightSetup, false);
	SetupStudioLight(*RimLight, RimLightSetup, false);
}

void AYelkCarPreview::SetupPreviewMesh(UProceduralMeshComponent* Mesh)
{
	if (Mesh == nullptr)
	{
		return;
	}
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Display cars leave here, before the channel and capture-only settings that would hide them
	// from the race world.
	if (bStageCar)
	{
		Mesh->SetCastShadow(true);
		Mesh->MarkRenderStateDirty();
		return;
	}
	// Lit by the studio's lights only and seen by its capture only.
	Mesh->SetLightingChannels(false, true, false);
	Mesh->SetVisibleInSceneCaptureOnly(true);
	Mesh->SetCastShadow(Quality >= 1);
	Mesh->SetAffectDistanceFieldLighting(false);
	Mesh->SetAffectDynamicIndirectLighting(false);
	Mesh->MarkRenderStateDirty();
	// The capture draws listed components only, so a wheel made later must also pass through here
	// to appear.
	Capture->ShowOnlyComponent(Mesh);
}

// Places the camera on a circle around the look point, from Pitch, Radius and LookHeight. With the
// defaults (0.32, 300 and 55) the distance is about 1289, which puts the camera near (1223, 0,
// 455), looking at (0, 0, 49.5). Call it again whenever one of the three changes.
void AYelkCarPreview::PlaceCamera()
{
	// Far enough back for the whole car in the 30-degree view.
	const double Distance = 1.151111 / FMath::Tan(FMath::DegreesToRadians(double(Capture->FOVAngle)) / 2.0) * Radius;
	const double Height = 0.9 * LookHeight;
	const FVector Location(FMath::Cos(double(Pitch)) * Distance, 0.0, FMath::Sin(double(Pitch)) * Distance + Height);
	Capture->SetRelativeLocation(Location);
	Capture->SetRelativeRotation((FVector(0.0, 0.0, Height) - Location).Rotation());
	bNeedsCapture = true;
}

void AYelkCarPreview::UpdateView(float DeltaSeconds)
{
	// The automatic turn, unless the player orbited a moment ago.
	if (OrbitPause > 0.0f)
	{
		OrbitPause -= DeltaSeconds;
	}
	else if (TurntableSpeed != 0.0f)
	{
		const float Shown = GetShownYaw();
		Yaw += TurntableSpeed * DeltaSeconds;
		// Compares the shown angle, not Yaw: with a step of 0.1, going from 0.94 to 0.96 still
		// shows 0.9 and asks for nothing, while 1.01 shows 1.0 and does. A request already pending
		// is kept.
		bNeedsCapture = bNeedsCapture || GetShownYaw() != Shown;
	}
	SinceCapture += DeltaSeconds;

	// Capture when due; the body turns about its own centre.
	const bool bDue = Quality > 0 || SinceCapture >= WebCaptureInterval;
	// A request that comes too early stays pending. At quality 0 with frames of 0.02 s, the third
	// frame after a capture is the first that may capture again.
	if (Target == nullptr || !bNeedsCapture || !bDue)
	{
		return;
	}
	const FRotator Turn(0.0, FMath::RadiansToDegrees(double(GetShownYaw())), 0.0);
	Turntable->SetRelativeRotation(Turn);
	// The turntable rotates about its own origin, so the offset is rotated too. For a centre at
	// (10, 0) and a quarter turn, the centre moves to (0, 10) and the offset to (0, -10), which
	// keeps the car's middle on the root's axis.
	Turntable->SetRelativeLocation(Turn.RotateVector(FVector(-CenterX, -CenterY, 0.0)));
	Capture->CaptureScene();
	SinceCapture = 0.0f;
	bNeedsCapture = false;
}

float AYelkCarPreview::GetShownYaw() const
{
	// Flooring also holds below zero: with a step of 0.1, -0.05 shows -0.1, so steps are equally
	// wide in both directions.
	return CaptureStep > 0.0f ? FMath::FloorToFloat(Yaw / CaptureStep) * CaptureStep : Yaw;
}

void AYelkCarPreview::Orbit(float DeltaYaw, float DeltaPitch)
{
	// Each orbit call restarts the full pause.
	OrbitPause = OrbitPauseSeconds;
	Yaw += DeltaYaw;
	Pitch = FMath::Clamp(Pitch + DeltaPitch, MinPitch, MaxPitch);
	// Also requests the capture that shows the new Yaw.
	PlaceCamera();
}

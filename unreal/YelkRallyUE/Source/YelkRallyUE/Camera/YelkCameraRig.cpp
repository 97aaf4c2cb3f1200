// UYelkCameraRig: construction, the mode and follow choices, the frame, and
// which car's meshes the view hides. The placement by mode is in
// YelkCameraRigPlacement.cpp, the camera input in YelkCameraRigInput.cpp.
#include "Camera/YelkCameraRig.h"

#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Car/YelkCarView.h"
#include "GameFramework/Pawn.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkJsonFile.h"
#include "Loc/YelkLoc.h"
#include "Track/YelkMeshLibrary.h"
#include "Car/YelkOpponentCar.h"
#include "YelkSimulation.h"

namespace
{
	// Used when the car's description gives no usable top. It equals what ReadCarHeight computes
	// for a top of 21: (21 - 6) * 5 = 75.
	constexpr double DefaultCarHeight = 75.0;

	// Affects only views that belong to the actor's owner chain, so other views still draw the
	// car. UpdateHiding calls it every tick, which also covers components added to the car later.
	void SetPrimitivesOwnerNoSee(AActor& Actor, bool bOwnerNoSee)
	{
		TArray<UPrimitiveComponent*> Primitives;
		Actor.GetComponents(Primitives);
		for (UPrimitiveComponent* Primitive : Primitives)
		{
			Primitive->SetOwnerNoSee(bOwnerNoSee);
			if (bOwnerNoSee)
			{
				// The car still throws its shadow while the view sits inside it.
				Primitive->SetCastHiddenShadow(true);
			}
		}
	}

	// Hides from every view in the game, unlike the owner flag above, so UpdateHiding has to undo
	// it when the mode or the followed car changes.
	void SetPrimitivesHidden(AActor& Actor, bool bHidden)
	{
		TArray<UPrimitiveComponent*> Primitives;
		Actor.GetComponents(Primitives);
		for (UPrimitiveComponent* Primitive : Primitives)
		{
			Primitive->SetHiddenInGame(bHidden);
			if (bHidden)
			{
				Primitive->SetCastHiddenShadow(true);
			}
		}
	}
}

UYelkCameraRig::UYelkCameraRig()
{
	PrimaryComponentTick.bCanEverTick = true;
	// A late tick group, so the car's movement of this frame is done before the rig reads its
	// transform.
	PrimaryComponentTick.TickGroup = TG_PostUpdateWork;
	// The rig places itself in world space, whatever the car does.
	SetAbsolute(true, true, true);
	// Holds only until the first full tick, when ApplyFieldOfView replaces it; at 16:9 without
	// speed widening that gives about 97.8.
	FieldOfView = 98.0f;
	// A post-process value counts only when its override flag is set, so the flag and the value
	// belong together.
	PostProcessSettings.bOverride_MotionBlurAmount = true;
	PostProcessSettings.MotionBlurAmount = 0.2f;
	PostProcessSettings.bOverride_MotionBlurMax = true;
	PostProcessSettings.MotionBlurMax = 2.0f;
}

void UYelkCameraRig::SetMode(int32 NewMode)
{
	NewMode = FMath::Clamp(NewMode, 1, 7);
	// Reset before the equality test, so choosing the current mode again restarts the time as
	// well.
	ModeChangeTime = 0.0f;
	if (NewMode == CameraMode)
	{
		return;
	}
	CameraMode = NewMode;
	Zoom = 1.0;
	YawOffset = 0.0;
	PitchOffset = 0.0;
	bTracking = false;
	if (NewMode == 7)
	{
		// Makes PlaceFree take its offset afresh from LastCameraLocation, so the free camera
		// starts from where the previous mode left it.
		bFreeOffsetSet = false;
	}
}

void UYelkCameraRig::SetupFraming(const FString& CarId, int32 InForwardSign)
{
	ForwardSign = InForwardSign < 0 ? -1 : 1;
	CarHeight = ReadCarHeight(CarId);
	bTracking = false;
}

IYelkCarView* UYelkCameraRig::GetCarView() const
{
	return YelkCarViewOf(GetOwner());
}

USceneComponent* UYelkCameraRig::GetOpponentRoot() const
{
	const IYelkCarView* Pawn = GetCarView();
	return Pawn != nullptr && Pawn->GetOpponentCar() != nullptr ? Pawn->GetOpponentCar()->GetRootComponent() : nullptr;
}

bool UYelkCameraRig::CanFollowOpponent() const
{
	const IYelkCarView* Pawn = GetCarView();
	return Pawn != nullptr && GetOpponentRoot() != nullptr && Pawn->GetCarSim() != nullptr && Pawn->GetCarSim()->HasOpponent();
}

void UYelkCameraRig::SetFollowOpponent(bool bFollow)
{
	// Without an opponent the call changes nothing, not even to switch following off. The stored
	// wish stays, and UpdateFollowing keeps the view on the player's car meanwhile.
	if (!CanFollowOpponent())
	{
		return;
	}
	ModeChangeTime = 0.0f;
	if (bFollow == bFollowOpponent)
	{
		return;
	}
	bFollowOpponent = bFollow;
	bTracking = false;
	// With no current viewpoint, ChooseViewpoint takes the nearest one at once instead of holding
	// on to the one chosen for the other car.
	ViewpointIndex = -1;
	bFreeOffsetSet = false;
	// The old place belongs to the other car's surroundings. Zero makes the free mode start behind
	// the newly followed car.
	LastCameraLocation = FVector::ZeroVector;
}

FString UYelkCameraRig::GetCameraModeName(int32 Mode)
{
	static const TCHAR* const Keys[] = { TEXT("camera.mode1"), TEXT("camera.mode2"), TEXT("camera.mode3"), TEXT("camera.mode4"),
		TEXT("camera.mode5"), TEXT("camera.mode6"), TEXT("camera.mode7") };
	return Mode >= 1 && Mode <= 7 ? FString(FYelkLoc::TextStable(Keys[Mode - 1])) : FString();
}

double UYelkCameraRig::ReadCarHeight(const FString& CarId)
{
	FString Error;
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	// The id becomes part of a file name below, so it is checked before any path is built.
	if (!Library.IsValid() || !YelkIsSafeDataName(CarId))
	{
		return DefaultCarHeight;
	}
	const TSharedPtr<FJsonObject> Description =
		LoadJsonObjectFromFile(FPaths::Combine(Library->Folder, FString::Printf(TEXT("car_%s.json"), *CarId)));
	const TArray<TSharedPtr<FJsonValue>>* Box = nullptr;
	const TArray<TSharedPtr<FJsonValue>>* Top = nullptr;
	double TopY = 0.0;
	// Expects two corners of three numbers and reads y of the second. The order of the tests
	// matters: each one makes sure of the pointer or index that the next one uses.
	if (!Description.IsValid() || !Description->TryGetArrayField(TEXT("bbox"), Box) || Box->Num() != 2 || !(*Box)[1].IsValid() ||
		!(*Box)[1]->TryGetArray(Top) || Top->Num() != 3 || !(*Top)[1].IsValid() || !(*Top)[1]->TryGetNumber(TopY) ||
		!FMath::IsFinite(TopY))
	{
		return DefaultCarHeight;
	}
	// Scaled from game units to engine units by 5. A top of 30 gives 24 * 5 = 120; a top of 10
	// gives 4, which is raised to 8 and returns 40.
	return FMath::Max(TopY - 6.0, 8.0) * 5.0;
}

void UYelkCameraRig::BeginPlay()
{
	Super::BeginPlay();
	int32 Mode = 0;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkCam="), Mode) && Mode >= 1 && Mode <= 7)
	{
		// Set directly and not through SetMode, so ModeChangeTime keeps its high starting value.
		CameraMode = Mode;
	}
	if (FParse::Param(FCommandLine::Get(), TEXT("YelkFollowOpp")))
	{
		// Only the wish is set here; the opponent may not exist yet, and UpdateFollowing acts on
		// it once it does.
		bFollowOpponent = true;
	}
	// The car is placed before the camera looks at it.
	if (GetOwner() != nullptr)
	{
		AddTickPrerequisiteActor(GetOwner());
	}
}

void UYelkCameraRig::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	const IYelkCarView* Pawn = GetCarView();
	// The methods called below use the car view and its root without testing them again, so
	// nothing may run before this check.
	if (Pawn == nullptr || Pawn->GetCarRoot() == nullptr)
	{
		return;
	}
	ModeChangeTime += DeltaTime;
	// Input comes first so that a new mode or followed car takes effect this tick. UpdateFollowing
	// must precede ReadFollowedCar, which relies on its sign and height.
	HandleInput(DeltaTime);
	UpdateFollowing();
	UpdateHiding();

	const FYelkFollowedCar Car = ReadFollowedCar();
	const double Step = FMath::Clamp(static_cast<double>(DeltaTime), 0.0, 0.25);
	// Must run before SmoothSpeedOf, which sets bTracking and would otherwise hide a requested
	// fresh start from Smooth.
	Smooth(Car, Step);
	SmoothSpeedOf(Step);

	FVector Location;
	FRotator Rotation;
	Place(Car, Location, Rotation);
	if (!bFollowing)
	{
		ApplyBikeRoll(Rotation, Car.Roll, Step);
	}
	SetWorldLocationAndRotation(Location, Rotation);
	LastCameraLocation = Location;
	ApplyFieldOfView();
}

void UYelkCameraRig::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
	Super::GetCameraView(DeltaTime, DesiredView);
}

void UYelkCameraRig::UpdateFollowing()
{
	// Worked out every tick: bFollowOpponent is the wish, bFollowing what is in effect. If the
	// opponent goes away, the view returns to the player's car and the wish is kept.
	const bool bFollow = bFollowOpponent && CanFollowOpponent();
	if (bFollow == bFollowing)
	{
		return;
	}
	bFollowing = bFollow;
	bTracking = false;
	ViewpointIndex = -1;
	if (bFollow)
	{
		const UYelkSimulation* Sim = GetCarView()->GetCarSim();
		FollowSign = Sim->OpponentForwardSign < 0 ? -1 : 1;
		// Reads a file, so it is done only on the change to following and the result is kept.
		FollowCarHeight = ReadCarHeight(Sim->GetOpponentCarId());
	}
}

void UYelkCameraRig::UpdateHiding()
{
	IYelkCarView* Pawn = GetCarView();
	// In the player's car its own meshes would fill the view.
	SetPrimitivesOwnerNoSee(*GetOwner(), CameraMode == 1 && !bFollowing);
	const bool bHideOpponent = CameraMode == 1 && bFollowing;
	if (Pawn->GetOpponentCar() != nullptr && bHideOpponent != bOpponentHidden)
	{
		bOpponentHidden = bHideOpponent;
		SetPrimitivesHidden(*Pawn->GetOpponentCar(), bHideOpponent);
	}
}

FYelkFollowedCar UYelkCameraRig::ReadFollowedCar() const
{
	const IYelkCarView* Pawn = GetCarView();
	USceneComponent* Opponent = bFollowing ? GetOpponentRoot() : nullptr;
	const USceneComponent* Root = Opponent != nullptr ? Opponent : Pawn->GetCarRoot();
	const int32 Sign = Opponent != nullptr ? FollowSign : ForwardSign;
	const FTransform& Transform = Root->GetComponentTransform();
	const FQuat Rotation = Transform.GetRotation();

	FYelkFollowedCar Car;
	Car.Location = Transform.GetLocation();
	// The model's forward axis is game +z, engine -y, turned by the sign.
	Car.Forward = Rotation.RotateVector(FVector(0.0, -Sign, 0.0));
	Car.Up = Rotation.RotateVector(FVector(0.0, 0.0, 1.0));
	Car.Heading = FMath::Atan2(Car.Forward.Y, Car.Forward.X);
	// The outer limit is about 49.2 degrees, or 140 units of 1/1024 turn, so a car standing on its
	// nose cannot swing the smoothed views to the vertical.
	Car.Pitch = FMath::Clamp(FMath::Asin(FMath::Clamp(Car.Forward.Z, -1.0, 1.0)), -0.8590292651206255, 0.8590292651206255);
	Car.Roll = Rotation.Rotator().Roll;
	Car.Height = Opponent != nullptr ? FollowCarHeight : CarHeight;
	return Car;
}

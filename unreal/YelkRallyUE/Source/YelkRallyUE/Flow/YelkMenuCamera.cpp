// AYelkFlowActor::UpdateMenuCamera and the orbit it follows.
#include "Flow/YelkMenuCamera.h"

#include "Camera/CameraActor.h"
#include "CollisionQueryParams.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "Flow/YelkFlowActor.h"
#include "Pawn/YelkCarPawn.h"
#include "YelkSimulation.h"

namespace
{
	constexpr double DegreesToRadians = 0.017453292519943295;
	// The car orbit rises and falls once per 600 degrees of orbit (about 86 s).
	constexpr double BobRadiansPerDegree = 0.010471975;
	constexpr double CarOrbitRadius = 1250.0;
	constexpr double TrackCentreX = 76800.0;
	constexpr double TrackCentreY = -76800.0;
	constexpr double TrackOrbitRadius = 84480.0;
	constexpr double TrackOrbitHeight = 46080.0;
}

FYelkMenuCameraPose MakeMenuCameraPose(float OrbitAngle, bool bAroundCar, const FVector& Centre)
{
	double X = TrackCentreX;
	double Y = TrackCentreY;
	double Base = 0.0;
	double Radius = TrackOrbitRadius;
	double Height = TrackOrbitHeight;
	if (bAroundCar)
	{
		X = Centre.X;
		Y = Centre.Y;
		Base = Centre.Z + 60.0;
		Radius = CarOrbitRadius;
		Height = 290.0 + 60.0 * FMath::Sin(static_cast<double>(OrbitAngle) * BobRadiansPerDegree);
	}
	const double Theta = (static_cast<double>(OrbitAngle) + 200.0) * DegreesToRadians;
	FYelkMenuCameraPose Pose;
	Pose.Position = FVector(X + Radius * FMath::Cos(Theta), Y + Radius * FMath::Sin(Theta), Base + Height);
	Pose.TraceStart = FVector(X, Y, Base + 120.0);
	// With the car the camera looks at a point 0.27 R below the base.
	Pose.LookAt = bAroundCar ? FVector(X, Y, Base - 0.27 * Radius) : FVector(TrackCentreX, TrackCentreY, 0.0);
	return Pose;
}

double MenuCameraDistanceBeforeWall(double HitDistance)
{
	// Keeping 250 from the start whatever the wall would put the camera
	// behind a wall nearer than that: there it stays halfway to the wall.
	return FMath::Max(HitDistance - 80.0, FMath::Min(250.0, HitDistance * 0.5));
}

void AYelkFlowActor::UpdateMenuCamera(float DeltaSeconds)
{
	if (MenuCam == nullptr)
	{
		return;
	}
	OrbitAngle += 7.0f * DeltaSeconds;
	const bool bAroundCar = Car != nullptr && Car->Sim != nullptr && Car->Sim->IsRunning();
	FVector Centre = FVector::ZeroVector;
	if (bAroundCar && Car->GetRootComponent() != nullptr)
	{
		Centre = Car->GetRootComponent()->GetComponentLocation();
	}
	FYelkMenuCameraPose Pose = MakeMenuCameraPose(OrbitAngle, bAroundCar, Centre);

	if (bAroundCar && GetWorld() != nullptr)
	{
		FCollisionQueryParams Params(TEXT("YelkMenuCam"), true, Car);
		FHitResult Hit;
		if (GetWorld()->LineTraceSingleByChannel(Hit, Pose.TraceStart, Pose.Position, ECC_Visibility, Params) && Hit.Distance > 1.0f)
		{
			const FVector Offset = Pose.Position - Pose.TraceStart;
			const FVector Direction = Offset.SizeSquared() > 1e-8 ? Offset.GetSafeNormal() : FVector::ZeroVector;
			Pose.Position = Pose.TraceStart + Direction * MenuCameraDistanceBeforeWall(Hit.Distance);
		}
	}
	FRotator Rotation = (Pose.LookAt - Pose.Position).Rotation();
	Rotation.Roll = 0.0;
	MenuCam->SetActorLocationAndRotation(Pose.Position, Rotation);
}

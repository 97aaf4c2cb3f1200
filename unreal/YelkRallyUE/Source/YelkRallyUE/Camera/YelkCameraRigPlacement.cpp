// UYelkCameraRig: the smoothing of the followed car's heading, pitch and
// speed, and where each mode puts the camera.
#include "Camera/YelkCameraRig.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Math/Matrix.h"
#include "Car/YelkCarView.h"
#include "GameFramework/Pawn.h"
#include "YelkSimulation.h"
#include "Track/YelkTrackLayout.h"

namespace
{
	constexpr double TrailBack = 2250.0;
	constexpr double TrailUp = 1350.0;
	constexpr double EyeRaise = 250.0;
	// A 1/1024 turn in radians.
	constexpr double TurnUnit = 0.006135923322290182;
	// A car further than this from where it was has jumped (a rewind, a reset).
	constexpr double JumpSquared = 56250000.0;
	// The car's own smoothed roll for the bike's view; one for the process.
	double GBikeRoll = 0.0;

	// Yaw turns about world z from +x and pitch rises from the horizontal, so a pitch of zero
	// stays level and a quarter turn points straight up.
	FVector Spherical(double Length, double Yaw, double Pitch)
	{
		return FVector(FMath::Cos(Yaw) * FMath::Cos(Pitch), FMath::Sin(Yaw) * FMath::Cos(Pitch), FMath::Sin(Pitch)) * Length;
	}

	double HorizontalSquared(const FVector& A, const FVector& B)
	{
		const double X = A.X - B.X;
		const double Y = A.Y - B.Y;
		return X * X + Y * Y;
	}

	FRotator LookAlong(const FVector& Direction)
	{
		return Direction.Rotation();
	}
}

// Takes off one turn per pass, so it suits angles that are at most a few turns out: 4.0 becomes
// about -2.283.
double UYelkCameraRig::WrapAngle(double Angle)
{
	while (Angle > 3.1415927410125732)
	{
		Angle -= 6.2831854820251465;
	}
	while (Angle < -3.1415927410125732)
	{
		Angle += 6.2831854820251465;
	}
	return Angle;
}

// The base of about 0.573 radians is half the vertical angle; scaling its tangent by the aspect
// gives the horizontal one. At 16:9 the result is about 97.8 degrees, and about 103.1 in mode 5 at
// full smoothed speed.
double UYelkCameraRig::FieldOfViewDegrees(double Aspect, int32 Mode, double InSmoothSpeed)
{
	const double Widen = Mode == 5 ? InSmoothSpeed * 0.04363323129985824 : 0.0;
	return FMath::RadiansToDegrees(2.0 * FMath::Atan(FMath::Tan(0.5729661428887062 + Widen) * Aspect));
}

int32 UYelkCameraRig::ChooseViewpoint(const TArray<FVector>& Viewpoints, const FVector& Car, int32 Current)
{
	if (Viewpoints.IsEmpty())
	{
		return -1;
	}
	int32 Nearest = 0;
	double NearestSquared = HorizontalSquared(Viewpoints[0], Car);
	for (int32 Index = 1; Index < Viewpoints.Num(); ++Index)
	{
		const double Squared = HorizontalSquared(Viewpoints[Index], Car);
		// Strictly less, so of two equally near viewpoints the one with the lower index wins.
		if (Squared < NearestSquared)
		{
			Nearest = Index;
			NearestSquared = Squared;
		}
	}
	// Hysteresis: the current viewpoint holds until another is clearly nearer.
	if (Current < 0 || Current >= Viewpoints.Num() || NearestSquared < 0.45 * HorizontalSquared(Viewpoints[Current], Car))
	{
		// The index tests come first in the condition, so a stale or -1 index is never used to
		// read the array. The factor 0.45 on squares is about 0.67 in distance: with the current
		// viewpoint 1000 away, another must be nearer than about 671.
		return Nearest;
	}
	return Current;
}

void UYelkCameraRig::Smooth(const FYelkFollowedCar& Car, double Step)
{
	if (!bTracking || FVector::DistSquared(Car.Location, LastCarLocation) > JumpSquared)
	{
		// A fresh start: straight behind and above the car.
		SmoothYaw = Car.Heading;
		SmoothPitch = Car.Pitch;
		// Placed exactly at the trailing distance and height, so for a car at rest the next tick
		// has nothing to correct.
		TrailPoint = Car.Location - FVector(FMath::Cos(Car.Heading), FMath::Sin(Car.Heading), 0.0) * TrailBack + FVector(0.0, 0.0, TrailUp);
	}
	else
	{
		// The difference is wrapped before scaling so the view turns the short way: from 3.1 to
		// -3.1 it is about +0.083, not -6.2. The exponential makes the easing independent of the
		// frame rate.
		SmoothYaw = WrapAngle(SmoothYaw + WrapAngle(Car.Heading - SmoothYaw) * (1.0 - FMath::Exp(-6.0 * Step)));
		// No wrapping is needed, because ReadFollowedCar bounds the pitch well inside half a turn.
		SmoothPitch += (Car.Pitch - SmoothPitch) * (1.0 - FMath::Exp(-4.0 * Step));
		// The trailing point rises or sinks toward its height at a bounded rate.
		const double WantedZ = Car.Location.Z + TrailUp;
		const double Rise = WantedZ - TrailPoint.Z;
		const double MaxRise = 3000.0 * Step;
		// A remaining difference under 0.0001 snaps to the wanted height; otherwise the step is at
		// most 3000 units per second either way.
		TrailPoint.Z = Rise * Rise < 1e-8 ? WantedZ : TrailPoint.Z + FMath::Clamp(Rise, -MaxRise, MaxRise);
		// It follows only once the car is further than its trailing distance.
		const FVector2D Toward(Car.Location.X - TrailPoint.X, Car.Location.Y - TrailPoint.Y);
		const double Distance = Toward.Size();
		if (Distance > TrailBack)
		{
			// Stops at the trailing distance, never inside it. With the car 2500 away and a step
			// of 0.01 s, 250 is needed but the limit is 240. A car that comes nearer does not push
			// the point away.
			const double Move = FMath::Min(24000.0 * Step, Distance - TrailBack);
			TrailPoint.X += Toward.X / Distance * Move;
			TrailPoint.Y += Toward.Y / Distance * Move;
		}
	}
	LastCarLocation = Car.Location;
}

void UYelkCameraRig::SmoothSpeedOf(double Step)
{
	double Kmh = 0.0;
	const IYelkCarView* Pawn = GetCarView();
	if (Pawn != nullptr && Pawn->GetCarSim() != nullptr)
	{
		if (bFollowing)
		{
			FYelkOpponentInfo Info;
			Kmh = Pawn->GetCarSim()->GetOpponentInfo(Info) ? Info.OppSpeedKmh : 0.0;
		}
		else
		{
			Kmh = Pawn->GetCarSim()->GetTelemetry().SpeedKmh;
		}
	}
	// The factor is 1/320, so 160 km/h aims at 0.5 and anything above 320 at 1. Smooth's fresh
	// start leaves this value alone, so the speed eases across a mode change or jump.
	SmoothSpeed += (FMath::Clamp(Kmh * 0.003125, 0.0, 1.0) - SmoothSpeed) * (1.0 - FMath::Exp(-2.0 * Step));
	bTracking = true;
}

void UYelkCameraRig::Place(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation)
{
	const FVector Eye = Car.Location + FVector(0.0, 0.0, EyeRaise);
	switch (CameraMode)
	{
	case 1:
		OutLocation = Car.Location + Car.Up * Car.Height;
		// Built from both axes so the view keeps the car's lean; looking along the forward axis
		// alone would lose the roll.
		OutRotation = FRotationMatrix::MakeFromXZ(Car.Forward, Car.Up).Rotator();
		return;
	case 2:
	case 3:
	case 4:
		PlaceTracked(Car, OutLocation);
		OutRotation = LookAlong(Eye - OutLocation);
		return;
	case 5:
		PlaceChase(Car, OutLocation, OutRotation);
		return;
	case 7:
		PlaceFree(Car, OutLocation, OutRotation);
		return;
	default:
		PlaceOverhead(Car, OutLocation, OutRotation);
		return;
	}
}

void UYelkCameraRig::PlaceTracked(const FYelkFollowedCar& Car, FVector& Location)
{
	const FVector Eye = Car.Location + FVector(0.0, 0.0, EyeRaise);
	if (CameraMode == 3)
	{
		const double Yaw = Car.Heading + OrbitYaw * TurnUnit;
		const double Pitch = OrbitPitch * TurnUnit;
		// Uses the car's heading unsmoothed. The starting values give 1050 units of distance,
		// about 163 degrees from the heading, so nearly behind, and about 28 degrees up. The orbit
		// is centred on the root, though Place aims at the eye point.
		Location = Car.Location + Spherical(OrbitDistance * 5.0, Yaw, Pitch);
		return;
	}
	// Mode 2's trailing point, or mode 4's viewpoint (asked for again while the track has none).
	Location = TrailPoint;
	if (CameraMode == 4)
	{
		if (!TrackLayout.IsValid())
		{
			const IYelkCarView* Pawn = GetCarView();
			TrackLayout = GetTrackLayout(Pawn->GetCarTrackName());
		}
		if (TrackLayout.IsValid() && !TrackLayout->Viewpoints.IsEmpty())
		{
			ViewpointIndex = ChooseViewpoint(TrackLayout->Viewpoints, Car.Location, ViewpointIndex);
			Location = TrackLayout->Viewpoints[ViewpointIndex];
		}
	}
	// Zoom and offsets turn the point about the eye.
	if (Zoom != 1.0 || YawOffset != 0.0 || PitchOffset != 0.0)
	{
		const FVector D = Location - Eye;
		// These limits apply only once zoom or an offset is in use. An untouched viewpoint may
		// therefore lie below the eye, while an adjusted one is held to a pitch of at least -0.05.
		const double Length = FMath::Clamp(D.Size() * Zoom, 200.0, 150000.0);
		const double Yaw = FMath::Atan2(D.Y, D.X) + YawOffset;
		const double Pitch = FMath::Clamp(FMath::Atan2(D.Z, D.Size2D()) + PitchOffset, -0.05, 1.5);
		Location = Eye + Spherical(Length, Yaw, Pitch);
	}
}

void UYelkCameraRig::PlaceChase(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation) const
{
	const FRotator Heading(FMath::RadiansToDegrees(SmoothPitch), FMath::RadiansToDegrees(SmoothYaw + YawOffset), 0.0);
	const FVector D = Heading.Vector();
	FVector V = FRotationMatrix(Heading).GetScaledAxis(EAxis::Z);
	const double UpLength = V.Size();
	V = UpLength < 1e-4 ? FVector::ZeroVector : V / UpLength;
	// The rest angle is that of 72 up to 240 back, about 16.7 degrees. With the base length below
	// this means 1200 behind and 360 above the car; full speed adds a tenth to both.
	const double Angle = FMath::Clamp(FMath::Atan2(72.0, 240.0) + PitchOffset, -0.4, 1.3);
	// Further back the faster the car goes.
	const double Length = Zoom * 1252.836781069266 + Zoom * SmoothSpeed * 125.2836781069266;
	OutLocation = Car.Location + V * (Length * FMath::Sin(Angle)) - D * (Length * FMath::Cos(Angle));
	// A negative pitch offset or a steep slope could otherwise take the camera below the car.
	OutLocation.Z = FMath::Max(OutLocation.Z, Car.Location.Z + 60.0);
	OutRotation = LookAlong(Car.Location + V * 225.0 + D * 3000.0 - OutLocation);
}

void UYelkCameraRig::PlaceOverhead(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation) const
{
	// Negative offsets have no effect here, as the view cannot tilt past straight down.
	const double Tilt = FMath::Clamp(PitchOffset, 0.0, 1.2);
	const double Yaw = SmoothYaw + YawOffset;
	const double Length = Zoom * 4500.0;
	// Moves on an arc of constant length about the car's root. At zoom 1 a tilt of 1.2 puts the
	// camera about 4194 back and 1631 up.
	OutLocation = FVector(Car.Location.X - FMath::Cos(Yaw) * FMath::Sin(Tilt) * Length,
		Car.Location.Y - FMath::Sin(Yaw) * FMath::Sin(Tilt) * Length, Car.Location.Z + FMath::Cos(Tilt) * Length);
	// Set directly because a view straight down has no horizontal part to take a yaw from. Pitch
	// of tilt minus 90 keeps the car's root in the centre.
	OutRotation = FRotator(FMath::RadiansToDegrees(Tilt) - 90.0, FMath::RadiansToDegrees(Yaw), 0.0);
}

void UYelkCameraRig::PlaceFree(const FYelkFollowedCar& Car, FVector& OutLocation, FRotator& OutRotation)
{
	const FVector Eye = Car.Location + FVector(0.0, 0.0, EyeRaise);
	if (!bFreeOffsetSet)
	{
		// Taken from where the camera was, or from behind the car.
		const FVector Start = LastCameraLocation.IsZero() ? Car.Location - Car.Forward * TrailBack + FVector(0.0, 0.0, 1000.0)
														  : LastCameraLocation;
		const FVector D = Start - Eye;
		// The minimum on entry is larger than the 200 that zooming allows. Coming from mode 1 the
		// camera is close to the eye point and would otherwise start almost inside the car.
		FreeDistance = FMath::Clamp(D.Size(), 750.0, 150000.0);
		FreeYaw = FMath::Atan2(D.Y, D.X);
		FreePitch = FMath::Clamp(FMath::Atan2(D.Z, D.Size2D()), -0.05, 1.5);
		// From here on the offset is fixed in world directions: the camera moves along with the
		// car but does not turn with it.
		bFreeOffsetSet = true;
	}
	OutLocation = Eye + Spherical(FreeDistance, FreeYaw, FreePitch);
	OutRotation = LookAlong(Eye - OutLocation);
}

void UYelkCameraRig::ApplyBikeRoll(FRotator& Rotation, double CarRoll, double Step) const
{
	const IYelkCarView* Pawn = GetCarView();
	if (Pawn == nullptr || Pawn->GetCarSim() == nullptr || !Pawn->GetCarSim()->IsBike())
	{
		// Cleared so that the next bike starts from level and not from an old lean.
		GBikeRoll = 0.0;
		return;
	}
	// The limit of 1 keeps a long step from overshooting: at 0.25 s the factor would be 2.5.
	GBikeRoll += (CarRoll - GBikeRoll) * FMath::Min(10.0 * Step, 1.0);
	const bool bFullModel = Pawn->GetCarSim()->GetSimModel() == 2;
	if (CameraMode == 1)
	{
		// Mode 1's rotation already carries the car's roll, so it is only scaled: a lean of 30
		// degrees shows as 18, or in full under model 2.
		Rotation.Roll *= bFullModel ? 1.0 : 0.6;
	}
	else if (CameraMode == 5)
	{
		// The chase rotation has no roll of its own, so the smoothed one is put in; a steady lean
		// of 30 degrees settles at 9, or 24 under model 2.
		Rotation.Roll = GBikeRoll * (bFullModel ? 0.8 : 0.3);
	}
}

void UYelkCameraRig::ApplyFieldOfView()
{
	// Stands in while there is no viewport or its size is not yet usable, which also keeps a zero
	// height out of the division.
	double Aspect = 16.0 / 9.0;
	if (GEngine != nullptr && GEngine->GameViewport != nullptr)
	{
		FVector2D Size;
		GEngine->GameViewport->GetViewportSize(Size);
		if (Size.X > 1.0 && Size.Y > 1.0)
		{
			Aspect = Size.X / Size.Y;
		}
	}
	SetFieldOfView(static_cast<float>(FieldOfViewDegrees(Aspect, CameraMode, SmoothSpeed)));
}

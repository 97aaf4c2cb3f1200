/*
 * Feeds the car audio from a pawn's simulation and camera. Each query first checks the weak pawn
 * pointer, because the raw view pointer beside it is usable only while that pawn lives; the poses,
 * the audio state and the interpolation also need a running simulation. An audio query fills a
 * local bridge record and translates it into the caller's state only on success. The car id,
 * camera mode and listener do not depend on the simulation running.
 */
#include "Audio/YelkCarAudioSimSource.h"

#include "Camera/CameraComponent.h"
#include "Camera/YelkCameraRig.h"
#include "Car/YelkCarView.h"
#include "GameFramework/Pawn.h"
#include "YelkSimulation.h"

void ReadCarAudioSimState(const FYelkAudioState& In, CarAudioSimState& Out)
{
	// Clears what the caller's last query left; the loops below only append to the arrays.
	Out = CarAudioSimState();
	Out.Frame = In.Frame;
	Out.bReset = In.bReset;
	Out.Rpm = In.Rpm;
	Out.SpeedMph = In.SpeedMph;
	Out.Gear = In.Gear;
	Out.bThrottle = In.bAccelerating;
	// The engine is cut while a gear changes and on the limiter.
	Out.bCutA = In.bChangingGear;
	Out.bCutB = In.bLimiter;
	Out.bEngineRunning = In.bIntact;
	Out.Crash = In.Crash;
	Out.SkidFlags = In.EventBits;
	Out.Surface = In.DominantSurface;
	Out.bGround = In.bAnySurface;
	Out.bSlipValid = In.bDriveRpmValid;
	Out.Slip = In.DriveRpm;
	// The bridge reports a trailer's yaw where the body contact would be;
	// without a body-contact record no body sliding plays.
	Out.bBodyContact = false;
	Out.BodyAngle = 0.0f;
	for (const FYelkAudioWheel& W : In.Wheels)
	{
		// A wheel off the ground reports -1, the mark for no value, whatever slip the bridge holds
		// for it.
		Out.Wheels.Add({ W.Surface, W.bContact ? W.SlipValue : -1.0f });
	}
	for (const FYelkAudioImpact& I : In.Impacts)
	{
		Out.Impacts.Add({ int32(I.Kind), I.Frame, I.Strength, I.Param, I.Position, I.Speed, I.Material });
	}
	for (const FYelkAudioRoll& R : In.Rolls)
	{
		Out.Rolls.Add({ R.Index, R.Material, R.Position, R.Speed, R.Volume });
	}
}

FYelkCarAudioSimSource::FYelkCarAudioSimSource(APawn* InPawn) : Pawn(InPawn), View(YelkCarViewOf(InPawn))
{
}

bool FYelkCarAudioSimSource::IsLive() const
{
	// The order matters: View may dangle once the pawn is gone, so Pawn is tested first.
	return Pawn.IsValid() && View->GetCarSim() && View->GetCarSim()->IsRunning();
}

float FYelkCarAudioSimSource::GetInterpAlpha() const
{
	return IsLive() ? View->GetCarSim()->GetInterpAlpha() : 0.0f;
}

bool FYelkCarAudioSimSource::GetAudioState(CarAudioSimState& Out)
{
	FYelkAudioState State;
	if (!IsLive() || !View->GetCarSim()->GetAudioState(State))
	{
		return false;
	}
	ReadCarAudioSimState(State, Out);
	return true;
}

bool FYelkCarAudioSimSource::GetPose(FVector& OutLocation) const
{
	if (!IsLive())
	{
		return false;
	}
	const FYelkCarPose Pose = View->GetCarSim()->GetPose();
	// Written even when the pose is invalid, so callers must go by the return value.
	OutLocation = Pose.Location;
	return Pose.bValid;
}

bool FYelkCarAudioSimSource::GetPreviousPose(FVector& OutLocation) const
{
	if (!IsLive())
	{
		return false;
	}
	const FYelkCarPose Pose = View->GetCarSim()->GetPreviousPose();
	OutLocation = Pose.Location;
	return Pose.bValid;
}

FString FYelkCarAudioSimSource::GetCarId() const
{
	return Pawn.IsValid() && View->GetCarSim() ? View->GetCarSim()->GetCarId() : FString();
}

int32 FYelkCarAudioSimSource::GetCameraMode() const
{
	const UYelkCameraRig* Rig = Pawn.IsValid() ? Cast<UYelkCameraRig>(View->GetCarCamera()) : nullptr;
	// Mode 0 also covers a missing pawn and a camera that is not a rig.
	return Rig ? Rig->GetMode() : 0;
}

bool FYelkCarAudioSimSource::GetListener(FVector& OutLocation, FRotator& OutRotation) const
{
	if (!Pawn.IsValid() || !View->GetCarCamera())
	{
		return false;
	}
	OutLocation = View->GetCarCamera()->GetComponentLocation();
	OutRotation = View->GetCarCamera()->GetComponentRotation();
	return true;
}

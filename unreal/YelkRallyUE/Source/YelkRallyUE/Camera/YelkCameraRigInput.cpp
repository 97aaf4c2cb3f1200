// UYelkCameraRig: the camera input of a frame, from the bound actions, the
// mouse, touch and the game pad's camera axes.
#include "Camera/YelkCameraRig.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Car/YelkCarView.h"
#include "Input/YelkInputConfig.h"
#include "Input/YelkMouseInput.h"
#include "YelkSimulation.h"

namespace
{
	// One 1/1024 turn per radian of input in mode 3's orbit.
	constexpr double OrbitUnitsPerRadian = 162.9746571909178;
	constexpr double TouchFingerGap = 10.0;
}

void UYelkCameraRig::HandleInput(float DeltaSeconds)
{
	const IYelkCarView* Pawn = GetCarView();
	APlayerController* Player = Pawn != nullptr ? Cast<APawn>(GetOwner())->GetController<APlayerController>() : nullptr;
	if (Player == nullptr)
	{
		return;
	}
	FYelkInputConfig& Config = FYelkInputConfig::Get();
	const double Dt = DeltaSeconds;

	// Mode choices.
	static const EYelkAction ModeActions[] = { EYelkAction::Cam1, EYelkAction::Cam2, EYelkAction::Cam3, EYelkAction::Cam4,
		EYelkAction::Cam5, EYelkAction::Cam6 };
	for (int32 Index = 0; Index < 6; ++Index)
	{
		if (Config.WasActionPressed(Player, ModeActions[Index]))
		{
			SetMode(Index + 1);
		}
	}
	if (Config.WasActionPressed(Player, EYelkAction::CamNext))
	{
		SetMode(CameraMode % 7 + 1);
	}
	if (Config.WasActionPressed(Player, EYelkAction::CamFree))
	{
		SetMode(7);
	}
	if (Config.WasActionPressed(Player, EYelkAction::CamFollow) && CanFollowOpponent())
	{
		SetFollowOpponent(!bFollowOpponent);
	}

	// What other parts added; in the car's own view it is dropped.
	double U = PendingZoom;
	double Y = PendingYaw;
	double X = PendingPitch;
	PendingZoom = PendingYaw = PendingPitch = 0.0;
	if (CameraMode == 1)
	{
		return;
	}

	// Zoom: held actions and wheel clicks.
	if (Config.IsActionDown(Player, EYelkAction::CamZoomIn))
	{
		U -= 1.2 * Dt;
	}
	if (Config.IsActionDown(Player, EYelkAction::CamZoomOut))
	{
		U += 1.2 * Dt;
	}
	const FYelkCameraMouse Mouse = ReadCameraMouse(*Player, CameraMode == 7);
	if (Mouse.bWheelUp)
	{
		U -= 0.12;
	}
	if (Mouse.bWheelDown)
	{
		U += 0.12;
	}

	// Angles: held actions, the pad's camera axes and mouse drags.
	Y += (Config.IsActionDown(Player, EYelkAction::CamRight) ? 1.5 * Dt : 0.0) - (Config.IsActionDown(Player, EYelkAction::CamLeft) ? 1.5 * Dt : 0.0);
	X += (Config.IsActionDown(Player, EYelkAction::CamUp) ? 0.9 * Dt : 0.0) - (Config.IsActionDown(Player, EYelkAction::CamDown) ? 0.9 * Dt : 0.0);
	float AxisX = 0.0f;
	float AxisY = 0.0f;
	if (Config.GetCameraAxes(Player, AxisX, AxisY))
	{
		Y += AxisX * 1.5 * Dt;
		// Under the full bike model the stick's Y leans the rider instead.
		const bool bRiderAxis = Pawn->GetCarSim() != nullptr && Pawn->GetCarSim()->IsBike() && Pawn->GetCarSim()->GetSimModel() == 2;
		if (!bRiderAxis)
		{
			X += AxisY * 0.9 * Dt;
		}
	}
	if (Mouse.bDragging)
	{
		const float MouseX = Mouse.DeltaX;
		const float MouseY = Mouse.DeltaY;
		Y += MouseX * 0.01;
		X += MouseY * -0.01;
	}

	// Touch: a pinch zooms, one finger drags the angles.
	FVector2D Finger0;
	FVector2D Finger1;
	bool bDown0 = false;
	bool bDown1 = false;
	float TouchX = 0.0f;
	float TouchY = 0.0f;
	Player->GetInputTouchState(ETouchIndex::Touch1, TouchX, TouchY, bDown0);
	Finger0 = FVector2D(TouchX, TouchY);
	Player->GetInputTouchState(ETouchIndex::Touch2, TouchX, TouchY, bDown1);
	Finger1 = FVector2D(TouchX, TouchY);
	if (bDown0 && bDown1 && bTouch0Down && bTouch1Down)
	{
		const double Before = FVector2D::Distance(Touch0, Touch1);
		const double Now = FVector2D::Distance(Finger0, Finger1);
		if (Before > TouchFingerGap && Now > TouchFingerGap)
		{
			U -= FMath::Loge(Now / Before);
		}
	}
	else if (bDown0 && !bDown1 && bTouch0Down)
	{
		Y += (Finger0.X - Touch0.X) * 0.006;
		X += (Finger0.Y - Touch0.Y) * -0.006;
	}
	bTouch0Down = bDown0;
	bTouch1Down = bDown1;
	Touch0 = Finger0;
	Touch1 = Finger1;

	if (Config.WasActionPressed(Player, EYelkAction::CamReset))
	{
		Zoom = 1.0;
		OrbitDistance = 210.0;
		OrbitYaw = 464.0;
		OrbitPitch = 80.0;
		YawOffset = PitchOffset = 0.0;
		bFreeOffsetSet = false;
		LastCameraLocation = FVector::ZeroVector;
	}

	// Applied to the mode's own orbit, or to the shared zoom and offsets.
	const double Factor = FMath::Exp(U);
	if (CameraMode == 3)
	{
		OrbitYaw += Y * OrbitUnitsPerRadian;
		OrbitPitch = FMath::Clamp(OrbitPitch + X * OrbitUnitsPerRadian, -8.0, 250.0);
		OrbitDistance = FMath::Clamp(OrbitDistance * Factor, 60.0, 6000.0);
	}
	else if (CameraMode == 7)
	{
		FreeDistance = FMath::Clamp(FreeDistance * Factor, 200.0, 150000.0);
		FreeYaw = WrapAngle(FreeYaw + Y);
		FreePitch = FMath::Clamp(FreePitch + X, -0.05, 1.5);
	}
	else
	{
		Zoom = FMath::Clamp(Zoom * Factor, 0.25, 8.0);
		YawOffset = WrapAngle(YawOffset + Y);
		PitchOffset = FMath::Clamp(PitchOffset + X, -1.5, 1.5);
	}
}

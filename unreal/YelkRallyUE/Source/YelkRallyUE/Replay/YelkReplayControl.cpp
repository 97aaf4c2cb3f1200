/*
 * Holds the transport state of a replay and applies it to the pawn's simulation tick by tick.
 * Buttons, keys and the demo change SeekTarget, bPaused and SpeedIndex; ScaleReplayDeltaTime turns
 * pause and speed into the time step, and TickComponent works off a pending seek in batches. A
 * SeekTarget of -1 means that no seek is pending, and a replay counts as loaded while its length
 * is above 0. UpdateReplayMode watches that length and resets the state, the bar and the cursor
 * when a replay appears or goes away.
 */
#include "Replay/YelkReplayControl.h"

#include "Camera/YelkCameraRig.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Flow/YelkFlowActor.h"
#include "Common/YelkFlowState.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Input/YelkInputConfig.h"
#include "InputCoreTypes.h"
#include "Pawn/YelkCarPawn.h"
#include "Replay/YelkReplayAutomation.h"
#include "Replay/YelkReplayBar.h"
#include "Replay/YelkReplayList.h"
#include "Widgets/SWeakWidget.h"
#include "YelkSimulation.h"

namespace
{
	// Keyframes while a replay plays: one every second, 48 kept, so a seek
	// back of up to 48 s restores one instead of replaying from the start.
	constexpr int32 ReplayKeyframeInterval = 20;
	constexpr int32 ReplayKeyframesKept = 48;
	constexpr int32 ReplayBarZOrder = 20;

	UYelkSimulation* SimOf(const AYelkCarPawn* Pawn)
	{
		return Pawn != nullptr ? Pawn->Sim : nullptr;
	}

	// Gives 0 for a missing pawn, a missing simulation and no loaded replay alike, so callers need
	// one test for all three.
	int32 LengthOf(const AYelkCarPawn* Pawn)
	{
		const UYelkSimulation* Sim = SimOf(Pawn);
		return Sim != nullptr ? Sim->GetReplayLength() : 0;
	}

	UYelkCameraRig* RigOf(const AYelkCarPawn* Pawn)
	{
		return Pawn != nullptr ? Cast<UYelkCameraRig>(Pawn->Camera) : nullptr;
	}
}

float ReplaySpeedAt(int32 Index)
{
	// Clamped so that an index outside the table gives the slowest or fastest entry instead of a
	// read past its end.
	return ReplaySpeeds[FMath::Clamp(Index, 0, ReplaySpeedCount - 1)];
}

UYelkReplayControl::UYelkReplayControl()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

AYelkCarPawn* UYelkReplayControl::GetCarPawn() const
{
	return Cast<AYelkCarPawn>(GetOwner());
}

int32 UYelkReplayControl::GetLength() const
{
	return LengthOf(GetCarPawn());
}

int32 UYelkReplayControl::GetShownFrame() const
{
	// A pending target counts as the shown frame, so steps and jumps made during a seek build on
	// it: with a seek to 200 under way, one step forward aims at 201.
	if (SeekTarget >= 0)
	{
		return SeekTarget;
	}
	const UYelkSimulation* Sim = SimOf(GetCarPawn());
	return Sim != nullptr ? Sim->GetReplayFrame() : 0;
}

void UYelkReplayControl::SeekTo(int32 Frame)
{
	const int32 Length = GetLength();
	if (Length > 0)
	{
		// Stores the target and returns; RunSeekStep does the work in later ticks. A new call
		// replaces the old target. The length itself is a valid frame, the end of the replay, and
		// without a replay the call does nothing.
		SeekTarget = FMath::Clamp(Frame, 0, Length);
	}
}

bool UYelkReplayControl::TogglePlay()
{
	const int32 Length = GetLength();
	// Playing from the last frame starts over. Without the seek to 0, the end test in
	// TickComponent would pause the replay again at once.
	if (bPaused && Length > 0 && GetShownFrame() >= Length)
	{
		SeekTo(0);
	}
	bPaused = !bPaused;
	return bPaused;
}

void UYelkReplayControl::SlowDown()
{
	SpeedIndex = FMath::Clamp(SpeedIndex - 1, 0, ReplaySpeedCount - 1);
}

void UYelkReplayControl::SpeedUp()
{
	SpeedIndex = FMath::Clamp(SpeedIndex + 1, 0, ReplaySpeedCount - 1);
}

void UYelkReplayControl::SeekToEnd()
{
	SeekTo(GetLength());
}

void UYelkReplayControl::StepFrame(int32 Direction)
{
	// Pausing first keeps playback from running on past the frame that was stepped to.
	bPaused = true;
	SeekTo(GetShownFrame() + Direction);
}

void UYelkReplayControl::SetCameraMode(int32 Mode)
{
	if (UYelkCameraRig* Rig = RigOf(GetCarPawn()))
	{
		Rig->SetMode(Mode);
	}
}

void UYelkReplayControl::ToggleFollowOpponent()
{
	if (UYelkCameraRig* Rig = RigOf(GetCarPawn()))
	{
		Rig->SetFollowOpponent(!(Rig->bFollowOpponent && Rig->CanFollowOpponent()));
	}
}

void UYelkReplayControl::NudgeCamera(double Yaw, double Pitch, double Zoom)
{
	if (UYelkCameraRig* Rig = RigOf(GetCarPawn()))
	{
		// Added to what is pending, not assigned, so nudges made before the rig has used the
		// earlier ones add up.
		Rig->PendingYaw += Yaw;
		Rig->PendingPitch += Pitch;
		Rig->PendingZoom += Zoom;
	}
}

UYelkReplayControl* CreateReplayControl(AYelkCarPawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	// The pawn is the outer object, which makes it the owner that GetCarPawn casts. The component
	// must be registered to tick, and the switches are read before its first tick can use them.
	UYelkReplayControl* Control = NewObject<UYelkReplayControl>(Pawn, TEXT("YelkReplayControl"));
	Control->RegisterComponent();
	ReadReplayAutomationSwitches(*Control);
	return Control;
}

float ScaleReplayDeltaTime(AYelkCarPawn* Pawn, float DeltaSeconds)
{
	const UYelkReplayControl* Control = Pawn != nullptr ? Pawn->FindComponentByClass<UYelkReplayControl>() : nullptr;
	if (Control == nullptr || LengthOf(Pawn) <= 0)
	{
		return DeltaSeconds;
	}
	// A step of 0 holds the simulation still both in a pause and during a seek, when RunSeekStep
	// moves it instead. Otherwise the speed scales the step: 0.02 s at 1/4 speed becomes 0.005 s.
	// With no control or no replay the step passes unchanged.
	if (Control->bPaused || Control->SeekTarget >= 0)
	{
		return 0.0f;
	}
	return DeltaSeconds * ReplaySpeedAt(Control->SpeedIndex);
}

bool HasLoadedReplay(const AYelkCarPawn* Pawn)
{
	return LengthOf(Pawn) > 0;
}

AYelkFlowActor* FindFlowActor(UWorld* World)
{
	if (World == nullptr)
	{
		return nullptr;
	}
	for (TActorIterator<AYelkFlowActor> It(World); It; ++It)
	{
		// Returns the first flow actor the iterator meets; any others in the world are ignored.
		return *It;
	}
	return nullptr;
}

void UYelkReplayControl::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	AYelkCarPawn* Pawn = GetCarPawn();
	if (Pawn == nullptr)
	{
		return;
	}
	// Counted before the menu test, so time spent in menu mode is included in what the cues and
	// the automation compare with.
	Elapsed += DeltaTime;
	if (IsMenuMode())
	{
		RunMenuModeAutomation();
		return;
	}
	if (Pawn->Sim == nullptr)
	{
		return;
	}
	// Waits for a running simulation and sets the flag before the call, so the start file is tried
	// once for each control. It comes before UpdateReplayMode so that a replay loaded by then is
	// noticed in the same tick.
	if (!bStartChecked && Pawn->Sim->IsRunning())
	{
		bStartChecked = true;
		StartReplayFromFile();
	}
	ApplyCameraCues(*Pawn);
	RunFlowTest();
	UpdateReplayMode(*Pawn);
	if (!bReplayMode)
	{
		return;
	}
	PlayTime += DeltaTime;

	APlayerController* Controller = Cast<APlayerController>(Pawn->GetController());
	if (Controller != nullptr && !Controller->bShowMouseCursor)
	{
		// Something else hid the cursor; the bar needs it.
		SetReplayCursor(true);
	}
	if (bMenuRequested)
	{
		// Cleared before the flow actor is looked up, so one click makes one attempt even when
		// there is none.
		bMenuRequested = false;
		if (AYelkFlowActor* Flow = FindFlowActor(GetWorld()))
		{
			Flow->PauseAndShowPage(EYelkMenuPage::Pause);
		}
	}
	// Keys come before the seek step, so a jump asked for in this tick also begins in it. The demo
	// waits until no seek is pending.
	HandleReplayKeys(*Pawn);
	if (bDemo && SeekTarget < 0)
	{
		RunDemoStep(*Pawn);
	}
	if (SeekTarget >= 0)
	{
		RunSeekStep(*Pawn);
	}
	// A replay stops on its last frame.
	if (!bPaused && SeekTarget < 0 && Pawn->Sim->GetReplayFrame() >= GetLength())
	{
		bPaused = true;
	}
	CheckReferenceAtEnd(*Pawn);
}

void UYelkReplayControl::UpdateReplayMode(AYelkCarPawn& Pawn)
{
	const bool bHas = GetLength() >= 1;
	// Acts on a change alone, so the resets below do not undo the user's pause or seek on each
	// tick.
	if (bHas == bReplayMode)
	{
		return;
	}
	bReplayMode = bHas;
	PlayTime = 0.0f;
	// Also drops a target left over from a replay that went away during a seek.
	SeekTarget = -1;
	bPaused = false;
	DemoStep = 0;
	if (bHas)
	{
		Pawn.Sim->SetKeyframePolicy(ReplayKeyframeInterval, ReplayKeyframesKept);
	}
	ShowReplayBar(bHas);
	SetReplayCursor(bHas);
}

void UYelkReplayControl::RunSeekStep(AYelkCarPawn& Pawn)
{
	const double Start = FPlatformTime::Seconds();
	// At least one batch runs in each tick, and the time is checked between batches, so a long
	// seek is spread over several ticks and the frame rate holds up. SeekReplay returns true once
	// the target is reached; until then SeekTarget stays set and the next tick goes on. The length
	// test ends the loop if the replay disappears.
	while (!Pawn.Sim->SeekReplay(SeekTarget, ReplaySeekBatch))
	{
		if (FPlatformTime::Seconds() - Start >= ReplaySeekBudgetSeconds || Pawn.Sim->GetReplayLength() <= 0)
		{
			return;
		}
	}
	SeekTarget = -1;
	if (UYelkCameraRig* Rig = RigOf(&Pawn))
	{
		// The car may stand far from where it was: the camera jumps there
		// instead of easing across the track.
		Rig->bTracking = false;
		Rig->LastCameraLocation = FVector::ZeroVector;
	}
}

void UYelkReplayControl::HandleReplayKeys(AYelkCarPawn& Pawn)
{
	APlayerController* Controller = Cast<APlayerController>(Pawn.GetController());
	// Not while a page holds the keyboard.
	if (Controller == nullptr || FYelkFocusStack::Get().BlocksGameInput())
	{
		return;
	}
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	// During a replay the reset action folds or unfolds the bar.
	if (Input.WasActionPressed(Controller, EYelkAction::Reset))
	{
		bBarExpanded = !bBarExpanded;
	}
	if (Input.WasActionPressed(Controller, EYelkAction::ReplayPlay))
	{
		TogglePlay();
	}
	if (Input.WasActionPressed(Controller, EYelkAction::ReplayBack))
	{
		MoveByKey(*Controller, -1);
	}
	if (Input.WasActionPressed(Controller, EYelkAction::ReplayForward))
	{
		MoveByKey(*Controller, +1);
	}
	if (Input.WasActionPressed(Controller, EYelkAction::ReplayFaster))
	{
		SpeedUp();
	}
	if (Input.WasActionPressed(Controller, EYelkAction::ReplaySlower))
	{
		SlowDown();
	}
}

void UYelkReplayControl::MoveByKey(APlayerController& Controller, int32 Direction)
{
	// Control jumps to an end; Shift moves five seconds; a bare key pauses
	// and moves one frame. Control wins over Shift.
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	if (Input.IsActionDown(&Controller, EYelkAction::ReplayToEnd))
	{
		SeekTo(Direction < 0 ? 0 : GetLength());
	}
	else if (Input.IsActionDown(&Controller, EYelkAction::ReplayJump))
	{
		SeekTo(GetShownFrame() + Direction * ReplayJumpFrames);
	}
	else
	{
		StepFrame(Direction);
	}
}

void UYelkReplayControl::SetReplayCursor(bool bShow)
{
	const AYelkCarPawn* Pawn = GetCarPawn();
	APlayerController* Controller = Pawn != nullptr ? Cast<APlayerController>(Pawn->GetController()) : nullptr;
	if (Controller == nullptr)
	{
		return;
	}
	if (bShow)
	{
		FInputModeGameAndUI Mode;
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		// Keeps the cursor visible while a mouse button is held down in the viewport, where it
		// would otherwise vanish during the capture.
		Mode.SetHideCursorDuringCapture(false);
		Controller->SetInputMode(Mode);
		Controller->bShowMouseCursor = true;
		bCursorShown = true;
	}
	else if (bCursorShown)
	{
		// Only a cursor this component showed goes away again.
		Controller->SetInputMode(FInputModeGameOnly());
		Controller->bShowMouseCursor = false;
		bCursorShown = false;
	}
}

void UYelkReplayControl::ShowReplayBar(bool bShow)
{
	UGameViewportClient* Viewport = GEngine != nullptr ? GEngine->GameViewport : nullptr;
	// The old bar is removed first in both cases, so showing twice does not stack two bars in the
	// viewport.
	if (BarContainer.IsValid() && Viewport != nullptr)
	{
		Viewport->RemoveViewportWidgetContent(BarContainer.ToSharedRef());
	}
	BarContainer.Reset();
	BarWidget.Reset();
	if (!bShow || Viewport == nullptr)
	{
		return;
	}
	BarWidget = SNew(SYelkReplayBar).Control(this);
	// The viewport holds just the container, which refers to the bar weakly. BarWidget is the
	// reference that keeps the bar alive, so resetting it releases the bar even if the viewport
	// could not be reached to remove the container.
	BarContainer = SNew(SWeakWidget).PossiblyNullContent(BarWidget);
	Viewport->AddViewportWidgetContent(BarContainer.ToSharedRef(), ReplayBarZOrder);
}

void UYelkReplayControl::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The viewport does not belong to the level, so the bar is taken off here before the component
	// goes.
	ShowReplayBar(false);
	CloseReplayListForLevelEnd();
	Super::EndPlay(EndPlayReason);
}

/*
 * Connects a player's input, camera, HUD and pawn. Key, mouse and touch queries go to PlayerInput
 * and give neutral answers without it, while the view target is kept by a camera manager spawned
 * once components are initialised. Force feedback and console commands are recorded for later
 * reading; of the commands, only quit and exit have an effect.
 */
#include "GameFramework/PlayerController.h"

#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "HAL/PlatformMisc.h"

APlayerController::APlayerController()
{
	PlayerInput = CreateDefaultSubobject<UPlayerInput>(TEXT("PlayerInput"));
}

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	UWorld* World = GetWorld();
	// A manager that already exists is kept, so a second call spawns no other.
	if (World == nullptr || PlayerCameraManager != nullptr)
	{
		return;
	}
	FActorSpawnParameters Parameters;
	Parameters.Owner = this;
	UClass* ManagerClass = PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
	PlayerCameraManager = World->SpawnActor<APlayerCameraManager>(ManagerClass, FTransform::Identity, Parameters);
	if (PlayerCameraManager != nullptr)
	{
		// Set only after SpawnActor has returned, so code that runs during the manager's spawn
		// cannot rely on it. The manager needs it to fall back to the pawn or the controller as
		// view target.
		PlayerCameraManager->PCOwner = this;
	}
}

void APlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	// Possession moves the view to the new pawn, replacing a target set before.
	SetViewTarget(InPawn);
}

AActor* APlayerController::GetViewTarget() const
{
	if (PlayerCameraManager != nullptr)
	{
		return PlayerCameraManager->GetViewTarget();
	}
	// Follows the manager's own fallback order: the pawn first, then the controller.
	return GetPawn() ? static_cast<AActor*>(GetPawn()) : const_cast<APlayerController*>(this);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams)
{
	// Without a manager there is nowhere to keep the target, and the request is dropped.
	if (PlayerCameraManager != nullptr)
	{
		PlayerCameraManager->SetViewTarget(NewViewTarget, TransitionParams);
	}
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime, EViewTargetBlendFunction BlendFunc,
	float BlendExp, bool bLockOutgoing)
{
	// The settings are only packed and passed on; APlayerCameraManager::SetViewTarget changes the
	// target at once whatever the blend time.
	FViewTargetTransitionParams Params;
	Params.BlendTime = BlendTime;
	Params.BlendFunction = BlendFunc;
	Params.BlendExp = BlendExp;
	Params.bLockOutgoing = bLockOutgoing;
	SetViewTarget(NewViewTarget, Params);
}

bool APlayerController::IsInputKeyDown(const FKey& Key) const
{
	return PlayerInput && PlayerInput->IsPressed(Key);
}

bool APlayerController::WasInputKeyJustPressed(const FKey& Key) const
{
	return PlayerInput && PlayerInput->WasJustPressed(Key);
}

bool APlayerController::WasInputKeyJustReleased(const FKey& Key) const
{
	return PlayerInput && PlayerInput->WasJustReleased(Key);
}

float APlayerController::GetInputAnalogKeyState(const FKey& Key) const
{
	return PlayerInput ? PlayerInput->GetKeyValue(Key) : 0.0f;
}

void APlayerController::GetInputMouseDelta(float& DeltaX, float& DeltaY) const
{
	const FVector2D Delta = PlayerInput ? PlayerInput->GetMouseDelta() : FVector2D::ZeroVector;
	DeltaX = static_cast<float>(Delta.X);
	DeltaY = static_cast<float>(Delta.Y);
}

void APlayerController::GetInputTouchState(ETouchIndex::Type FingerIndex, float& LocationX, float& LocationY, bool& bIsCurrentlyPressed) const
{
	FVector2D Location = FVector2D::ZeroVector;
	// Without PlayerInput the call is short-circuited, leaving not pressed at 0, 0. A finger that
	// is up can still report a location, so check the flag before using it.
	bIsCurrentlyPressed = PlayerInput && PlayerInput->GetTouchState(static_cast<int32>(FingerIndex), Location);
	LocationX = static_cast<float>(Location.X);
	LocationY = static_cast<float>(Location.Y);
}

void APlayerController::PlayDynamicForceFeedback(float Intensity, float Duration, bool bAffectsLeftLarge, bool bAffectsLeftSmall,
	bool bAffectsRightLarge, bool bAffectsRightSmall, EDynamicForceFeedbackAction::Type Action, FLatentActionInfo LatentInfo)
{
	FYelkForceFeedbackRecord Record;
	Record.Intensity = Intensity;
	Record.Duration = Duration;
	Record.bAffectsLeftLarge = bAffectsLeftLarge;
	Record.bAffectsLeftSmall = bAffectsLeftSmall;
	Record.bAffectsRightLarge = bAffectsRightLarge;
	Record.bAffectsRightSmall = bAffectsRightSmall;
	Record.Action = Action;
	// The frame number lets a reader of ForceFeedback tell when each effect was requested.
	Record.Frame = GFrameCounter;
	ForceFeedback.Add(Record);
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	InputModeName = InData.GetDebugDisplayName();
	bGameInput = InData.GivesGameInput();
	// Only the UI-only mode moves the keyboard focus, and only if it names a widget; other modes
	// leave the focus where it is.
	const FInputModeUIOnly* UIOnly = dynamic_cast<const FInputModeUIOnly*>(&InData);
	if (UIOnly != nullptr && UIOnly->WidgetToFocus.IsValid())
	{
		FSlateApplication::Get().SetKeyboardFocus(UIOnly->WidgetToFocus, EFocusCause::SetDirectly);
	}
}

FString APlayerController::ConsoleCommand(const FString& Command, bool bWriteToLog)
{
	ConsoleCommands.Add(Command);
	// The command is recorded as given and trimmed only for the comparison, so " Quit " works like
	// "quit". The returned text is empty for every command.
	const FString Word = Command.TrimStartAndEnd();
	if (Word.Equals(TEXT("quit"), ESearchCase::IgnoreCase) || Word.Equals(TEXT("exit"), ESearchCase::IgnoreCase))
	{
		RequestEngineExit(TEXT("console command"));
	}
	return FString();
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> NewHUDClass)
{
	// The old HUD goes first, even when no new one can follow, so passing a null class simply
	// removes the HUD.
	if (MyHUD != nullptr)
	{
		MyHUD->Destroy();
		MyHUD = nullptr;
	}
	UWorld* World = GetWorld();
	if (World == nullptr || !NewHUDClass)
	{
		return;
	}
	FActorSpawnParameters Parameters;
	// AHUD::GetOwningPlayerController casts the owner back to find this controller, so the HUD
	// depends on it.
	Parameters.Owner = this;
	Parameters.Instigator = GetInstigator();
	MyHUD = World->SpawnActor<AHUD>(NewHUDClass.Get(), FTransform::Identity, Parameters);
}

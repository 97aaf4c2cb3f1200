// APlayerController: the controller of the person at the machine. It reads
// that person's input (UPlayerInput), owns the HUD, shows or hides the mouse
// cursor, switches between game and user-interface input, plays force
// feedback on the game pad and runs console commands.
//
// Stand-in: force-feedback effects and console commands are recorded in
// order for tests to read; "quit" and "exit" ask the engine to leave its
// frame loop. While the input mode gives the user interface alone, the
// player's input reads nothing.
#pragma once

#include "Camera/PlayerCameraManager.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerInput.h"
#include "InputCoreTypes.h"

#include "PlayerController.generated.h"

class AHUD;

namespace EDynamicForceFeedbackAction
{
	enum Type : uint8
	{
		Start,
		Update,
		Stop,
	};
}

struct FLatentActionInfo
{
	int32 Linkage = -1;
	int32 UUID = -1;
	FName ExecutionFunction;
	UObject* CallbackTarget = nullptr;
};

enum class EMouseLockMode : uint8
{
	DoNotLock,
	LockOnCapture,
	LockAlways,
	LockInFullscreen,
};

// What gets the input: the game, the user interface, or both.
class SWidget;

struct FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;
	virtual const TCHAR* GetDebugDisplayName() const = 0;
	// Whether the game (the player's input) receives keys in this mode.
	virtual bool GivesGameInput() const = 0;
};

struct FInputModeGameOnly : public FInputModeDataBase
{
	FInputModeGameOnly& SetConsumeCaptureMouseDown(bool bInConsumeCaptureMouseDown)
	{
		bConsumeCaptureMouseDown = bInConsumeCaptureMouseDown;
		return *this;
	}
	const TCHAR* GetDebugDisplayName() const override { return TEXT("GameOnly"); }
	bool GivesGameInput() const override { return true; }
	bool bConsumeCaptureMouseDown = true;
};

struct FInputModeUIOnly : public FInputModeDataBase
{
	FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	// The widget that gets keyboard focus when the mode is set.
	FInputModeUIOnly& SetWidgetToFocus(TSharedPtr<SWidget> InWidgetToFocus)
	{
		WidgetToFocus = InWidgetToFocus;
		return *this;
	}
	TSharedPtr<SWidget> WidgetToFocus;
	const TCHAR* GetDebugDisplayName() const override { return TEXT("UIOnly"); }
	bool GivesGameInput() const override { return false; }
	EMouseLockMode MouseLockMode = EMouseLockMode::LockInFullscreen;
};

struct FInputModeGameAndUI : public FInputModeDataBase
{
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool InHideCursorDuringCapture)
	{
		bHideCursorDuringCapture = InHideCursorDuringCapture;
		return *this;
	}
	const TCHAR* GetDebugDisplayName() const override { return TEXT("GameAndUI"); }
	bool GivesGameInput() const override { return true; }
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = true;
};

// Stand-in: one PlayDynamicForceFeedback call.
struct FYelkForceFeedbackRecord
{
	float Intensity = 0.0f;
	float Duration = 0.0f;
	bool bAffectsLeftLarge = false;
	bool bAffectsLeftSmall = false;
	bool bAffectsRightLarge = false;
	bool bAffectsRightSmall = false;
	EDynamicForceFeedbackAction::Type Action = EDynamicForceFeedbackAction::Start;
	uint64 Frame = 0;
};

UCLASS()
class APlayerController : public AController
{
	GENERATED_BODY()

public:
	APlayerController();

	UPlayerInput* PlayerInput = nullptr;

	bool IsInputKeyDown(const FKey& Key) const;
	bool WasInputKeyJustPressed(const FKey& Key) const;
	bool WasInputKeyJustReleased(const FKey& Key) const;
	float GetInputAnalogKeyState(const FKey& Key) const;
	void GetInputMouseDelta(float& DeltaX, float& DeltaY) const;
	void GetInputTouchState(ETouchIndex::Type FingerIndex, float& LocationX, float& LocationY, bool& bIsCurrentlyPressed) const;

	void PlayDynamicForceFeedback(float Intensity, float Duration, bool bAffectsLeftLarge, bool bAffectsLeftSmall,
		bool bAffectsRightLarge, bool bAffectsRightSmall,
		EDynamicForceFeedbackAction::Type Action = EDynamicForceFeedbackAction::Start,
		FLatentActionInfo LatentInfo = FLatentActionInfo());

	void SetInputMode(const FInputModeDataBase& InData);
	bool bShowMouseCursor = false;

	// Runs a console command; "quit" and "exit" ask the engine to leave.
	FString ConsoleCommand(const FString& Command, bool bWriteToLog = true);

	// The camera manager (spawned with the controller) and the actor the
	// player looks through: the one set last, else the pawn, else the controller.
	APlayerCameraManager* PlayerCameraManager = nullptr;
	TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
	AActor* GetViewTarget() const;
	virtual void SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams = FViewTargetTransitionParams());
	void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.0f, EViewTargetBlendFunction BlendFunc = VTBlend_Linear,
		float BlendExp = 0.0f, bool bLockOutgoing = false);
	void PostInitializeComponents() override;
	// A new pawn becomes what the player looks through.
	void OnPossess(APawn* InPawn) override;

	AHUD* GetHUD() const { return MyHUD; }
	template <typename T>
	T* GetHUD() const
	{
		return dynamic_cast<T*>(MyHUD);
	}
	// Spawns a HUD of the class, owned by this controller, in place of the old one.
	void ClientSetHUD(TSubclassOf<AHUD> NewHUDClass);
	AHUD* MyHUD = nullptr;

	bool IsLocalController() const override { return true; }
	bool IsLocalPlayerController() const { return true; }

	// Stand-in: what the controller was asked to do.
	const TArray<FYelkForceFeedbackRecord>& GetStandinForceFeedback() const { return ForceFeedback; }
	const TArray<FString>& GetStandinConsoleCommands() const { return ConsoleCommands; }
	const FString& GetStandinInputModeName() const { return InputModeName; }
	bool StandinGivesGameInput() const { return bGameInput; }

private:
	TArray<FYelkForceFeedbackRecord> ForceFeedback;
	TArray<FString> ConsoleCommands;
	FString InputModeName = TEXT("GameOnly");
	bool bGameInput = true;
};

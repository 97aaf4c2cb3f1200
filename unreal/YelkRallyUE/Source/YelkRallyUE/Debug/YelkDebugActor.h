// AYelkDebugActor: the debug tools of one race level. Every car pawn gets
// one (SpawnDebugActor, attached to the pawn by the game's wiring) before its
// race starts; the actor owns the panel's open state, the physics view's
// mode and the debug report's timed write, and re-applies the gravity
// override when the race is restarted elsewhere.
//
// It ticks after the frame's other work, also while the game is paused, so
// that the debug keys and the report work on the pause page too.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "YelkDebugActor.generated.h"

class AYelkCarPawn;
class ULineBatchComponent;
class UProceduralMeshComponent;
class USceneComponent;
class SWidget;
class SYelkDebugPanel;
class UWorld;

UCLASS()
class YELKRALLYUE_API AYelkDebugActor : public AActor
{
	GENERATED_BODY()

public:
	AYelkDebugActor();

	// The player's car pawn: set by SpawnDebugActor, else found at the first
	// tick.
	UPROPERTY(Transient)
	AYelkCarPawn* Car = nullptr;
	// Static edge lines of the collision view.
	UPROPERTY(Transient)
	ULineBatchComponent* Wire = nullptr;
	// Lines redrawn every frame: car boxes, wheel contacts, forces.
	UPROPERTY(Transient)
	ULineBatchComponent* Dyn = nullptr;
	// The coloured collision mesh.
	UPROPERTY(Transient)
	UProceduralMeshComponent* Solid = nullptr;

	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Tick(float DeltaSeconds) override;

	void OpenPanel();
	void ClosePanel();
	bool IsPanelOpen() const { return Panel.IsValid(); }
	TSharedPtr<SYelkDebugPanel> GetPanel() const { return Panel; }
	// GYelkPhysViewMode = Mode clamped to 0..3, with a notice on screen.
	void SetPhysViewMode(int32 Mode);
	// Re-applies the car's options with the overrides; restarts the race
	// when bReset. While a replay is loaded only the options text changes.
	void RestartWithOptions(bool bReset);
	// The status lines, rebuilt at most once per engine frame.
	FString GetStatusText();
	void SetMessage(const FString& Text) { Message = Text; }
	const FString& GetMessage() const { return Message; }

	// The physics view: the mesh and lines built once per level on first
	// use; the mode's visibility of the view, the scene and the car; the live
	// overlay drawn into Dyn.
	void BuildSolidView();
	void ApplyViewMode(int32 Mode);
	void SetSceneHidden(bool bHide);
	void UpdateDynamicView(bool bBoxes, bool bForces);
	bool IsSolidBuilt() const { return bSolidBuilt; }
	bool IsCarHidden() const { return bCarHidden; }
	bool IsSceneHidden() const { return bSceneHidden; }

	// Last message of a panel action.
	FString Message;
	int32 AppliedViewMode = 0;
	int32 TriangleCount = 0;
	int32 LineCount = 0;
	float SmoothedFps = 0.0f;
	// Seconds since the actor began play (sum of clamped frame times).
	float Elapsed = 0.0f;
	// Seconds of Elapsed at which the report is written; 0 = never.
	float CopyAt = 0.0f;
	// Simulation frame seen at the previous tick; -1 = none.
	int32 LastFrame = -1;
	// Open the panel once Elapsed passes 0.3 s.
	bool bOpenRequest = false;

private:
	TSharedPtr<SYelkDebugPanel> Panel;
	// The viewport content that holds the panel; removing it takes the panel
	// off the screen.
	TSharedPtr<SWidget> PanelHost;
	// The widget that had the keyboard focus before the panel took it.
	TWeakPtr<SWidget> FocusBefore;
	// The actor switched the controller to game-and-UI input and showed the
	// cursor.
	bool bInputModeSet = false;
	bool bSolidBuilt = false;
	bool bCarHidden = false;
	bool bSceneHidden = false;
	// The car's collision boxes, 8 corners each in the car's frame.
	TArray<TArray<FVector>> CarBoxes;
	bool bCarBoxesLoaded = false;

	void LoadCarBoxes();
	void HideCarMeshes(bool bHide);
	uint64 StatusFrame = ~uint64(0);
	FString StatusText;

	void ReadDebugActions(class APlayerController* Controller);
	void KeepPanelInput(class APlayerController* Controller);
	void WatchForRestart();
	FString BuildStatusText() const;
};

// Reads the debug switches (once per process), writes the overrides into
// the pawn's options and spawns the debug actor bound to it.
YELKRALLYUE_API void SpawnDebugActor(AYelkCarPawn* Pawn);

// Closes the panel when it is open, else opens it; without a debug actor
// only flips GYelkPanelOpen, so the panel opens with the next level.
YELKRALLYUE_API void ToggleDebugPanel(UWorld* World);

// The name of a physics view mode: "debug.off", "debug.phys_wire",
// "debug.phys_only" or "debug.phys_car" (3 and above).
YELKRALLYUE_API FString PhysViewModeName(int32 Mode);

// AYelkFlowActor: decides at every level start whether the level shows the
// front-end menu or runs the race, and moves between the two only by
// re-opening the level (the decision crosses the re-open in the process-wide
// values of YelkFlowState.h).
//
// Menu mode: the car stands still and hidden unless its race started, the
// HUD is off, an orbiting camera looks at the car or the track, the credits
// splash comes once per process and then the menu. Race mode: the Pause
// action and the end of the race (Crash held for 2.5 s) pause the game and
// open the pause or race-end page. In both it runs the menu's one pending
// action, shows the frames-per-second box and drives the screen automation
// (YelkScreen=, YelkShots=, YelkQuit=; YelkFlowAutomation.cpp).
//
// One actor per level start; it ticks after everything else and also while
// the game is paused, since the pages are shown paused. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Flow/YelkRaceEndWatch.h"
#include "Common/YelkMenuPage.h"
#include "Input/YelkFocusStack.h"
#include "YelkFlowActor.generated.h"

class ACameraActor;
class AYelkCarPawn;
class APlayerController;
class SWidget;
class SYelkCredits;
class SYelkMenu;

UCLASS()
class YELKRALLYUE_API AYelkFlowActor : public AActor
{
	GENERATED_BODY()

public:
	AYelkFlowActor();

	// The race result when the pause or race-end page opened.
	float RaceTime = 0.0f; // race steps × 0.05 s
	int32 RaceCrash = 0;   // telemetry Crash then; the race-end title follows it
	FString OpponentResult;

	UPROPERTY(Transient)
	ACameraActor* MenuCam = nullptr;
	UPROPERTY(Transient)
	AYelkCarPawn* Car = nullptr;

	TSharedPtr<SYelkMenu> Menu;
	TSharedPtr<SWidget> MenuHost;
	TSharedPtr<SWidget> FpsBox;
	TSharedPtr<SYelkCredits> Credits;
	TSharedPtr<SWidget> CreditsHost;
	EYelkMenuPage CreditsPage = EYelkMenuPage::Main;
	bool bCreditsDone = false;
	bool bRaceMode = false;
	bool bExternalAutomation = false;
	FString QualitySummary;
	float FlowTime = 0.0f;  // seconds since BeginPlay
	FYelkRaceEndWatch RaceEnd; // the end-of-race polls
	float OrbitAngle = 0.0f; // degrees
	FString ScreenValue;     // YelkScreen= at the level start that consumed it
	TArray<float> ShotTimes; // seconds, command-line order
	float QuitTime = 0.0f;   // 0 = none
	bool bScreenPageShown = false;
	int32 AutomationStep = 0;
	// The menu's place in the focus stack while it is shown.
	FYelkFocusHold MenuHold;

	// --- Operations (menu buttons, replays, online races, the automation) ---

	// False, and nothing else, when CanStartRace refuses the settings' pair.
	bool StartRace();
	void StartReplay(const FString& ReplayFile);
	// Resets the race in place, or reloads when the quality summary changed,
	// no race runs or a replay is loaded.
	void RestartRace();
	void ReturnToMenuPage(EYelkMenuPage Page);
	void ReturnToMainMenu();
	void PauseAndShowPage(EYelkMenuPage Page);
	void Resume();
	void ViewLastRaceReplay();
	void QuitGame();
	void ShowMenu(EYelkMenuPage Page);
	void HideMenu();
	void HideCredits();
	void ReopenLevel();
	// The orbit of the menu camera (YelkMenuCamera.cpp).
	void UpdateMenuCamera(float DeltaSeconds);

	virtual void Tick(float DeltaSeconds) override;

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	// BeginPlay's steps.
	EYelkMenuPage ReadScreenSwitch(EYelkMenuPage Page);
	void DumpLanguageKeys() const;
	void EnterMenuMode(EYelkMenuPage Page);
	void EnterRaceMode();
	// Tick's steps.
	void UpdateFpsBox();
	// False when the pending action ended this level's menu (the Tick ends).
	bool RunPendingAction();
	void KeepMenuScene();
	// The tour and the screen switches; false when the Tick ends.
	bool RunAutomationStep();
	bool RunScreenSwitches();
	void RunRaceControl(float DeltaSeconds);
	void TakeFlowScreenshot(const FString& StageName);
	void RestartOrReload(bool bForceReload);

	APlayerController* GetPlayer() const;
	bool HasRunningRace() const;
};

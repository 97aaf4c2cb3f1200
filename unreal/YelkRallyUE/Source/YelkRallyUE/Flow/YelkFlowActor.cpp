/*
 * Leads the player between menu and race by reopening the current level: process-wide GYelk
 * variables carry the wanted mode and page across, since this actor does not survive the change.
 * BeginPlay reads them and enters one of the two modes. Tick then works in a fixed order: finished
 * credits, the menu's pending action, the menu scene, automation, screen switches and race
 * control, and it stops early when a step says so. Credits and menu leave a flag or an action for
 * Tick to pick up, so neither is destroyed from within its own call.
 */
#include "Flow/YelkFlowActor.h"

#include "Common/YelkSwitches.h"

#include "Camera/CameraActor.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Flow/YelkCredits.h"
#include "Flow/YelkFlowLog.h"
#include "Flow/YelkFlowMenu.h"
#include "Flow/YelkFlowReplays.h"
#include "Car/YelkOpponentRoster.h"
#include "Flow/YelkOnlineState.h"
#include "Common/YelkMenuStyle.h"
#include "Common/YelkFlowState.h"
#include "Flow/YelkFovModifier.h"
#include "Flow/YelkRaceStart.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/HUD.h"
#include "GameFramework/PlayerController.h"
#include "Input/YelkFocusStack.h"
#include "Input/YelkInputConfig.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Loc/YelkLoc.h"
#include "Misc/App.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Pawn/YelkCarPawn.h"
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkSettings.h"
#include "Widgets/SWeakWidget.h"
#include "YelkSimulation.h"

namespace
{
	// Higher values are drawn on top: the credits cover the menu, and the menu covers the frame
	// counter.
	constexpr int32 FpsBoxZOrder = 90;
	constexpr int32 MenuZOrder = 100;
	constexpr int32 CreditsZOrder = 200;

	UGameViewportClient* GetGameViewport()
	{
		return GEngine != nullptr ? GEngine->GameViewport : nullptr;
	}

	void SetPlayerGameOnly(APlayerController* Player)
	{
		if (Player != nullptr)
		{
			Player->SetInputMode(FInputModeGameOnly());
			Player->bShowMouseCursor = false;
		}
	}

	void HidePlayerHud(APlayerController* Player)
	{
		if (Player != nullptr && Player->GetHUD() != nullptr && Player->GetHUD()->bShowHUD)
		{
			Player->GetHUD()->bShowHUD = false;
		}
	}
}

AYelkFlowActor::AYelkFlowActor()
{
	PrimaryActorTick.bCanEverTick = true;
	// A late tick group, so actors of the earlier groups have done their work for the frame when
	// the flow reads them.
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	// The pause and race-end pages are shown while the game is paused.
	PrimaryActorTick.bTickEvenWhenPaused = true;
}

APlayerController* AYelkFlowActor::GetPlayer() const
{
	return GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
}

// Also serves as the null check: callers read Car->Sim without another test once this has returned
// true.
bool AYelkFlowActor::HasRunningRace() const
{
	return Car != nullptr && Car->Sim != nullptr && Car->Sim->IsRunning();
}

void AYelkFlowActor::BeginPlay()
{
	Super::BeginPlay();
	// The quality this level started with. RestartOrReload compares it with the current settings
	// to decide whether a reset in place is enough.
	QualitySummary = FYelkSettings::Get().GetQualitySummary();
	APlayerController* Player = GetPlayer();
	Car = Player != nullptr ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
	// The field-of-view option applies to every camera, menu and race alike.
	if (Player != nullptr && Player->PlayerCameraManager != nullptr)
	{
		Player->PlayerCameraManager->AddNewCameraModifier(UYelkFovModifier::StaticClass());
	}

	// Under external automation the flow opens no menu and handles no pause; Tick then does
	// nothing beyond its clock and the frame counter.
	bExternalAutomation = IsExternalAutomationRun();
	bRaceMode = bExternalAutomation || GYelkRaceMode;
	if (bExternalAutomation)
	{
		return;
	}

	EYelkMenuPage Page = GYelkNextMenuPage;
	// The wish holds for one level start; without the reset, a later menu start that sets no page
	// would open this one again.
	GYelkNextMenuPage = EYelkMenuPage::Main;
	// This must come before the branch on bRaceMode below, because "pause" and "end" switch the
	// race mode on.
	Page = ReadScreenSwitch(Page);
	if (YelkSwitch(TEXT("YelkDumpLang")))
	{
		DumpLanguageKeys();
	}
	if (!bRaceMode)
	{
		EnterMenuMode(Page);
	}
	else
	{
		EnterRaceMode();
	}
}

// Picks the page for this level start. The YelkScreen value counts once per process; later starts,
// and those without the switch, take the first branch, where the language page goes before the
// online page because each replaces only the main page.
EYelkMenuPage AYelkFlowActor::ReadScreenSwitch(EYelkMenuPage Page)
{
	FString Value;
	if (GYelkScreenConsumed || !YelkSwitchValue(TEXT("YelkScreen="), Value))
	{
		// An empty value also turns off RunScreenSwitches in Tick and allows the automatic
		// credits.
		ScreenValue.Empty();
		// The language page comes at the first menu start of a process only.
		if (!bRaceMode && !GYelkFirstRunChecked && Page == EYelkMenuPage::Main && FYelkLoc::NeedsLanguageChoice())
		{
			Page = EYelkMenuPage::Language;
		}
		GYelkFirstRunChecked = true;
		if (!bRaceMode && Page == EYelkMenuPage::Main && WantsOnlinePage())
		{
			Page = EYelkMenuPage::Online;
		}
		return Page;
	}

	GYelkScreenConsumed = true;
	ScreenValue = Value;
	FString Shots;
	if (YelkSwitchValue(TEXT("YelkShots="), Shots))
	{
		ShotTimes = YelkReadSecondsList(Shots);
	}
	FString Quit;
	if (YelkSwitchValue(TEXT("YelkQuit="), Quit))
	{
		QuitTime = static_cast<float>(FCString::Atof(*Quit));
	}
	if (Value.Equals(TEXT("pause"), ESearchCase::IgnoreCase) || Value.Equals(TEXT("end"), ESearchCase::IgnoreCase))
	{
		// Both pages need a race behind them. The member is set along with the process-wide flag
		// because BeginPlay has already copied that flag.
		bRaceMode = true;
		GYelkRaceMode = true;
	}
	else if (Value.Equals(TEXT("flow"), ESearchCase::IgnoreCase))
	{
		// Zero starts the automation; a negative stage means that it is off, as the tests in Tick
		// and EnterMenuMode show.
		GYelkFlowAutomationStage = 0;
	}
	else if (Value.StartsWith(TEXT("options"), ESearchCase::IgnoreCase))
	{
		// A prefix test, since a tab number may follow: ShowMenu reads it from a value such as
		// "options:2".
		Page = EYelkMenuPage::Options;
	}
	else if (Value.Equals(TEXT("track"), ESearchCase::IgnoreCase))
	{
		Page = EYelkMenuPage::TrackSelect;
	}
	else if (Value.Equals(TEXT("car"), ESearchCase::IgnoreCase))
	{
		Page = EYelkMenuPage::CarSelect;
	}
	else if (Value.Equals(TEXT("firstrun"), ESearchCase::IgnoreCase))
	{
		Page = EYelkMenuPage::Language;
	}
	else if (Value.Equals(TEXT("net"), ESearchCase::IgnoreCase))
	{
		Page = EYelkMenuPage::Online;
	}
	else
	{
		// "credits" ends up here too: the main page is the one that follows the card.
		Page = EYelkMenuPage::Main;
	}
	FlowLog(TEXT("obrazovka -YelkScreen=") + Value);
	return Page;
}

void AYelkFlowActor::DumpLanguageKeys() const
{
	TMap<FString, FString> Keys;
	FYelkSettings::CollectOptionTextKeys(Keys);
	FString Text;
	for (const TPair<FString, FString>& Entry : Keys)
	{
		Text += Entry.Key + TEXT("\t") + Entry.Value + TEXT("\n");
	}
	FFileHelper::SaveStringToFile(Text, *FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_lang_keys.txt")),
		FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}

void AYelkFlowActor::EnterMenuMode(EYelkMenuPage Page)
{
	APlayerController* Player = GetPlayer();
	if (Car != nullptr)
	{
		// The car must not drive behind the menu. It is also hidden unless a race is running,
		// which then stays visible as the background.
		Car->SetActorTickEnabled(false);
		if (!HasRunningRace())
		{
			Car->SetActorHiddenInGame(true);
		}
	}
	if (GEngine != nullptr)
	{
		GEngine->bEnableOnScreenDebugMessages = false;
	}
	HidePlayerHud(Player);

	MenuCam = GetWorld()->SpawnActor<ACameraActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	if (MenuCam != nullptr)
	{
		MenuCam->GetCameraComponent()->bConstrainAspectRatio = false;
		MenuCam->GetCameraComponent()->SetFieldOfView(55.0f);
		MenuCam->SetTickableWhenPaused(true);
		// Places the camera before it becomes the view target, so the first picture is not taken
		// from the world's origin. The blend time of zero makes the change a hard cut.
		UpdateMenuCamera(0.0f);
		if (Player != nullptr)
		{
			FViewTargetTransitionParams Transition;
			Transition.BlendTime = 0.0f;
			Transition.BlendFunction = VTBlend_Cubic;
			Transition.BlendExp = 2.0f;
			Transition.bLockOutgoing = false;
			Player->SetViewTarget(MenuCam, Transition);
		}
	}

	// The tour's third level start is the process's first without a screen
	// value: a splash there would cover the options page it photographs.
	if (GetGameViewport() != nullptr && GYelkFlowAutomationStage < 0 && ShouldShowCredits(ScreenValue))
	{
		if (Player != nullptr)
		{
			Player->SetInputMode(FInputModeUIOnly());
			Player->bShowMouseCursor = false;
		}
		Credits = SNew(SYelkCredits).bHold(ScreenValue.Equals(TEXT("credits"), ESearchCase::IgnoreCase));
		// The viewport gets a host that refers to the card weakly, so Credits decides how long the
		// card lives. The host is kept as well, because removal needs the same widget that was
		// added.
		CreditsHost = SNew(SWeakWidget).PossiblyNullContent(Credits);
		GetGameViewport()->AddViewportWidgetContent(CreditsHost.ToSharedRef(), CreditsZOrder);
		TWeakObjectPtr<AYelkFlowActor> WeakThis(this);
		// Runs inside the card's own Tick, so it only notes the page and sets a flag; this actor's
		// Tick removes the card and opens the menu. The weak pointer covers a card that outlives
		// the actor.
		Credits->OnFinished = [WeakThis, Page]() {
			if (AYelkFlowActor* Self = WeakThis.Get())
			{
				Self->CreditsPage = Page;
				Self->bCreditsDone = true;
			}
		};
		return;
	}
	ShowMenu(Page);
}

void AYelkFlowActor::EnterRaceMode()
{
	if (APlayerController* Player = GetPlayer())
	{
		if (GEngine != nullptr)
		{
			GEngine->bEnableOnScreenDebugMessages = true;
		}
		SetPlayerGameOnly(Player);
	}
}

void AYelkFlowActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The viewport belongs to the engine and not to the level, so each widget added to it has to
	// be taken out here.
	HideMenu();
	HideCredits();
	if (FpsBox.IsValid())
	{
		if (UGameViewportClient* Viewport = GetGameViewport())
		{
			Viewport->RemoveViewportWidgetContent(FpsBox.ToSharedRef());
		}
		FpsBox.Reset();
	}
	Super::EndPlay(EndPlayReason);
}

void AYelkFlowActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// The application's frame time: the game's may be dilated or stand still.
	const float Dt = FMath::Clamp(static_cast<float>(FApp::GetDeltaTime()), 0.0f, 0.25f);
	FlowTime += Dt;
	UpdateFpsBox();
	if (bExternalAutomation)
	{
		return;
	}
	if (bCreditsDone)
	{
		bCreditsDone = false;
		HideCredits();
		ShowMenu(CreditsPage);
	}
	if (!RunPendingAction())
	{
		return;
	}
	if (!bRaceMode)
	{
		UpdateMenuCamera(Dt);
		KeepMenuScene();
	}
	if (GYelkFlowAutomationStage >= 0 && !RunAutomationStep())
	{
		return;
	}
	if (!ScreenValue.IsEmpty() && !RunScreenSwitches())
	{
		return;
	}
	RunRaceControl(Dt);
}

void AYelkFlowActor::UpdateFpsBox()
{
	UGameViewportClient* Viewport = GetGameViewport();
	if (Viewport == nullptr)
	{
		return;
	}
	// The option is polled every frame, so a change in the menu shows at once without a
	// notification; the widget is added or removed only when the state differs.
	if (FYelkSettings::Get().GetValue(TEXT("fpsOn")) == 0.0)
	{
		if (FpsBox.IsValid())
		{
			Viewport->RemoveViewportWidgetContent(FpsBox.ToSharedRef());
			FpsBox.Reset();
		}
	}
	else if (!FpsBox.IsValid())
	{
		FpsBox = MakeFpsCounter();
		Viewport->AddViewportWidgetContent(FpsBox.ToSharedRef(), FpsBoxZOrder);
	}
}

// Returns false when Tick should stop for this frame: an action ran, no menu is left and this is
// not race mode. An action that closes the menu during a race, as Resume does, lets Tick go on.
bool AYelkFlowActor::RunPendingAction()
{
	const FYelkFlowMenu& Hooks = FYelkFlowMenu::Get();
	// The action is taken out of the menu before it runs, so it may close that menu, as each
	// ReopenLevel does.
	const TFunction<void()> Action = Menu.IsValid() && Hooks.TakePendingAction ? Hooks.TakePendingAction(*Menu) : TFunction<void()>();
	if (!Action)
	{
		return true;
	}
	Action();
	// The action re-opened the level or left it: this level's menu is done.
	return Menu.IsValid() || bRaceMode;
}

// Repeated every frame, because the player may have had no car at BeginPlay and the car's tick or
// the HUD may have been switched on since.
void AYelkFlowActor::KeepMenuScene()
{
	if (Car == nullptr)
	{
		APlayerController* Player = GetPlayer();
		Car = Player != nullptr ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
	}
	if (Car != nullptr && Car->IsActorTickEnabled())
	{
		Car->SetActorTickEnabled(false);
	}
	HidePlayerHud(GetPlayer());
}

void AYelkFlowActor::RunRaceControl(float Dt)
{
	APlayerController* Player = GetPlayer();
	if (!bRaceMode || Menu.IsValid() || Player == nullptr || UGameplayStatics::IsGamePaused(this))
	{
		return;
	}
	// Read before the online test below, so the pause page opens in online races as well.
	if (FYelkInputConfig::Get().WasActionPressed(Player, EYelkAction::Pause))
	{
		PauseAndShowPage(EYelkMenuPage::Pause);
		return;
	}
	// Online races never open the race-end page.
	if (IsInOnlineRace())
	{
		return;
	}
	// IsPollDue stands first so that it receives Dt in every frame that gets here, with or without
	// a running race.
	if (!RaceEnd.IsPollDue(Dt) || !HasRunningRace())
	{
		return;
	}
	if (RaceEnd.Poll(Car->Sim->GetTelemetry().Crash != 0, Car->Sim->GetReplayLength() >= 1))
	{
		PauseAndShowPage(EYelkMenuPage::RaceEnd);
	}
}

// A refused start changes nothing and returns false, so the caller's menu stays open.
bool AYelkFlowActor::StartRace()
{
	const FYelkSettings& Settings = FYelkSettings::Get();
	if (!CanStartRace(Settings.TrackName, Settings.CarId))
	{
		FlowLog(FString::Printf(TEXT("start závodu odmítnut: trať %s, auto %s"), *Settings.TrackName, *Settings.CarId));
		return false;
	}
	GYelkRaceMode = true;
	ReopenLevel();
	return true;
}

void AYelkFlowActor::StartReplay(const FString& ReplayFile)
{
	if (const FYelkFlowReplays& Replays = FYelkFlowReplays::Get(); Replays.ChooseReplayFile)
	{
		// The choice has to be made before the level reopens, since the file name is not handed
		// over in any other way here.
		Replays.ChooseReplayFile(ReplayFile);
	}
	GYelkRaceMode = true;
	ReopenLevel();
}

void AYelkFlowActor::RestartRace()
{
	RestartOrReload(false);
}

void AYelkFlowActor::RestartOrReload(bool bForceReload)
{
	// A reset in place is enough only for a running simulation with unchanged quality and no
	// replay loaded. HasRunningRace must stay ahead of the replay test, which reads Car->Sim
	// unchecked.
	const bool bReload = bForceReload || !FYelkSettings::Get().GetQualitySummary().Equals(QualitySummary, ESearchCase::IgnoreCase) ||
						 !HasRunningRace() || Car->Sim->GetReplayLength() >= 1;
	if (bReload)
	{
		GYelkRaceMode = true;
		ReopenLevel();
		return;
	}
	Car->Sim->SetOptions(FYelkSettings::Get().BuildCoreOptionsJson());
	Car->Sim->ResetRace();
	// RaceEnd belongs to this actor and not to the simulation, so ResetRace does not clear the old
	// crash time.
	RaceEnd.CrashTime = 0.0f;
	HideMenu();
	UGameplayStatics::SetGamePaused(this, false);
	FYelkSettings::Get().ApplyGraphics(GetWorld(), false);
}

void AYelkFlowActor::ReturnToMenuPage(EYelkMenuPage Page)
{
	GYelkRaceMode = false;
	GYelkNextMenuPage = Page;
	ReopenLevel();
}

void AYelkFlowActor::ReturnToMainMenu()
{
	ReturnToMenuPage(EYelkMenuPage::Main);
}

void AYelkFlowActor::PauseAndShowPage(EYelkMenuPage Page)
{
	// Without a running race the last record stays.
	if (HasRunningRace())
	{
		// A race step is 0.05 s, so 1200 steps give 60 s. The record is taken before the page
		// opens, so the page can show it.
		RaceTime = static_cast<float>(Car->GetRaceStep()) * 0.05f;
		RaceCrash = Car->Sim->GetTelemetry().Crash;
		OpponentResult = OpponentResultText(Car->Sim, RaceCrash);
	}
	UGameplayStatics::SetGamePaused(this, true);
	ShowMenu(Page);
}

void AYelkFlowActor::Resume()
{
	HideMenu();
	UGameplayStatics::SetGamePaused(this, false);
	FYelkSettings::Get().ApplyGraphics(GetWorld(), false);
}

void AYelkFlowActor::ViewLastRaceReplay()
{
	const FYelkFlowReplays& Replays = FYelkFlowReplays::Get();
	if (Car != nullptr && Replays.LoadLastRace && Replays.LoadLastRace(Car))
	{
		RaceEnd.CrashTime = 0.0f;
		HideMenu();
		UGameplayStatics::SetGamePaused(this, false);
		FYelkSettings::Get().ApplyGraphics(GetWorld(), false);
	}
	else if (Menu.IsValid())
	{
		// The same page again, rebuilt: it shows that the replay is missing.
		const FYelkFlowMenu& Hooks = FYelkFlowMenu::Get();
		Hooks.SetPage(*Menu, Hooks.GetPage(*Menu));
	}
}

void AYelkFlowActor::QuitGame()
{
	UKismetSystemLibrary::QuitGame(this, GetPlayer(), EQuitPreference::Quit, false);
}

void AYelkFlowActor::ShowMenu(EYelkMenuPage Page)
{
	UGameViewportClient* Viewport = GetGameViewport();
	if (Viewport == nullptr)
	{
		return;
	}
	const FYelkFlowMenu& Hooks = FYelkFlowMenu::Get();
	if (Menu.IsValid())
	{
		Hooks.SetPage(*Menu, Page);
	}
	else
	{
		int32 Tab = 0;
		if (ScreenValue.StartsWith(TEXT("options:"), ESearchCase::IgnoreCase))
		{
			// Mid(8) skips "options:", so "options:2" opens tab 2. Text that is no number gives 0,
			// as does a plain "options".
			Tab = FCString::Atoi(*ScreenValue.Mid(8));
		}
		Menu = Hooks.Open ? Hooks.Open(*this, Page, Tab) : TSharedPtr<SYelkMenu>();
		if (!Menu.IsValid())
		{
			return;
		}
		// The weak host leaves Menu as this actor's own hold on the page; HideMenu removes the
		// host first and then drops both.
		MenuHost = SNew(SWeakWidget).PossiblyNullContent(Hooks.AsWidget(Menu));
		Viewport->AddViewportWidgetContent(MenuHost.ToSharedRef(), MenuZOrder);
	}
	const TSharedPtr<SWidget> MenuWidget = Hooks.AsWidget(Menu);
	if (APlayerController* Player = GetPlayer())
	{
		FInputModeUIOnly Mode;
		Mode.SetWidgetToFocus(MenuWidget);
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Player->SetInputMode(Mode);
		Player->bShowMouseCursor = true;
	}
	FSlateApplication::Get().SetKeyboardFocus(MenuWidget, EFocusCause::SetDirectly);
	MenuHold.Take(EYelkFocusKind::Page);
}

// May be called with no menu open, as EndPlay and ReopenLevel do; it still returns input to the
// game and releases the focus hold that ShowMenu took.
void AYelkFlowActor::HideMenu()
{
	if (MenuHost.IsValid())
	{
		if (UGameViewportClient* Viewport = GetGameViewport())
		{
			Viewport->RemoveViewportWidgetContent(MenuHost.ToSharedRef());
		}
	}
	MenuHost.Reset();
	Menu.Reset();
	MenuHold.Release();
	SetPlayerGameOnly(GetPlayer());
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().ClearKeyboardFocus(EFocusCause::SetDirectly);
	}
}

void AYelkFlowActor::HideCredits()
{
	if (CreditsHost.IsValid())
	{
		if (UGameViewportClient* Viewport = GetGameViewport())
		{
			Viewport->RemoveViewportWidgetContent(CreditsHost.ToSharedRef());
		}
		CreditsHost.Reset();
	}
	if (Credits.IsValid())
	{
		// Cleared so that a card something else still holds cannot report back after its removal.
		Credits->OnFinished = nullptr;
		Credits.Reset();
	}
}

// The last step of every change of level: callers set GYelkRaceMode and the next page first,
// because the new level's BeginPlay reads them. OpenLevel only requests the travel, so the calling
// code still runs to its end in the old level. The level name is taken without its play-in-editor
// prefix.
void AYelkFlowActor::ReopenLevel()
{
	HideMenu();
	UGameplayStatics::SetGamePaused(this, false);
	UGameplayStatics::OpenLevel(this, FName(*UGameplayStatics::GetCurrentLevelName(this, true)), true, FString());
}

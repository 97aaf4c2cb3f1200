#include "Debug/YelkDebugActor.h"

#include "Camera/YelkCameraRig.h"
#include "Components/SceneComponent.h"
#include "CoreGlobals.h"
#include "Debug/YelkDebugPanel.h"
#include "Debug/YelkDebugReport.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Debug/YelkDebugState.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "Misc/App.h"
#include "Misc/CString.h"
#include "Pawn/YelkCarPawn.h"
#include "Pawn/YelkRaceSwitches.h"
#include "Settings/YelkQuality.h"
#include "Track/YelkTrackActor.h"
#include "YelkSimulation.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkDebugActor, Log, All);

namespace
{
	constexpr float MaxFrameSeconds = 0.5f;
	constexpr float PanelOpenDelay = 0.3f;
	constexpr int32 PhysViewNoticeKey = 7311;
	constexpr float PhysViewNoticeSeconds = 2.5f;
	// Over the race's overlays and pages.
	constexpr int32 PanelZOrder = 200;

	bool IsRunning(const AYelkCarPawn* Car) { return Car != nullptr && Car->Sim != nullptr && Car->Sim->IsRunning(); }

	// Pages that take the keyboard (the controls page, a chat entry) do not
	// count their hold yet; until they do, the game always has the keys.
	bool PageHoldsKeyboard() { return false; }

	FString F0(double V) { return FString::Printf(TEXT("%.0f"), V); }
}

FString PhysViewModeName(int32 Mode)
{
	static const TCHAR* const Keys[] = {TEXT("debug.off"), TEXT("debug.phys_wire"), TEXT("debug.phys_only"), TEXT("debug.phys_car")};
	return FYelkLoc::Text(Keys[Mode <= 0 ? 0 : (Mode >= 3 ? 3 : Mode)]);
}

AYelkDebugActor::AYelkDebugActor()
{
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	PrimaryActorTick.bTickEvenWhenPaused = true;
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

void AYelkDebugActor::BeginPlay()
{
	Super::BeginPlay();
	GYelkCurrentDebugActor = this;
	bOpenRequest = GYelkPanelOpen;
	FString Value;
	if (YelkSwitchValue(TEXT("YelkDebugCopy="), Value))
	{
		const double Seconds = FCString::Atod(*Value);
		CopyAt = std::isfinite(Seconds) && Seconds > 0.0 ? float(Seconds) : 0.0f;
	}
}

void AYelkDebugActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// An open panel closes with its level and opens again in the next one.
	const bool bWasOpen = GYelkPanelOpen;
	ClosePanel();
	GYelkPanelOpen = bWasOpen;
	if (GYelkCurrentDebugActor.Get() == this)
	{
		GYelkCurrentDebugActor.Reset();
	}
	Super::EndPlay(EndPlayReason);
}

void AYelkDebugActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	const float Dt = FMath::Clamp(float(FApp::GetDeltaTime()), 0.0f, MaxFrameSeconds);
	Elapsed += Dt;
	if (Dt > 0.00001f)
	{
		SmoothedFps = SmoothedFps == 0.0f ? 1.0f / Dt : SmoothedFps + FMath::Min(4.0f * Dt, 1.0f) * (1.0f / Dt - SmoothedFps);
	}

	APlayerController* Controller = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
	if (Car == nullptr && Controller != nullptr)
	{
		Car = Cast<AYelkCarPawn>(Controller->GetPawn());
	}
	if (Controller != nullptr && !PageHoldsKeyboard())
	{
		ReadDebugActions(Controller);
	}
	if (bOpenRequest && Elapsed > PanelOpenDelay)
	{
		bOpenRequest = false;
		OpenPanel();
	}
	if (CopyAt > 0.0f && Elapsed >= CopyAt)
	{
		CopyAt = 0.0f;
		WriteDebugDumpFile(BuildDebugDump(GetWorld()));
	}
	KeepPanelInput(Controller);
	WatchForRestart();
	AppliedViewMode = GYelkPhysViewMode;
}

void AYelkDebugActor::ReadDebugActions(APlayerController* Controller)
{
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	if (Input.WasActionPressed(Controller, EYelkAction::DebugPanel))
	{
		ToggleDebugPanel(GetWorld());
	}
	if (Input.WasActionPressed(Controller, EYelkAction::PhysView))
	{
		// On a motorbike V is the bike's own key; the view keeps its other keys.
		const bool bBikeKey = IsRunning(Car) && Car->Sim->IsBike()
			&& Input.Bindings[int32(EYelkAction::PhysView)].Key1 == EKeys::V;
		if (!bBikeKey)
		{
			SetPhysViewMode((GYelkPhysViewMode + 1) % 4);
		}
	}
}

void AYelkDebugActor::WatchForRestart()
{
	if (!IsRunning(Car))
	{
		return;
	}
	// A frame counter that fell means the race was restarted or rewound
	// elsewhere (the pause page, a key): the overrides must hold there too.
	const int32 Frame = Car->Sim->GetTelemetry().Frame;
	if (NeedsOptionsOverride() && LastFrame >= 0 && Frame < LastFrame && Car->Sim->GetReplayLength() <= 0)
	{
		RestartWithOptions(true);
	}
	LastFrame = IsRunning(Car) ? Car->Sim->GetTelemetry().Frame : -1;
}

void AYelkDebugActor::OpenPanel()
{
	if (Panel.IsValid() || GEngine == nullptr || GEngine->GameViewport == nullptr || !FSlateApplication::IsInitialized())
	{
		return;
	}
	GYelkPanelOpen = true;
	FSlateApplication& App = FSlateApplication::Get();
	FocusBefore = App.GetKeyboardFocusedWidget();
	Panel = SNew(SYelkDebugPanel).Actor(this);
	GEngine->GameViewport->AddViewportWidgetContent(Panel.ToSharedRef(), PanelZOrder);
	APlayerController* Controller = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
	if (Controller != nullptr && !PageHoldsKeyboard())
	{
		Controller->SetInputMode(FInputModeGameAndUI());
		Controller->bShowMouseCursor = true;
		bInputModeSet = true;
	}
	Panel->FocusPanel();
	UE_LOG(LogYelkDebugActor, Log, TEXT("debug panel opened"));
}

void AYelkDebugActor::ClosePanel()
{
	GYelkPanelOpen = false;
	if (!Panel.IsValid())
	{
		return;
	}
	if (GEngine != nullptr && GEngine->GameViewport != nullptr)
	{
		GEngine->GameViewport->RemoveViewportWidgetContent(Panel.ToSharedRef());
	}
	Panel.Reset();
	if (FSlateApplication::IsInitialized())
	{
		APlayerController* Controller = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
		if (PageHoldsKeyboard())
		{
			if (const TSharedPtr<SWidget> Before = FocusBefore.Pin())
			{
				FSlateApplication::Get().SetKeyboardFocus(Before);
			}
		}
		else
		{
			if (Controller != nullptr && bInputModeSet)
			{
				Controller->SetInputMode(FInputModeGameOnly());
				Controller->bShowMouseCursor = false;
			}
			FSlateApplication::Get().SetAllUserFocusToGameViewport();
		}
	}
	bInputModeSet = false;
	UE_LOG(LogYelkDebugActor, Log, TEXT("debug panel closed"));
}

void AYelkDebugActor::KeepPanelInput(APlayerController* Controller)
{
	if (!Panel.IsValid() || !FSlateApplication::IsInitialized())
	{
		return;
	}
	const TSharedPtr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
	if (Focused != Panel)
	{
		FocusBefore = Focused;
	}
	// A page that closed (or a level change) may have taken the cursor away.
	if (Controller != nullptr && !PageHoldsKeyboard() && !Controller->bShowMouseCursor)
	{
		Controller->SetInputMode(FInputModeGameAndUI());
		Controller->bShowMouseCursor = true;
		bInputModeSet = true;
	}
}

void AYelkDebugActor::SetPhysViewMode(int32 Mode)
{
	GYelkPhysViewMode = FMath::Clamp(Mode, 0, 3);
	if (GEngine != nullptr)
	{
		GEngine->AddOnScreenDebugMessage(uint64(PhysViewNoticeKey), PhysViewNoticeSeconds, FColor(255, 255, 0),
			FYelkLoc::Format(TEXT("debug.phys_now"), {PhysViewModeName(GYelkPhysViewMode)}), true);
	}
}

void AYelkDebugActor::RestartWithOptions(bool bReset)
{
	if (!IsRunning(Car))
	{
		return;
	}
	Car->OptionsJson = AddGravityToOptions(Car->OptionsJson);
	if (Car->Sim->GetReplayLength() > 0)
	{
		return;
	}
	Car->Sim->SetOptions(Car->OptionsJson);
	if (bReset)
	{
		Car->Sim->ResetRace();
	}
	LastFrame = -1;
}

FString AYelkDebugActor::GetStatusText()
{
	if (StatusFrame != GFrameCounter)
	{
		StatusFrame = GFrameCounter;
		StatusText = BuildStatusText();
	}
	return StatusText;
}

FString AYelkDebugActor::BuildStatusText() const
{
	FString TrackName;
	if (GetWorld() != nullptr)
	{
		for (TActorIterator<AYelkTrackActor> It(GetWorld()); It; ++It)
		{
			TrackName = It->TrackName;
			break;
		}
	}
	const FString Quality = FString::FromInt(GetQualityLevel());
	if (!IsRunning(Car))
	{
		return FYelkLoc::Format(TEXT("debug.status_idle"), {TrackName, F0(SmoothedFps), Quality});
	}
	UYelkSimulation& Sim = *Car->Sim;
	const FYelkTelemetry T = Sim.GetTelemetry();
	const FYelkCarPose P = Sim.GetPose();
	const UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Car->Camera);
	FString Text = FYelkLoc::Format(TEXT("debug.status1"),
		{TrackName, Sim.GetCarId(), FString::FromInt(T.Frame), FString::Printf(TEXT("%08x"), uint32(uint64(T.StateHash) & 0xffffffffu)),
			FString::Printf(TEXT("%.0f %.1f %.0f"), P.GamePos.X, P.GamePos.Y, P.GamePos.Z)});
	Text += TEXT("\n")
		+ FYelkLoc::Format(TEXT("debug.status2"),
			{F0(T.SpeedKmh), FString::FromInt(T.Gear), F0(T.Rpm),
				Rig != nullptr ? UYelkCameraRig::GetCameraModeName(Rig->GetMode()) : FString(TEXT("\u2013")), F0(SmoothedFps), Quality});
	if (Sim.GetReplayLength() > 0)
	{
		Text += TEXT("  \u00b7  ")
			+ FYelkLoc::Format(TEXT("debug.status_replay"), {FString::FromInt(Sim.GetReplayFrame()), FString::FromInt(Sim.GetReplayLength())});
	}
	if (T.Crash != 0)
	{
		Text += FYelkLoc::Text(TEXT("debug.crash"));
	}
	if (GYelkPhysViewMode != 0)
	{
		Text += TEXT("\n")
			+ FYelkLoc::Format(TEXT("debug.status_phys"),
				{PhysViewModeName(GYelkPhysViewMode), FString::FromInt(TriangleCount), FString::FromInt(LineCount)});
	}
	FYelkPhysicsView View;
	if ((GYelkShowCG || GYelkPhysViewMode == 3) && Sim.GetPhysicsView(View))
	{
		if (View.bDetail)
		{
			FString Loads;
			for (int32 I = 0; I < View.Wheels.Num(); ++I)
			{
				Loads += (I > 0 ? TEXT(" / ") : TEXT("")) + F0(View.Wheels[I].LoadN);
			}
			auto F1 = [](double V) { return FString::Printf(TEXT("%.1f"), V); };
			Text += TEXT("\n")
				+ FYelkLoc::Format(TEXT("debug.status_cg"), {F0(View.MassKg), FString::Printf(TEXT("%.2f"), View.CgHeightM), Loads,
					F1(View.Ax), F1(View.Ay), F1(View.RollDeg), F1(View.PitchDeg)});
		}
		else
		{
			Text += TEXT("\n") + FYelkLoc::Text(TEXT("debug.status_noforces"));
		}
	}
	return Text;
}

void SpawnDebugActor(AYelkCarPawn* Pawn)
{
	UWorld* World = Pawn != nullptr ? Pawn->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	ReadDebugSwitches();
	if (NeedsOptionsOverride())
	{
		Pawn->OptionsJson = AddGravityToOptions(Pawn->OptionsJson);
	}
	AYelkDebugActor* Debug = World->SpawnActorDeferred<AYelkDebugActor>(AYelkDebugActor::StaticClass(), FTransform::Identity);
	if (Debug != nullptr)
	{
		Debug->Car = Pawn;
		Debug->FinishSpawning(FTransform::Identity);
	}
}

void ToggleDebugPanel(UWorld* World)
{
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	if (Actor == nullptr)
	{
		GYelkPanelOpen = !GYelkPanelOpen;
		return;
	}
	if (Actor->IsPanelOpen())
	{
		Actor->ClosePanel();
	}
	else
	{
		Actor->OpenPanel();
	}
}

/*
 * Drives the debug tools of a race level from one per-frame pass: Tick smooths the frame rate,
 * reads the debug keys, opens the panel or writes the report when due, guards the cursor and the
 * option overrides, and then brings the physics view into line with the wanted mode. Wanted state
 * lives in process-wide globals such as GYelkPhysViewMode and GYelkPanelOpen, while the actor's
 * fields record what has been applied. The collision geometry is built once into Solid and Wire;
 * the overlay in Dyn is flushed and drawn anew each tick. SpawnDebugActor binds the pawn before it
 * finishes the spawn.
 */
#include "Debug/YelkDebugActor.h"

#include "Camera/YelkCameraRig.h"
#include "Components/SceneComponent.h"
#include "CoreGlobals.h"
#include "Components/LineBatchComponent.h"
#include "Debug/YelkCollisionView.h"
#include "Debug/YelkDebugKeys.h"
#include "Debug/YelkDebugPanel.h"
#include "Debug/YelkPhysicsView.h"
#include "Environment/YelkVegetation.h"
#include "GameData/YelkJsonFile.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"
#include "YelkCoreLibrary.h"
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
#include "Common/YelkRaceSwitches.h"
#include "Settings/YelkQuality.h"
#include "Track/YelkTrackActor.h"
#include "Widgets/SWeakWidget.h"
#include "YelkSimulation.h"

#include <cmath>
#include <limits>

DEFINE_LOG_CATEGORY_STATIC(LogYelkDebugActor, Log, All);

namespace
{
	// Limits what one frame adds to Elapsed: a hitch of 3 s counts as 0.5 s, and no frame-rate
	// sample falls below 2.
	constexpr float MaxFrameSeconds = 0.5f;
	constexpr float PanelOpenDelay = 0.3f;
	// A fixed message key makes a new notice replace the one still on screen, so quick mode
	// changes do not stack up.
	constexpr int32 PhysViewNoticeKey = 7311;
	constexpr float PhysViewNoticeSeconds = 2.5f;
	// Over the race's overlays and pages.
	constexpr int32 PanelZOrder = 200;
	// The edge lines of the physics view: two pixels wide, and in the
	// foreground, so that the drawn road's kerbs and verges, which stand a
	// little above the collision surfaces, do not cut them into dots; they
	// read over the whole scene of a full-size picture.
	constexpr float WireThickness = 2.0f;
	constexpr uint8 WireDepthGroup = SDPG_Foreground;

	// Once this returns true, callers may use Car and Car->Sim without further null tests.
	bool IsRunning(const AYelkCarPawn* Car) { return Car != nullptr && Car->Sim != nullptr && Car->Sim->IsRunning(); }

	// While this holds, FYelkDebugKeys handles the debug keys, and the panel code leaves input
	// mode and cursor to the page.
	bool PageHoldsKeyboard() { return FYelkFocusStack::Get().HoldsTextEntry(); }

	FString F0(double V) { return FString::Printf(TEXT("%.0f"), V); }
}

FString PhysViewModeName(int32 Mode)
{
	// The order follows the mode numbers; the clamp below maps -2 to the first entry and 7 to the
	// last.
	static const TCHAR* const Keys[] = {TEXT("debug.off"), TEXT("debug.phys_wire"), TEXT("debug.phys_only"), TEXT("debug.phys_car")};
	return FYelkLoc::Text(Keys[Mode <= 0 ? 0 : (Mode >= 3 ? 3 : Mode)]);
}

AYelkDebugActor::AYelkDebugActor()
{
	PrimaryActorTick.bCanEverTick = true;
	// The overlay is built from the car's component transforms, so it has to run after they have
	// moved for this frame.
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	PrimaryActorTick.bTickEvenWhenPaused = true;
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

void AYelkDebugActor::BeginPlay()
{
	Super::BeginPlay();
	// ToggleDebugPanel and the key preprocessor find the level's actor through this pointer.
	GYelkCurrentDebugActor = this;
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().RegisterInputPreProcessor(GetDebugKeys());
	}
	// Components made at run time must be registered by hand before they draw, and are attached
	// before that.
	auto MakeLines = [this](const TCHAR* Name) {
		ULineBatchComponent* Lines = NewObject<ULineBatchComponent>(this, FName(Name));
		Lines->SetupAttachment(GetRootComponent());
		Lines->RegisterComponent();
		return Lines;
	};
	Wire = MakeLines(TEXT("PhysWire"));
	Dyn = MakeLines(TEXT("PhysDyn"));
	Solid = NewObject<UProceduralMeshComponent>(this, FName(TEXT("PhysSolid")));
	Solid->SetupAttachment(GetRootComponent());
	Solid->RegisterComponent();
	// The mesh is for looking at only; with collision on it would put a second surface over the
	// real one.
	Solid->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Both static views start hidden to match AppliedViewMode's initial 0. A mode kept from an
	// earlier level then differs from it, and the first tick applies that mode.
	Solid->SetVisibility(false, true);
	Wire->SetVisibility(false);
	// A panel left open by the previous level is opened again by Tick, after PanelOpenDelay.
	bOpenRequest = GYelkPanelOpen;
	FString Value;
	if (YelkSwitchValue(TEXT("YelkDebugCopy="), Value))
	{
		const double Seconds = FCString::Atod(*Value);
		// Zero, negative, infinite and non-numeric values all give 0, which means no timed report;
		// "12.5" gives 12.5 s.
		CopyAt = std::isfinite(Seconds) && Seconds > 0.0 ? float(Seconds) : 0.0f;
	}
}

void AYelkDebugActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// An open panel closes with its level and opens again in the next one.
	const bool bWasOpen = GYelkPanelOpen;
	// ClosePanel clears GYelkPanelOpen, so the value saved above is put back for the next actor's
	// BeginPlay to read.
	ClosePanel();
	GYelkPanelOpen = bWasOpen;
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().UnregisterInputPreProcessor(GetDebugKeys());
	}
	// Another level's actor may have taken the pointer already; only an entry that is still this
	// actor's own is cleared.
	if (GYelkCurrentDebugActor.Get() == this)
	{
		GYelkCurrentDebugActor.Reset();
	}
	Super::EndPlay(EndPlayReason);
}

void AYelkDebugActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// The engine's own frame time is used because DeltaSeconds follows the world's time dilation,
	// which would distort both the frame rate and the timers.
	const float Dt = FMath::Clamp(float(FApp::GetDeltaTime()), 0.0f, MaxFrameSeconds);
	Elapsed += Dt;
	if (Dt > 0.00001f)
	{
		// The first sample is taken whole; later ones close 4 * Dt of the gap. At 0.02 s a value
		// of 60 moves 8 % of the way to 50, giving 59.2. The limit of 1 stops frames longer than
		// 0.25 s from overshooting.
		SmoothedFps = SmoothedFps == 0.0f ? 1.0f / Dt : SmoothedFps + FMath::Min(4.0f * Dt, 1.0f) * (1.0f / Dt - SmoothedFps);
	}

	APlayerController* Controller = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
	// Retried each tick while no car is bound; a pawn of another class leaves it null.
	if (Car == nullptr && Controller != nullptr)
	{
		Car = Cast<AYelkCarPawn>(Controller->GetPawn());
	}
	// With a page holding the keyboard the preprocessor acts on these keys; reading them here too
	// could toggle the panel twice for one press.
	if (Controller != nullptr && !PageHoldsKeyboard())
	{
		ReadDebugActions(Controller);
	}
	if (bOpenRequest && Elapsed > PanelOpenDelay)
	{
		// Cleared before the attempt, so an OpenPanel that returns early is not repeated every
		// frame.
		bOpenRequest = false;
		OpenPanel();
	}
	if (CopyAt > 0.0f && Elapsed >= CopyAt)
	{
		// Cleared first so that the report is written once.
		CopyAt = 0.0f;
		WriteDebugDumpFile(BuildDebugDump(GetWorld()));
	}
	KeepPanelInput(Controller);
	WatchForRestart();
	// Read after the keys, so a mode chosen in this tick is applied and drawn in the same tick.
	const int32 Mode = GYelkPhysViewMode;
	if (Mode != AppliedViewMode)
	{
		ApplyViewMode(Mode);
		AppliedViewMode = Mode;
	}
	// The camera rig shows the car again when it leaves the in-car view.
	if (bCarHidden && Car != nullptr && Car->Body != nullptr && Car->Body->IsVisible())
	{
		HideCarMeshes(true);
	}
	// Flushed in every mode: without this the last boxes and forces would stay on screen after the
	// overlay is turned off.
	Dyn->Flush();
	if (Mode == 3 || GYelkShowCG)
	{
		UpdateDynamicView(Mode == 3, true);
	}
}

void AYelkDebugActor::BuildSolidView()
{
	// Set before loading, so a track that yields no triangles is not loaded again at each mode
	// change.
	bSolidBuilt = true;
	FString TrackId = Car != nullptr ? Car->TrackName : FString();
	// Without a pawn the first track actor found names the track; with neither, the id stays
	// empty.
	if (Car == nullptr && GetWorld() != nullptr)
	{
		for (TActorIterator<AYelkTrackActor> It(GetWorld()); It; ++It)
		{
			TrackId = It->TrackName;
			break;
		}
	}
	TArray<FYelkCollisionTriangle> Triangles;
	LoadCollisionView(TrackId, Triangles);
	TriangleCount = Triangles.Num();
	FYelkPhysicsMesh Mesh;
	TArray<FYelkPhysicsLine> Lines;
	BuildPhysicsView(Triangles, Mesh, Lines);
	Solid->ClearAllMeshSections();
	TArray<FVector2D> UV;
	UV.Init(FVector2D(0.0, 0.0), Mesh.Vertices.Num());
	// The colours come from the vertices, so the texture coordinates are all zero. The last two
	// flags leave out collision and the sRGB conversion of the colours.
	Solid->CreateMeshSection_LinearColor(0, Mesh.Vertices, Mesh.Indices, Mesh.Normals, UV, Mesh.Colours, {}, false, false);
	Solid->SetMaterial(0, GetVertexColorMaterial());
	TArray<FBatchedLine> Batch;
	Batch.Reserve(Lines.Num());
	for (const FYelkPhysicsLine& L : Lines)
	{
		// A life time of 0 keeps a line in the batch until Flush, so the static edges need no
		// redrawing.
		Batch.Add(FBatchedLine(L.A, L.B, L.Colour, 0.0f, WireThickness, WireDepthGroup));
	}
	LineCount = Batch.Num();
	Wire->Flush();
	Wire->DrawLines(Batch);
	UE_LOG(LogYelkDebugActor, Log, TEXT("physics view of %s: %d triangles, %d lines"), *TrackId, TriangleCount, LineCount);
}

// The modes build on each other: 1 draws the edges over the normal scene, 2 adds the solid mesh
// and hides track and vegetation, 3 also hides the car's meshes so that its boxes show. Tick calls
// this only when the mode has changed.
void AYelkDebugActor::ApplyViewMode(int32 Mode)
{
	if (Mode > 0 && !bSolidBuilt)
	{
		BuildSolidView();
	}
	Wire->SetVisibility(Mode > 0);
	Solid->SetVisibility(Mode > 1, true);
	SetSceneHidden(Mode > 1);
	// Acts only on entering or leaving mode 3; a step from 0 to 1 leaves the car's visibility as
	// the camera rig set it.
	if ((Mode == 3) != bCarHidden && Car != nullptr)
	{
		bCarHidden = Mode == 3;
		// The in-car view hides the car's own meshes; leaving mode 3 there
		// must not show them.
		const UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Car->Camera);
		HideCarMeshes(bCarHidden || (Rig != nullptr && Rig->GetMode() == 1));
	}
}

// Uses Car without a test, so callers must check it first. The second argument of SetVisibility
// passes the change on to attached components.
void AYelkDebugActor::HideCarMeshes(bool bHide)
{
	if (Car->Body != nullptr)
	{
		Car->Body->SetVisibility(!bHide, true);
	}
	for (UProceduralMeshComponent* Wheel : Car->WheelMeshes)
	{
		if (Wheel != nullptr)
		{
			Wheel->SetVisibility(!bHide, true);
		}
	}
}

void AYelkDebugActor::SetSceneHidden(bool bHide)
{
	// Repeated calls with the same state skip the actor search, and without a world the flag stays
	// as it was, so it matches what was really done.
	if (bHide == bSceneHidden || GetWorld() == nullptr)
	{
		return;
	}
	bSceneHidden = bHide;
	for (TActorIterator<AYelkTrackActor> It(GetWorld()); It; ++It)
	{
		It->SetActorHiddenInGame(bHide);
	}
	for (TActorIterator<AYelkVegetation> It(GetWorld()); It; ++It)
	{
		It->SetActorHiddenInGame(bHide);
	}
}

void AYelkDebugActor::LoadCarBoxes()
{
	// Set before anything can fail, so a file without usable boxes is not read again every frame.
	bCarBoxesLoaded = true;
	CarBoxes.Reset();
	if (!IsRunning(Car))
	{
		return;
	}
	const TSharedPtr<FJsonObject> Layer = LoadJsonObjectFromFile(
		FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/start"), Car->TrackName + TEXT(".layer.json")));
	ReadCarBoxes(Layer.Get(), Car->Sim->GetCarId(), CarBoxes);
}

// Gathers the overlay's lines in one batch and hands them to Dyn at the end. Tick has already
// flushed Dyn, so an early return leaves the overlay empty.
void AYelkDebugActor::UpdateDynamicView(bool bBoxes, bool bForces)
{
	if (!IsRunning(Car) || Car->CarRoot == nullptr)
	{
		return;
	}
	const FYelkCarPose Pose = Car->Sim->GetPose();
	FYelkPhysicsView View;
	// When this fails the forces are left out, but the car's boxes and wheels can still be drawn.
	const bool bView = Car->Sim->GetPhysicsView(View);
	const FTransform Root = Car->CarRoot->GetComponentTransform();
	if (bView)
	{
		// The view follows the drawn car, which may be placed apart from the
		// simulation's own position (a replay's interpolation).
		const FVector Shift = Root.GetLocation() - Pose.Location;
		View.CgUE += Shift;
		for (FYelkPhysicsWheel& W : View.Wheels)
		{
			W.PointUE += Shift;
		}
	}
	TArray<FBatchedLine> Lines;
	auto Line = [&Lines](const FVector& A, const FVector& B, const FLinearColor& C, float Thickness = 1.5f) {
		Lines.Add(FBatchedLine(A, B, C, 0.0f, Thickness, SDPG_Foreground));
	};
	if (bBoxes)
	{
		if (!bCarBoxesLoaded)
		{
			LoadCarBoxes();
		}
		// The 12 edges join corners whose indices differ in exactly one bit: corner 5 (binary 101)
		// meets 4, 7 and 1. This relies on each box having 8 corners numbered that way.
		static constexpr int32 Pairs[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
		const FLinearColor BoxColour(0.2f, 0.9f, 1.0f, 1.0f);
		for (const TArray<FVector>& Box : CarBoxes)
		{
			for (const auto& P : Pairs)
			{
				Line(Root.TransformPosition(Box[P[0]]), Root.TransformPosition(Box[P[1]]), BoxColour);
			}
		}
		for (UProceduralMeshComponent* Wheel : Car->WheelMeshes)
		{
			if (Wheel == nullptr)
			{
				continue;
			}
			// The wheel's size from its own vertices: the larger half extent
			// across its face (local y and z), scaled as it is drawn.
			FVector Min(std::numeric_limits<double>::max()), Max(-std::numeric_limits<double>::max());
			// Starting from reversed extremes, the first vertex sets both corners whatever its
			// position.
			for (int32 S = 0; S < Wheel->GetNumSections(); ++S)
			{
				for (const FProcMeshVertex& V : Wheel->GetProcMeshSection(S)->ProcVertexBuffer)
				{
					Min = FVector(FMath::Min(Min.X, V.Position.X), FMath::Min(Min.Y, V.Position.Y), FMath::Min(Min.Z, V.Position.Z));
					Max = FVector(FMath::Max(Max.X, V.Position.X), FMath::Max(Max.Y, V.Position.Y), FMath::Max(Max.Z, V.Position.Z));
				}
			}
			// Without a vertex Min stays above Max; the half extent is then zero, and the clamp
			// below gives a radius of 15.
			const FVector Half = Min.X <= Max.X ? (Max - Min) * 0.5 : FVector::ZeroVector;
			const FVector Scale = Wheel->GetComponentScale();
			// The absolute values keep a mirrored wheel, with a scale of -1, from getting a
			// negative radius.
			const double MaxScale = FMath::Max(FMath::Abs(Scale.X), FMath::Max(FMath::Abs(Scale.Y), FMath::Abs(Scale.Z)));
			// Half extents of 31 and 32 at scale 1 give a radius of 32; the limits keep odd meshes
			// visible yet within bounds.
			const double Radius = FMath::Clamp(MaxScale * FMath::Max(Half.Y, Half.Z), 15.0, 120.0);
			const FQuat Turn = Wheel->GetComponentQuat();
			const FVector Centre = Wheel->GetComponentLocation();
			const FVector AxisU = Turn.RotateVector(FVector(0, 1, 0)), AxisV = Turn.RotateVector(FVector(0, 0, 1));
			TArray<FYelkPhysicsLine> Circle;
			AppendCircle(Centre, AxisU, AxisV, Radius, FLinearColor::White, 20, Circle);
			for (const FYelkPhysicsLine& C : Circle)
			{
				Line(C.A, C.B, C.Colour);
			}
			// A spoke that turns with the wheel.
			Line(Centre, Centre + AxisV * Radius, FLinearColor::White);
		}
	}
	if (bForces && bView)
	{
		const FVector F = Pose.Forward, R = Pose.Right, U = Pose.Up;
		for (int32 I = 0; I < FMath::Min(View.Wheels.Num(), 8); ++I)
		{
			const FYelkPhysicsWheel& W = View.Wheels[I];
			const FVector& P = W.PointUE;
			// Green marks a wheel in contact, red one without; the latter gets only its cross,
			// since the normal and load are skipped below.
			const FLinearColor K = W.bContact ? FLinearColor(0.1f, 1.0f, 0.2f, 1.0f) : FLinearColor(1.0f, 0.15f, 0.1f, 1.0f);
			Line(P - F * 8.0, P + F * 8.0, K);
			Line(P - R * 8.0, P + R * 8.0, K);
			if (!W.bContact)
			{
				continue;
			}
			Line(P, P + W.Normal * 25.0, K);
			if (View.bDetail)
			{
				// A static load of 1 or less gives ratio 0, which avoids a division by zero or by
				// a tiny number.
				const double Ratio = W.StaticN > 1.0 ? W.LoadN / W.StaticN : 0.0;
				// A load of 4500 on a static 3000 is ratio 1.5 and draws 90 units; the bar stops
				// at 300, five times the static load.
				const double Length = FMath::Clamp(Ratio * 60.0, 0.0, 300.0);
				// Moved 5 units to the side so that the bar does not lie over the normal's line.
				const FVector Base = P + R * 5.0;
				const FLinearColor Yellow(1.0f, 0.9f, 0.1f, 1.0f);
				Line(Base, Base + W.Normal * Length, Yellow, 3.0f);
				// The tick marks the static load: a wheel at its static load
				// reaches it exactly.
				Line(Base + W.Normal * 60.0 - F * 6.0, Base + W.Normal * 60.0 + F * 6.0, Yellow);
				// Fy is subtracted along Right, so a positive value points to the car's left. At
				// 0.02 units per unit of force, 3000 draws a line of 60; forces up to 50 are too
				// short to draw.
				FVector Force = (F * W.Fx - R * W.Fy) * 0.02;
				if (Force.Size() > 1.0)
				{
					if (Force.Size() > 300.0)
					{
						// Shortens the line to 300 units but keeps its direction, so the balance
						// of Fx and Fy can still be read.
						Force = Force * (300.0 / Force.Size());
					}
					Line(P + W.Normal * 2.0, P + W.Normal * 2.0 + Force, FLinearColor(1.0f, 0.3f, 1.0f, 1.0f));
				}
			}
		}
		const FVector G = View.CgUE;
		Line(G - F * 25.0, G + F * 25.0, FLinearColor(1.0f, 0.2f, 0.2f, 1.0f));
		Line(G - R * 25.0, G + R * 25.0, FLinearColor(0.2f, 1.0f, 0.2f, 1.0f));
		Line(G - U * 25.0, G + U * 25.0, FLinearColor(0.3f, 0.5f, 1.0f, 1.0f));
		TArray<FYelkPhysicsLine> Circles;
		// Three circles in the car's three planes read as a ball from every side.
		AppendCircle(G, F, R, 10.0, FLinearColor::White, 16, Circles);
		AppendCircle(G, F, U, 10.0, FLinearColor::White, 16, Circles);
		AppendCircle(G, R, U, 10.0, FLinearColor::White, 16, Circles);
		for (const FYelkPhysicsLine& C : Circles)
		{
			Line(C.A, C.B, C.Colour);
		}
		if (View.bDetail && View.CgHeightM > 0.0)
		{
			Line(G, G - U * (100.0 * View.CgHeightM), FLinearColor(0.8f, 0.8f, 0.8f, 1.0f), 0.0f);
		}
	}
	if (Lines.Num() > 0)
	{
		Dyn->DrawLines(Lines);
	}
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
		// On a motorbike the rider's lean-back key is the bike's own; the
		// view keeps its other keys.
		const bool bBikeKey = IsRunning(Car) && Car->Sim->IsBike()
			&& Input.IsBoundTo(Input.Keys(EYelkAction::PhysView).Key1, EYelkAction::RiderBack);
		if (!bBikeKey)
		{
			// Steps through 0, 1, 2, 3 and back to 0; Tick applies the new mode later in the same
			// pass.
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
	// A fall from 900 to 12 counts as a restart. A loaded replay is left out, as its frame may go
	// back without any new race.
	if (NeedsOptionsOverride() && LastFrame >= 0 && Frame < LastFrame && Car->Sim->GetReplayLength() <= 0)
	{
		RestartWithOptions(true);
	}
	// Read again because the call above may have reset the race: with 12 stored and the counter
	// back at 0, the next tick's 1 would look like another restart.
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
	// Must be read before FocusPanel below, which moves the focus to the panel.
	FocusBefore = App.GetKeyboardFocusedWidget();
	Panel = SNew(SYelkDebugPanel).Actor(this);
	// The host refers to the panel only weakly; the actor's Panel reference is what keeps it alive
	// while the viewport holds the host.
	PanelHost = SNew(SWeakWidget).PossiblyNullContent(Panel);
	GEngine->GameViewport->AddViewportWidgetContent(PanelHost.ToSharedRef(), PanelZOrder);
	APlayerController* Controller = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
	// With a page holding the keyboard its input mode stays, and bInputModeSet stays false so that
	// ClosePanel does not undo what was not done here.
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
		// Panel and PanelHost are set and reset together, so a valid panel guarantees the host
		// that ToSharedRef needs.
		GEngine->GameViewport->RemoveViewportWidgetContent(PanelHost.ToSharedRef());
	}
	PanelHost.Reset();
	Panel.Reset();
	if (FSlateApplication::IsInitialized())
	{
		APlayerController* Controller = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr;
		if (PageHoldsKeyboard())
		{
			// The page gets its own widget back if that still exists; the weak pointer yields
			// nothing for one destroyed meanwhile.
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
	// Follows focus that moves while the panel is open, so a page opened after the panel gets the
	// keyboard back on closing.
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
	// Only records the wish; Tick compares it with AppliedViewMode and does the work.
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
	// The options go in before the reset, so that the new race starts with them.
	Car->Sim->SetOptions(Car->OptionsJson);
	if (bReset)
	{
		Car->Sim->ResetRace();
	}
	// Makes WatchForRestart skip one comparison, so the counter's fall from this reset is not
	// taken for a restart made elsewhere.
	LastFrame = -1;
}

FString AYelkDebugActor::GetStatusText()
{
	// StatusFrame starts at the largest uint64, so the first call builds the text; later calls in
	// the same frame share it.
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
	// Only the low 32 bits of the hash are shown, always as 8 digits: 0x1234567890 reads 34567890.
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
			// Loads of 3100 and 2950 read "3100 / 2950", in the order of the view's wheels.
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
	// The deferred spawn lets Car be set before BeginPlay and the first tick, so the actor need
	// not search for a pawn through the controller.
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

/*
 * Records the player's car step by step and shows an earlier run as a ghost car beside it.
 * RecordStep drives the recording: it starts a run through ResetRecording, which loads the track's
 * ghost into Best, reports time differences on the way and saves at the finish. TickComponent
 * drives the picture: it works out the ghost's pose for the frame and moves the ghost mesh there.
 * Both sides share Rec, Best and the demo delay, and a changed ghost generation makes them give up
 * the loaded ghost.
 */
#include "Replay/YelkGhost.h"

#include "Common/YelkFlowState.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Loc/YelkLoc.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Common/YelkAutoTestLog.h"
#include "Pawn/YelkCarPawn.h"
#include "Common/YelkRaceSwitches.h"
#include "Replay/YelkGhostPose.h"
#include "Camera/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "Settings/YelkSettings.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Replay/YelkGhostCar.h"
#include "Replay/YelkRaceOverlay.h"
#include "ProceduralMeshComponent.h"
#include "YelkRaceState.h"
#include "YelkSimulation.h"

#include <algorithm>

int32 GYelkGhostGenerationSeen = 0;

namespace
{
	// The length of one simulation step, 20 to the second; it turns step counts into shown times.
	constexpr double StepSeconds = 0.05;
	constexpr int32 RaceStatusFinished = 3;

	bool SameCarId(const FString& A, const FString& B)
	{
		return A.Equals(B, ESearchCase::IgnoreCase);
	}

	// Clears crossings noted at steps after LastStep.
	void DropCrossingsAfter(FYelkGhostRun& Run, double LastStep)
	{
		// Goes backwards so that RemoveAt does not shift entries still to be visited. The list and
		// the map by tile are cut together, so a tile entered again after a rewind is noted
		// afresh.
		for (int32 i = Run.Crossings.Num() - 1; i >= 0; --i)
		{
			if (Run.Crossings[i].Step > LastStep)
			{
				Run.CrossingByTile.Remove(Run.Crossings[i].Tile);
				Run.Crossings.RemoveAt(i);
			}
		}
	}
}

FString GhostFolder()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Ghosts"));
}

void GhostAutoTestLog(const FString& Text)
{
	// The ghost's lines belong to external automation runs only, whatever
	// the pawn's automation-log switch says.
	if (IsExternalAutomationRun())
	{
		RewindTestLog(Text);
	}
}

// Reads just the headers, sorts them newest first and deletes from index Keep on. With 42 readable
// files and Keep at 40, the two with the oldest stamps go.
void LimitGhostFiles(const FString& Folder, int32 Keep)
{
	struct FStamped
	{
		FString Path;
		uint32 Minutes;
	};
	TArray<FString> Names;
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(Folder, TEXT("*.GHO")), true, false);
	// Listed in name order so that files of the same minute go the same way every time.
	Names.Sort();
	TArray<FStamped> Files;
	for (const FString& Name : Names)
	{
		const FString Path = FPaths::Combine(Folder, Name);
		TArray<uint8> Bytes;
		FYelkGhostRun Header;
		if (LoadGhostFileBytes(Path, Bytes) && ReadGhostFile(Bytes, Header, true))
		{
			Files.Add(FStamped{Path, Header.SavedMinutes});
		}
	}
	std::stable_sort(Files.begin(), Files.end(),
		[](const FStamped& A, const FStamped& B) { return A.Minutes > B.Minutes; });
	for (int32 i = Keep; i < Files.Num(); ++i)
	{
		// A file that is already gone is no error, and a read-only one is deleted too.
		IFileManager::Get().Delete(*Files[i].Path, false, true, true);
	}
}

UYelkGhost::UYelkGhost()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

AYelkCarPawn* UYelkGhost::GetPawn() const
{
	return Cast<AYelkCarPawn>(GetOwner());
}

void UYelkGhost::BeginPlay()
{
	Super::BeginPlay();
	FString Demo;
	if (YelkSwitchValue(TEXT("YelkGhostDemo="), Demo))
	{
		// At least 1, because a delay of 0 means that demo mode is off.
		DemoDelay = FMath::Max(FCString::Atoi(*Demo), 1);
	}
	else if (YelkSwitch(TEXT("YelkGhostDemo")))
	{
		// 30 steps are 1.5 seconds.
		DemoDelay = 30;
	}
	else
	{
		DemoDelay = 0;
	}
	bNoSave = FYelkSettings::Get().bSaveDisabled || IsExternalAutomationRun();
	GYelkGhostGenerationSeen = GYelkGhostGeneration;
	if (GEngine != nullptr && GEngine->GameViewport != nullptr && GetWorld() != nullptr && GetWorld()->IsGameWorld())
	{
		// The overlay gets a weak pointer, so it does not keep this component alive.
		Overlay = SNew(SYelkRaceOverlay).Ghost(TWeakObjectPtr<UYelkGhost>(this));
		GEngine->GameViewport->AddViewportWidgetContent(Overlay.ToSharedRef(), YelkRaceOverlayZOrder);
	}
	if (DemoDelay >= 1)
	{
		GhostAutoTestLog(
			FString::Printf(TEXT("duch: zkušební – vlastní jízda zpožděná o %d kroků"), DemoDelay));
	}
}

void UYelkGhost::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Visibility, placement and fade are cleared each frame, so any early return in PlaceGhost
	// leaves the ghost hidden.
	bGhostVisible = false;
	if (GYelkGhostGeneration != GYelkGhostGenerationSeen)
	{
		GYelkGhostGenerationSeen = GYelkGhostGeneration;
		bGhostLoaded = false;
		Best.Reset();
	}
	// Read again each frame, so the option works during a race. RecordStep checks the same flag
	// before it shows a time difference.
	bShowGhost = DemoDelay > 0 || FYelkSettings::Get().GetValue(TEXT("ghostSolo")) != 0.0;
	bGhostPlaced = false;
	GhostFadeValue = 0.0;
	if (AYelkCarPawn* Pawn = GetPawn(); Pawn != nullptr && Pawn->Sim != nullptr && Pawn->Sim->IsRunning())
	{
		PlaceGhost(Pawn);
	}
	if (bGhostPlaced && Mesh == nullptr && !bMeshTried)
	{
		BuildGhostMesh();
	}
	if (Mesh != nullptr)
	{
		// Called without a placed ghost as well, since that call is what hides a mesh shown the
		// frame before.
		PlaceGhostCar(*Mesh, Mid, bGhostPlaced, GhostLocation, GhostRotation, GhostFadeValue, bGhostPlaced && bGhostVisible);
	}
}

void UYelkGhost::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (Overlay.IsValid())
	{
		if (GEngine != nullptr && GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->RemoveViewportWidgetContent(Overlay.ToSharedRef());
		}
		Overlay.Reset();
	}
	// The ghost mesh may belong to an actor of its own, which goes with it. The comparison with
	// this component's owner keeps the pawn from being destroyed here.
	if (Mesh != nullptr && Mesh->GetOwner() != nullptr && Mesh->GetOwner() != GetOwner())
	{
		Mesh->GetOwner()->Destroy();
	}
	Mesh = nullptr;
	Mid = nullptr;
	Super::EndPlay(EndPlayReason);
}

bool UYelkGhost::BuildGhostMesh()
{
	// Set before the attempt, so a failed build is not repeated every frame.
	bMeshTried = true;
	AYelkCarPawn* Pawn = GetPawn();
	Mesh = Pawn != nullptr ? SpawnGhostCar(*Pawn, Mid) : nullptr;
	return Mesh != nullptr;
}

void UYelkGhost::PlaceGhost(AYelkCarPawn* Pawn)
{
	UYelkSimulation* Sim = Pawn->Sim;
	const FYelkCarPose Pose = Sim->GetPose();
	if (Pose.bValid)
	{
		// From game to engine axes at 5 engine units per game unit: game (10, 2, 4) becomes (50,
		// -20, 10).
		const FVector G5(5.0 * Pose.GamePos.X, -5.0 * Pose.GamePos.Z, 5.0 * Pose.GamePos.Y);
		const double L = FVector::DotProduct(G5 - Pose.Location, Pose.Up);
		// The first measurement is taken whole, later ones move the offset by 5 % of the
		// difference, which damps jitter: from 10 with a new reading of 12 it goes to 10.1.
		ModelUpOffset = ModelUpOffset < 0.0 ? L : ModelUpOffset + 0.05 * (L - ModelUpOffset);
	}
	const FYelkGhostRun* Run = nullptr;
	if (DemoDelay > 0)
	{
		Run = bRecording ? &Rec : nullptr;
	}
	else
	{
		Run = bGhostLoaded ? &Best : nullptr;
	}
	// Needs two samples and a measured offset. While a replay is loaded the ghost stays away,
	// except in demo mode, which follows the live recording.
	if (Run == nullptr || !bShowGhost || Run->Samples.Num() <= 1 || IsMenuMode()
		|| (Sim->GetReplayLength() > 0 && DemoDelay < 1) || ModelUpOffset < 0.0)
	{
		return;
	}
	// The moment on the run's step scale, with the accumulator as the fraction of a step. At race
	// step 101 with 0.02 s accumulated this is 100.4, or 70.4 with a demo delay of 30.
	const double T = (Pawn->GetRaceStep() - 1) + FMath::Clamp(static_cast<double>(Sim->Accumulator) * 20.0, 0.0, 1.0)
		- DemoDelay;
	if (!GhostPoseAt(*Run, T, ModelUpOffset, Sim->ModelForwardSign, GhostLocation, GhostRotation))
	{
		return;
	}
	bGhostPlaced = true;
	// The fade depends on the distance to the camera; the pawn's own place stands in when there is
	// no camera manager.
	FVector Camera = Pawn->GetActorLocation();
	if (const APlayerController* Player = Cast<APlayerController>(Pawn->GetController());
		Player != nullptr && Player->PlayerCameraManager != nullptr)
	{
		Camera = Player->PlayerCameraManager->GetCameraLocation();
	}
	GhostFadeValue = GhostFade(FVector::Distance(Camera, GhostLocation));
	// A ghost faded this far counts as placed but is not drawn.
	bGhostVisible = GhostFadeValue > 0.005;
	if (bGhostVisible && !bVisibleLogged)
	{
		bVisibleLogged = true;
		GhostAutoTestLog(FString::Printf(
			TEXT("duch: viditelný v kroku %d (póza %d / %d), %.1f m od auta hráče, průhlednost %.2f"),
			Pawn->GetRaceStep(), FMath::FloorToInt(T), Run->Samples.Num(),
			FVector::Distance(Pawn->GetActorLocation(), GhostLocation) * 0.01, GhostFadeValue));
	}
}

void UYelkGhost::ResetRecording()
{
	// The hash stays 0 when the simulation gives no track map.
	uint32 Hash = 0;
	FString CarId = GhostCarId(FString());
	if (const AYelkCarPawn* Pawn = GetPawn(); Pawn != nullptr && Pawn->Sim != nullptr)
	{
		TArray<uint8> Map;
		if (Pawn->Sim->GetTrackMap(Map))
		{
			Hash = GhostTrackHash(Map);
		}
		CarId = GhostCarId(Pawn->Sim->GetCarId());
	}
	// A restart on the same track with the same car keeps the loaded ghost and reads no files. If
	// no ghost is loaded, the folder is searched again at each reset.
	const bool bSame = bRecording && Rec.TrackHash == Hash && SameCarId(Rec.CarId, CarId) && bGhostLoaded
		&& Best.TrackHash == Hash;
	if (!bSame || GYelkGhostGeneration != GYelkGhostGenerationSeen)
	{
		bGhostLoaded = LoadGhost(Hash);
		GYelkGhostGenerationSeen = GYelkGhostGeneration;
	}
	// Rec is cleared only now, because the comparison above needs the track and car of the
	// previous run.
	Rec.Reset();
	Rec.TrackHash = Hash;
	Rec.CarId = CarId;
	bRecording = true;
	MessageTime = -100.0;
	StartTile = -1;
	FirstTile = -1;
}

// Works in two passes: headers pick and order the candidates for this track, then full reads run
// until one is complete. On false, Best is left empty.
bool UYelkGhost::LoadGhost(uint32 TrackHash)
{
	Best.Reset();
	const FString Folder = GhostFolder();
	TArray<FString> Names;
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(Folder, TEXT("*.GHO")), true, false);
	Names.Sort();
	struct FCandidate
	{
		FString Path;
		uint32 FinishStep;
	};
	TArray<FCandidate> Candidates;
	for (const FString& Name : Names)
	{
		const FString Path = FPaths::Combine(Folder, Name);
		TArray<uint8> Bytes;
		FYelkGhostRun Header;
		if (LoadGhostFileBytes(Path, Bytes) && ReadGhostFile(Bytes, Header, true)
			&& Header.TrackHash == TrackHash && IsUsableGhostHeader(Header))
		{
			Candidates.Add(FCandidate{Path, Header.FinishStep});
		}
	}
	// Fastest first, the first found on ties; a candidate whose samples turn
	// out short gives way to the next.
	std::stable_sort(Candidates.begin(), Candidates.end(),
		[](const FCandidate& A, const FCandidate& B) { return A.FinishStep < B.FinishStep; });
	for (const FCandidate& Candidate : Candidates)
	{
		TArray<uint8> Bytes;
		FYelkGhostRun Run;
		// The sample count must match the header's, so a file cut short is passed over.
		if (LoadGhostFileBytes(Candidate.Path, Bytes) && ReadGhostFile(Bytes, Run, false)
			&& Run.Samples.Num() > 0 && static_cast<uint32>(Run.Samples.Num()) == Run.StoredSamples)
		{
			Best = MoveTemp(Run);
			// RecordStep needs the crossings of Best for its splits.
			RebuildGhostCrossings(Best);
			return true;
		}
	}
	return false;
}

// Writes Rec to the one file of its track and car. False means that nothing new was stored: the
// run is empty or too long, the stored one is as fast or faster, or the write failed. A stored
// file that cannot be read does not block the save.
bool UYelkGhost::SaveGhost()
{
	if (Rec.Samples.Num() == 0 || Rec.Samples.Num() > YelkGhostFile::MaxSamples)
	{
		return false;
	}
	const FString Folder = GhostFolder();
	const FString Path = FPaths::Combine(Folder, GhostFileName(Rec.TrackHash, Rec.CarId));
	{
		TArray<uint8> Bytes;
		FYelkGhostRun Stored;
		// Only a strictly faster run replaces a stored finished one.
		if (LoadGhostFileBytes(Path, Bytes) && ReadGhostFile(Bytes, Stored, false)
			&& IsUsableGhostHeader(Stored) && Stored.FinishStep <= Rec.FinishStep)
		{
			return false;
		}
	}
	const int64 Seconds = FDateTime::UtcNow().ToUnixTimestamp();
	// Whole minutes since the Unix epoch, the stamp by which LimitGhostFiles ranks files.
	Rec.SavedMinutes = static_cast<uint32>(Seconds / 60);
	IFileManager::Get().MakeDirectory(*Folder, true);
	if (!FFileHelper::SaveArrayToFile(WriteGhostFile(Rec), *Path))
	{
		return false;
	}
	// Runs after the write, so that the new file is counted too.
	LimitGhostFiles(Folder, GYelkMaxGhostFiles);
	return true;
}

// Positive seconds mean the player is behind the ghost and show in red, negative ones in green, an
// even time in white. A difference of -0.004 rounds to 0 and reads "+0.00" in white.
void UYelkGhost::ShowDelta(double Seconds, bool bFinish, bool bNewBest)
{
	// Sign and colour follow the shown hundredths: a ghost whose split was
	// taken from positions on the file's 4-unit grid can be a hair ahead or
	// behind an identical run, which must read as an even "+0.00", not "−0.00".
	// (+ 0.0 turns a rounded -0 into 0.)
	const double Shown = FMath::RoundHalfFromZero(Seconds * 100.0) / 100.0 + 0.0;
	const FString Number = FString::Printf(TEXT("%s%.2f"), Shown >= 0.0 ? TEXT("+") : TEXT("\u2212"), FMath::Abs(Shown));
	if (!bFinish)
	{
		Message = Number;
	}
	else
	{
		Message = FYelkLoc::Format(TEXT("ghost.finish"), {Number});
		if (bNewBest)
		{
			Message += TEXT("  \u00B7  ");
			Message += FYelkLoc::Text(TEXT("ghost.new_best"));
		}
	}
	if (Shown > 0.0)
	{
		MessageColor = FLinearColor(1.0f, 0.33f, 0.33f, 1.0f);
	}
	else if (Shown < 0.0)
	{
		MessageColor = FLinearColor(0.33f, 1.0f, 0.33f, 1.0f);
	}
	else
	{
		MessageColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	}
	bMessageLong = bFinish;
	MessageTime = FPlatformTime::Seconds();
}

// Only writes a log line. The recording itself is cut by RecordStep, when the next step arrives
// with a lower number.
void UYelkGhost::LogRewind(int32 Steps)
{
	if (DemoDelay >= 1)
	{
		const AYelkCarPawn* Pawn = GetPawn();
		GhostAutoTestLog(FString::Printf(TEXT("duch: přetočení o %d kroků, záznam pokračuje v kroku %d"), Steps,
			Pawn != nullptr ? Pawn->GetRaceStep() : -1));
	}
}

// Keeps the rule that Samples[S] is the car at race step S; the rewind cut and the gap filling
// below both serve it. Must run after the simulation step, as it reads the state the step left.
void UYelkGhost::RecordStep()
{
	AYelkCarPawn* Pawn = GetPawn();
	if (Pawn == nullptr || Pawn->Sim == nullptr || !Pawn->Sim->IsRunning())
	{
		return;
	}
	if (Pawn->Sim->GetReplayLength() > 0 && DemoDelay < 1)
	{
		return;
	}
	const int32 S = Pawn->GetRaceStep();
	if (S < 0)
	{
		return;
	}
	// Step 1 with more than two samples means a new run whose step 0 was not seen here. One sample
	// is the normal case at step 1, and two can come from a rewind by a single step.
	if (!bRecording || S == 0 || (S == 1 && Rec.Samples.Num() > 2))
	{
		ResetRecording();
	}
	if (S < Rec.Samples.Num())
	{
		// Rewound: the run continues from step S, and a finish behind it is undone.
		Rec.Samples.SetNum(S);
		// With S at 250, samples 0 to 249 stay and crossings after step 249 go. Clearing the mark
		// lets the finish be handled again.
		DropCrossingsAfter(Rec, S - 1.0);
		Rec.FinishMark = 0;
	}
	FYelkGameCarState State;
	// Past the limit recording stops, and SaveGhost refuses a run of that length.
	if (Rec.Samples.Num() > YelkGhostFile::MaxSamples || !Pawn->Sim->GetGameCarState(State))
	{
		return;
	}
	// Taken before the new sample is added, since the loop test below needs the tile the car came
	// from.
	const int32 LastTile = Rec.Samples.Num() > 0 ? GhostTileKey(Rec.Samples.Last()) : -1;
	FYelkGhostSample Sample;
	Sample.X = State.X;
	Sample.Y = State.Y;
	Sample.Z = State.Z;
	Sample.Yaw = State.AngleA;
	Sample.Pitch = State.AngleB;
	Sample.Roll = State.AngleC;
	// Steps that were never recorded (the component came late) repeat the
	// last sample so that the new one lands at index S.
	while (Rec.Samples.Num() < S)
	{
		// With no samples yet and S at 5, the new sample itself fills 0 to 4.
		Rec.Samples.Add(Rec.Samples.Num() > 0 ? Rec.Samples.Last() : Sample);
	}
	Rec.Samples.Add(Sample);

	const int32 Tile = GhostTileKey(Sample);
	if (StartTile == -1)
	{
		StartTile = Tile;
	}
	const int32 Entered = AddGhostCrossing(Rec, S);
	if (Entered >= 0)
	{
		if (Entered != StartTile && FirstTile == -1)
		{
			// The first tile entered after the start tile; the loop test uses it to tell a lap
			// from turning back.
			FirstTile = Entered;
		}
		if (bGhostLoaded && bShowGhost && DemoDelay < 1 && !Best.Splits.IsEmpty() && Best.Splits.Contains(Entered)
			&& Best.CrossingByTile.Contains(Entered))
		{
			// Own step minus the ghost's: 412 against 400 is 12 steps, shown as "+0.60".
			ShowDelta((Rec.CrossingByTile.FindRef(Entered) - Best.CrossingByTile.FindRef(Entered)) * StepSeconds,
				false, false);
		}
	}

	bool bFinished = State.Status == RaceStatusFinished;
	if (State.Status == 0)
	{
		// A track without a finish line: closing the loop back into the start tile.
		bFinished = StartTile >= 0 && Tile == StartTile && LastTile >= 0 && LastTile != StartTile
			&& LastTile != FirstTile && Rec.Crossings.Num() >= 5 && S >= 200;
	}
	// A mark other than 0 means that this finish was already handled, so steps driven after it do
	// not save or report again.
	if (!bFinished || Rec.FinishMark != 0)
	{
		return;
	}
	Rec.FinishStep = static_cast<uint32>(S);
	// At least 1, because 0 stands for a run without a finish.
	Rec.FinishMark = static_cast<uint32>(FMath::Max(S, 1));
	if (bGhostLoaded && bShowGhost && DemoDelay < 1)
	{
		ShowDelta((static_cast<double>(S) - Best.FinishStep) * StepSeconds, true,
			static_cast<uint32>(S) < Best.FinishStep);
	}
	// SaveGhost compares with the file of this track and car, while the message above compares
	// with Best, which may be another car's run. So a run can be saved without being announced as
	// a new best.
	const bool bSaved = !bNoSave && DemoDelay < 1 && SaveGhost();
	FString Line = FString::Printf(TEXT("duch: cíl v kroku %d, čas %.2f s"), S, S * StepSeconds);
	if (bGhostLoaded)
	{
		Line += FString::Printf(TEXT(", nejlepší %.2f s"), Best.FinishStep * StepSeconds);
	}
	if (bSaved)
	{
		Line += TEXT(" – uložen jako nový nejlepší");
	}
	GhostAutoTestLog(Line);
}

UYelkGhost* CreateGhost(AYelkCarPawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	UYelkGhost* Ghost = NewObject<UYelkGhost>(Pawn, TEXT("YelkGhost"));
	Ghost->RegisterComponent();
	// The pawn ticks first, so PlaceGhost reads its state as that tick left it.
	Ghost->AddTickPrerequisiteActor(Pawn);
	return Ghost;
}

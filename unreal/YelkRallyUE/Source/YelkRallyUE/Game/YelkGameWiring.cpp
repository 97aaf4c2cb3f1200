// The level's wiring that the lower areas call out through: the pawn's
// attachments (debug actor, replay control, ghost, replay save and speed),
// the track's vegetation, and the screen flow's menu, replays and online
// client.
// It is filled by a static initialiser, before any level starts, so that a
// pawn or track spawned without the game mode gets the same pieces in the
// same order. The build tells the linker to keep this file
// (YelkGameWiringInstalled, see unreal/CMakeLists.txt): nothing else names it.
#include "Debug/YelkDebugActor.h"
#include "Environment/YelkVegetationServices.h"
#include "Flow/YelkFlowMenu.h"
#include "Flow/YelkFlowReplays.h"
#include "Flow/YelkOnlineState.h"
#include "Menu/YelkMenu.h"
#include "Net/YelkNetSubsystem.h"
#include "Pawn/YelkCarPawn.h"
#include "Pawn/YelkPawnAttachments.h"
#include "Replay/YelkGhost.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplaySelection.h"
#include "Replay/YelkReplayToast.h"
#include "Track/YelkTrackVegetation.h"

namespace
{
	void AttachToPawn(FYelkPawnAttachments& Attachments)
	{
		Attachments.BeforeRace = [](AYelkCarPawn& Pawn) { SpawnDebugActor(&Pawn); };
		Attachments.AfterCarComponents = [](AYelkCarPawn& Pawn) { CreateReplayControl(&Pawn); };
		Attachments.CreateGhost = [](AYelkCarPawn& Pawn) { return CreateGhost(&Pawn); };
		Attachments.GhostStep = [](UYelkGhost& Ghost) { Ghost.RecordStep(); };
		Attachments.GhostRewind = [](UYelkGhost& Ghost, int32 Steps) { Ghost.LogRewind(Steps); };
		Attachments.ScaleFrameTime = [](AYelkCarPawn& Pawn, float DeltaSeconds) { return ScaleReplayDeltaTime(&Pawn, DeltaSeconds); };
		Attachments.SaveReplay = [](AYelkCarPawn& Pawn, FString& Toast) {
			const bool bSaved = SaveCurrentReplay(&Pawn);
			Toast = GetReplayToast();
			return bSaved;
		};
	}

	void AttachToTrack(FYelkTrackVegetation& Vegetation)
	{
		Vegetation.IsDrawnByVegetation = [](const FString& MeshName) { return IsVegetationMesh(MeshName); };
		Vegetation.TrackBuilt = [](UObject* WorldContext, const FString& TrackName) { FindOrSpawnVegetation(WorldContext, TrackName); };
	}

	void OpenMenuForFlow(FYelkFlowMenu& Hooks)
	{
		Hooks.Open = [](AYelkFlowActor& Flow, EYelkMenuPage Page, int32 Tab) -> TSharedPtr<SYelkMenu> { return SNew(SYelkMenu, &Flow, Page, Tab); };
		Hooks.AsWidget = [](const TSharedPtr<SYelkMenu>& Menu) -> TSharedPtr<SWidget> { return Menu; };
		Hooks.GetPage = [](const SYelkMenu& Menu) { return Menu.GetPage(); };
		Hooks.SetPage = [](SYelkMenu& Menu, EYelkMenuPage Page) { Menu.SetPage(Page); };
		Hooks.TakePendingAction = [](SYelkMenu& Menu) { return Menu.TakePendingAction(); };
	}

	void StartReplaysForFlow(FYelkFlowReplays& Hooks)
	{
		Hooks.ChooseReplayFile = [](const FString& ReplayFile) { SetPendingReplayFile(ReplayFile); };
		Hooks.LoadLastRace = [](AYelkCarPawn* Pawn) { return LoadLastRaceReplay(Pawn); };
	}

	void AnswerForOnline(FYelkOnlineQueries& Queries)
	{
		Queries.WantsOnlinePage = [] { return UYelkNetSubsystem::WantsOnlinePage(); };
		Queries.IsInOnlineRace = [] { return UYelkNetSubsystem::IsInOnlineRace(); };
	}

	bool InstallGameWiring()
	{
		AttachToPawn(FYelkPawnAttachments::Get());
		AttachToTrack(FYelkTrackVegetation::Get());
		OpenMenuForFlow(FYelkFlowMenu::Get());
		StartReplaysForFlow(FYelkFlowReplays::Get());
		AnswerForOnline(FYelkOnlineQueries::Get());
		return true;
	}

	const bool bGameWiringInstalled = InstallGameWiring();
}

extern "C"
{
	// Named on the link line (see unreal/CMakeLists.txt).
	extern const bool YelkGameWiringInstalled;
	const bool YelkGameWiringInstalled = bGameWiringInstalled;
}

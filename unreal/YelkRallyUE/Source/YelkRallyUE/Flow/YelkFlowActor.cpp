#include "Flow/YelkFlowActor.h"

#include "Engine/World.h"
#include "Misc/Paths.h"
#include "Pawn/YelkCarPawn.h"
#include "GameData/YelkClassicData.h"
#include "YelkCoreLibrary.h"
#include "Pawn/YelkGameMode.h"
#include "Pawn/YelkRaceSwitches.h"
#include "Settings/YelkSettings.h"

namespace
{
	bool HasTrackData(const FString& Track)
	{
		return FPaths::FileExists(FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), TEXT("track_") + Track + TEXT(".json")));
	}
}

bool IsAutomationRun()
{
	FString Ignored;
	return YelkSwitchValue(TEXT("YelkScreen="), Ignored) || YelkSwitch(TEXT("YelkReplay")) ||
		YelkSwitchValue(TEXT("YelkShots="), Ignored, true) || YelkSwitchValue(TEXT("YelkQuit="), Ignored);
}

bool IsExternalAutomationRun()
{
	return IsAutomationRun();
}

bool IsMenuMode()
{
	return false;
}

void SelectStartTrack(AYelkGameMode* GameMode)
{
	if (GameMode == nullptr || IsAutomationRun())
	{
		return;
	}
	const FString& Selected = FYelkSettings::Get().TrackName;
	GameMode->Track = HasTrackData(Selected) ? Selected : FString(TEXT("TEST"));
}

void ApplySelectionToPawn(AYelkCarPawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return;
	}
	const FYelkSettings& Settings = FYelkSettings::Get();
	Pawn->OptionsJson = Settings.BuildCoreOptionsJson();
	Pawn->bManualGear = Settings.bManualGear;
	Pawn->Opponent = Settings.Opponent;
	Pawn->OppCar = Settings.OppCar;
	if (IsAutomationRun())
	{
		return;
	}
	Pawn->TrackName = Settings.TrackName;
	Pawn->StartCar = YelkCanStartTrack(Settings.TrackName, Settings.CarId) ? Settings.CarId : FString();
}

void SpawnFlowActor(AYelkGameMode* GameMode)
{
	if (GameMode != nullptr && GameMode->GetWorld() != nullptr)
	{
		GameMode->GetWorld()->SpawnActor<AYelkFlowActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	}
}

void StartSelectorAutomation(UWorld* World)
{
}

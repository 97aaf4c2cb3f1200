// Ghosts through the whole race: a person's lap of OKRUH (the committed lap
// script) is recorded step by step, its finish writes the ghost file, and a
// second race on the track loads that run as its ghost, shows the split
// times against it and keeps the stored file when it is no faster.
#include "../pawn/PawnFixture.h"

#include "../Common/YelkLapScript.h"

#include "HAL/FileManager.h"
#include "Replay/YelkGhost.h"
#include "Replay/YelkGhostFile.h"
#include "Replay/YelkGhostPose.h"
#include "Camera/PlayerCameraManager.h"
#include "YelkRaceState.h"

#include <map>
#include <utility>
#include <vector>

namespace
{
	struct FLap
	{
		std::vector<FYelkGameCarState> States; // by race step
		std::vector<bool> bSeen;               // the state of that step was taken
		int32 FinishStep = -1;
		TArray<FString> Messages;
		// The ghost against the player's shown car, frames where it was placed.
		int32 PlacedFrames = 0;
		int32 VisibleFrames = 0;
		double MaxOffset = 0.0;
		double MaxAngle = 0.0;
		int32 FadeMismatches = 0;
		double OffsetSum = 0.0;
	};
}

class GhostRaceTest : public PawnTest
{
protected:
	// Drives the script once, noting the car state after every step and
	// every new message of the ghost.
	FLap DriveLap(const std::vector<uint8_t>& Script)
	{
		FLap Lap;
		FYelkSettings::Get().TrackName = TEXT("OKRUH");
		FYelkSettings::Get().CarId = TEXT("ZUBR");
		AYelkCarPawn* Pawn = Boot(TEXT(""));
		EXPECT_NE(Pawn, nullptr);
		if (Pawn == nullptr)
		{
			return Lap;
		}
		UYelkSimulation* Sim = Pawn->Sim;
		Ghost = Pawn->Ghost;
		EXPECT_NE(Ghost, nullptr);
		// The script stops the car short of the tile it started in; past
		// its end the car drives on into that tile, closing the loop.
		const int32 ScriptFrames = static_cast<int32>(Script.size());
		Loop.OnFrameStart = [&](FYelkStandinLoop&) {
			const int32 Frame = Sim->GetFrame();
			YelkLapScript::HoldKeys(Frame < ScriptFrames ? YelkLapScript::At(Script, Frame) : race::kThrottle);
		};
		double LastMessage = -100.0;
		const APlayerController* Player = Cast<APlayerController>(Pawn->GetController());
		EXPECT_TRUE(Player != nullptr && Player->PlayerCameraManager != nullptr);
		if (Player == nullptr || Player->PlayerCameraManager == nullptr)
		{
			return Lap;
		}
		FVector PreviousCamera = Player->PlayerCameraManager->GetCameraLocation();
		int32 EngineFrames = 0;
		while (Sim->GetFrame() < ScriptFrames + 400 && Lap.FinishStep < 0 && EngineFrames < 20000)
		{
			const int32 Before = Pawn->GetRaceStep();
			Loop.Tick(1.0f / 60.0f);
			++EngineFrames;
			if (Pawn->GetRaceStep() != Before)
			{
				FYelkGameCarState State;
				EXPECT_TRUE(Sim->GetGameCarState(State));
				const size_t Step = static_cast<size_t>(Pawn->GetRaceStep());
				Lap.States.resize(Step + 1);
				Lap.bSeen.resize(Step + 1, false);
				Lap.States[Step] = State;
				Lap.bSeen[Step] = true;
				if (Lap.FinishStep < 0 && Ghost->Rec.FinishMark != 0)
				{
					Lap.FinishStep = static_cast<int32>(Ghost->Rec.FinishStep);
				}
			}
			if (Ghost->bGhostPlaced)
			{
				++Lap.PlacedFrames;
				Lap.MaxOffset = FMath::Max(Lap.MaxOffset, FVector::Distance(Ghost->GhostLocation, Pawn->GetActorLocation()));
				Lap.MaxAngle = FMath::Max(Lap.MaxAngle, Ghost->GhostRotation.AngularDistance(Pawn->GetActorQuat()));
				// The ghost sees the camera where the last frame left it.
				const double Fade = GhostFade(FVector::Distance(PreviousCamera, Ghost->GhostLocation));
				Lap.FadeMismatches += (FMath::Abs(Fade - Ghost->GhostFadeValue) > 1e-9
										  || Ghost->bGhostVisible != (Ghost->GhostFadeValue > 0.005))
					? 1
					: 0;
				Lap.OffsetSum += FVector::Distance(Ghost->GhostLocation, Pawn->GetActorLocation());
				Lap.VisibleFrames += Ghost->bGhostVisible ? 1 : 0;
			}
			PreviousCamera = Player->PlayerCameraManager->GetCameraLocation();
			if (Ghost->MessageTime != LastMessage)
			{
				LastMessage = Ghost->MessageTime;
				if (LastMessage > 0.0)
				{
					Lap.Messages.Add(Ghost->Message);
				}
			}
		}
		return Lap;
	}

	UYelkGhost* Ghost = nullptr;
};

TEST_F(GhostRaceTest, ALapIsRecordedSavedAndRacedAgainstInTheNextRace)
{
	const std::vector<uint8_t> Script = YelkLapScript::Read("YKREF_OKRUH_ZUBR.script");
	ASSERT_GT(Script.size(), 1000u);

	const FLap First = DriveLap(Script);
	ASSERT_NE(Ghost, nullptr);
	EXPECT_FALSE(Ghost->bGhostLoaded) << "no ghost files yet";
	ASSERT_GT(First.FinishStep, 200) << "the lap finishes";
	EXPECT_EQ(Ghost->Rec.FinishMark, static_cast<uint32>(First.FinishStep));
	// Sample i is the car after step i, taken from the game car state.
	ASSERT_EQ(static_cast<size_t>(Ghost->Rec.Samples.Num()), First.States.size());
	int32 Compared = 0;
	for (size_t i = 0; i < First.States.size(); ++i)
	{
		if (!First.bSeen[i])
		{
			continue; // the steps taken inside the level start
		}
		const FYelkGameCarState& S = First.States[i];
		const FYelkGhostSample Expected{ S.X, S.Y, S.Z, S.AngleA, S.AngleB, S.AngleC };
		EXPECT_EQ(Ghost->Rec.Samples[static_cast<int32>(i)], Expected) << "step " << i;
		++Compared;
	}
	EXPECT_GT(Compared, 1000);
	EXPECT_GE(Ghost->Rec.Crossings.Num(), 5) << "the ring passes through many tiles";
	const FYelkGhostRun Recorded = Ghost->Rec;
	const FString File = GhostFolder() / GhostFileName(Recorded.TrackHash, Recorded.CarId);
	ASSERT_TRUE(IFileManager::Get().FileExists(*File)) << "the finish wrote the ghost";
	EXPECT_NE(Recorded.TrackHash, 0u);
	EXPECT_TRUE(First.Messages.IsEmpty()) << "no ghost, no time differences";
	EXPECT_EQ(First.PlacedFrames, 0) << "no ghost to show";
	const FDateTime Written = IFileManager::Get().GetTimeStamp(*File);

	Loop.Shutdown();
	const FLap Second = DriveLap(Script);
	ASSERT_NE(Ghost, nullptr);
	ASSERT_TRUE(Ghost->bGhostLoaded);
	EXPECT_EQ(Ghost->Best.FinishStep, static_cast<uint32>(First.FinishStep));
	ASSERT_EQ(Ghost->Best.Samples.Num(), Recorded.Samples.Num());
	for (int32 i = 0; i < Recorded.Samples.Num(); ++i)
	{
		const FYelkGhostSample& R = Recorded.Samples[i];
		const FYelkGhostSample& B = Ghost->Best.Samples[i];
		// Positions come back on the grid of 4 units, angles modulo a turn.
		ASSERT_LE(FMath::Abs(B.X - R.X), 2) << i;
		ASSERT_LE(FMath::Abs(B.Z - R.Z), 2) << i;
		ASSERT_EQ(B.Yaw, ((R.Yaw % 1024) + 1024) % 1024) << i;
	}
	// The same inputs drive the same run: the ghost rides on the player's
	// shown car all along, off only by the file's 4-unit grid, the angles'
	// 1024 to the turn and the interpolation between samples (a few units
	// and degrees at most, while the car turns fast), and it fades as the
	// camera's distance says.
	EXPECT_GT(Second.PlacedFrames, 3000);
	EXPECT_LT(Second.OffsetSum / Second.PlacedFrames, 0.5) << "on average";
	EXPECT_LT(Second.MaxOffset, 4.0);
	EXPECT_LT(Second.MaxAngle, 0.1);
	EXPECT_EQ(Second.FadeMismatches, 0);
	EXPECT_EQ(Second.VisibleFrames, Second.PlacedFrames) << "the chase camera keeps it beyond 300 units";
	// The same inputs give the same run: every split and the finish are even.
	EXPECT_EQ(Second.FinishStep, First.FinishStep);
	ASSERT_GE(Second.Messages.Num(), 2) << "splits and the finish";
	for (int32 i = 0; i + 1 < Second.Messages.Num(); ++i)
	{
		EXPECT_EQ(Second.Messages[i], FString(TEXT("+0.00"))) << i;
	}
	EXPECT_TRUE(Second.Messages.Last().Contains(TEXT("+0.00")));
	EXPECT_FALSE(Second.Messages.Last().Contains(TEXT("\u00B7"))) << "an even run is no new best";
	EXPECT_TRUE(Ghost->bMessageLong);
	EXPECT_EQ(IFileManager::Get().GetTimeStamp(*File), Written) << "an even run keeps the stored file";
}

TEST_F(GhostRaceTest, DemoModeShowsTheLiveRunThirtyStepsBehindAndSavesNothing)
{
	const std::vector<uint8_t> Script = YelkLapScript::Read("YKREF_OKRUH_ZUBR.script");
	ASSERT_GT(Script.size(), 400u);
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	AYelkCarPawn* Pawn = Boot(TEXT("-YelkGhostDemo"));
	ASSERT_NE(Pawn, nullptr);
	Ghost = Pawn->Ghost;
	ASSERT_NE(Ghost, nullptr);
	EXPECT_EQ(Ghost->DemoDelay, 30);
	UYelkSimulation* Sim = Pawn->Sim;
	Loop.OnFrameStart = [&](FYelkStandinLoop&) { YelkLapScript::HoldKeys(YelkLapScript::At(Script, Sim->GetFrame())); };
	// The player's shown car by race step and step fraction.
	std::map<int32, std::vector<std::pair<double, FVector>>> Shown;
	int32 Placed = 0, Checked = 0;
	for (int32 Frame = 0; Frame < 1200; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
		const int32 Step = Pawn->GetRaceStep();
		const double Alpha = FMath::Clamp(static_cast<double>(Sim->Accumulator) * 20.0, 0.0, 1.0);
		if (Ghost->bGhostPlaced)
		{
			++Placed;
			EXPECT_GE(Step, 31) << "the ghost waits until the run is 30 steps long";
			// The ghost stands where the car was shown 30 steps before at the same fraction.
			for (const auto& [Was, Location] : Shown[Step - 30])
			{
				if (FMath::Abs(Was - Alpha) < 1e-3)
				{
					EXPECT_LT(FVector::Distance(Ghost->GhostLocation, Location), 4.0) << Step;
					++Checked;
				}
			}
		}
		Shown[Step].push_back({ Alpha, Pawn->GetActorLocation() });
	}
	EXPECT_GT(Placed, 1000);
	EXPECT_GT(Checked, 50);
	TArray<FString> Files;
	IFileManager::Get().FindFiles(Files, *(GhostFolder() / TEXT("*.GHO")), true, false);
	EXPECT_EQ(Files.Num(), 0) << "demo runs write no ghost";
}

// From the main page to a race with keys only: the track page picks OKRUH,
// the car page picks SRNA with another paint, wheel look and gearbox, each
// pick re-opens the level on the main page, and the race that the start row
// begins runs with that car, paint, wheels and gearbox on that track; a race
// from a track's start snapshot drives with the gearbox chosen.
#include "../flow/FlowFixture.h"

#include "Car/YelkCarPaints.h"
#include "Car/YelkWheelChoices.h"
#include "Flow/YelkCredits.h"
#include "Framework/Application/SlateApplication.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinInput.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkTrackSelect.h"
#include "YelkSimulation.h"

namespace
{
	void Key(const FKey& Pressed)
	{
		FSlateApplication::Get().ProcessKeyDownEvent(FKeyEvent(Pressed, FModifierKeysState(), 0, false));
		FSlateApplication::Get().ProcessKeyUpEvent(FKeyEvent(Pressed, FModifierKeysState(), 0, false));
	}

	// Whether some vertex of the mesh carries the colour (either colour-space
	// conversion, a step of rounding apart).
	bool MeshShowsColour(const UProceduralMeshComponent* Mesh, const FLinearColor& Colour)
	{
		const FColor Targets[] = { Colour.ToFColor(true), Colour.ToFColor(false) };
		for (int32 S = 0; Mesh != nullptr && S < Mesh->GetNumSections(); ++S)
		{
			for (const FProcMeshVertex& Vertex : Mesh->GetProcMeshSection(S)->ProcVertexBuffer)
			{
				for (const FColor& Target : Targets)
				{
					if (FMath::Abs(Vertex.Color.R - Target.R) <= 1 && FMath::Abs(Vertex.Color.G - Target.G) <= 1 &&
						FMath::Abs(Vertex.Color.B - Target.B) <= 1)
					{
						return true;
					}
				}
			}
		}
		return false;
	}
}

TEST_F(FlowTest, KeysPickATrackAndACarOnTheirPagesAndTheRaceRunsWithThem)
{
	ChooseCarAndLanguage("ZUBR");
	FYelkSettings::Get().TrackName = TEXT("TEST");
	Boot(TEXT(""));
	RunSeconds(0.1f);
	ASSERT_NE(Flow(), nullptr);
	if (Flow()->Credits.IsValid())
	{
		Flow()->Credits->Skip();
	}
	RunSeconds(1.0f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);

	// The track page: from the current track along the tiles to OKRUH.
	Key(EKeys::T);
	RunSeconds(0.05f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Tracks = StaticCastSharedPtr<SYelkTrackSelect>(Flow()->Menu->GetFocusTarget());
	ASSERT_TRUE(Tracks.IsValid());
	int32 Okruh = INDEX_NONE;
	for (int32 Index = 0; Index < Tracks->GetItems().Num(); ++Index)
	{
		Okruh = Tracks->GetItems()[Index].Id == TEXT("OKRUH") ? Index : Okruh;
	}
	ASSERT_NE(Okruh, INDEX_NONE);
	Key(EKeys::Home);
	for (int32 Step = 0; Step < Okruh; ++Step)
	{
		Key(EKeys::Right);
	}
	ASSERT_EQ(Tracks->GetHighlighted(), Okruh);
	Key(EKeys::Enter);
	RunSeconds(0.3f);
	EXPECT_EQ(Loop.GetLevelLoads(), 2) << "another track re-opens the level";
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);
	EXPECT_EQ(FYelkSettings::Get().TrackName, FString(TEXT("OKRUH")));

	// The car page: SRNA, its fourth paint, the manual gearbox.
	Key(EKeys::C);
	RunSeconds(0.05f);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Cars = StaticCastSharedPtr<SYelkCarSelect>(Flow()->Menu->GetFocusTarget());
	ASSERT_TRUE(Cars.IsValid());
	int32 Srna = INDEX_NONE;
	for (int32 Index = 0; Index < Cars->GetCars().Num(); ++Index)
	{
		Srna = Cars->GetCars()[Index].Id == TEXT("SRNA") ? Index : Srna;
	}
	ASSERT_NE(Srna, INDEX_NONE);
	Key(EKeys::Home);
	for (int32 Step = 0; Step < Srna; ++Step)
	{
		Key(EKeys::Down);
	}
	ASSERT_EQ(Cars->GetCurrentIndex(), Srna);
	Key(FKey(TEXT("Four")));
	Key(FKey(TEXT("G")));
	const FYelkWheelChoice Before = Cars->GetPendingWheelChoice();
	Key(FKey(TEXT("W")));
	Key(FKey(TEXT("F")));
	const FYelkWheelChoice Wheels = Cars->GetPendingWheelChoice();
	EXPECT_NE(Wheels, Before);
	EXPECT_EQ(Cars->GetPaintIndex(), 3);
	const bool bManual = Cars->IsManualGear();
	Key(EKeys::Enter);
	RunSeconds(0.3f);
	EXPECT_EQ(Loop.GetLevelLoads(), 3);
	ASSERT_EQ(ShownPage(), EYelkMenuPage::Main);
	EXPECT_EQ(FYelkSettings::Get().CarId, FString(TEXT("SRNA")));
	EXPECT_EQ(FYelkSettings::Get().bManualGear, bManual);
	EXPECT_EQ(GetCarPaintChoice(), 3);

	// The start row begins the race with what the pages chose.
	Key(EKeys::D);
	Key(EKeys::D);
	RunSeconds(0.3f);
	ASSERT_TRUE(Flow()->bRaceMode);
	RunSeconds(1.0f);
	AYelkCarPawn* Pawn = Car();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Pawn->Sim, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning());
	EXPECT_EQ(Pawn->Sim->GetCarId(), FString(TEXT("SRNA")));
	EXPECT_TRUE(Pawn->Sim->GetTrackName().StartsWith(TEXT("OKRUH"))) << Pawn->Sim->GetTrackName().ToUtf8();
	EXPECT_EQ(Pawn->Race.bManualGear, bManual);
	EXPECT_EQ(Pawn->Sim->IsManualGear(), bManual) << "the race drives with the gearbox chosen";
	const int32 Steps = Pawn->GetRaceStep();
	EXPECT_GT(Steps, 0);
	RunSeconds(0.5f);
	EXPECT_GT(Pawn->GetRaceStep(), Steps) << "the race runs";
	EXPECT_EQ(GetWheelChoice(TEXT("SRNA")), Wheels) << "the race car's wheels are the look chosen";

	// The body wears the fourth paint, not the first.
	TMap<int32, FLinearColor> Fourth;
	TMap<int32, FLinearColor> First;
	ASSERT_TRUE(LoadCarPaints(TEXT("SRNA"), 3, Fourth));
	ASSERT_TRUE(LoadCarPaints(TEXT("SRNA"), 0, First));
	ASSERT_GT(Fourth.Num(), 0);
	const TPair<int32, FLinearColor>& Painted = *Fourth.CreateConstIterator();
	ASSERT_FALSE(Painted.Value.Equals(First[Painted.Key], 0.02f)) << "the two paints differ on that triangle";
	EXPECT_TRUE(MeshShowsColour(Pawn->Body, Painted.Value));
	EXPECT_FALSE(MeshShowsColour(Pawn->Body, First[Painted.Key]));
}

TEST_F(FlowTest, ARaceFromATrackFileDrivesWithTheGearboxChosen)
{
	// OKRUH takes any car of the data set: ZUBR starts from the track file.
	for (const bool bManual : { false, true })
	{
		SCOPED_TRACE(bManual ? "manual" : "automatic");
		TearDown();
		SetUp();
		WriteFile("Saved/Config/YelkSettings.ini",
			std::string("[Yelk]\r\ntrack=OKRUH\r\ncar=ZUBR\r\nmanualGear=") + (bManual ? "1" : "0") + "\r\n");
		WriteFile("Saved/Config/YelkLang.ini", "Language=en\r\n");
		FYelkSettings::DestroyInstanceForTests();
		GYelkRaceMode = true;
		Boot(TEXT(""));
		RunSeconds(0.2f);
		AYelkCarPawn* Pawn = Car();
		ASSERT_NE(Pawn, nullptr);
		ASSERT_NE(Pawn->Sim, nullptr);
		ASSERT_TRUE(Pawn->Sim->IsRunning());
		EXPECT_EQ(Pawn->Race.StartCar, FString(TEXT("ZUBR"))) << "a start from the track file";
		EXPECT_EQ(Pawn->Sim->GetTrackName(), FString(TEXT("OKRUH")));
		EXPECT_EQ(Pawn->Sim->IsManualGear(), bManual);

		// Eight seconds of full throttle and no shift key: only the automatic
		// box changes up (at about 80 km/h); the manual one runs into the
		// limiter in first.
		FYelkStandinInput::PressKey(EKeys::Up);
		int32 TopGear = 0;
		for (int32 Frame = 0; Frame < 480; ++Frame)
		{
			RunSeconds(1.0f / 60.0f);
			TopGear = FMath::Max(TopGear, Pawn->Sim->GetTelemetry().Gear);
		}
		FYelkStandinInput::ReleaseKey(EKeys::Up);
		EXPECT_GT(Pawn->Sim->GetTelemetry().SpeedKmh, 60.0f) << "the car drove";
		if (bManual)
		{
			EXPECT_EQ(TopGear, 1);
		}
		else
		{
			EXPECT_GT(TopGear, 1);
		}
	}
}

// The car preview turntable: its render target's size, the rebuild rules,
// the orbit, the display cars of YelkStageCars=, and a picture of each
// sample car in the studio.
#include "../pawn/PawnFixture.h"
#include "CarPictures.h"

#include "Components/SceneCaptureComponent2D.h"
#include "Components/SpotLightComponent.h"
#include "Engine/TextureRenderTarget2D.h"
#include "EngineUtils.h"
#include "HAL/IConsoleManager.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarPreview.h"
#include "GameData/YelkCatalog.h"
#include "Car/YelkWheelChoices.h"
#include "Logging/LogMacros.h"
#include "YelkCoreLibrary.h"

using namespace CarPictures;

namespace
{
	// The console manager is one singleton for the whole process, so a level set here outlasts the
	// test that set it. That is why the fixture sets its own level in SetUp.
	void SetQuality(int32 Level)
	{
		IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
		if (Variable == nullptr)
		{
			// Reached when nothing has registered the variable yet. The default of 3 does not
			// matter, as Set overwrites it straight away.
			Variable = IConsoleManager::Get().RegisterConsoleVariable(TEXT("yelk.Quality"), 3, TEXT("quality"));
		}
		Variable->Set(*FString::Printf(TEXT("%d"), Level), ECVF_SetByCode);
	}

	// The sample cars' first paints: ZUBR's dark red, SRNA's yellow.
	bool IsCarRed(const FColor& C)
	{
		// The channels widen to int before the doubling, so a green of 200 gives 400 and does not
		// wrap. The floor of 50 keeps out near-black pixels such as (3, 1, 1), which pass both
		// ratios.
		return C.R >= 50 && C.R > C.G * 2 && C.R > C.B * 2;
	}

	// The studio's dark, nearly grey floor and backdrop.
	bool IsStudio(const FColor& C)
	{
		const int32 Max = FMath::Max(C.R, FMath::Max(C.G, C.B));
		const int32 Min = FMath::Min(C.R, FMath::Min(C.G, C.B));
		// The spread between the strongest and the weakest channel measures colour: (60, 60, 75)
		// passes with 15, while (110, 70, 70) is dark enough but fails with 40.
		return Max <= 110 && Max - Min <= 30;
	}

	FYelkStandinImage TargetImage(const UTextureRenderTarget2D& Target)
	{
		FYelkStandinImage Image;
		Image.Width = Target.SizeX;
		Image.Height = Target.SizeY;
		Image.Pixels = Target.GetStandinPixels();
		return Image;
	}

	class CarPreview : public PawnTest
	{
	protected:
		void SetUp() override
		{
			PawnTest::SetUp();
			World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("PreviewWorld"));
			// Has to come before SpawnPreview, which sizes the target by the quality: at level 1 a
			// page 840 wide gets a target of 1680.
			SetQuality(1);
		}

		UWorld* World = nullptr;
	};
}

TEST(CarPreviewTarget, IsThePagesSizeAtQuality0AndTwiceItAboveWithinItsLimits)
{
	struct FCase
	{
		FIntPoint Size;
		int32 Quality;
		FIntPoint Expected;
	};
	// Each axis is held by itself, 128 to 2048 across and 82 to 1316 down, so the page's
	// proportions can be lost. The upper limit applies to the doubled size: 1200 x 700 becomes
	// 2400 x 1400 and ends as 2048 x 1316. Quality 3 still only doubles, and zero or negative
	// sizes end at the lower limit.
	const FCase Cases[] = {
		{ FIntPoint(840, 540), 0, FIntPoint(840, 540) },
		{ FIntPoint(840, 540), 1, FIntPoint(1680, 1080) },
		{ FIntPoint(1200, 700), 1, FIntPoint(2048, 1316) },
		{ FIntPoint(420, 270), 3, FIntPoint(840, 540) },
		{ FIntPoint(10, 0), 0, FIntPoint(128, 82) },
		{ FIntPoint(-5000, 99999), 2, FIntPoint(128, 1316) },
	};
	for (const FCase& Case : Cases)
	{
		const FIntPoint Got = AYelkCarPreview::TargetSizeFor(Case.Size, Case.Quality);
		EXPECT_EQ(Got.X, Case.Expected.X) << Case.Size.X << " x " << Case.Size.Y << " at " << Case.Quality;
		EXPECT_EQ(Got.Y, Case.Expected.Y) << Case.Size.X << " x " << Case.Size.Y << " at " << Case.Quality;
	}
}

TEST_F(CarPreview, RebuildsOnlyWhatChangedAndShowsNothingForAMissingCar)
{
	AYelkCarPreview* Preview = AYelkCarPreview::SpawnPreview(World, FIntPoint(840, 540));
	ASSERT_NE(Preview, nullptr);
	EXPECT_EQ(Preview->GetActorLocation(), FVector(0, 0, -300000));
	ASSERT_NE(Preview->Target, nullptr);
	EXPECT_EQ(Preview->Target->SizeX, 1680);
	EXPECT_EQ(Preview->Target->GetName(), TEXT("YelkCarPreviewRT"));
	EXPECT_EQ(AYelkCarPreview::SpawnPreview(nullptr, FIntPoint(840, 540)), nullptr);

	ASSERT_TRUE(Preview->BuildPreviewCar(TEXT("ZUBR"), 0, FString()));
	EXPECT_EQ(Preview->Wheels.Num(), 4);
	// The meshes count their changes. The counts, the camera and the offset noted after this first
	// build are what the later calls are compared with.
	const int32 BodyChanges = Preview->Body->GetStandinMeshChanges();
	const int32 WheelChanges = Preview->Wheels[0]->GetStandinMeshChanges();
	const FVector Camera = Preview->Capture->GetRelativeLocation();
	const FVector Offset = Preview->Turntable->GetRelativeLocation();
	EXPECT_GT(Preview->Radius, 100.0f);

	// The same arguments rebuild nothing and give the first answer.
	EXPECT_TRUE(Preview->BuildPreviewCar(TEXT("ZUBR"), 0, FString()));
	EXPECT_EQ(Preview->Body->GetStandinMeshChanges(), BodyChanges);

	// A new paint rebuilds the body only: wheels, camera and offset stay.
	EXPECT_TRUE(Preview->BuildPreviewCar(TEXT("ZUBR"), 1, FString()));
	// Greater, not an exact number: how many changes one rebuild makes is left open.
	EXPECT_GT(Preview->Body->GetStandinMeshChanges(), BodyChanges);
	EXPECT_EQ(Preview->Wheels[0]->GetStandinMeshChanges(), WheelChanges);
	EXPECT_EQ(Preview->Capture->GetRelativeLocation(), Camera);
	EXPECT_EQ(Preview->Turntable->GetRelativeLocation(), Offset);

	// A car without a description, or an id that names no file, leaves the turntable empty.
	for (const TCHAR* Missing : { TEXT("NONE"), TEXT("../ZUBR") })
	{
		// A car was on show before the first of these calls, so returning false is not enough: its
		// sections must go too, or the old car would stay under the missing id.
		EXPECT_FALSE(Preview->BuildPreviewCar(Missing, 0, FString()));
		EXPECT_EQ(Preview->Body->GetNumSections(), 0);
		for (UProceduralMeshComponent* Wheel : Preview->Wheels)
		{
			EXPECT_EQ(Wheel->GetNumSections(), 0);
		}
		// Repeated arguments must repeat the first answer, here false. A shortcut that returned
		// true for unchanged arguments would fail.
		EXPECT_FALSE(Preview->BuildPreviewCar(Missing, 0, FString())) << "and says so again";
	}
}

TEST_F(CarPreview, OrbitStopsAtThePitchBoundsAndPausesTheTurn)
{
	AYelkCarPreview* Preview = AYelkCarPreview::SpawnPreview(World, FIntPoint(420, 270));
	ASSERT_NE(Preview, nullptr);
	// Both pushes overshoot by far, so what remains is the bound itself: 1.2 first, then 1.2 - 5 =
	// -3.8 held at 0.03.
	Preview->Orbit(0.1f, 5.0f);
	EXPECT_FLOAT_EQ(Preview->Pitch, 1.2f);
	Preview->Orbit(0.0f, -5.0f);
	EXPECT_FLOAT_EQ(Preview->Pitch, 0.03f);
	// Read after the orbits, so the 0.1 turned by hand stays out of the comparisons below.
	const float Yaw = Preview->Yaw;
	Preview->UpdateView(2.4f);
	EXPECT_FLOAT_EQ(Preview->Yaw, Yaw) << "paused";
	// This step uses up the rest of the pause and turns nothing itself; otherwise the yaw after
	// the next full second would exceed 0.5.
	Preview->UpdateView(0.2f);
	Preview->UpdateView(1.0f);
	EXPECT_FLOAT_EQ(Preview->Yaw, Yaw + 0.5f) << "turning again at 0.5 rad/s";
}

TEST_F(CarPreview, PicturesEachSampleCarOnTheTurntableInTheStudio)
{
	for (const FYelkCarInfo& Car : FYelkCatalog::Get().Cars)
	{
		// The turntable shows cars; a motorbike is ridden, not previewed.
		if (!Car.bHasCarFile || Car.bBike)
		{
			continue;
		}
		SCOPED_TRACE(Car.Id.ToUtf8());
		AYelkCarPreview* Preview = AYelkCarPreview::SpawnPreview(World, FIntPoint(420, 270));
		const FYelkWheelChoice Look = GetWheelChoice(Car.Id);
		ASSERT_TRUE(Preview->BuildPreviewCar(Car.Id, 0, Look.Design + TEXT(":") + Look.Finish));
		// With no turn the car stays at its starting yaw, so the picture and its hash do not
		// depend on the time step. It also lets the second update count as unmoved.
		Preview->TurntableSpeed = 0.0f;
		Preview->UpdateView(0.1f);
		ASSERT_EQ(Preview->Target->GetStandinCaptureCount(), 1);
		Preview->UpdateView(0.0f);
		EXPECT_EQ(Preview->Target->GetStandinCaptureCount(), 1) << "nothing moved: no capture";

		const FYelkStandinImage Image = TargetImage(*Preview->Target);
		const std::string Name = "car_preview_" + Car.Id.ToUtf8();
		YelkWriteStandinPng(FString((OutputFolder() / (Name + ".png")).string().c_str()), Image);
		// The paint sits in the middle; the studio fills the corners.
		const FFound Paint = Find(Image, Car.Id == TEXT("SRNA") ? &IsCarYellow : &IsCarRed);
		// At least a fiftieth of the picture: 840 x 540 / 50 = 9072 pixels.
		EXPECT_GT(Paint.Count, Image.Width * Image.Height / 50);
		EXPECT_NEAR(Paint.CentreX, 0.5, 0.1);
		EXPECT_NEAR(Paint.CentreY, 0.5, 0.15);
		const int32 W = Image.Width;
		const int32 H = Image.Height;
		for (const FIntPoint Corner : { FIntPoint(4, 4), FIntPoint(W - 5, 4), FIntPoint(4, H - 5), FIntPoint(W - 5, H - 5) })
		{
			const FColor C = Image.At(Corner.X, Corner.Y);
			EXPECT_TRUE(IsStudio(C)) << Corner.X << ", " << Corner.Y << ": " << int(C.R) << " " << int(C.G) << " " << int(C.B);
		}
		RecordHash(Name.c_str(), YelkHashStandinImage(Image));
	}
}

TEST_F(CarPreview, StageCarsBeyondTheCapAreIgnoredWithOneWarning)
{
	TArray<FString> Warnings;
	// Lower verbosity values are more severe, so errors are collected along with warnings. The
	// sink holds Warnings by reference and must be removed before that array goes out of scope.
	const int32 Sink = FYelkLog::AddSink([&Warnings](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (Verbosity <= ELogVerbosity::Warning)
		{
			Warnings.Add(Message);
		}
	});
	// 2,000 entries, each a valid car; the first one has eight fields and
	// still counts as an entry.
	FString Value = TEXT("ZUBR,0,-,0,0,0,0,0;");
	for (int32 Index = 1; Index < 2000; ++Index)
	{
		Value += FString::Printf(TEXT("ZUBR,0,-,%d,0,0,0,0,0;"), Index * 100);
	}
	FCommandLine::Set(*(TEXT("YelkStageCars=") + Value));
	SpawnStageCars(World);
	// The command line is shared by the whole process; left set, it would reach later tests.
	FCommandLine::Set(TEXT(""));
	FYelkLog::RemoveSink(Sink);
	TArray<AYelkCarPreview*> Cars;
	for (AYelkCarPreview* Car : TActorRange<AYelkCarPreview>(World))
	{
		Cars.Add(Car);
	}
	// Of the 16 entries read, the first is one field short and places no car, which leaves 15.
	ASSERT_EQ(Cars.Num(), MaxStageCarEntries - 1);
	// The last one placed is the 16th entry, at 15 x 100 game units.
	EXPECT_TRUE(FVector::Distance(Cars.Last()->GetActorLocation(), UYelkCoreLibrary::GameToUE(FVector(1500, 0, 0))) < 1e-9)
		<< Cars.Last()->GetActorLocation().ToString().ToUtf8();
	EXPECT_EQ(Warnings, (TArray<FString>{ TEXT("YelkStageCars=: 2000 entries; the 1984 after the first 16 are ignored") }));
}

TEST_F(CarPreview, StageCarsStandWhereTheSwitchPutsThem)
{
	// The entries have 9, 11 and 8 fields. The lower-case id must come out as ZUBR, and "-" as an
	// empty wheel choice.
	FCommandLine::Set(TEXT("YelkStageCars=zubr,2,-,100,0,200,90,0,0;SRNA,1,x,1,2,3,4,5,6,7,8;SRNA,0,-,1,2,3,4,5"));
	SpawnStageCars(World);
	FCommandLine::Set(TEXT(""));
	TArray<AYelkCarPreview*> Cars;
	for (AYelkCarPreview* Car : TActorRange<AYelkCarPreview>(World))
	{
		Cars.Add(Car);
	}
	ASSERT_EQ(Cars.Num(), 2) << "an entry of eight fields places nothing";
	AYelkCarPreview& Car = *Cars[0];
	EXPECT_TRUE(Car.bStageCar);
	// Game (100, 0, 200) becomes engine (500, -1000, 0): scaled by 5, with the game's Z turned
	// into minus Y and its Y into the height.
	EXPECT_TRUE(FVector::Distance(Car.GetActorLocation(), FVector(500, -1000, 0)) < 1e-9) << Car.GetActorLocation().ToString().ToUtf8();
	EXPECT_NEAR(Car.GetActorRotation().Yaw, 90.0, 1e-9);
	EXPECT_EQ(Car.ShownCar, TEXT("ZUBR"));
	EXPECT_EQ(Car.ShownPaint, 2);
	EXPECT_EQ(Car.ShownWheels, TEXT("")) << "its own wheels";
	EXPECT_TRUE(Car.bHasCar);
	// A stage car shares the turntable's class but is seen by the normal view, so it goes without
	// the studio's light, capture and target.
	EXPECT_FALSE(Car.Body->bVisibleInSceneCaptureOnly) << "shown in the world";
	EXPECT_FALSE(Car.KeyLight->IsVisible());
	EXPECT_FALSE(Car.Capture->IsActive());
	EXPECT_EQ(Car.Target, nullptr);
	EXPECT_EQ(Cars[1]->ShownWheels, TEXT("x")) << "fields after the ninth are ignored";
}

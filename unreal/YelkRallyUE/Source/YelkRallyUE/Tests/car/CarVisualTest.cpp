// The car visual built from a description: body sections per material class,
// the web look, the wheels with their fallbacks, and the brake-light level.
#include "CarFixture.h"

#include "Components/SceneComponent.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/CommandLine.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarMaterials.h"
#include "Car/YelkCarVisualComponent.h"

using namespace CarFixture;

namespace
{
	void SetQuality(int32 Level)
	{
		IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
		if (Variable == nullptr)
		{
			Variable = IConsoleManager::Get().RegisterConsoleVariable(TEXT("yelk.Quality"), 3, TEXT("quality"));
		}
		// SetupBody picks the look by this level, so it has to be set before the body is built.
		Variable->Set(*FString::Printf(TEXT("%d"), Level), ECVF_SetByCode);
	}

	// Each number is the material class of one triangle. The body's classes are out of order and
	// hold 1 twice, which lets the tests see both the sorting and the merging into sections.
	const std::string Meshes = "\"body:ABCD\":" + Mesh({ 5, 1, 0, 12, 1 }) + ",\"wheel\":" + Mesh({ 4, 9 }) + ",\"hdwheel\":" +
		Mesh({ 4, 9, 9 }) + ",\"spoiler\":" + Mesh({ 7 });

	class CarVisual : public CarTest
	{
	protected:
		void SetUp() override
		{
			// The base goes first, because the components below are created inside its Owner.
			CarTest::SetUp();
			SetQuality(3);
			Lib = Library(Meshes);
			Root = NewObject<USceneComponent>(Owner, TEXT("CarRoot"));
			Owner->SetRootComponent(Root);
			Root->RegisterComponent();
			BodyMesh = NewObject<UProceduralMeshComponent>(Owner, TEXT("Body"));
			BodyMesh->SetupAttachment(Root);
			BodyMesh->RegisterComponent();
			Visual = NewObject<UYelkCarVisualComponent>(Owner, TEXT("CarVisual"));
			Visual->RegisterComponent();
		}

		// Keeps the meshes alive for the whole test, as SetupBody and SetupWheels take the library
		// by reference.
		TSharedPtr<FYelkMeshLibrary> Lib;
		USceneComponent* Root = nullptr;
		UProceduralMeshComponent* BodyMesh = nullptr;
		UYelkCarVisualComponent* Visual = nullptr;
	};
}

TEST_F(CarVisual, BuildsOneSectionPerClassInAscendingOrderWithATailInstance)
{
	// The classes sort to 0, 1, 5, 7, 12, and a section's index is its place in that list. Below,
	// section 1 is therefore class 1, section 2 the tail's class 5 and section 4 class 12.
	ASSERT_TRUE(Visual->SetupBody(*Lib, *Json("{\"body\":\"body:ABCD\",\"extra\":\"spoiler\"}"), BodyMesh));
	EXPECT_EQ(Visual->CarId, TEXT("ABCD")) << "without \"id\" the paints are the car's after the first colon";
	EXPECT_EQ(Visual->SectionClasses, (TArray<int32>{ 0, 1, 5, 7, 12 })) << "the extra mesh joins the body's classes";
	ASSERT_EQ(BodyMesh->GetNumSections(), 5);
	// Two triangles give six indices: unlike the wheels, the body is not doubled for its back
	// faces.
	EXPECT_EQ(BodyMesh->GetProcMeshSection(1)->ProcIndexBuffer.Num(), 6) << "both class-1 triangles in one section";
	EXPECT_EQ(BodyMesh->GetMaterial(4), GetCarMaterial(0)) << "class 12 is drawn as class 0 but keeps its number";
	ASSERT_EQ(Visual->TailMaterials.Num(), 1);
	EXPECT_EQ(BodyMesh->GetMaterial(2), Visual->TailMaterials[0]);
	EXPECT_EQ(Visual->TailMaterials[0]->Parent, GetCarMaterial(5));
	EXPECT_EQ(Visual->BodyRevision, 1);

	// The brake level reaches the tail instances, but only when it moved.
	Visual->SetBrakeLight(0.7f);
	float Brake = 0.0f;
	ASSERT_TRUE(Visual->TailMaterials[0]->GetScalarParameterValue(TEXT("Brake"), Brake));
	EXPECT_FLOAT_EQ(Brake, 0.7f);
	// Only 0.005 away from the level written before, so the material must still hold 0.7.
	Visual->SetBrakeLight(0.705f);
	Visual->TailMaterials[0]->GetScalarParameterValue(TEXT("Brake"), Brake);
	EXPECT_FLOAT_EQ(Brake, 0.7f) << "a change of 0.01 or less is not written";
	Visual->SetBrakeLight(3.0f);
	EXPECT_FLOAT_EQ(Visual->BrakeLevel, 1.0f);

	// A missing body keeps the old one.
	FYelkMeshLibrary Empty;
	// The failure has to be noticed before the old sections are cleared, or the car would lose its
	// body.
	EXPECT_FALSE(Visual->SetupBody(Empty, *Json("{\"body\":\"nothing\"}"), BodyMesh));
	EXPECT_EQ(BodyMesh->GetNumSections(), 5) << "the old body stays";
	EXPECT_FALSE(Visual->SetupBody(*Lib, *Json("{\"body\":\"body:ABCD\"}"), nullptr));
}

TEST_F(CarVisual, TheWebLookUsesOneMaterialAndHasNoBrakeLights)
{
	SetQuality(0);
	// An explicit "id" wins over the name after the colon, which would have given ABCD.
	ASSERT_TRUE(Visual->SetupBody(*Lib, *Json("{\"body\":\"body:ABCD\",\"id\":\"ZZZZ\"}"), BodyMesh));
	EXPECT_TRUE(Visual->bWebLook);
	EXPECT_EQ(Visual->CarId, TEXT("ZZZZ"));
	EXPECT_TRUE(Visual->TailMaterials.IsEmpty());
	for (int32 Section = 0; Section < BodyMesh->GetNumSections(); ++Section)
	{
		EXPECT_EQ(BodyMesh->GetMaterial(Section), GetCarWebMaterial());
	}
	FVector Pivot;
	double Radius = 0.0;
	// The wheels must follow the body's look. The entry has no "hd" part, so this is the plain
	// wheel.
	UProceduralMeshComponent* Wheel =
		Visual->SetupWheels(*Lib, *Json("{\"name\":\"FL\",\"mesh\":\"wheel\",\"radius\":2}"), Root, Pivot, Radius, FString());
	ASSERT_NE(Wheel, nullptr);
	EXPECT_EQ(Wheel->GetMaterial(0), GetCarWebMaterial());
}

TEST_F(CarVisual, WheelsFallBackFromTheHighDetailMeshToThePlainOneAndAreLeftOutWithoutEither)
{
	ASSERT_TRUE(Visual->SetupBody(*Lib, *Json("{\"body\":\"body:ABCD\"}"), BodyMesh));
	struct FCase
	{
		const char* Entry;
		bool bBuilt;
		FVector Pivot;
		double Radius;
		int32 Triangles; // of all sections: two-sided, so two per mesh triangle
	};
	// In the first case the nested "hd" values replace the outer ones completely. In the second
	// the "hd" mesh is missing, so its pivot and radius of 9 must be dropped with it. In the third
	// the outer radius overflows a double, but the "hd" radius of 1 is the one used.
	const FCase Cases[] = {
		// The high-detail wheel brings its own place and size.
		{ R"({"name":"FL","mesh":"wheel","pivot":[1,2,3],"radius":2,"hd":{"mesh":"hdwheel","radius":2.5,"width":1.5,"rot":2,"pivot":[4,2.5,6]}})",
			true, FVector(4, 2.5, 6), 2.5, 6 },
		// A missing high-detail mesh: the plain wheel at its own pivot.
		{ R"({"name":"FR","mesh":"wheel","pivot":[1,2,3],"radius":2,"hd":{"mesh":"gone","pivot":[9,9,9],"radius":9}})", true,
			FVector(1, 2, 3), 2.0, 4 },
		// Fewer than three pivot numbers mean the origin; a wild turn count is harmless.
		{ R"({"name":"RR","mesh":"wheel","pivot":[1,2],"radius":1e400,"hd":{"mesh":"hdwheel","rot":1e300,"radius":1,"width":1}})",
			true, FVector(0, 0, 0), 1.0, 6 },
		// Neither mesh: no wheel.
		{ R"({"name":"RL","mesh":"gone","pivot":[1,2,3],"hd":{"mesh":"gone too"}})", false, FVector::ZeroVector, 0.0, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Entry);
		// No case expects -1, so an output that SetupWheels left unwritten for a built wheel would
		// show.
		FVector Pivot(-1, -1, -1);
		double Radius = -1.0;
		UProceduralMeshComponent* Wheel = Visual->SetupWheels(*Lib, *Json(Case.Entry), Root, Pivot, Radius, FString());
		ASSERT_EQ(Wheel != nullptr, Case.bBuilt);
		if (!Case.bBuilt)
		{
			continue;
		}
		EXPECT_EQ(Pivot, Case.Pivot);
		EXPECT_EQ(Radius, Case.Radius);
		EXPECT_EQ(Wheel->GetOwner(), Owner);
		EXPECT_EQ(Wheel->GetAttachParent(), Root);
		EXPECT_TRUE(Wheel->GetName().StartsWith(TEXT("Wheel_")));
		// The same change from game to engine axes as for places on the track: the pivot (4, 2.5,
		// 6) lands at (20, -30, 12.5).
		EXPECT_EQ(Wheel->GetRelativeLocation(), FVector(5 * Case.Pivot.X, -5 * Case.Pivot.Z, 5 * Case.Pivot.Y));
		int32 Triangles = 0;
		for (int32 Section = 0; Section < Wheel->GetNumSections(); ++Section)
		{
			Triangles += Wheel->GetProcMeshSection(Section)->ProcIndexBuffer.Num() / 3;
		}
		// Summed over the sections, as the count must not depend on how classes are split: three
		// mesh triangles in "hdwheel" give 6, two in "wheel" give 4.
		EXPECT_EQ(Triangles, Case.Triangles);
	}
	EXPECT_EQ(Visual->SectionClasses, (TArray<int32>{ 0, 1, 5, 12 })) << "wheel sections are not body sections";
}

TEST_F(CarVisual, TheBrakeSwitchHoldsItsLevelFromTheFirstTick)
{
	// The switch is on the command line only while the component is constructed. It is gone again
	// before registration and the first tick, so the constructor has to read and keep it.
	FCommandLine::Set(TEXT("YelkBrake=0.5"));
	UYelkCarVisualComponent* Fixed = NewObject<UYelkCarVisualComponent>(Owner, TEXT("Fixed"));
	FCommandLine::Set(TEXT(""));
	Fixed->RegisterComponent();
	ASSERT_TRUE(Fixed->SetupBody(*Lib, *Json("{\"body\":\"body:ABCD\"}"), BodyMesh));
	Fixed->TickComponent(0.016f, LEVELTICK_All, nullptr);
	float Brake = 0.0f;
	ASSERT_TRUE(Fixed->TailMaterials[0]->GetScalarParameterValue(TEXT("Brake"), Brake));
	EXPECT_FLOAT_EQ(Brake, 0.5f);
	// The fixture's own component was made without the switch; -1 marks that no level is held.
	EXPECT_FLOAT_EQ(Visual->BrakeOverride, -1.0f);
}

// A car stopping hard from 10 m/s, tick by tick: a simulation step that
// takes more than 0.125 m/s off lights the lamps fully, later steps fade them
// by 0.34, and ticks without a step at a standstill fade them by 2 a second.
TEST(CarBrakeLight, LightsUnderBrakingFadesPerStepAndAtAStandstillPerSecond)
{
	struct FCase
	{
		const char* What;
		float Level;
		// False until a first speed is noted; Previous then means nothing and must not be read as
		// a drop.
		bool bHavePrevious;
		float Previous;
		float Speed;
		// Seconds. It counts for the standstill fade alone; the other rules go by the step,
		// however long it took.
		float Dt;
		float Expected;
	};
	// An unchanged speed is taken as a tick without a simulation step. The fades run 1 - 0.34 =
	// 0.66, then 0.32, then -0.02 held at 0. At a standstill, which 0.1 m/s still counts as, 0.1 s
	// takes off 2 x 0.1 and leaves 0.8. The limit case uses 10 and 9.875 because floats hold both
	// exactly, so their difference is exactly 0.125 and shows that the comparison is strict.
	const FCase Cases[] = {
		{ "the first tick only notes the speed", 0.0f, false, 0.0f, 9.0f, 0.05f, 0.0f },
		{ "a drop of 0.2 m/s in a step lights up", 0.0f, true, 10.0f, 9.8f, 0.05f, 1.0f },
		{ "a drop of exactly 0.125 m/s does not", 0.0f, true, 10.0f, 9.875f, 0.05f, 0.0f },
		{ "a gentle step fades by 0.34", 1.0f, true, 9.8f, 9.75f, 0.05f, 0.66f },
		{ "and again", 0.66f, true, 9.75f, 9.7f, 0.05f, 0.32f },
		{ "a fade stops at 0", 0.32f, true, 9.7f, 9.69f, 0.05f, 0.0f },
		{ "hard braking below 0.5 m/s does not light", 0.0f, true, 0.8f, 0.45f, 0.05f, 0.0f },
		{ "no step while moving keeps the level", 0.66f, true, 5.0f, 5.0f, 0.016f, 0.66f },
		{ "no step at a standstill fades by 2 per second", 1.0f, true, 0.1f, 0.1f, 0.1f, 0.8f },
		{ "a standstill fade stops at 0", 0.1f, true, 0.0f, 0.0f, 0.25f, 0.0f },
	};
	for (const FCase& Case : Cases)
	{
		// The rule depends on its arguments alone, so no component or world is needed. The
		// tolerance covers float rounding in sums such as 0.66 - 0.34.
		EXPECT_NEAR(UYelkCarVisualComponent::NextBrakeLevel(Case.Level, Case.bHavePrevious, Case.Previous, Case.Speed, Case.Dt),
			Case.Expected, 1e-6)
			<< Case.What;
	}
}

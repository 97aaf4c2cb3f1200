// The effects of a race through UYelkSimulation: the ZUBR on OKRUH, driven
// hard into a turn, leaves skid marks under the wheels that slid; wall hits
// throw sparks and scrape marks; a rewind drops the sparks and restarts the
// strips while the laid marks stay; the same race gives the same meshes.
#include "../Common/YelkLapScript.h"
#include "../pawn/PawnFixture.h"
#include "Effects/YelkCarEffects.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinRenderer.h"
#include "YelkStandinContent.h"
#include "../car/CarPictures.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
	uint32 HashMesh(const UProceduralMeshComponent* Mesh, uint32 Hash)
	{
		if (Mesh == nullptr)
		{
			return Hash;
		}
		auto Add = [&Hash](const void* Data, size_t Size) {
			for (size_t I = 0; I < Size; ++I)
			{
				Hash = (Hash ^ static_cast<const uint8*>(Data)[I]) * 16777619u;
			}
		};
		for (int32 S = 0; S < Mesh->GetNumSections(); ++S)
		{
			const FProcMeshSection* Section = Mesh->GetProcMeshSection(S);
			const bool bVisible = Section->bSectionVisible;
			Add(&bVisible, sizeof(bVisible));
			for (const FProcMeshVertex& V : Section->ProcVertexBuffer)
			{
				const double P[3] = { V.Position.X, V.Position.Y, V.Position.Z };
				Add(P, sizeof(P));
				Add(&V.Color, sizeof(V.Color));
			}
		}
		return Hash;
	}
}

class EffectsRaceTest : public PawnTest
{
protected:
	AYelkCarPawn* BootOkruh()
	{
		FYelkSettings::Get().TrackName = TEXT("OKRUH");
		FYelkSettings::Get().CarId = TEXT("ZUBR");
		// The effects' materials as the headless game has them.
		YelkRegisterStandinEffectMaterials();
		AYelkCarPawn* Pawn = Boot(TEXT("YelkGear=auto"));
		if (Pawn != nullptr)
		{
			Effects = FindCarEffects(Pawn);
		}
		return Pawn;
	}

	// Full throttle for Straight frames, then throttle and full lock left.
	void DriveIntoATurn(AYelkCarPawn* Pawn, int32 Straight, int32 Turn)
	{
		UYelkSimulation* Sim = Pawn->Sim;
		Loop.OnFrameStart = [Sim, Straight](FYelkStandinLoop&) {
			const int32 Frame = Sim->GetFrame();
			YelkLapScript::HoldKey(TEXT("Up"), true);
			YelkLapScript::HoldKey(TEXT("Left"), Frame >= Straight);
		};
		for (int32 Guard = 0; Sim->GetFrame() < Straight + Turn && Guard < 8 * (Straight + Turn); ++Guard)
		{
			Loop.Tick(1.0f / 60.0f);
			// Where the sliding wheels were in each step.
			for (const FYelkFxWheelState& W : Effects->Wheels)
			{
				if (W.bValid && W.bMarking)
				{
					Slid.push_back(W.Point);
				}
			}
		}
	}

	// Every laid mark quad's centre, in the mark ring.
	std::vector<FVector> MarkCentres() const
	{
		std::vector<FVector> Out;
		for (const int32 Index : Effects->MarkRing.Order)
		{
			const FYelkMarkChunk& Chunk = Effects->MarkRing.Chunks[Index];
			for (int32 Q = 0; Q < Chunk.Quads; ++Q)
			{
				const FVector* V = &Chunk.Positions[4 * Q];
				Out.push_back((V[0] + V[1] + V[2] + V[3]) * 0.25);
			}
		}
		return Out;
	}

	UYelkCarEffects* Effects = nullptr;
	std::vector<FVector> Slid;
};

TEST_F(EffectsRaceTest, AHardTurnLeavesMarksUnderTheSlidingWheels)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Effects, nullptr);
	ASSERT_NE(Effects->MarkMesh, nullptr);
	EXPECT_EQ(Effects->SectionCount, 48 + 4);
	DriveIntoATurn(Pawn, 140, 100);
	const std::vector<FVector> Centres = MarkCentres();
	ASSERT_GT(Slid.size(), 20u) << "the wheels slid in the turn";
	ASSERT_GT(Centres.size(), 10u) << "and left marks";
	EXPECT_EQ(Effects->MarkRing.TotalQuads, int32(Centres.size()));
	// Each quad runs between two recorded points of one wheel, so its centre
	// lies within half a segment (at most 1250 units, mostly one step) of one.
	int32 Near = 0;
	for (const FVector& C : Centres)
	{
		double Best = 1e30;
		for (const FVector& P : Slid)
		{
			Best = FMath::Min(Best, FVector::Dist2D(C, P));
		}
		Near += Best < 150.0 ? 1 : 0;
	}
	EXPECT_EQ(Near, int32(Centres.size()));
	// The chunk sections were made and shown.
	const int32 First = Effects->MarkRing.Order[0];
	EXPECT_TRUE(Effects->MarkRing.Chunks[First].bSectionCreated);
	EXPECT_TRUE(Effects->MarkMesh->IsMeshSectionVisible(First));
	EXPECT_EQ(Effects->MarkMesh->GetProcMeshSection(First)->ProcVertexBuffer.Num(), 512);
	// Marks lie on the road: a dark colour, lifted a little above the wheels' points.
	const FLinearColor C = Effects->MarkRing.Chunks[First].Colors[0];
	EXPECT_LT(C.R, 0.02f);
	EXPECT_TRUE(C.A == 0.42f || C.A == 0.26f);
}

TEST_F(EffectsRaceTest, WallHitsThrowSparksAndAScrapeAndARewindDropsTheSparksButKeepsTheMarks)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	DriveIntoATurn(Pawn, 140, 100);
	const int32 Marks = Effects->MarkRing.TotalQuads;
	ASSERT_GT(Marks, 0);
	const FYelkCarPose Pose = Pawn->Sim->GetPose();

	// The counts of one hit: round-half-up(q × (50 s + 14)); no scrape without a normal.
	const struct
	{
		float Strength;
		int32 Kind;
		bool bNormal;
		int32 Sparks;
		int32 Scrapes;
	} Cases[] = {
		{ 1.0f, 1, true, 64, 1 },
		{ 0.5f, 1, false, 39, 0 },
		{ 3.0f, 1, true, 89, 1 }, // clamped to 1.5
		{ 0.6f, 0, true, 0, 0 },  // the classic "no impact" value
		{ 0.61f, 0, true, 45, 1 },
		{ 1.0f, 2, true, 0, 0 },
		{ 0.019f, 1, true, 0, 0 },
	};
	for (const auto& Case : Cases)
	{
		Effects->Sparks.Reset();
		const int32 ScrapesBefore = Effects->ScrapeRing.TotalQuads;
		FYelkContactEvent Hit;
		Hit.Value = Case.Strength;
		Hit.Flag = Case.Kind;
		Hit.Direction = Case.bNormal ? Pose.Right : FVector::ZeroVector;
		Effects->WallImpact(Hit, Pose);
		EXPECT_EQ(Effects->Sparks.Num(), Case.Sparks) << Case.Strength << " kind " << Case.Kind;
		EXPECT_EQ(Effects->ScrapeRing.TotalQuads - ScrapesBefore, Case.Scrapes) << Case.Strength << " kind " << Case.Kind;
	}
	// Sparks start beside the car on the struck side.
	const FVector Start = Effects->Sparks.Num() > 0 ? Effects->Sparks[0].Position : FVector::ZeroVector;
	Effects->Sparks.Reset();
	FYelkContactEvent Hit;
	Hit.Value = 1.0f;
	Hit.Flag = 1;
	Hit.Direction = Pose.Right;
	Effects->WallImpact(Hit, Pose);
	ASSERT_EQ(Effects->Sparks.Num(), 64);
	EXPECT_NEAR(FVector::DotProduct(Effects->Sparks[0].Position - Pose.Location, Pose.Right), 65.0, 1.0);
	(void)Start;

	// A frame later they fly and are drawn.
	Loop.Tick(1.0f / 60.0f);
	EXPECT_GT(Effects->Sparks.Num(), 0);
	EXPECT_TRUE(Effects->SparkMesh->IsMeshSectionVisible(0));
	EXPECT_EQ(Effects->SparkMesh->GetProcMeshSection(0)->ProcVertexBuffer.Num(), 4 * UYelkCarEffects::SparkLimit);

	// A rewind: sparks gone, strips restart, marks stay.
	const int32 Rewinds = Effects->Rewinds;
	Effects->Sparks.Reset();
	Effects->WallImpact(Hit, Pose);
	YelkLapScript::HoldKey(TEXT("R"), true);
	Loop.Tick(1.0f / 60.0f);
	YelkLapScript::HoldKey(TEXT("R"), false);
	EXPECT_EQ(Effects->Rewinds, Rewinds + 1);
	EXPECT_EQ(Effects->Sparks.Num(), 0);
	EXPECT_GE(Effects->MarkRing.TotalQuads, Marks) << "laid marks stay and fade normally";
	for (const FYelkFxWheelState& W : Effects->Wheels)
	{
		EXPECT_FALSE(W.bStripActive && W.bHadPrevious) << "strips restart";
	}
}

TEST_F(EffectsRaceTest, TheSameRaceDrawsTheSameMarksPuffsAndSparks)
{
	uint32 Hashes[2] = {};
	for (int32 Run = 0; Run < 2; ++Run)
	{
		if (Run == 1)
		{
			TearDown();
			SetUp();
			Slid.clear();
		}
		AYelkCarPawn* Pawn = BootOkruh();
		ASSERT_NE(Pawn, nullptr);
		DriveIntoATurn(Pawn, 140, 100);
		FYelkContactEvent Hit;
		Hit.Value = 1.2f;
		Hit.Flag = 1;
		Hit.Direction = Pawn->Sim->GetPose().Right;
		Effects->WallImpact(Hit, Pawn->Sim->GetPose());
		Effects->CrashSmoke = 1.0f;
		for (int32 I = 0; I < 20; ++I)
		{
			Loop.Tick(1.0f / 60.0f);
		}
		EXPECT_GT(Effects->Particles.Num(), 0);
		uint32 Hash = 2166136261u;
		Hash = HashMesh(Effects->MarkMesh, Hash);
		Hash = HashMesh(Effects->PuffMesh, Hash);
		Hash = HashMesh(Effects->SparkMesh, Hash);
		Hashes[Run] = Hash;
	}
	EXPECT_EQ(Hashes[0], Hashes[1]);
	// Compared between the compilers by scripts/test.sh.
	CarPictures::RecordHash("effects_meshes", Hashes[0]);
}

TEST_F(EffectsRaceTest, TheMarksAndSparksShowInThePlayersView)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	DriveIntoATurn(Pawn, 140, 40);
	ASSERT_GT(Effects->MarkRing.TotalQuads, 10);
	FYelkContactEvent Hit;
	Hit.Value = 1.5f;
	Hit.Flag = 1;
	Hit.Direction = Pawn->Sim->GetPose().Right;
	Effects->WallImpact(Hit, Pawn->Sim->GetPose());
	// A few frames for the sparks to fly out of the body's side.
	for (int32 I = 0; I < 8; ++I)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	// The tyre smoke hangs over the marks: left out of both pictures.
	Effects->PuffMesh->SetVisibility(false);
	FYelkStandinView View;
	ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 960, 540, View));
	FYelkStandinImage With;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, With));
	Effects->MarkMesh->SetVisibility(false);
	Effects->SparkMesh->SetVisibility(false);
	FYelkStandinImage Without;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Without));
	int32 Darker = 0;
	int32 Orange = 0;
	for (int32 Y = 0; Y < With.Height; ++Y)
	{
		for (int32 X = 0; X < With.Width; ++X)
		{
			const FColor A = With.At(X, Y);
			const FColor B = Without.At(X, Y);
			// Marks darken what lies under them; sparks add light.
			Darker += int32(A.R) + 15 <= int32(B.R) && int32(A.G) + 15 <= int32(B.G) && A.G < 90 ? 1 : 0;
			Orange += int32(A.R) >= int32(B.R) + 40 && int32(A.G) >= int32(B.G) + 20 ? 1 : 0;
		}
	}
	YelkWriteStandinPng(FString((CarPictures::OutputFolder() / "effects_turn.png").string().c_str()), With);
	EXPECT_GT(Darker, 20) << "dark marks on the road";
	EXPECT_GT(Orange, 3) << "bright sparks beside the car";
	CarPictures::RecordHash("effects_turn", YelkHashStandinImage(With));
}

TEST_F(EffectsRaceTest, RearWheelsThrowDustAndSandBySurfaceAndSpeed)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	const FYelkCarPose Pose = Pawn->Sim->GetPose();
	const struct
	{
		int32 Surface;
		float Mph;
		bool bRear;
		int32 Crash;
		bool bLow;
		int32 Puffs; // dust or sand in one second, without debris chunks
	} Cases[] = {
		{ 2, 60.0f, true, 0, false, 16 },  // dust 16 per second at 60 mph
		{ 4, 60.0f, true, 0, false, 11 },  // sand 11
		{ 2, 120.0f, true, 0, false, 25 }, // speed share capped at 1.6
		{ 2, 30.0f, true, 0, false, 8 },
		{ 2, 30.0f, true, 0, true, 4 },    // low quality halves it
		{ 2, 11.9f, true, 0, false, 0 },   // below 12 mph none
		{ 2, 60.0f, false, 0, false, 0 },  // front wheels throw nothing
		{ 2, 60.0f, true, 1, false, 0 },   // nor a crashing car
		{ 1, 60.0f, true, 0, false, 0 },   // tarmac without rain: no spray
		{ 3, 60.0f, true, 0, false, 0 },
		{ 5, 60.0f, true, 0, false, 0 },
	};
	for (const auto& Case : Cases)
	{
		Effects->Particles.Reset();
		FYelkFxSwitches Switches;
		Switches.bLow = Case.bLow;
		Effects->ApplySwitches(Switches);
		Effects->LastSpeedMph = Case.Mph;
		Effects->LastCrash = Case.Crash;
		Effects->CrashSmoke = 0.0f;
		Effects->Wheels.SetNum(1);
		FYelkFxWheelState& W = Effects->Wheels[0];
		W = FYelkFxWheelState();
		W.bValid = true;
		W.bRear = Case.bRear;
		W.Surface = Case.Surface;
		W.Point = Pose.Location;
		W.ParticleCarry = 0.5f; // kept or emptied by the case
		for (int32 I = 0; I < 10; ++I)
		{
			Effects->SpawnPerTick(0.1f, Pose);
		}
		int32 Puffs = 0;
		for (const FYelkFxParticle& P : Effects->Particles)
		{
			Puffs += P.Size > 30.0f ? 1 : 0; // debris chunks are size 4
			EXPECT_TRUE(P.Size == 4.0f || (P.Size >= 35.0f && P.Size <= 60.0f)) << P.Size;
		}
		EXPECT_NEAR(Puffs, Case.Puffs, 1) << "surface " << Case.Surface << " at " << Case.Mph;
		if (Case.Puffs == 0)
		{
			EXPECT_EQ(W.ParticleCarry, 0.0f) << "the carry empties";
		}
	}
}

TEST_F(EffectsRaceTest, TyreSmokeFollowsSlidingBrakingAndWheelspin)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	const FYelkCarPose Pose = Pawn->Sim->GetPose();
	const struct
	{
		bool bSliding;
		bool bBraking;
		bool bAccelerating;
		float Mph;
		float Rpm;
		int32 Surface;
		float Rate;
	} Cases[] = {
		{ true, false, false, 50.0f, 3000.0f, 1, 15.0f }, // s × 0.2 + 5
		{ false, true, false, 50.0f, 3000.0f, 1, 4.0f },  // hard braking: s × 0.04 + 2
		{ false, true, false, 30.0f, 3000.0f, 1, 0.0f },  // braking below 35 mph leaves no mark
		{ true, false, false, 4.0f, 3000.0f, 1, 0.0f },   // too slow to slide
		{ true, false, false, 50.0f, 3000.0f, 4, 0.0f },  // sand takes no marks
		{ false, false, true, 10.0f, 5000.0f, 1, 14.0f }, // wheelspin
		{ false, false, true, 10.0f, 4000.0f, 1, 0.0f },
	};
	for (const auto& Case : Cases)
	{
		Effects->Wheels.Reset();
		Effects->ApplySwitches(FYelkFxSwitches());
		FYelkWheelContacts Contacts;
		Contacts.bValid = true;
		Contacts.SpeedMph = Case.Mph;
		Contacts.Rpm = Case.Rpm;
		Contacts.bSliding = Case.bSliding;
		Contacts.bBraking = Case.bBraking;
		Contacts.bAccelerating = Case.bAccelerating;
		Contacts.SurfaceSum = Case.Surface;
		FYelkContactWheel Wheel;
		Wheel.bContact = true;
		Wheel.Surface = Case.Surface;
		Wheel.Point = Pose.Location - 120.0 * Pose.Forward - 60.0 * Pose.Up;
		Wheel.Normal = Pose.Up;
		Contacts.Wheels.Add(Wheel);
		Effects->ProcessFrames(Contacts, 1, Pose, Pose);
		ASSERT_EQ(Effects->Wheels.Num(), 1);
		EXPECT_TRUE(Effects->Wheels[0].bRear);
		EXPECT_NEAR(Effects->Wheels[0].SmokeRate, Case.Rate, 1e-4) << Case.Mph << " " << Case.Surface;
	}
}

TEST_F(EffectsRaceTest, ACrashBurstsSparksOnceAndSmokesForAboutHalfASecond)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	const FYelkCarPose Pose = Pawn->Sim->GetPose();
	FYelkWheelContacts Contacts;
	Contacts.bValid = true;
	Contacts.SurfaceSum = 4;
	Contacts.CrashFlag = 1;
	Effects->Sparks.Reset();
	Effects->PrevCrash = 0;
	Effects->ApplySwitches(FYelkFxSwitches());
	Effects->ProcessFrames(Contacts, 1, Pose, Pose);
	EXPECT_EQ(Effects->Sparks.Num(), 44);
	EXPECT_EQ(Effects->CrashSmoke, 1.0f);
	Effects->ProcessFrames(Contacts, 1, Pose, Pose);
	EXPECT_EQ(Effects->Sparks.Num(), 44) << "once per crash";
	Effects->Particles.Reset();
	Effects->Wheels.Reset();
	int32 Ticks = 0;
	while (Effects->CrashSmoke > 0.0f && Ticks < 100)
	{
		Effects->SpawnPerTick(1.0f / 60.0f, Pose);
		++Ticks;
	}
	EXPECT_EQ(Ticks, 36) << "1 / 1.6666666 s at 60 frames per second";
	EXPECT_GT(Effects->Particles.Num(), 36);
	for (const FYelkFxParticle& P : Effects->Particles)
	{
		EXPECT_NEAR(P.Color.R, 0.14f, 1e-6);
		EXPECT_FLOAT_EQ(P.Alpha, 0.55f);
	}
}

// Off the road onto OKRUH's grass: the pieces' verge and the ground around
// them are grass (surface id 4), whose wheel particles are the earth-coloured
// dust of the sand kind; the dry tarmac (1) throws none. The turn held from
// frame 140 slides the car off the road at about 15 mph, and the dust rises
// at the rear wheels only once one of them is on the grass.
TEST_F(EffectsRaceTest, DrivingOntoTheGrassRaisesDustAtTheRearWheels)
{
	AYelkCarPawn* Pawn = BootOkruh();
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	Loop.OnFrameStart = [Sim](FYelkStandinLoop&) {
		YelkLapScript::HoldKey(TEXT("Up"), true);
		YelkLapScript::HoldKey(TEXT("Left"), Sim->GetFrame() >= 140);
	};
	const FLinearColor Earth(0.5882f, 0.549f, 0.4f, 1.0f);
	auto EarthPuffs = [this, &Earth] {
		int32 Count = 0;
		for (const FYelkFxParticle& P : Effects->Particles)
		{
			Count += P.Color.Equals(Earth, 0.001f) && P.Size > 30.0f ? 1 : 0;
		}
		return Count;
	};
	int32 FirstOnGrass = -1;
	int32 PuffsBeforeGrass = 0;
	int32 MostPuffs = 0;
	for (int32 Guard = 0; Sim->GetFrame() < 460 && Guard < 3000; ++Guard)
	{
		Loop.Tick(1.0f / 60.0f);
		bool bRearOnGrass = false;
		for (const FYelkFxWheelState& W : Effects->Wheels)
		{
			bRearOnGrass |= W.bValid && W.bRear && W.Surface == 4;
		}
		if (bRearOnGrass && FirstOnGrass < 0)
		{
			FirstOnGrass = Sim->GetFrame();
		}
		if (FirstOnGrass < 0)
		{
			PuffsBeforeGrass = FMath::Max(PuffsBeforeGrass, EarthPuffs());
		}
		MostPuffs = FMath::Max(MostPuffs, EarthPuffs());
	}
	Loop.OnFrameStart = nullptr;
	ASSERT_GE(FirstOnGrass, 0) << "the held turn takes a rear wheel onto the grass";
	EXPECT_EQ(PuffsBeforeGrass, 0) << "no dust from the tarmac";
	EXPECT_GE(MostPuffs, 5) << "dust on the grass";
}

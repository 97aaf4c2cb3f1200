// The effects of a race through UYelkSimulation: the ZUBR on OKRUH, driven
// hard into a turn, leaves skid marks under the wheels that slid; wall hits
// throw sparks and scrape marks; a rewind drops the sparks and restarts the
// strips while the laid marks stay; the same race gives the same meshes.
#include "../Common/YelkLapScript.h"
#include "../pawn/PawnFixture.h"
#include "Effects/YelkCarEffects.h"
#include "ProceduralMeshComponent.h"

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
		RecordProperty("effects_hash", int(Hash));
	}
	EXPECT_EQ(Hashes[0], Hashes[1]);
}

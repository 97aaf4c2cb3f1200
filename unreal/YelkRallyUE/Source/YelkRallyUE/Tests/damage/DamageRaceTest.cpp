// The damage of a real race through UYelkSimulation and the pawn: a wall hit
// dents the left side and hangs the door, the jump's landing wears the
// wheels, a rewind brings back the damage of its moment, a restart repairs;
// the repair modes, the history's bounds, the inspection view and the
// scripted demo, whose body comes out the same on every run.
#include "DamageRaceFixture.h"

#include "Camera/CameraActor.h"
#include "Camera/CameraComponent.h"
#include "GameFramework/PlayerController.h"
#include "Settings/YelkSettings.h"
#include "../car/CarPictures.h"

#include <cmath>

namespace
{
	constexpr int32 Left = 2;
	constexpr int32 DoorL = 4;
	constexpr int32 SideL = 2;

	bool Contains(const std::string& Text, const char* Part)
	{
		return Text.find(Part) != std::string::npos;
	}

	// Every vertex of the deformed body against the left-side dent's rule:
	// pushed along the dent's direction by (0.72 .. 1.28) x weight x depth, and
	// not at all outside its radius. The number of vertices it moved.
	int32 CheckLeftDent(const UYelkCarDamage& Damage, const DamageDent& Dent)
	{
		const FYelkDamageMesh& Mesh = Damage.Mesh;
		const FVector P = Mesh.ModelToMesh(Dent.Position);
		const FVector Push = Mesh.Right;
		const double D = double(Dent.Depth) * Mesh.Scale;
		const double Radius = (double(Dent.Depth) * 1.6 + 0.32) * Mesh.Scale;
		const double Reach = (Mesh.BoundsMax.X - Mesh.BoundsMin.X) / 2.0;
		int32 Moved = 0;
		for (const FYelkDamageSection& S : Mesh.Sections)
		{
			for (int32 I = 0; I < S.RestPositions.Num(); ++I)
			{
				const FVector V = S.RestPositions[I];
				const FVector Delta = S.Positions[I] - V;
				const double L = -((V - P) | Push);
				const double M = FMath::Clamp(1.0 + L * (5.0 / 3.0) / Reach, 0.0, 1.0);
				const double Rho = (V - P + Push * L).Size();
				if (M <= 0.0 || Rho >= Radius)
				{
					EXPECT_TRUE(Delta.IsZero());
					continue;
				}
				const double F = 1.0 - Rho * Rho / (Radius * Radius);
				const double W = F * F * M;
				EXPECT_NEAR((Delta ^ Push).Size(), 0.0, 1e-6);
				EXPECT_GE(Delta | Push, 0.72 * W * D - 1e-6);
				EXPECT_LE(Delta | Push, 1.28 * W * D + 1e-6);
				Moved += Delta.IsZero() ? 0 : 1;
			}
		}
		return Moved;
	}

	// What the body and the panel components draw matches the deformed triangles.
	void CheckDrawnBody(const AYelkCarPawn& Pawn, const UYelkCarDamage& Damage)
	{
		const FYelkDamageMesh& Mesh = Damage.Mesh;
		ASSERT_EQ(Pawn.Body->GetNumSections(), Mesh.Sections.Num());
		for (int32 I = 0; I < Mesh.Sections.Num(); ++I)
		{
			const FYelkDamageSection& S = Mesh.Sections[I];
			const TArray<FProcMeshVertex>& Drawn = Pawn.Body->GetProcMeshSection(I)->ProcVertexBuffer;
			int32 Next = 0;
			for (int32 T = 0; T < S.NumTriangles(); ++T)
			{
				if (S.Panel[T] != -1)
				{
					continue;
				}
				const bool bShattered = S.Window[T] < 128 && Damage.Model.FindCarState(0) != nullptr &&
					Damage.Model.FindCarState(0)->GlassStates[S.Window[T]] >= 2;
				if (bShattered)
				{
					continue;
				}
				for (int32 V = 0; V < 3; ++V)
				{
					ASSERT_LT(Next, Drawn.Num());
					EXPECT_EQ(Drawn[Next++].Position, S.Positions[3 * T + V]);
				}
			}
			EXPECT_EQ(Next, Drawn.Num()) << "section " << I;
		}
	}

	// Where the panel's centre goes under the component's current turn.
	FVector PanelCentreMove(const FYelkDamagePanel& Panel)
	{
		const FQuat Turn = Panel.Component->GetRelativeRotation().Quaternion();
		return Turn.RotateVector(Panel.Centre - Panel.Pivot) - (Panel.Centre - Panel.Pivot);
	}
}

TEST_F(DamageRaceTest, AWallHitDentsTheSideTheJumpWearsTheWheelsARewindAndARestartUndoThem)
{
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Damage, nullptr);
	EXPECT_EQ(Damage->GetName(), TEXT("YelkCarDamage"));
	EXPECT_EQ(Damage->Model.Mode, 1) << "the settings' default: visual";
	EXPECT_FALSE(Damage->bBodyInitialized) << "nothing to show before the first hit";

	// The wall hit from the left at 0.9 of full scale: 16.1 on the left side.
	RunTo(Pawn, WallFrame + 2);
	const CarDamageState* State = Damage->Model.FindCarState(0);
	ASSERT_NE(State, nullptr);
	std::string Text = Report();
	EXPECT_TRUE(Contains(Text, " left 34%")) << Text;
	EXPECT_TRUE(Contains(Text, "doorL hanging")) << Text;
	EXPECT_TRUE(Contains(Text, "sideL shattered")) << Text;
	EXPECT_TRUE(Contains(Text, "front 100% rear 100%")) << Text;
	EXPECT_EQ(State->Hits, 1u);
	ASSERT_EQ(State->DentCount, 1);
	EXPECT_EQ(State->Dents[0].Part, Left);

	// The body: taken over, tessellated, the dent pushed in by its rule, drawn as deformed.
	ASSERT_TRUE(Damage->bBodyInitialized);
	EXPECT_GT(Damage->Mesh.NumTriangles(), 4 * 1000);
	EXPECT_GT(CheckLeftDent(*Damage, State->Dents[0]), 30);
	CheckDrawnBody(*Pawn, *Damage);
	const uint32 DentedHash = HashDrawnBody(*Pawn, *Damage);

	// The hanging door swings out to the left about its front edge; the others stay shut.
	const FYelkDamagePanel& Door = Damage->Mesh.Panels[DoorL];
	ASSERT_NE(Door.Component, nullptr);
	EXPECT_EQ(Door.Component->GetName(), TEXT("YelkDmgPart_doorL"));
	EXPECT_EQ(Door.State, 2);
	EXPECT_LT(PanelCentreMove(Door) | Damage->Mesh.Right, -20.0);
	EXPECT_TRUE(Damage->Mesh.Panels[1].Component->GetRelativeRotation().IsNearlyZero());

	// The jump's landing, over two steps: all-wheel hits, no dent.
	RunTo(Pawn, LandingFrame + 5);
	State = Damage->Model.FindCarState(0);
	Text = Report();
	EXPECT_EQ(State->Hits, 3u);
	EXPECT_EQ(State->DentCount, 1);
	EXPECT_TRUE(Contains(Text, "wheelFL 84% wheelFR 84% wheelRL 84% wheelRR 84%")) << Text;
	EXPECT_TRUE(Contains(Text, "susp 22/22/22/22%")) << Text;

	// A rewind of 5 s goes back between the wall hit and the landing: the
	// snapshot of frame 170 has the dent and the door but whole wheels.
	ASSERT_TRUE(Pawn->RewindSeconds(5.0f));
	ASSERT_GT(Pawn->Sim->GetFrame(), WallFrame + 20);
	ASSERT_LT(Pawn->Sim->GetFrame(), LandingFrame - 80);
	Loop.Tick(1.0f / 60.0f);
	State = Damage->Model.FindCarState(0);
	ASSERT_NE(State, nullptr);
	Text = Report();
	EXPECT_TRUE(Contains(Text, " left 34%")) << Text;
	EXPECT_TRUE(Contains(Text, "wheelFL 100% wheelFR 100% wheelRL 100% wheelRR 100%")) << Text;
	EXPECT_EQ(State->Hits, 1u);
	EXPECT_EQ(Damage->GetSnapshot(Damage->NumSnapshots() - 1).Frame, 170);
	EXPECT_EQ(HashDrawnBody(*Pawn, *Damage), DentedHash) << "the same dent, the same body";

	// Back before the wall hit: an intact car, the rest shape, the door shut, the window back.
	ASSERT_TRUE(Pawn->RewindSeconds(2.0f));
	ASSERT_LT(Pawn->Sim->GetFrame(), WallFrame);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_EQ(Damage->Model.FindCarState(0), nullptr) << Report();
	EXPECT_EQ(Damage->GetSnapshot(Damage->NumSnapshots() - 1).Frame, 130);
	for (const FYelkDamageSection& S : Damage->Mesh.Sections)
	{
		EXPECT_EQ(S.Positions, S.RestPositions);
	}
	EXPECT_TRUE(Door.Component->GetRelativeRotation().IsNearlyZero());
	EXPECT_EQ(Damage->ShownWindows[SideL], 0);
	CheckDrawnBody(*Pawn, *Damage);
	const uint32 WholeHash = HashDrawnBody(*Pawn, *Damage);
	EXPECT_NE(WholeHash, DentedHash);

	// Damage again, then a restart repairs (repair mode "restart").
	const FVector FromRight(1, 0, 0);
	Damage->ApplyPointHit(FromRight, 14.0);
	Loop.Tick(1.0f / 60.0f);
	ASSERT_NE(Damage->Model.FindCarState(0), nullptr);
	EXPECT_NE(HashDrawnBody(*Pawn, *Damage), WholeHash);
	// A restart repairs (repair mode "restart").
	Pawn->Sim->ResetRace();
	Loop.Tick(1.0f / 60.0f);
	EXPECT_EQ(Damage->Model.FindCarState(0), nullptr);
	EXPECT_EQ(Damage->NumSnapshots(), 0);
	for (const FYelkDamageSection& S : Damage->Mesh.Sections)
	{
		EXPECT_EQ(S.Positions, S.RestPositions);
	}
	EXPECT_EQ(HashDrawnBody(*Pawn, *Damage), WholeHash);
	CheckDrawnBody(*Pawn, *Damage);
}

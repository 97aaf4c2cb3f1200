// The damage of a real race through UYelkSimulation and the pawn: a wall hit
// dents the left side and hangs the door, the jump's landing wears the
// wheels, a rewind brings back the damage of its moment, a restart repairs;
// the repair modes, the history's bounds, the inspection view and the
// scripted demo, whose body comes out the same on every run.
#include "DamageRaceFixture.h"

#include "Camera/CameraActor.h"
#include "Camera/CameraComponent.h"
#include "GameFramework/PlayerController.h"
#include "Car/YelkCarVisualComponent.h"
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
	// The door's joint is whole again: it swings shut from its hanging angle.
	EXPECT_EQ(Door.State, 0);
	EXPECT_LT(FMath::Abs(Door.Angle), 0.9f * FMath::Abs(Door.LargeAngle));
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

TEST_F(DamageRaceTest, RepairNeverKeepsTheDamageOverARestartAndThePitRepairsAStandingCar)
{
	// "Never": a restart keeps it.
	FYelkSettings::Get().SetValue(TEXT("dmgRepair"), 1.0, nullptr);
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	EXPECT_EQ(Damage->Model.Repair, 1);
	RunTo(Pawn, WallFrame + 2);
	ASSERT_NE(Damage->Model.FindCarState(0), nullptr);
	Pawn->Sim->ResetRace();
	Loop.Tick(1.0f / 60.0f);
	ASSERT_NE(Damage->Model.FindCarState(0), nullptr) << "repair never";
	EXPECT_NEAR(Damage->Model.FindCarState(0)->PartHealth[Left], 0.341f, 0.001f);
	EXPECT_EQ(Damage->NumSnapshots(), 0) << "the history starts again";
}

TEST_F(DamageRaceTest, ThePitRepairNeedsTwoSecondsStandingNearTheStart)
{
	FYelkSettings::Get().SetValue(TEXT("dmgRepair"), 2.0, nullptr);
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	bDrive = false;
	TickFor(0.5f);
	Damage->ApplyPointHit(FVector(0, 0, 1), 12.0);
	ASSERT_NE(Damage->Model.FindCarState(0), nullptr);
	TickFor(1.5f);
	EXPECT_GT(Damage->PitTimer, 1.3f);
	ASSERT_NE(Damage->Model.FindCarState(0), nullptr) << "not yet two seconds";

	// Driving off resets the timer.
	FYelkStandinInput::PressKey(FKey(TEXT("Up")));
	Loop.OnFrameStart = nullptr;
	TickFor(0.6f);
	EXPECT_EQ(Damage->PitTimer, 0.0f);
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Up")));
	// Braked to a stop: the timer starts again and repairs after two seconds.
	FYelkStandinInput::PressKey(FKey(TEXT("Down")));
	for (int32 Guard = 0; Damage->PitTimer == 0.0f && Guard < 300; ++Guard)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	FYelkStandinInput::ReleaseKey(FKey(TEXT("Down")));
	ASSERT_GT(Damage->PitTimer, 0.0f);
	ASSERT_LT(FVector::Dist(Pawn->Sim->GetPose().Location, Damage->StartPosition), 2500.0) << "still in the pit zone";
	float Stood = Damage->PitTimer;
	while (Damage->Model.FindCarState(0) != nullptr && Stood < 4.0f)
	{
		Loop.Tick(1.0f / 60.0f);
		Stood += 1.0f / 60.0f;
	}
	EXPECT_EQ(Damage->Model.FindCarState(0), nullptr);
	EXPECT_NEAR(Stood, 2.0f, 0.05f);
	for (const FYelkDamageSection& S : Damage->Mesh.Sections)
	{
		EXPECT_EQ(S.Positions, S.RestPositions);
	}
}

TEST_F(DamageRaceTest, TheHistoryKeeps120SnapshotsAndRestoresTheLastOneAtOrBeforeTheFrame)
{
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	UYelkCarDamage& D = *Damage;
	FYelkWheelContacts Quiet;
	Quiet.bValid = true;
	auto Step = [&](int32 Frame) {
		Quiet.Frame = Frame;
		D.ProcessStep(Quiet, 10);
	};
	Step(10);
	Step(20);
	D.ApplyPointHit(FVector(0, 0, 1), 12.0); // after frame 20
	Step(30);
	Step(40);
	D.ApplyPointHit(FVector(0, 0, -1), 20.0); // after frame 40
	Step(50);
	ASSERT_EQ(D.NumSnapshots(), 5);

	// A rewind to 5 finds no snapshot and changes nothing.
	const int32 Revision = D.Model.Revision;
	D.RestoreHistory(5);
	EXPECT_EQ(D.Model.Revision, Revision);
	EXPECT_EQ(D.NumSnapshots(), 5);
	EXPECT_LT(D.Model.FindCarState(0)->PartHealth[1], 1.0f);

	// A rewind to 37 brings back frame 30: the front hit, not yet the rear one.
	D.RestoreHistory(37);
	EXPECT_EQ(D.Model.Revision, Revision + 1);
	ASSERT_EQ(D.NumSnapshots(), 3);
	EXPECT_EQ(D.GetSnapshot(2).Frame, 30);
	const CarDamageState* State = D.Model.FindCarState(0);
	ASSERT_NE(State, nullptr);
	EXPECT_LT(State->PartHealth[0], 1.0f);
	EXPECT_EQ(State->PartHealth[1], 1.0f);
	EXPECT_EQ(State->Hits, 1u);

	// 130 more: the oldest go, 120 stay, oldest first.
	for (int32 I = 1; I <= 130; ++I)
	{
		Step(30 + 10 * I);
	}
	ASSERT_EQ(D.NumSnapshots(), 120);
	EXPECT_EQ(D.GetSnapshot(0).Frame, 1330 - 1190);
	EXPECT_EQ(D.GetSnapshot(119).Frame, 1330);
	D.RestoreHistory(1000);
	EXPECT_EQ(D.NumSnapshots(), 1000 / 10 - 13);
	// Steps between snapshots add none.
	Step(1005);
	EXPECT_EQ(D.NumSnapshots(), 87);
}

TEST_F(DamageRaceTest, TheInspectionViewStandsAtItsAngleDistanceAndHeight)
{
	struct FCase
	{
		const TCHAR* Switch;
		float Angle;
		float Distance;
		float Height;
	};
	const FCase Cases[] = {
		{ TEXT("YelkDmgView=45"), 45.0f, 650.0f, 220.0f },
		{ TEXT("YelkDmgView=-90,,400,300"), -90.0f, 400.0f, 300.0f }, // an empty piece is dropped
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(FString(C.Switch).ToUtf8());
		AYelkCarPawn* Pawn = BootVelka(C.Switch);
		ASSERT_NE(Pawn, nullptr);
		EXPECT_TRUE(Damage->bView);
		EXPECT_EQ(Damage->ViewAngle, C.Angle);
		EXPECT_EQ(Damage->ViewDistance, C.Distance);
		EXPECT_EQ(Damage->ViewHeight, C.Height);
		bDrive = false;
		TickFor(0.2f);
		ACameraActor* Camera = Damage->ViewCamera.Get();
		ASSERT_NE(Camera, nullptr);
		APlayerController* Controller = Cast<APlayerController>(Pawn->GetController());
		EXPECT_EQ(Controller->GetViewTarget(), Camera);
		EXPECT_EQ(Camera->GetCameraComponent()->FieldOfView, 55.0f);
		const FYelkCarPose Pose = Pawn->Sim->GetPose();
		const FVector P = Pawn->CarRoot->GetComponentLocation();
		const FVector Eye = Camera->GetActorLocation();
		const FVector Flat = FVector(Eye.X - P.X, Eye.Y - P.Y, 0.0);
		EXPECT_NEAR(Flat.Size(), C.Distance, 0.5);
		EXPECT_NEAR(Eye.Z, P.Z + 60.0 + C.Height, 0.5);
		const double Ahead = Flat | FVector(Pose.Forward.X, Pose.Forward.Y, 0).GetSafeNormal();
		const double Aside = Flat | FVector(Pose.Right.X, Pose.Right.Y, 0).GetSafeNormal();
		EXPECT_NEAR(FMath::RadiansToDegrees(std::atan2(Aside, Ahead)), C.Angle, 0.1);
		// It looks at the car, 60 above its root.
		const FVector Look = Camera->GetActorRotation().Vector();
		EXPECT_NEAR((Look ^ (FVector(P.X, P.Y, P.Z + 60.0) - Eye).GetSafeNormal()).Size(), 0.0, 1e-3);
		Loop.Shutdown();
		YelkResetStandin();
		FYelkSettings::DestroyInstanceForTests();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
	}
}

TEST_F(DamageRaceTest, TheDemoDamagesTheSameBodyOnEveryRun)
{
	uint32 Hashes[2] = {};
	for (int32 Run = 0; Run < 2; ++Run)
	{
		AYelkCarPawn* Pawn = BootVelka(TEXT("YelkDmgDemo=0.2"));
		ASSERT_NE(Pawn, nullptr);
		bDrive = false;
		bWallHit = false;
		EXPECT_EQ(Damage->DemoStep, 0);
		TickFor(3.0f);
		EXPECT_EQ(Damage->DemoStep, -1) << "all seven steps ran";
		const CarDamageState* State = Damage->Model.FindCarState(0);
		ASSERT_NE(State, nullptr);
		EXPECT_EQ(State->Hits, 7u);
		const std::string Text = Report();
		EXPECT_TRUE(Contains(Text, "bumperR detached")) << Text;
		EXPECT_TRUE(Contains(Text, "tyres ok/detached/")) << Text;
		EXPECT_TRUE(Contains(Text, "rearWindow shattered")) << Text;
		// Detached panels leave the car and fly; hanging ones stand open.
		EXPECT_TRUE(Damage->Mesh.Panels[2].bDetached);
		EXPECT_EQ(Damage->Mesh.Panels[2].Component->GetAttachParent(), nullptr);
		EXPECT_TRUE(Damage->FlyingParts.ContainsByPredicate([](const FYelkFlyingPart& Part) { return Part.Panel == 2; }));
		EXPECT_FALSE(Damage->Mesh.Panels[1].Component->GetRelativeRotation().IsNearlyZero());
		CheckDrawnBody(*Pawn, *Damage);
		Hashes[Run] = HashDrawnBody(*Pawn, *Damage);
		Loop.Shutdown();
		YelkResetStandin();
		FYelkSettings::DestroyInstanceForTests();
		YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Race"), AYelkGameMode::StaticClass(), {} });
	}
	EXPECT_EQ(Hashes[0], Hashes[1]);
	// Compared between the compilers by scripts/test.sh.
	CarPictures::RecordHash("damage_demo_body", Hashes[0]);
}

TEST_F(DamageRaceTest, ARepaintedBodyIsTakenOverAgainWithItsDamage)
{
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	bDrive = false;
	TickFor(0.2f);
	Damage->ApplyPointHit(FVector(-1, 0, 0), 14.0);
	TickFor(0.1f);
	ASSERT_TRUE(Damage->bBodyInitialized);
	const uint32 Dented = HashDrawnBody(*Pawn, *Damage);
	UYelkCarVisualComponent* Visual = FindCarVisual(Pawn);
	ASSERT_NE(Visual, nullptr);
	const int32 Before = Damage->SeenBuildCounter;

	// The car visual writes a fresh, whole body; the next tick takes it over and dents it again.
	ASSERT_TRUE(Visual->ReapplyPaint());
	EXPECT_NE(Visual->BodyRevision, Before);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_TRUE(Damage->bBodyInitialized);
	EXPECT_EQ(Damage->SeenBuildCounter, Visual->BodyRevision);
	EXPECT_EQ(Damage->Mesh.Panels[DoorL].State, 1);
	CheckDrawnBody(*Pawn, *Damage);
	EXPECT_EQ(HashDrawnBody(*Pawn, *Damage), Dented);
	// The first panels went with the old body.
	TArray<UProceduralMeshComponent*> Meshes;
	Pawn->GetComponents(Meshes);
	int32 Panels = 0;
	for (const UProceduralMeshComponent* Mesh : Meshes)
	{
		Panels += Mesh->GetName().StartsWith(TEXT("YelkDmgPart_")) ? 1 : 0;
	}
	EXPECT_EQ(Panels, 6);
}

// A crash in the race: after the wall hit two more full-scale hits from the
// same side tear a panel off. It flies, lands on the ground beside the road
// and lies still; a rewind to a moment after the crash keeps it lying there
// while the race drives on, and one to before the crash puts it back on the
// car with nothing left on the ground.
TEST_F(DamageRaceTest, ACrashTearsAPanelOffThatLandsAndARewindBeforeTheCrashPutsItBack)
{
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	TFunction<void()> Stepped = Sim->OnStepped;
	Sim->OnStepped = [Sim, Stepped] {
		if (Stepped)
		{
			Stepped();
		}
		const int32 Frame = Sim->GetFrame();
		if (Frame == WallFrame + 1 || Frame == WallFrame + 2)
		{
			const FVector Left = -Sim->GetPose().Right;
			Sim->Holder->Session.world->stepEvents.push_back(rivlox::StepEvent{ 2, 1.0, Left.X, -Left.Y, 1 });
		}
	};
	RunTo(Pawn, WallFrame + 4);
	Loop.Tick(1.0f / 60.0f);
	int32 Detached = INDEX_NONE;
	for (int32 I = 0; I < Damage->Mesh.Panels.Num(); ++I)
	{
		Detached = Damage->Mesh.Panels[I].bDetached && Detached == INDEX_NONE ? I : Detached;
	}
	ASSERT_NE(Detached, INDEX_NONE) << Report();
	ASSERT_FALSE(Damage->FlyingParts.IsEmpty());
	const FYelkFlyingPart& Flying = Damage->FlyingParts[0];
	ASSERT_TRUE(Flying.Component.IsValid());
	EXPECT_FALSE(Flying.bResting) << "thrown off the car";

	// It comes down and stops within four seconds, on the ground: its lowest
	// corner on the ground plane of the moment it came to rest.
	auto Lowest = [](const UProceduralMeshComponent& Mesh) {
		const FTransform Placed = Mesh.GetComponentTransform();
		double Z = 1.0e30;
		for (int32 S = 0; S < Mesh.GetNumSections(); ++S)
		{
			for (const FProcMeshVertex& V : Mesh.GetProcMeshSection(S)->ProcVertexBuffer)
			{
				Z = FMath::Min(Z, Placed.TransformPosition(V.Position).Z);
			}
		}
		return Z;
	};
	bDrive = false;
	TArray<double> Landed;
	for (int32 Tick = 0; Tick < 240; ++Tick)
	{
		Loop.Tick(1.0f / 60.0f);
		for (int32 I = Landed.Num(); I < Damage->FlyingParts.Num() && Damage->FlyingParts[I].bResting; ++I)
		{
			const UProceduralMeshComponent& Mesh = *Damage->FlyingParts[I].Component;
			const FVector At = Mesh.GetComponentLocation();
			Landed.Add(Lowest(Mesh) - Damage->GroundHeight(At.X, At.Y));
		}
	}
	ASSERT_FALSE(Damage->FlyingParts.IsEmpty());
	EXPECT_EQ(Landed.Num(), Damage->FlyingParts.Num()) << "every part at rest";
	for (const double Above : Landed)
	{
		EXPECT_NEAR(Above, 0.0, 2.0) << "on the ground";
	}
	const FVector Lying = Damage->FlyingParts[0].Component->GetComponentLocation();

	// Back 2 s, still after the crash: the panel stays off, where it lay, and the race goes on.
	ASSERT_TRUE(Pawn->RewindSeconds(2.0f));
	ASSERT_GT(Sim->GetFrame(), WallFrame + 2);
	const int32 After = Sim->GetFrame();
	bDrive = true;
	TickFor(0.5f);
	EXPECT_GT(Sim->GetFrame(), After);
	EXPECT_TRUE(Damage->Mesh.Panels[Detached].bDetached);
	ASSERT_FALSE(Damage->FlyingParts.IsEmpty());
	EXPECT_TRUE(Damage->FlyingParts[0].Component->GetComponentLocation().Equals(Lying, 1.0));

	// Back before the crash: the panel is on its hinge again, nothing lies about.
	ASSERT_TRUE(Pawn->RewindSeconds(5.0f));
	ASSERT_LT(Sim->GetFrame(), WallFrame);
	Loop.Tick(1.0f / 60.0f);
	EXPECT_FALSE(Damage->Mesh.Panels[Detached].bDetached);
	EXPECT_TRUE(Damage->FlyingParts.IsEmpty());
	TickFor(0.5f);
	EXPECT_TRUE(Sim->IsRunning());
}

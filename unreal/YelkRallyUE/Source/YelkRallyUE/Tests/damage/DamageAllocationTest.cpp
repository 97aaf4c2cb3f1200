// A step without hits costs the damage no allocation: the hits, the history
// ring once full, the panels' poses and an unchanged model's synchronisation.
// The executable's operator new counts while a test asks it to.
#include "DamageRaceFixture.h"
#include "../Common/YelkCountingNew.h"

using YelkCountingNew::Allocations;
using YelkCountingNew::bCounting;

TEST_F(DamageRaceTest, AStepWithoutHitsAllocatesNothing)
{
	AYelkCarPawn* Pawn = BootVelka();
	ASSERT_NE(Pawn, nullptr);
	bDrive = false;
	TickFor(0.2f);
	Damage->ApplyPointHit(FVector(0, 0, 1), 20.0); // a car with state, dents and a hanging panel
	TickFor(0.1f);
	ASSERT_TRUE(Damage->bBodyInitialized);
	const FYelkCarPose Pose = Pawn->Sim->GetPose();
	FYelkWheelContacts Quiet;
	Quiet.bValid = true;
	Quiet.Wheels.SetNum(4);
	for (FYelkContactWheel& Wheel : Quiet.Wheels)
	{
		Wheel.bContact = true;
	}
	// Warm up: the history ring fills.
	int32 Frame = 10;
	for (; Frame <= 10 * (UYelkCarDamage::MaxSnapshots + 5); Frame += 5)
	{
		Quiet.Frame = Frame;
		Damage->ProcessStepAt(Quiet, Pose, 5);
	}
	ASSERT_EQ(Damage->NumSnapshots(), UYelkCarDamage::MaxSnapshots);
	const int32 Revision = Damage->Model.Revision;

	Allocations = 0;
	bCounting = true;
	for (int32 I = 0; I < 100; ++I, Frame += 5)
	{
		Quiet.Frame = Frame;
		Damage->ProcessStepAt(Quiet, Pose, 5);
		Damage->PosePanels();
		if (Damage->Model.Revision != Damage->ShownRevision)
		{
			Damage->SyncWithModel();
		}
	}
	bCounting = false;
	EXPECT_EQ(Allocations.load(), 0);
	EXPECT_EQ(Damage->Model.Revision, Revision) << "no hits";
	EXPECT_EQ(Damage->NumSnapshots(), UYelkCarDamage::MaxSnapshots);

	// The counter counts: a hit re-deforms the body, and that does allocate.
	bCounting = true;
	Damage->ApplyPointHit(FVector(-1, 0, 0), 9.0);
	Damage->SyncWithModel();
	bCounting = false;
	EXPECT_GT(Allocations.load(), 0);
}

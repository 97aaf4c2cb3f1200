// Scratches and cracks anchored on the damaged body, and the loose parts:
// flying panels and wheels, the wheels' drop and lean, shards of glass.
#include "DamageRaceFixture.h"

#include <set>

namespace
{
	constexpr int32 Windscreen = 0;

	// The panel tag of the triangle a surface point lies on; -1 stands for a triangle that belongs
	// to no panel.
	int32 PanelOf(const UYelkCarDamage& Damage, const FYelkSurfacePoint& P)
	{
		const FYelkDamageSection& S = Damage.Mesh.Sections[P.Section];
		return S.Panel[P.Triangle];
	}
}

class DamageMarksTest : public DamageRaceTest
{
protected:
	// Boots the car with driving and the wall hit switched off before the first tick, then sets up
	// the body state. On a failed boot it returns null without doing any of this, so each test
	// asserts the result before it touches Damage.
	AYelkCarPawn* BootStill()
	{
		AYelkCarPawn* Pawn = BootVelka();
		if (Pawn != nullptr)
		{
			bDrive = false;
			bWallHit = false;
			TickFor(0.3f);
			Damage->InitBodyState();
		}
		return Pawn;
	}

	// A hit without a position, in the car's axes: x = -1 is the left side. The direction is
	// slightly longer than 1.
	DamageHit SideHit(double Strength) const
	{
		DamageHit Hit;
		Hit.bHasDirection = true;
		Hit.Direction = { -1.0, 0.2, 0.1 }; // from the left
		Hit.Strength = Strength;
		Hit.Kind = DamageHitKind::Scripted;
		return Hit;
	}
};

TEST_F(DamageMarksTest, AHardHitScratchesThePaintInChainsThatNeverCrossAPanelEdge)
{
	ASSERT_NE(BootStill(), nullptr);
	ASSERT_TRUE(Damage->bBodyInitialized);
	// Called directly, past OnDamageHit, so the strength of 20 is not scaled by the damage mode.
	// The last argument becomes the Tag of every mark made.
	Damage->AddScratches(SideHit(20.0), 20.0, 77);
	const int32 Made = Damage->Marks.Num();
	ASSERT_GT(Made, 9) << "nine scratches of several samples each";
	std::set<uint32> Looks; // one colour and width per scratch
	for (const FYelkDamageMark& Mark : Damage->Marks)
	{
		EXPECT_EQ(Mark.Window, FYelkDamageMark::NoWindow);
		EXPECT_EQ(Mark.Tag, 77);
		EXPECT_EQ(PanelOf(*Damage, Mark.Start), PanelOf(*Damage, Mark.End)) << "chains stop at panel edges";
		// One mark is a single short segment of a chain, at most 15 units long; a longer one would
		// mean that the chain had jumped across the body.
		EXPECT_LT(FVector::Dist(Damage->SurfacePointPosition(Mark.Start), Damage->SurfacePointPosition(Mark.End)), 2.5 * 6.0);
		EXPECT_GE(Mark.Color.R, 120);
		EXPECT_LT(Mark.Color.R, 165);
		EXPECT_EQ(Mark.Color.B, Mark.Color.R + 6);
		EXPECT_GE(Mark.Width, 0.35f);
		EXPECT_LT(Mark.Width, 0.95f);
		// Packs a mark's look into one key: red in the top byte, alpha in the next, the width in
		// thousandths (about 350 to 949) in the low 16 bits. Segments of one scratch share a key,
		// so nine scratches give at most nine; the lower bound of five leaves room for equal
		// looks.
		Looks.insert(uint32(Mark.Color.R) << 24 | uint32(Mark.Color.A) << 16 | uint32(Mark.Width * 1000.0f));
		// Anchored on paint, not glass.
		const FYelkDamageSection& S = Damage->Mesh.Sections[Mark.Start.Section];
		EXPECT_TRUE(S.Kind != 2 && S.Kind != 10);
	}
	EXPECT_LE(Looks.size(), 9u);
	EXPECT_GE(Looks.size(), 5u);
	// The marks are drawn on the body and on the panels they lie on.
	Damage->RebuildMarkMeshes();
	// Rebuilding the meshes clears the flag that adding marks or removing them sets.
	EXPECT_FALSE(Damage->bLinesDirty);

	// A weak grazing hit (strength 1 after the mode) makes none through the hit pipeline.
	Damage->ClearMarks();
	// OnDamageHit scales a hit by the mode's multiplier. Dividing by it first makes the strengths
	// arrive as 1 and 6, whatever the multiplier is.
	Damage->Model.SetMode(1, Damage->Model.Repair);
	const double Multiplier = GetDamageModeMultiplier(1);
	Damage->OnDamageHit(SideHit(1.0 / Multiplier), 80);
	EXPECT_EQ(Damage->Marks.Num(), 0);
	Damage->OnDamageHit(SideHit(6.0 / Multiplier), 81);
	EXPECT_GT(Damage->Marks.Num(), 0);
}

TEST_F(DamageMarksTest, TheScratchLimitDropsTheOldestScratchesAndLeavesCracks)
{
	ASSERT_NE(BootStill(), nullptr);
	// The cracks go in first and are the oldest marks, so a limit that simply cut the front of the
	// array would lose them.
	Damage->AddCracks(Windscreen, 5);
	const int32 Cracks = Damage->Marks.Num();
	ASSERT_GT(Cracks, 30);
	int32 Tag = 10;
	while (Damage->NumScratches() < UYelkCarDamage::MaxScratches)
	{
		Damage->AddScratches(SideHit(20.0), 20.0, Tag++);
		// Ends the test after at most 1990 calls if the count never reaches the limit.
		ASSERT_LT(Tag, 2000);
	}
	// The list is full now, so these scratches only fit if older ones make room.
	Damage->AddScratches(SideHit(20.0), 20.0, Tag);
	EXPECT_EQ(Damage->NumScratches(), UYelkCarDamage::MaxScratches);
	int32 CracksLeft = 0;
	int32 FirstScratchTag = -1;
	for (const FYelkDamageMark& Mark : Damage->Marks)
	{
		CracksLeft += Mark.Window == Windscreen ? 1 : 0;
		// Marks lie in the order they were added, so the first one without a window is the oldest
		// scratch left. Tag 10 was the first one used; a higher tag shows that its scratches were
		// dropped.
		if (Mark.Window == FYelkDamageMark::NoWindow && FirstScratchTag < 0)
		{
			FirstScratchTag = Mark.Tag;
		}
	}
	EXPECT_EQ(CracksLeft, Cracks);
	EXPECT_GT(FirstScratchTag, 10) << "the first scratches are gone";
}

TEST_F(DamageMarksTest, ARewindKeepsMarksOfItsFrameAndDropsLaterOnes)
{
	ASSERT_NE(BootStill(), nullptr);
	const int32 Tags[] = { 100, 101, 102, 150 };
	for (const int32 Tag : Tags)
	{
		FYelkDamageMark Mark;
		Mark.Tag = Tag;
		Damage->Marks.Add(Mark);
	}
	// The cases run one after the other on the same marks. Frame 150 keeps the mark tagged 150,
	// since only later ones go; 101 drops 102 and 150; the second 101 finds nothing to drop and
	// must report false.
	const struct
	{
		int32 Frame;
		int32 Left;
		bool bRemoved;
	} Cases[] = { { 200, 4, false }, { 150, 4, false }, { 101, 2, true }, { 101, 2, false }, { 99, 0, true } };
	for (const auto& Case : Cases)
	{
		// Cleared before each call, so that the flag afterwards tells about this call alone.
		Damage->bLinesDirty = false;
		EXPECT_EQ(Damage->RemoveMarksAfter(Case.Frame), Case.bRemoved) << Case.Frame;
		EXPECT_EQ(Damage->Marks.Num(), Case.Left) << Case.Frame;
		EXPECT_EQ(Damage->bLinesDirty, Case.bRemoved);
	}
}

TEST_F(DamageMarksTest, CracksLieOnTheirWindowAndShatteringThrowsShardsThatLandAndFade)
{
	ASSERT_NE(BootStill(), nullptr);
	Damage->AddCracks(Windscreen, 9);
	ASSERT_GT(Damage->Marks.Num(), 30) << "radials, rings and fine cracks";
	for (const FYelkDamageMark& Mark : Damage->Marks)
	{
		EXPECT_EQ(Mark.Window, Windscreen);
		const FYelkDamageSection& S = Damage->Mesh.Sections[Mark.Start.Section];
		EXPECT_EQ(S.Window[Mark.Start.Triangle], Windscreen);
		EXPECT_EQ(Mark.Color.R, 225);
		EXPECT_GE(Mark.Color.A, 30);
		EXPECT_FLOAT_EQ(Mark.Width, 0.45f);
	}
	// A scratch beside them stays when the window shatters.
	FYelkDamageMark Scratch;
	// The same tag as the cracks: shattering has to pick its marks by window, not by tag.
	Scratch.Tag = 9;
	Damage->Marks.Add(Scratch);
	Damage->ShatterWindow(Windscreen);
	ASSERT_EQ(Damage->Marks.Num(), 1) << "a shattered window first loses its cracks";
	ASSERT_EQ(Damage->Shards.Num(), 45);
	float Longest = 0.0f;
	for (const FYelkGlassShard& Shard : Damage->Shards)
	{
		// Read before any tick, so these are the full lifetimes, between 1.2 and 2.1 s.
		Longest = FMath::Max(Longest, Shard.Life);
		EXPECT_GE(Shard.Life, 1.2f);
	}
	EXPECT_LE(Longest, 2.1f);
	// Shorter than the shortest life of 1.2 s, so all the shards are still there to be looked at
	// below.
	TickFor(1.0f);
	ASSERT_NE(Damage->ShardMesh, nullptr);
	EXPECT_TRUE(Damage->ShardMesh->IsMeshSectionVisible(0));
	int32 Resting = 0;
	for (const FYelkGlassShard& Shard : Damage->Shards)
	{
		Resting += Shard.bResting ? 1 : 0;
		// Shards stop one unit above the ground; the 1e-6 only allows for rounding.
		EXPECT_GE(Shard.Position.Z, Damage->GroundHeight(Shard.Position.X, Shard.Position.Y) + 1.0 - 1e-6);
	}
	EXPECT_GT(Resting, 0) << "shards lie on the ground";
	// 2.2 s in all, past the longest life of 2.1 s.
	TickFor(1.2f);
	EXPECT_EQ(Damage->Shards.Num(), 0) << "gone after at most 2.1 s";
	EXPECT_FALSE(Damage->ShardMesh->IsMeshSectionVisible(0));
}

TEST_F(DamageMarksTest, AFlyingPartBouncesAtThreeTenthsAndRestsBelow45CmPerSecond)
{
	ASSERT_NE(BootStill(), nullptr);
	ASSERT_TRUE(Damage->bHaveGround);
	UProceduralMeshComponent* Part = Damage->CreateDamageMeshComponent(TEXT("TestPart"), true);
	// A flat square 10 units across at its origin.
	TArray<FVector> V = { FVector(-5, -5, 0), FVector(5, -5, 0), FVector(5, 5, 0), FVector(-5, 5, 0) };
	// Being flat, the square has its lowest point at the component's own height, so the location
	// can be compared with the ground directly.
	Part->CreateMeshSection(0, V, { 0, 1, 2, 0, 2, 3 }, {}, {}, {}, {}, false);
	const FVector Where = Damage->GroundPoint + FVector(0, 0, 1.0);
	const double G = Damage->GroundHeight(Where.X, Where.Y);
	const struct
	{
		double Vz;
		double Height;
		double ExpectedVz;
		// Each case is one step of 0.01 s, with gravity added to the speed first. -300 becomes
		// -309.8, the part sinks about 3.1 from a height of 1 and leaves the ground at 0.3 * 309.8
		// = 92.94. -100 becomes -109.8 and would leave at 32.94, under the limit of 45, so the
		// part rests.
		bool bRests;
	} Cases[] = {
		{ -300.0, 1.0, 0.3 * (300.0 + 980.0 * 0.01), false }, // 3 m/s down: back up at 0.9 m/s
		{ -100.0, 0.5, 0.0, true },                            // 0.3 m/s after the bounce: lies still
		{ 0.0, -3001.0 - 0.01, 0.0, true },                    // fallen off the world
	};
	for (const auto& Case : Cases)
	{
		// The component is reused, so both the list and its place are reset; entry 0 is then this
		// case's part.
		Damage->FlyingParts.Reset();
		Part->SetWorldLocationAndRotation(FVector(Where.X, Where.Y, G + Case.Height), FQuat::Identity);
		FYelkFlyingPart Flying;
		Flying.Component = Part;
		Flying.Velocity = FVector(0, 0, Case.Vz);
		Damage->FlyingParts.Add(Flying);
		Damage->MoveFlyingParts(0.01f);
		const FYelkFlyingPart& After = Damage->FlyingParts[0];
		EXPECT_EQ(After.bResting, Case.bRests) << Case.Vz;
		if (!Case.bRests)
		{
			EXPECT_NEAR(After.Velocity.Z, Case.ExpectedVz, 1e-3);
			EXPECT_NEAR(Part->GetComponentLocation().Z, G, 1e-6) << "raised onto the ground";
		}
	}
	// A resting part is left alone.
	const FVector Still = Part->GetComponentLocation();
	// The list still holds the last case's part, which is resting. Even a step ten times as long
	// must not move it.
	Damage->MoveFlyingParts(0.1f);
	EXPECT_EQ(Part->GetComponentLocation(), Still);
}

TEST_F(DamageMarksTest, WornWheelsDropAndLeanALostOneFliesOffAndComesBackOnRepair)
{
	AYelkCarPawn* Pawn = BootStill();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_EQ(Pawn->WheelMeshes.Num(), 4);
	// The first call fills WheelSlots, with the rest location, radius and corner of each wheel.
	Damage->AnimateWheels();
	ASSERT_EQ(Damage->WheelSlots.Num(), 4);
	std::set<int32> Indices;
	for (const FYelkDamageWheelSlot& Slot : Damage->WheelSlots)
	{
		Indices.insert(Slot.Index);
		EXPECT_GE(Slot.Radius, 10.0);
	}
	EXPECT_EQ(Indices.size(), 4u) << "each wheel its own corner";

	CarDamageState& State = Damage->Model.GetCarState(0);
	const int32 J = 0;
	// WheelMeshes and WheelSlots go by J, the damage state's arrays by the slot's Index. The two
	// orders may differ, so neither can stand in for the other.
	const int32 Index = Damage->WheelSlots[J].Index;
	State.Suspension[size_t(Index)] = 1.0f;
	State.TyreStates[size_t(Index)] = 2;
	UProceduralMeshComponent* Wheel = Pawn->WheelMeshes[J];
	// Starts from no rotation, so that the angle measured below is the lean alone.
	Wheel->SetRelativeRotation(FQuat::Identity);
	Damage->AnimateWheels();
	const FYelkDamageWheelSlot& Slot = Damage->WheelSlots[J];
	// The wheel moves up relative to the car, which is how the car sinks onto it: a radius of 30
	// gives 7.2.
	EXPECT_NEAR(Wheel->GetRelativeLocation().Z - Slot.RestLocation.Z, 0.24 * Slot.Radius, 1e-6);
	EXPECT_NEAR(Wheel->GetRelativeRotation().Quaternion().AngularDistance(FQuat::Identity), 0.32, 1e-5);

	// Lost: a copy flies off and the wheel is hidden.
	State.TyreStates[size_t(Index)] = 3;
	Damage->AnimateWheels();
	EXPECT_TRUE(Damage->WheelSlots[J].bDetached);
	EXPECT_FALSE(Wheel->IsVisible());
	ASSERT_EQ(Damage->FlyingParts.Num(), 1);
	UProceduralMeshComponent* Copy = Damage->FlyingParts[0].Component.Get();
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetNumSections(), Wheel->GetNumSections());
	// Checked before the part is moved, as gravity soon eats up the speed.
	EXPECT_GT(Damage->FlyingParts[0].Velocity.Z, 120.0) << "thrown up";
	// It lands and stops within a few seconds.
	for (int32 I = 0; I < 300 && !Damage->FlyingParts[0].bResting; ++I)
	{
		// At most 300 steps of 1/60 s, that is 5 s.
		Damage->MoveFlyingParts(1.0f / 60.0f);
	}
	EXPECT_TRUE(Damage->FlyingParts[0].bResting);
	const FVector Rest = Copy->GetComponentLocation();
	// The component's origin need not be the wheel's lowest point, so the bound is two radii and 5
	// units rather than the ground itself.
	EXPECT_LT(FMath::Abs(Rest.Z - Damage->GroundHeight(Rest.X, Rest.Y)), Slot.Radius * 2.0 + 5.0);

	// Repaired: the wheel is back, the copy gone.
	State.TyreStates[size_t(Index)] = 0;
	// The same call that detached the wheel also undoes it once the tyre state is no longer 3.
	Damage->AnimateWheels();
	EXPECT_FALSE(Damage->WheelSlots[J].bDetached);
	EXPECT_TRUE(Wheel->IsVisible());
	EXPECT_EQ(Damage->FlyingParts.Num(), 0);
}

TEST_F(DamageMarksTest, AWeakenedPanelSettlesWithoutSwingingAndAHangingOneSwingsWithinItsLimit)
{
	AYelkCarPawn* Pawn = BootStill();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_GT(Damage->Mesh.Panels.Num(), 0);
	FYelkDamagePanel& Panel = Damage->Mesh.Panels[0];
	ASSERT_NE(Panel.Component, nullptr);
	Panel.State = 1;
	Panel.Angle = 0.0f;
	for (int32 I = 0; I < 60; ++I)
	{
		// Set before every step, so no push reaches the panel and any swing would come from the
		// settling itself.
		Damage->ImpactVector = FVector(0, 0, 0);
		Damage->AnimatePanels(1.0f / 60.0f);
	}
	// Taken as a share of the panel's own SmallAngle, so the tolerance is relative and the sign of
	// the angle does not matter.
	EXPECT_NEAR(Panel.Angle / Panel.SmallAngle, 1.0, 0.001) << "99.9% after 1 s";
	EXPECT_EQ(Panel.Swing, 0.0f);

	Panel.State = 2;
	float Widest = 0.0f;
	// A hard push along the way the panel's centre moves, in world axes.
	const FVector M = FVector::CrossProduct(Panel.HingeAxis.GetSafeNormal(), Panel.Centre - Panel.Pivot).GetSafeNormal();
	// M is in the car's axes and ImpactVector in the world's, hence the rotation. The size is
	// chosen far above an ordinary push so that the limit on the swing is what holds the panel.
	const FVector Push = Pawn->CarRoot->GetComponentQuat().RotateVector(M) * 1.0e5;
	for (int32 I = 0; I < 120; ++I)
	{
		Damage->ImpactVector = Push;
		Damage->AnimatePanels(1.0f / 60.0f);
		// The widest swing of all the steps is kept, because the panel may have swung back by the
		// last one.
		Widest = FMath::Max(Widest, FMath::Abs(Panel.Swing));
	}
	EXPECT_GT(Widest, 0.0f);
	EXPECT_LE(Widest, 0.45f);
}

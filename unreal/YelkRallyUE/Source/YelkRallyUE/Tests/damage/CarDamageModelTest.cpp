// The damage model on its own: the profile's lookups, how a hit chooses its
// part and point, the wear, dents, joints, windows and tyres it causes, the
// rejected hits, resets and modes, and the report's text.
#include "Damage/YelkCarDamageModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
	// Sets a direction and a strength and leaves the other fields at their defaults, so the model
	// itself has to work out the part and the point. Negative x means the left side and negative z
	// the rear.
	DamageHit DirectedHit(double X, double Y, double Z, double Strength)
	{
		DamageHit Hit;
		Hit.bHasDirection = true;
		Hit.Direction = { X, Y, Z };
		Hit.Strength = Strength;
		return Hit;
	}

	DamageHit PlainHit(double Strength)
	{
		DamageHit Hit;
		Hit.Strength = Strength;
		return Hit;
	}

	// SetMode raises the revision, so a model from here starts at revision 1 and not 0. The second
	// argument is the repair setting, which the report shows as "restart" for 0.
	CarDamageModel ModelInMode(int32_t Mode)
	{
		CarDamageModel Model;
		Model.SetMode(Mode, 0);
		return Model;
	}

	// Indices into the profile's part table; the wheels follow the body parts, so wheel 0 is part
	// 5. Joints and windows have tables of their own, numbered separately below.
	constexpr int32_t Front = 0, Rear = 1, Left = 2, Right = 3, Roof = 4, WheelFL = 5, WheelFR = 6;
	constexpr int32_t BumperF = 0, Hood = 1;
	constexpr int32_t Windscreen = 0;
}

TEST(DamageProfile, LookupsFindEachWheelAndTheFirstPartOfEachKind)
{
	const DamageProfile& Profile = GetDamageProfile();
	// Compares addresses: repeated calls must hand out the same profile object and not equal
	// copies.
	EXPECT_EQ(&Profile, &GetDamageProfile());
	EXPECT_EQ(Profile.Name, "generic");
	ASSERT_EQ(Profile.Parts.size(), 9u);
	ASSERT_EQ(Profile.Joints.size(), 6u);
	ASSERT_EQ(Profile.Glass.size(), 4u);
	EXPECT_EQ(Profile.WheelPart, (std::array<int32_t, 4>{ 5, 6, 7, 8 }));
	// There are nine parts but six kinds. The last three wheels share their kind with part 5, so
	// that is the one found for it.
	EXPECT_EQ(Profile.FirstPartOfKind, (std::array<int32_t, 6>{ 0, 1, 2, 3, 4, 5 }));
	const DamagePartSpec Fresh;
	EXPECT_EQ(Fresh.WheelIndex, -1);
	EXPECT_EQ(Fresh.Threshold, 2.0);
	EXPECT_EQ(Fresh.Scale, 26.0);
}

TEST(DamageModel, TheDirectionChoosesThePartAndTheHitPoint)
{
	struct FCase
	{
		const char* What;
		DamageHit Hit;
		int32_t Part;
	};
	DamageHit Explicit = PlainHit(3.0);
	Explicit.Part = Roof;
	DamageHit OutOfTable = DirectedHit(-1, 0, 0, 3.0);
	// The table has nine parts, 0 to 8, so 9 is the first index outside it.
	OutOfTable.Part = 9;
	// The z of -1 alone would mean the rear. Expecting the front shows that one bad component
	// discards the whole direction.
	DamageHit NotFinite = DirectedHit(std::numeric_limits<double>::quiet_NaN(), 0, -1, 3.0);
	const FCase Cases[] = {
		{ "no direction is a front hit", PlainHit(3.0), Front },
		{ "straight back", DirectedHit(0, 0, -1, 3.0), Rear },
		{ "a tie of x and z goes to the rear", DirectedHit(0.6, 0, -0.6, 3.0), Rear },
		{ "a tie of x and z goes to the front", DirectedHit(-0.6, 0, 0.6, 3.0), Front },
		{ "right", DirectedHit(1, 0, 0.2, 3.0), Right },
		{ "left", DirectedHit(-1, 0, -0.2, 3.0), Left },
		{ "from above", DirectedHit(0, 0.8, 0.1, 3.0), Roof },
		{ "y of 0.7 is not yet the roof", DirectedHit(0, 0.7, 0.1, 3.0), Front },
		{ "an explicit part wins", Explicit, Roof },
		{ "a part outside the table falls back to the direction", OutOfTable, Left },
		{ "a direction that is not finite is a front hit", NotFinite, Front },
	};
	// A new model for each case, so that wear and dents of one hit cannot affect the next.
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		CarDamageModel Model = ModelInMode(1);
		DamageHitResult Result;
		ASSERT_TRUE(Model.ApplyHit(0, C.Hit, &Result));
		EXPECT_EQ(Result.Part, C.Part);
		ASSERT_TRUE(Result.bDent);
		// The amount is the strength above the part's threshold, divided by its scale. For the
		// front that is (3 - 2) / 26, about 0.038.
		EXPECT_NEAR(Result.Amount, (3.0 - GetDamageProfile().Parts[size_t(C.Part)].Threshold) /
			GetDamageProfile().Parts[size_t(C.Part)].Scale, 1e-6);
	}

	// The point lies on the edge of the footprint, at 0.45 of the height, or on the roof.
	struct FPoint
	{
		DamageHit Hit;
		std::array<float, 3> Point;
	};
	// The footprint reaches 0.9 to the side and 2.2 to the front and rear, and the car is 1.3
	// high, so 0.45 of the height is 0.585. The last direction is a corner: 0.45 and 1.1 both
	// reach their edge when doubled.
	const FPoint Points[] = {
		{ PlainHit(3.0), { 0.0f, 0.585f, 2.2f } },
		{ DirectedHit(1, 0, 0, 3.0), { 0.9f, 0.585f, 0.0f } },
		{ DirectedHit(0, 1, 0.5, 3.0), { 0.0f, 1.3f, 2.2f } },
		{ DirectedHit(0.45, 0, -1.1, 3.0), { 0.9f, 0.585f, -2.2f } },
	};
	for (const FPoint& P : Points)
	{
		CarDamageModel Model = ModelInMode(1);
		ASSERT_TRUE(Model.ApplyHit(0, P.Hit));
		const DamageDent& Dent = Model.Cars[0].Dents[0];
		for (int32_t Axis = 0; Axis < 3; ++Axis)
		{
			EXPECT_NEAR(Dent.Position[size_t(Axis)], P.Point[size_t(Axis)], 1e-6) << "axis " << Axis;
		}
	}
}

TEST(DamageModel, AHardFrontHitTearsOffThePanelsShattersTheScreenAndKillsTheRadiator)
{
	struct FCase
	{
		int32_t Mode;
		double Strength;
	};
	// The same hit of 28 in two modes. Mode 1 leaves the strength alone, so the front loses (28 -
	// 2) / 26 = 1, exactly its whole health. Mode 3 multiplies by 1.6 and gives 44.8, and health
	// must still stop at 0.
	for (const FCase C : { FCase{ 1, 28.0 }, FCase{ 3, 44.8 } })
	{
		SCOPED_TRACE(C.Mode);
		CarDamageModel Model = ModelInMode(C.Mode);
		DamageHitResult Result;
		ASSERT_TRUE(Model.ApplyHit(0, PlainHit(28.0), &Result));
		EXPECT_NEAR(Result.Strength, C.Strength, 1e-9);
		const CarDamageState& S = Model.Cars[0];
		EXPECT_EQ(S.PartHealth[Front], 0.0f);
		EXPECT_EQ(S.JointStates[BumperF], 3);
		EXPECT_EQ(S.JointStates[Hood], 3);
		EXPECT_EQ(S.GlassStates[Windscreen], 2);
		EXPECT_EQ(S.Radiator, 0.0f);
		EXPECT_EQ(S.Dents[0].Depth, 0.3f) << "the dent maximum";
		// A joint that jumps from intact to detached is reported once with its final state, not
		// once for each state it passes. The entries come in joint order.
		EXPECT_EQ(Result.JointChanges, (std::vector<DamageChange>{ { BumperF, 3 }, { Hood, 3 } }));
		EXPECT_EQ(Result.GlassChanges, (std::vector<DamageChange>{ { Windscreen, 2 } }));
		EXPECT_TRUE(Result.TyreChanges.empty()) << "the front wheels are 0.9 or more from the hit point";
		// The exact amounts are checked in mode 1, where the strength is not scaled.
		if (C.Mode == 1)
		{
			EXPECT_FLOAT_EQ(Result.Amount, 1.0f);
			EXPECT_FLOAT_EQ(S.Engine, 0.55f);
			EXPECT_FLOAT_EQ(S.Smoke, 0.7f);
		}
	}
}

TEST(DamageModel, JointsStepThroughTheirStatesByHealthAndNeverGoBack)
{
	// Front hits in the visual mode: the front's health falls by (e - 2) / 26.
	CarDamageModel Model = ModelInMode(1);
	// The lambda hides the part index of the same name, which is why the front's health is read
	// below as PartHealth[0].
	auto Front = [&](double E) {
		DamageHitResult R;
		Model.ApplyHit(0, PlainHit(E), &R);
		return R;
	};
	// Taken before the first hit and read after each one, so it has to refer to the model's own
	// state. The hits all go to car 0, so no other car is added meanwhile.
	const CarDamageState& S = Model.GetCarState(0);
	Front(2.0);
	EXPECT_EQ(S.PartHealth[0], 1.0f) << "the threshold must be exceeded";
	// A hit exactly at the threshold causes no wear and no dent but is still counted.
	EXPECT_EQ(S.Hits, 1u);
	EXPECT_EQ(S.DentCount, 0);
	// Both joints follow the health of the front but have different limits. At 0.846 the bumper is
	// already weakened and the hood is not; the hood follows at 0.692.
	Front(6.0); // 1 - 4/26 = 0.846
	EXPECT_EQ(S.JointStates[BumperF], 1);
	EXPECT_EQ(S.JointStates[Hood], 0);
	Front(6.0); // 0.692
	EXPECT_EQ(S.JointStates[BumperF], 1);
	EXPECT_EQ(S.JointStates[Hood], 1);
	Front(8.0); // 0.692 - 6/26 = 0.462: the bumper hangs, the screen cracks
	EXPECT_EQ(S.JointStates[BumperF], 2);
	EXPECT_EQ(S.JointStates[Hood], 1);
	EXPECT_EQ(S.GlassStates[Windscreen], 1);
	Front(4.0); // 0.462 - 2/26 = 0.385: the hood hangs
	EXPECT_EQ(S.JointStates[Hood], 2);
	Front(4.6); // 0.385 - 2.6/26 = 0.285: the bumper comes off, the screen shatters by health
	EXPECT_EQ(S.JointStates[BumperF], 3);
	EXPECT_EQ(S.JointStates[Hood], 2);
	EXPECT_EQ(S.GlassStates[Windscreen], 2);
	EXPECT_EQ(S.Hits, 6u);
	// Six hits but five dents, because the first did not exceed the threshold.
	EXPECT_EQ(S.DentCount, 5);

	// A strong hit beyond the detach strength tears a joint off at any health.
	CarDamageModel Strong = ModelInMode(1);
	DamageHitResult R;
	Strong.ApplyHit(0, DirectedHit(0, 0, -1, 24.5), &R); // rear: health 1 - 22.5/28 = 0.196
	EXPECT_EQ(Strong.Cars[0].JointStates[2], 3) << "bumperR: 24.5 > 24";
	EXPECT_EQ(Strong.Cars[0].JointStates[3], 2) << "trunk: 0.196 between 0.12 and 0.4";
}

TEST(DamageModel, AHitAtTheThresholdStillCountsAndReachesWindowsAndWheels)
{
	CarDamageModel Model = ModelInMode(1);
	// A left hit of 8 placed on the front-left wheel: the side wears, its
	// window cracks and the wheel under the point takes the whole strength.
	DamageHit Hit = DirectedHit(-1, 0, 0, 8.0);
	// A given position replaces the computed point, while the direction still chooses the part.
	// That is how one hit can wear the left side and the front-left wheel together.
	Hit.bHasPosition = true;
	Hit.Position = { -0.75, 0.3, 1.3 };
	DamageHitResult Result;
	ASSERT_TRUE(Model.ApplyHit(0, Hit, &Result));
	const CarDamageState& S = Model.Cars[0];
	EXPECT_EQ(Result.Part, Left);
	EXPECT_EQ(S.GlassStates[2], 1) << "sideL cracks above 6";
	// The wheel right at the point takes the whole 8: above its 4, not yet a puncture.
	EXPECT_NEAR(S.PartHealth[WheelFL], 1.0 - 4.0 / 30.0, 1e-6);
	EXPECT_NEAR(S.Suspension[0], 4.0 / 22.0, 1e-6);
	EXPECT_EQ(S.TyreStates[0], 0);
	// The pull is 0.06 times the right front suspension damage minus the left. Damage on the left
	// alone makes it negative, and equal damage on both sides would cancel out.
	EXPECT_NEAR(S.SteeringPull, 0.06 * (0.0 - 4.0 / 22.0), 1e-6);

	// A weak side hit of 1.6 leaves the health at 1 but still raises the hit count.
	CarDamageModel Edge = ModelInMode(1);
	ASSERT_TRUE(Edge.ApplyHit(0, DirectedHit(-1, 0, 0, 1.6)));
	EXPECT_EQ(Edge.Cars[0].PartHealth[Left], 1.0f);
	EXPECT_EQ(Edge.Cars[0].Hits, 1u);
}

TEST(DamageModel, WheelsPunctureDebeadAndComeOff)
{
	struct FCase
	{
		const char* What;
		double Strength;
		uint8_t Tyre;
		float Health;
		float Suspension;
	};
	// A wheel wears by (strength - 4) / 30 and its suspension by (strength - 4) / 22. At 34 that
	// is 1 and about 1.36; the suspension is held at 1.
	const FCase Cases[] = {
		{ "at the threshold nothing", 4.0, 0, 1.0f, 0.0f },
		{ "a puncture above 9", 9.5, 1, float(1.0 - 5.5 / 30.0), float(5.5 / 22.0) },
		{ "a debead above 15", 15.5, 2, float(1.0 - 11.5 / 30.0), float(11.5 / 22.0) },
		{ "worn through it comes off with full suspension", 34.0, 3, 0.0f, 1.0f },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		CarDamageModel Model = ModelInMode(1);
		DamageHit Hit = PlainHit(C.Strength);
		Hit.Part = WheelFR;
		DamageHitResult Result;
		ASSERT_TRUE(Model.ApplyHit(0, Hit, &Result));
		const CarDamageState& S = Model.Cars[0];
		EXPECT_EQ(S.TyreStates[1], C.Tyre);
		EXPECT_NEAR(S.PartHealth[WheelFR], C.Health, 1e-6);
		EXPECT_NEAR(S.Suspension[1], C.Suspension, 1e-6);
		// One change per wheel and hit, even at 34, where the tyre goes from intact to detached at
		// once. The hit at the threshold reports none.
		EXPECT_EQ(Result.TyreChanges.size(), C.Tyre != 0 ? 1u : 0u);
		EXPECT_FALSE(Result.bDent) << "wheels do not dent";
	}

	// A punctured wheel worn through later reports "detached" and 100 %.
	CarDamageModel Model = ModelInMode(1);
	DamageHit Hit = PlainHit(10.0);
	Hit.Part = WheelFL;
	// Each hit takes (10 - 4) / 30 = 0.2, so five use up the wheel. The sixth covers rounding and
	// also lands on a wheel that is already worn out.
	for (int32_t I = 0; I < 6; ++I)
	{
		Model.ApplyHit(0, Hit);
	}
	EXPECT_EQ(Model.Cars[0].TyreStates[0], 3);
	EXPECT_EQ(Model.Cars[0].Suspension[0], 1.0f);
	EXPECT_NE(Model.BuildReport()[2].find("tyres detached/ok/ok/ok; susp 100/0/0/0%"), std::string::npos);

	// An all-wheel landing gives every wheel 0.55 of it, in wheel order.
	CarDamageModel Landing = ModelInMode(1);
	DamageHit All = PlainHit(20.0);
	All.Kind = DamageHitKind::AllWheels;
	DamageHitResult Result;
	ASSERT_TRUE(Landing.ApplyHit(0, All, &Result));
	EXPECT_EQ(Result.Part, -1);
	// Each wheel gets 20 x 0.55 = 11, above the 9 of a puncture and below the 15 of a debead, so
	// all four end in state 1. No single part was hit, hence the -1 above.
	EXPECT_EQ(Result.TyreChanges, (std::vector<DamageChange>{ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }));
	EXPECT_EQ(Landing.Cars[0].PartHealth[Front], 1.0f);
}

TEST(DamageModel, RejectedHitsChangeNothingButThePresenceOfTheCar)
{
	struct FCase
	{
		const char* What;
		int32_t Mode;
		int32_t Car;
		DamageHit Hit;
		bool bPresent;
	};
	// A negative strength asks for the impulse to be used instead. With an impulse of 0 the
	// strength comes out as 0 and the hit is rejected.
	DamageHit Impulse = PlainHit(-1.0);
	Impulse.Impulse = 0.0;
	DamageHit NaN = PlainHit(std::numeric_limits<double>::quiet_NaN());
	DamageHit Infinite = PlainHit(std::numeric_limits<double>::infinity());
	// The last column separates two kinds of rejection. With damage off or a negative index no car
	// entry appears; a bad strength is rejected after the entry was made, so the car is present
	// but undamaged.
	const FCase Cases[] = {
		{ "damage off", 0, 0, PlainHit(30.0), false },
		{ "a negative car", 1, -1, PlainHit(30.0), false },
		{ "zero strength", 1, 0, PlainHit(0.0), true },
		{ "no strength and no impulse", 1, 2, Impulse, true },
		{ "a strength that is not a number", 1, 0, NaN, true },
		{ "an infinite strength", 3, 0, Infinite, true },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		CarDamageModel Model = ModelInMode(C.Mode);
		const int32_t Revision = Model.Revision;
		EXPECT_FALSE(Model.ApplyHit(C.Car, C.Hit));
		EXPECT_EQ(Model.Revision, Revision);
		const CarDamageState* S = Model.FindCarState(C.Car);
		ASSERT_EQ(S != nullptr, C.bPresent);
		if (S != nullptr)
		{
			// Fresh is built from the profile and has an entry for each part. A default
			// CarDamageState has empty lists, so the two are not interchangeable.
			EXPECT_EQ(*S, CarDamageState::Fresh(GetDamageProfile()));
		}
	}

	// An impulse without a strength counts as impulse / mass.
	CarDamageModel Model = ModelInMode(1);
	DamageHit Hit = PlainHit(-1.0);
	// The mass is 1300, so this impulse gives 4.6 again, and the front's health falls by (4.6 - 2)
	// / 26 = 0.1.
	Hit.Impulse = 1300.0 * 4.6;
	DamageHitResult Result;
	ASSERT_TRUE(Model.ApplyHit(0, Hit, &Result));
	EXPECT_NEAR(Result.Strength, 4.6, 1e-12);
	EXPECT_NEAR(Model.Cars[0].PartHealth[Front], 0.9f, 1e-6);
}

TEST(DamageModel, TheDentRingKeepsTheLast32)
{
	CarDamageModel Model = ModelInMode(1);
	for (int32_t I = 0; I < 33; ++I)
	{
		// The strength rises by 0.01 per hit, so each dent has its own depth and shows which hit
		// filled its slot.
		DamageHit Hit = DirectedHit(0, 1, 0, 3.0 + I * 0.01); // roof: health never runs out in 33 small hits
		Model.ApplyHit(0, Hit);
	}
	const CarDamageState& S = Model.Cars[0];
	EXPECT_EQ(S.DentCount, 32);
	// DentNext is the slot the next dent will take. After 33 dents it has wrapped to 0 and moved
	// on to 1, so slot 1 now holds the oldest dent.
	EXPECT_EQ(S.DentNext, 1);
	EXPECT_NEAR(S.Dents[0].Depth, (3.0 + 32 * 0.01 - 2.5) * 0.03, 1e-6) << "the 33rd dent took the oldest slot";
	EXPECT_NEAR(S.Dents[1].Depth, (3.0 + 1 * 0.01 - 2.5) * 0.03, 1e-6);
	EXPECT_EQ(S.Dents[0].Part, Roof);
}

TEST(DamageModel, ResetsAndModesForgetCarsAndRaiseTheRevision)
{
	CarDamageModel Model;
	EXPECT_EQ(Model.Mode, 0);
	EXPECT_EQ(Model.Revision, 0);
	// Values out of range are brought to the nearest valid one: mode 7 becomes 3 and repair -3
	// becomes 0.
	Model.SetMode(7, -3);
	EXPECT_EQ(Model.Mode, 3);
	EXPECT_EQ(Model.Repair, 0);
	EXPECT_EQ(Model.Revision, 1);
	Model.SetMode(1, 2);
	ASSERT_TRUE(Model.ApplyHit(2, PlainHit(30.0)));
	// A hit on car 2 extends the arrays to three entries. Cars 0 and 1 exist as slots but are not
	// marked present.
	EXPECT_EQ(Model.Cars.size(), 3u);
	EXPECT_EQ(Model.Present, (std::vector<uint8_t>{ 0, 0, 1 }));
	EXPECT_GT(Model.GetSmoke(2), 0.0f);
	EXPECT_EQ(Model.GetSmoke(0), 0.0f);
	// An index beyond the arrays gives no smoke; asking must not add a car.
	EXPECT_EQ(Model.GetSmoke(9), 0.0f);
	EXPECT_EQ(Model.Revision, 3);

	Model.ResetCar(7); // outside the arrays: only the revision
	EXPECT_EQ(Model.Revision, 4);
	EXPECT_EQ(Model.Cars.size(), 3u);
	// Resetting one car keeps its slot, so the indices of the others stay valid. The slot returns
	// to a default state with empty lists and is no longer present.
	Model.ResetCar(2);
	EXPECT_EQ(Model.FindCarState(2), nullptr);
	EXPECT_EQ(Model.Cars[2], CarDamageState());
	EXPECT_EQ(Model.Cars[2].Engine, 1.0f);
	EXPECT_TRUE(Model.Cars[2].PartHealth.empty());
	// A negative index resets all cars and empties both arrays. It is the third reset, so the
	// revision goes from 3 to 6.
	Model.ResetCar(-1);
	EXPECT_TRUE(Model.Cars.empty());
	EXPECT_TRUE(Model.Present.empty());
	EXPECT_EQ(Model.Revision, 6);

	Model.ApplyHit(0, PlainHit(30.0));
	// Changing the mode also drops the damage recorded so far.
	Model.SetMode(0, 1);
	EXPECT_TRUE(Model.Cars.empty());
	EXPECT_EQ(Model.GetSmoke(0), 0.0f);
}

TEST(DamageModel, TheReportNamesEveryPartJointWindowAndTyre)
{
	CarDamageModel Empty;
	EXPECT_EQ(Empty.BuildReport(), (std::vector<std::string>{ "Damage: off (repair restart)" }));

	CarDamageModel Model = ModelInMode(1);
	Model.SetMode(1, 1);
	// The rejected hit serves to make car 1 present without damage, so it gets its full lines. Car
	// 0 was never hit and is reduced to "intact".
	EXPECT_FALSE(Model.ApplyHit(1, PlainHit(0.0)));
	EXPECT_EQ(Model.BuildReport(), (std::vector<std::string>{
		"Damage: visual (repair never)",
		"car 0: intact",
		"car 1: front 100% rear 100% left 100% right 100% roof 100% wheelFL 100% wheelFR 100% wheelRL 100% wheelRR 100%",
		"  joints: ok; glass: ok; tyres ok/ok/ok/ok; susp 0/0/0/0%",
		"  steer 0.00 deg, engine 100%, radiator 100%, power x1.00, smoke 0%, dents 0, hits 0",
	}));

	// The hard front hit in the realistic mode, then a right-side hit at the front-right wheel.
	Model.SetMode(2, 2);
	Model.ApplyHit(0, PlainHit(28.0));
	DamageHit Side = DirectedHit(1, 0, 0, 11.5);
	Side.bHasPosition = true;
	Side.Position = { 0.75, 0.5, 1.3 };
	Model.ApplyHit(0, Side);
	const std::vector<std::string> Lines = Model.BuildReport();
	// One heading and three lines for car 0. Car 1 from above is gone, because SetMode cleared the
	// cars.
	ASSERT_EQ(Lines.size(), 4u);
	EXPECT_EQ(Lines[0], "Damage: realistic (repair pit)");
	// The side hit also reaches the wheel next to its position: (11.5 - 4) / 30 = 0.25, so wheelFR
	// shows 75%. The same 7.5 / 22 gives the 34% of suspension in the next line.
	EXPECT_EQ(Lines[1], "car 0: front 0% rear 100% left 100% right 55% roof 100% wheelFL 100% wheelFR 75% wheelRL 100% wheelRR 100%");
	EXPECT_EQ(Lines[2], "  joints: bumperF detached, hood detached, doorR weakened; glass: windscreen shattered, sideR cracked; "
						"tyres ok/punctured/ok/ok; susp 0/34/0/0%");
	// Pull 0.06 x 7.5/22 rad = 1.17 deg; power 0.25 + 0.75 x min(0.55, 0.4) = 0.55.
	EXPECT_EQ(Lines[3], "  steer 1.17 deg, engine 55%, radiator 0%, power x0.55, smoke 70%, dents 2, hits 2");

	// In the visual mode the power stays 1.00 whatever the engine.
	Model.Mode = 1;
	// The mode field is written directly because SetMode would forget the damaged car, and there
	// would be no power line left to check.
	EXPECT_NE(Model.BuildReport()[3].find("power x1.00"), std::string::npos);
}

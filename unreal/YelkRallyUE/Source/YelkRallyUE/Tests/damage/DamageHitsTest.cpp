// The contact summary of a step turned into damage hits: impacts with and
// without a direction, all-wheel bumps, crashes, landings and wrecks.
#include "Damage/YelkCarDamage.h"

#include <gtest/gtest.h>

namespace
{
	// A car heading along +X with its right along +Y.
	FYelkCarPose Pose()
	{
		// Hit directions and positions come out in the car's own axes: x along Right, y up, z
		// along Forward. With this pose the world normal (0.6, 0.8, 0) therefore becomes { 0.8, 0,
		// 0.6 }.
		FYelkCarPose P;
		P.bValid = true;
		P.Forward = FVector(1, 0, 0);
		P.Right = FVector(0, 1, 0);
		return P;
	}

	FYelkContactEvent Impact(float Value, int32 Flag, FVector Normal = FVector::ZeroVector)
	{
		// Flag 0 is treated as an impact whose direction comes from the speed change, 1 as a
		// contact that brings its own normal, and 2 as a landing. A zero normal means that none is
		// known.
		FYelkContactEvent E;
		E.Value = Value;
		E.Flag = Flag;
		E.Direction = Normal;
		return E;
	}

	// What a case expects of its hit. Direction and Position are compared only when their flag is
	// set, so a case without them passes None.
	struct FExpected
	{
		DamageHitKind Kind;
		double Strength;
		bool bDirection;
		DamageVec3 Direction;
		bool bPosition;
		DamageVec3 Position;
	};

	void ExpectHit(const DamageHit& Hit, const FExpected& E)
	{
		EXPECT_EQ(Hit.Kind, E.Kind);
		EXPECT_EQ(Hit.Part, -1);
		EXPECT_EQ(Hit.Impulse, 0.0);
		// The event's value is a float: 0.6f is about 0.60000002 as a double, which puts the
		// strength some 4e-7 off 10.72896. Hence a wider tolerance than for the directions.
		EXPECT_NEAR(Hit.Strength, E.Strength, 1e-5);
		// A failed ASSERT leaves only this helper; the caller's loop goes on with its next hit or
		// case.
		ASSERT_EQ(Hit.bHasDirection, E.bDirection);
		if (E.bDirection)
		{
			EXPECT_NEAR(Hit.Direction.X, E.Direction.X, 1e-9);
			EXPECT_NEAR(Hit.Direction.Y, E.Direction.Y, 1e-9);
			EXPECT_NEAR(Hit.Direction.Z, E.Direction.Z, 1e-9);
		}
		ASSERT_EQ(Hit.bHasPosition, E.bPosition);
		if (E.bPosition)
		{
			EXPECT_NEAR(Hit.Position.X, E.Position.X, 1e-9);
			EXPECT_NEAR(Hit.Position.Y, E.Position.Y, 1e-9);
			EXPECT_NEAR(Hit.Position.Z, E.Position.Z, 1e-9);
		}
	}

	// The strength in m/s of an event with value 1, and the limit for impacts: a value of 0.6
	// gives 0.6 * 17.8816 = 10.72896.
	constexpr double Full = 17.8816;
	const DamageVec3 Ahead{ 0, 0, 1 };
	const DamageVec3 None{};
}

TEST(DamageHits, EachImpactBecomesOneHit)
{
	struct FCase
	{
		const char* What;
		FYelkContactEvent Event;
		FVector DeltaV; // cm/s
		FExpected Hit;
	};
	// The hit comes from the side opposite to the speed change: -2000 along Forward gives z = +1.
	// Sideways impacts also get a position, 0.9 out on the struck side. The change (-40, 40, 0) is
	// only 56.6 cm/s long, so it gives no direction and the hit falls back to straight ahead.
	const FCase Cases[] = {
		{ "slowed hard from ahead: a front hit", Impact(0.5f, 0), FVector(-2000, 0, 0),
			{ DamageHitKind::Impact, 0.5 * Full, true, Ahead, false, None } },
		{ "pushed back from behind: a rear hit", Impact(0.25f, 0), FVector(900, 0, 0),
			{ DamageHitKind::Impact, 0.25 * Full, true, { 0, 0, -1 }, false, None } },
		{ "pushed to the right: struck on the left near the front", Impact(0.5f, 0), FVector(0, 1000, 0),
			{ DamageHitKind::Impact, 0.5 * Full, true, { -1, 0, 0 }, true, { -0.9, 0.5, 1.0 } } },
		{ "a change under 60 cm/s: straight ahead", Impact(0.5f, 0), FVector(-40, 40, 0),
			{ DamageHitKind::Impact, 0.5 * Full, true, Ahead, false, None } },
		{ "exactly 0.6: every wheel", Impact(0.6f, 0), FVector(-2000, 0, 0),
			{ DamageHitKind::AllWheels, 10.72896, false, None, false, None } },
		{ "a contact from the left", Impact(0.5f, 1, FVector(0, -1, 0)), FVector::ZeroVector,
			{ DamageHitKind::Contact, 0.5 * Full, true, { -1, 0, 0 }, false, None } },
		{ "a contact diagonally from ahead right", Impact(0.5f, 1, FVector(0.6, 0.8, 0)), FVector::ZeroVector,
			{ DamageHitKind::Contact, 0.5 * Full, true, { 0.8, 0, 0.6 }, false, None } },
		{ "a contact straight down has no plane direction", Impact(0.5f, 1, FVector(0, 0, -1)), FVector::ZeroVector,
			{ DamageHitKind::Contact, 0.5 * Full, true, Ahead, false, None } },
		{ "a contact without a normal is an impact", Impact(0.5f, 1), FVector(0, -1000, 0),
			{ DamageHitKind::Impact, 0.5 * Full, true, { 1, 0, 0 }, true, { 0.9, 0.5, 1.0 } } },
		{ "strength above 1 is full scale", Impact(3.0f, 0), FVector::ZeroVector,
			{ DamageHitKind::Impact, Full, true, Ahead, false, None } },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FYelkWheelContacts Contacts;
		Contacts.Events.Add(C.Event);
		uint8 Memory = 0;
		// Both speeds contain the same 2000 cm/s, so only their difference may shape the hit.
		const TArray<DamageHit> Hits = MakeDamageHits(Contacts, Pose(), FVector(2000, 0, 0), FVector(2000, 0, 0) + C.DeltaV, Memory);
		ASSERT_EQ(Hits.Num(), 1);
		ExpectHit(Hits[0], C.Hit);
	}

	// Landing impacts and weak ones make no hit.
	FYelkWheelContacts Contacts;
	// 0.9 is well over the all-wheel threshold of 0.6, yet flag 2 keeps it from making a hit;
	// landing hits come from the contact's EventFlags.
	Contacts.Events.Add(Impact(0.9f, 2));
	Contacts.Events.Add(Impact(0.02f, 0));
	uint8 Memory = 0;
	EXPECT_TRUE(MakeDamageHits(Contacts, Pose(), FVector::ZeroVector, FVector::ZeroVector, Memory).IsEmpty());
}

TEST(DamageHits, CrashesLandingsAndWrecks)
{
	struct FCase
	{
		const char* What;
		uint32 Flags;
		TArray<FYelkContactEvent> Events;
		FVector V0;
		FVector V1;
		TArray<FExpected> Hits;
	};
	const FExpected AllWheels06{ DamageHitKind::AllWheels, 10.72896, false, None, false, None };
	// Flag 16 reports a crash, 32 a landing. Strength is the speed change in m/s: 800 cm/s gives
	// 8.0, 3000 cm/s would give 30 and is cut to Full, and 30 cm/s comes out as 1.2 instead of
	// 0.3.
	const FCase Cases[] = {
		{ "a crash without impacts: from the speed lost, limited", 16, {}, FVector(3000, 0, 0), FVector(0, 0, 0),
			{ { DamageHitKind::Impact, Full, true, Ahead, false, None } } },
		{ "a crash sideways", 16, {}, FVector(0, 0, 0), FVector(0, -800, 0),
			{ { DamageHitKind::Impact, 8.0, true, { 1, 0, 0 }, true, { 0.9, 0.5, 1.0 } } } },
		{ "a gentle crash: 1.2 straight ahead", 16, {}, FVector(30, 0, 0), FVector(0, 0, 0),
			{ { DamageHitKind::Impact, 1.2, true, Ahead, false, None } } },
		{ "a crash beside an all-wheel bump adds its own hit", 16, { Impact(0.6f, 0) }, FVector(3000, 0, 0), FVector(2000, 0, 0),
			{ AllWheels06, { DamageHitKind::Impact, 10.0, true, Ahead, false, None } } },
		{ "a crash with an impact of its own adds none", 16, { Impact(0.5f, 0) }, FVector(3000, 0, 0), FVector(0, 0, 0),
			{ { DamageHitKind::Impact, 0.5 * Full, true, Ahead, false, None } } },
		{ "a landing at 5 m/s", 32, {}, FVector(0, 0, -500), FVector(0, 0, 0),
			{ { DamageHitKind::AllWheels, 5.0, false, None, false, None } } },
		{ "a landing at 2 m/s is too soft", 32, {}, FVector(0, 0, -200), FVector(0, 0, 0), {} },
		{ "a landing with an all-wheel bump is that bump alone", 32, { Impact(0.6f, 0) }, FVector(0, 0, -500), FVector(0, 0, -500),
			{ AllWheels06 } },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FYelkWheelContacts Contacts;
		Contacts.EventFlags = C.Flags;
		Contacts.Events = C.Events;
		uint8 Memory = 0;
		const TArray<DamageHit> Hits = MakeDamageHits(Contacts, Pose(), C.V0, C.V1, Memory);
		// The counts must agree before the loop indexes both arrays. Order matters too: the
		// all-wheel bump comes ahead of the crash's own hit.
		ASSERT_EQ(Hits.Num(), C.Hits.Num());
		for (int32 I = 0; I < Hits.Num(); ++I)
		{
			ExpectHit(Hits[I], C.Hits[I]);
		}
	}

	// Crash going 0 -> 1 -> 2 wrecks once; back to 0 re-arms it; 3 (finished) never wrecks.
	struct FStep
	{
		int32 Crash;
		int32 Wrecks;
		uint8 Memory;
	};
	// One memory runs through all the steps, so each row depends on those before it. The second 2
	// follows a 0 and wrecks without passing through 1. A crash value of 300 is stored as 255,
	// where a plain cast to uint8 would leave 44.
	uint8 Memory = 0;
	for (const FStep S : { FStep{ 0, 0, 0 }, FStep{ 1, 1, 1 }, FStep{ 2, 0, 2 }, FStep{ 0, 0, 0 }, FStep{ 2, 1, 2 },
			 FStep{ 0, 0, 0 }, FStep{ 3, 0, 3 }, FStep{ 300, 0, 255 } })
	{
		FYelkWheelContacts Contacts;
		Contacts.CrashFlag = S.Crash;
		const TArray<DamageHit> Hits = MakeDamageHits(Contacts, Pose(), FVector::ZeroVector, FVector::ZeroVector, Memory);
		ASSERT_EQ(Hits.Num(), S.Wrecks) << S.Crash;
		EXPECT_EQ(Memory, S.Memory);
		if (S.Wrecks == 1)
		{
			// The speeds are zero here, so the strength of 30 does not come from them, and it is
			// not cut to Full.
			ExpectHit(Hits[0], { DamageHitKind::Wreck, 30.0, true, Ahead, false, None });
		}
	}
}

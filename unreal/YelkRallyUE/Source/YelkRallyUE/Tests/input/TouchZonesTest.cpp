/*
 * Checks the geometry of the touch zones and how pointers turn drags into steering, pedals and
 * held buttons, using plain numbers and no widget. A press is hit-tested and claims its zone,
 * moves are measured from the point of that press, and a lift clears what the zone had set. All
 * results land in the FYelkTouchState that the test passes to each call, so one state has to
 * follow one FYelkTouchPointers through the whole sequence.
 */
#include "Input/YelkTouchZones.h"

#include <gtest/gtest.h>

namespace
{
	constexpr float W = 1920.0f;
	constexpr float H = 1080.0f;
	constexpr int32 SteerZone = 0;
	constexpr int32 PedalZone = 1;
	constexpr int32 PauseZone = 4;
	constexpr int32 Finger0 = 100;
	constexpr int32 Finger1 = 101;

	FVector2D CentreOf(int32 Zone, float Width = W, float Height = H) { return GetTouchZoneBox(Zone, Width, Height).Centre; }
}

TEST(TouchZones, SteeringZoneAndFullLockOnFullHd)
{
	const FYelkTouchZoneBox Box = GetTouchZoneBox(SteerZone, W, H);
	// The half-size is 0.17 x 1080 = 183.6 px both ways. It comes from the height alone, so the
	// zone stays square on a wide screen.
	EXPECT_NEAR(Box.Centre.X - Box.HalfWidth, 66.0, 1e-3);
	EXPECT_NEAR(Box.Centre.X + Box.HalfWidth, 433.2, 1e-3);
	EXPECT_NEAR(Box.Centre.Y - Box.HalfHeight, 615.6, 1e-3);
	EXPECT_NEAR(Box.Centre.Y + Box.HalfHeight, 982.8, 1e-3);

	// The edges belong to the zone, one pixel beyond does not.
	EXPECT_EQ(HitTestTouchZones(FVector2D(66.01, 800.0), W, H), SteerZone);
	EXPECT_EQ(HitTestTouchZones(FVector2D(65.0, 800.0), W, H), -1);
	EXPECT_EQ(HitTestTouchZones(FVector2D(960.0, 540.0), W, H), -1);

	FYelkTouchPointers Pointers;
	FYelkTouchState State;
	const FVector2D Down(200.0, 800.0);
	ASSERT_TRUE(Pointers.PointerDown(Finger0, Down, W, H, State));
	// The press is 49.6 px left of the zone's centre and still gives no steering: only the
	// distance from the press counts.
	EXPECT_EQ(State.Steer, 0.0f);
	const double FullLock = 0.62 * 0.17 * 1080.0; // 113.8 px
	EXPECT_NEAR(FullLock, 113.8, 0.05);
	Pointers.PointerMove(Finger0, Down + FVector2D(FullLock / 2.0, 0.0), H, State);
	EXPECT_NEAR(State.Steer, 0.5f, 1e-4);
	// The 30 px of vertical movement must not affect the steering.
	Pointers.PointerMove(Finger0, Down - FVector2D(FullLock, 30.0), H, State);
	EXPECT_NEAR(State.Steer, -1.0f, 1e-4);
	// Far outside the zone the pointer still steers, clamped.
	Pointers.PointerMove(Finger0, Down + FVector2D(900.0, -600.0), H, State);
	EXPECT_EQ(State.Steer, 1.0f);
	EXPECT_TRUE(Pointers.PointerUp(Finger0, State));
	EXPECT_EQ(State.Steer, 0.0f);
	EXPECT_FALSE(Pointers.HasActivePointers());
}

TEST(TouchZones, FontSizeIsTwoPointTwoPercentOfTheHeightAtLeastEight)
{
	// 0.022 x 386 is 8.49 and rounds down to 8, while 0.022 x 387 is 8.51 and rounds up to 9. A
	// height of 100 would give 2, so the minimum of 8 applies.
	const struct
	{
		float Height;
		int32 Size;
	} Cases[] = { { 1080.0f, 24 }, { 720.0f, 16 }, { 386.0f, 8 }, { 387.0f, 9 }, { 100.0f, 8 } };
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(GetTouchFontSize(Case.Height), Case.Size) << Case.Height;
	}
}

TEST(TouchZones, ButtonsAreHitBeforeTheLargeZonesTheyOverlap)
{
	// No zone's centre may be hidden by another zone on the full HD screen.
	for (int32 Zone = 0; Zone < YelkNumTouchZones; ++Zone)
	{
		EXPECT_EQ(HitTestTouchZones(CentreOf(Zone), W, H), Zone);
	}
	// On a narrow screen the shift-up button lies over the pedal strip.
	const float NarrowW = 400.0f;
	const float TallH = 1000.0f;
	const FVector2D Overlap(300.0, 400.0);
	const FYelkTouchZoneBox Pedals = GetTouchZoneBox(PedalZone, NarrowW, TallH);
	// These two checks prove that the point really lies in the pedal zone; without them the hit on
	// zone 2 would say nothing about priority. Searching the zones by rising number would return 1
	// here.
	ASSERT_LE(FMath::Abs(Overlap.X - Pedals.Centre.X), Pedals.HalfWidth);
	ASSERT_LE(FMath::Abs(Overlap.Y - Pedals.Centre.Y), Pedals.HalfHeight);
	EXPECT_EQ(HitTestTouchZones(Overlap, NarrowW, TallH), 2);
}

TEST(TouchZones, PedalDragsUpForThrottleDownForBrakeRightForHandbrake)
{
	FYelkTouchPointers Pointers;
	FYelkTouchState State;
	const FVector2D Down(1700.0, 540.0);
	ASSERT_TRUE(Pointers.PointerDown(Finger1, Down, W, H, State));
	EXPECT_EQ(Pointers.GetZoneOf(Finger1), PedalZone);

	// Full travel is 190.5 px. Every move below is measured from Down, not from the move before
	// it.
	const double FullTravel = 0.84 * 0.21 * H;
	Pointers.PointerMove(Finger1, Down - FVector2D(0.0, FullTravel), H, State);
	EXPECT_NEAR(State.Throttle, 1.0f, 1e-5);
	EXPECT_EQ(State.Brake, 0.0f);
	Pointers.PointerMove(Finger1, Down - FVector2D(0.0, 2.0 * FullTravel), H, State);
	EXPECT_EQ(State.Throttle, 1.0f);
	// A quarter of the travel, 47.6 px below the press, gives a quarter of the brake. The throttle
	// must drop to zero in the same move, although it was full just before.
	Pointers.PointerMove(Finger1, Down + FVector2D(0.0, FullTravel / 4.0), H, State);
	EXPECT_EQ(State.Throttle, 0.0f);
	EXPECT_NEAR(State.Brake, 0.25f, 1e-5);

	// Exactly 0.044 x H to the right is not yet the handbrake.
	const double Threshold = FYelkTouchPointers::HandbrakeDrag * GetTouchZone(PedalZone).HalfW * H;
	EXPECT_NEAR(Threshold, 0.044 * H, 1e-3);
	Pointers.PointerMove(Finger1, Down + FVector2D(Threshold, 0.0), H, State);
	EXPECT_FALSE(State.bHandbrake);
	// A hundredth of a pixel past the threshold is enough. The upward drag in the same move shows
	// that the handbrake and the throttle can be on together.
	Pointers.PointerMove(Finger1, Down + FVector2D(Threshold + 0.01, -FullTravel), H, State);
	EXPECT_TRUE(State.bHandbrake);
	EXPECT_NEAR(State.Throttle, 1.0f, 1e-5);

	// Lifting the finger clears all three together.
	EXPECT_TRUE(Pointers.PointerUp(Finger1, State));
	EXPECT_EQ(State.Throttle, 0.0f);
	EXPECT_EQ(State.Brake, 0.0f);
	EXPECT_FALSE(State.bHandbrake);
}

TEST(TouchZones, ButtonsHoldTheirActionBitAndOnePointerHoldsAZone)
{
	FYelkTouchPointers Pointers;
	FYelkTouchState State;
	ASSERT_TRUE(Pointers.PointerDown(0, CentreOf(PauseZone), W, H, State));
	EXPECT_EQ(State.HeldActions, uint64(1) << 8);
	EXPECT_TRUE(Pointers.IsZoneHeld(PauseZone));

	// A second pointer on a held zone is left to the widgets below.
	const FVector2D SteerDown = CentreOf(SteerZone);
	ASSERT_TRUE(Pointers.PointerDown(Finger0, SteerDown, W, H, State));
	EXPECT_FALSE(Pointers.PointerDown(Finger1, SteerDown + FVector2D(50.0, 0.0), W, H, State));
	// The refused pointer was never recorded, so its moves and its lift are refused as well and
	// cannot disturb the finger that holds the zone.
	EXPECT_FALSE(Pointers.PointerMove(Finger1, SteerDown + FVector2D(90.0, 0.0), H, State));
	EXPECT_FALSE(Pointers.PointerUp(Finger1, State));
	// 0.31 is half of the 0.62 for full lock, so 56.9 px to the left gives -0.5.
	Pointers.PointerMove(Finger0, SteerDown - FVector2D(0.31 * 0.17 * H, 0.0), H, State);
	EXPECT_NEAR(State.Steer, -0.5f, 1e-4);

	// Lifting one pointer clears only what its own zone had set: the pause bit goes, while the
	// steering finger keeps its -0.5 and still counts as active.
	EXPECT_TRUE(Pointers.PointerUp(0, State));
	EXPECT_EQ(State.HeldActions, 0u);
	EXPECT_NEAR(State.Steer, -0.5f, 1e-4);
	EXPECT_TRUE(Pointers.HasActivePointers());
}

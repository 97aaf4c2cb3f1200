// The touch pad on the user-interface layer: fingers and the mouse through
// the application's events, and what it paints on a 1920 x 1080 screen.
#include "../pages/PageWidgetsFixture.h"

#include "Input/YelkTouchPad.h"

namespace
{
	constexpr int32 Width = 1920;
	constexpr int32 Height = 1080;
}

TEST_F(PageWidgetsTest, FingersSteerBrakeAndHoldButtonsThroughTheEvents)
{
	TSharedRef<SYelkTouchPad> Pad = SNew(SYelkTouchPad);
	FYelkSlateHarness Harness(Pad, Width, Height);
	Harness.Frame();
	const FYelkTouchState& State = FYelkInputConfig::Get().TouchState;

	// The steering zone spans 66.0 .. 433.2; a drag of 113.8 px is full lock.
	EXPECT_FALSE(Harness.TouchStart(0, FVector2D(60.0, 800.0))) << "left of the zone: not taken";
	ASSERT_TRUE(Harness.TouchStart(0, FVector2D(200.0, 800.0)));
	Harness.TouchMove(0, FVector2D(200.0 - 113.8 * 0.5, 800.0));
	EXPECT_NEAR(State.Steer, -0.5f, 1e-3f);
	Harness.TouchMove(0, FVector2D(200.0 + 200.0, 800.0));
	EXPECT_FLOAT_EQ(State.Steer, 1.0f);
	// A second finger on the held pad is left alone; the first keeps steering.
	EXPECT_FALSE(Harness.TouchStart(1, FVector2D(250.0, 800.0)));
	EXPECT_FLOAT_EQ(State.Steer, 1.0f);

	// The pedal finger dragged down brakes; lifting it clears the pedals.
	const FVector2D Pedal(0.89 * Width, 0.5 * Height);
	ASSERT_TRUE(Harness.TouchStart(1, Pedal));
	Harness.TouchMove(1, Pedal + FVector2D(0.0, 0.84 * 0.21 * Height));
	EXPECT_FLOAT_EQ(State.Brake, 1.0f);
	EXPECT_FLOAT_EQ(State.Throttle, 0.0f);
	Harness.TouchEnd(1, Pedal);
	EXPECT_FLOAT_EQ(State.Brake, 0.0f);
	Harness.TouchEnd(0, FVector2D(400.0, 800.0));
	EXPECT_FLOAT_EQ(State.Steer, 0.0f);
	EXPECT_FALSE(FSlateApplication::Get().HasAnyMouseCaptor());

	// The left button works as a finger; holding pause sets bit 8.
	const FVector2D Pause(0.95 * Width, 0.08 * Height);
	ASSERT_TRUE(Harness.MouseDown(Pause));
	EXPECT_EQ(State.HeldActions, uint64(1) << static_cast<int32>(EYelkAction::Pause));
	Harness.MouseUp(Pause);
	EXPECT_EQ(State.HeldActions, uint64(0));
}

TEST_F(PageWidgetsTest, TouchPadPaintsItsZonesAndLabelsOnTheScreen)
{
	TSharedRef<SYelkTouchPad> Pad = SNew(SYelkTouchPad);
	FYelkSlateHarness Harness(Pad, Width, Height);
	Harness.Frame();
	int32 Boxes = 0;
	int32 MaxLayer = 0;
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		MaxLayer = FMath::Max(MaxLayer, Element.Layer);
		if (Element.Kind == EYelkDrawElementKind::Text)
		{
			EXPECT_FLOAT_EQ(Element.Font.Size, 24.0f) << "0.022 of 1080, rounded";
			EXPECT_TRUE(Element.Font.IsBold());
		}
		Boxes += Element.Kind == EYelkDrawElementKind::Box && Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox ? 1 : 0;
	}
	EXPECT_EQ(Boxes, YelkNumTouchZones + 1) << "the zones and the knob";
	EXPECT_EQ(Harness.FindTexts(TEXT("II")).Num(), 1);
	EXPECT_EQ(Harness.FindTexts(TEXT("−")).Num(), 1);
	// The steering zone's box: 66.0 .. 433.2 by 615.6 .. 982.8.
	const FSlateDrawElement& Steering = Harness.GetDrawElements()[0];
	EXPECT_NEAR(Steering.Position.X, 66.0, 0.01);
	EXPECT_NEAR(Steering.Position.X + Steering.Size.X, 433.2, 0.01);
	EXPECT_NEAR(Steering.Position.Y, 615.6, 0.01);
	EXPECT_NEAR(Steering.Position.Y + Steering.Size.Y, 982.8, 0.01);
	ExpectTidy(Harness, "touch pad");
	// Over a grass-grey ground, as over a race, so the dark zones show.
	KeepPicture(Harness, "game_pages_touch_1080", FColor(96, 112, 92, 255));
}

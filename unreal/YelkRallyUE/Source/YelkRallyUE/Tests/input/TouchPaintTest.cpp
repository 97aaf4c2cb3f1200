/*
 * Checks the list of paint items that BuildTouchPaint makes from a screen size, a base layer, a
 * touch state and its pointers, with no widget involved. The idle test passes default state and
 * pointers. The held test first drives the pointers, which write the state, because the paint is
 * built from both. ItemsOf then splits the flat item list by kind for the checks.
 */
#include "Input/YelkTouchPaint.h"

#include <gtest/gtest.h>

namespace
{
	constexpr float W = 1920.0f;
	constexpr float H = 1080.0f;

	// The result points into Paint.Items, so Paint must outlive it. The list order is kept, which
	// lets the tests use a box's index as its zone number.
	TArray<const FYelkTouchPaintItem*> ItemsOf(const FYelkTouchPaint& Paint, EYelkTouchPaintKind Kind)
	{
		TArray<const FYelkTouchPaintItem*> Found;
		for (const FYelkTouchPaintItem& Item : Paint.Items)
		{
			if (Item.Kind == Kind)
			{
				Found.Add(&Item);
			}
		}
		return Found;
	}
}

TEST(TouchPaint, IdlePadDrawsSevenDimZonesAndTheirTextsInsideTheViewport)
{
	const FYelkTouchState State;
	const FYelkTouchPointers Pointers;
	// The 5 is the layer to start from: the boxes lie on 5 and the texts on 6.
	const FYelkTouchPaint Paint = BuildTouchPaint(W, H, 5, State, Pointers);
	EXPECT_EQ(Paint.FontSize, 24);
	EXPECT_EQ(Paint.MaxLayer, 7);

	const TArray<const FYelkTouchPaintItem*> Boxes = ItemsOf(Paint, EYelkTouchPaintKind::Box);
	ASSERT_EQ(Boxes.Num(), YelkNumTouchZones);
	// The centre is at 0.13 x 1920 = 249.6 and the half-width is 0.17 x 1080 = 183.6, so the box
	// runs from 66.0 to 433.2. The corner radius equals that half-width, which makes the zone
	// round.
	EXPECT_NEAR(Boxes[0]->Position.X, 66.0, 1e-3);
	EXPECT_NEAR(Boxes[0]->Position.X + Boxes[0]->Size.X, 433.2, 1e-3);
	EXPECT_NEAR(Boxes[0]->CornerRadius, 183.6f, 1e-3f);
	EXPECT_EQ(Boxes[1]->CornerRadius, 18.0f);
	for (const FYelkTouchPaintItem* Box : Boxes)
	{
		EXPECT_EQ(Box->Layer, 5);
		EXPECT_EQ(Box->Tint, FLinearColor(0.0f, 0.0f, 0.0f, 0.32f));
		EXPECT_GE(Box->Position.X, 0.0);
		EXPECT_GE(Box->Position.Y, 0.0);
		EXPECT_LE(Box->Position.X + Box->Size.X, W);
		EXPECT_LE(Box->Position.Y + Box->Size.Y, H);
	}
	// No pedal bars while nothing is pressed; the knob rests in the centre.
	EXPECT_EQ(ItemsOf(Paint, EYelkTouchPaintKind::Bar).Num(), 0);
	const TArray<const FYelkTouchPaintItem*> Knob = ItemsOf(Paint, EYelkTouchPaintKind::Knob);
	ASSERT_EQ(Knob.Num(), 1);
	EXPECT_NEAR(Knob[0]->Position.X + Knob[0]->Size.X / 2.0, 0.13 * W, 1e-3);
	EXPECT_FLOAT_EQ(Knob[0]->Tint.A, 0.4f);

	// "II" is two characters: a box of 2 x 24 x 0.8 by 24 x 1.6, centred on the pause zone.
	const FYelkTouchPaintItem* Pause = nullptr;
	for (const FYelkTouchPaintItem* Text : ItemsOf(Paint, EYelkTouchPaintKind::Text))
	{
		EXPECT_EQ(Text->Layer, 6);
		if (Text->Text == TEXT("II"))
		{
			Pause = Text;
		}
	}
	ASSERT_NE(Pause, nullptr);
	EXPECT_NEAR(Pause->Size.X, 38.4, 1e-6);
	EXPECT_NEAR(Pause->Size.Y, 38.4, 1e-6);
	EXPECT_NEAR(Pause->Position.X + Pause->Size.X / 2.0, 0.95 * W, 1e-3);
}

TEST(TouchPaint, HeldZonesShowTheirState)
{
	FYelkTouchState State;
	FYelkTouchPointers Pointers;
	const FVector2D Steer = GetTouchZoneBox(0, W, H).Centre;
	ASSERT_TRUE(Pointers.PointerDown(100, Steer, W, H, State));
	// A drag of 0.62 x 0.17 x 1080 = 113.8 px is full lock to the right.
	Pointers.PointerMove(100, Steer + FVector2D(0.62 * 0.17 * H, 0.0), H, State);
	const FVector2D Pedal = GetTouchZoneBox(1, W, H).Centre;
	ASSERT_TRUE(Pointers.PointerDown(101, Pedal, W, H, State));
	// 60 px to the right passes the handbrake threshold of 0.044 x 1080 = 47.5 px, and 0.42 is
	// half of the full pedal travel of 0.84.
	Pointers.PointerMove(101, Pedal + FVector2D(60.0, -0.42 * 0.21 * H), H, State);
	ASSERT_TRUE(Pointers.PointerDown(0, GetTouchZoneBox(4, W, H).Centre, W, H, State));

	const FYelkTouchPaint Paint = BuildTouchPaint(W, H, 0, State, Pointers);
	const TArray<const FYelkTouchPaintItem*> Boxes = ItemsOf(Paint, EYelkTouchPaintKind::Box);
	// Only the held button lights up.
	EXPECT_EQ(Boxes[4]->Tint, FLinearColor(0.81f, 0.36f, 0.044f, 0.75f));
	// The steering zone is held too, but its box stays dim; its knob shows the hold by going from
	// 0.4 to 0.75 opacity.
	EXPECT_EQ(Boxes[0]->Tint, FLinearColor(0.0f, 0.0f, 0.0f, 0.32f));
	EXPECT_EQ(Boxes[5]->Tint, FLinearColor(0.0f, 0.0f, 0.0f, 0.32f));

	const FYelkTouchPaintItem* Knob = ItemsOf(Paint, EYelkTouchPaintKind::Knob)[0];
	EXPECT_NEAR(Knob->Position.X + Knob->Size.X / 2.0, 0.13 * W + 0.62 * 0.17 * H, 1e-2);
	EXPECT_FLOAT_EQ(Knob->Tint.A, 0.75f);

	// Half throttle: a green bar from the centre upward, half the zone's half-height.
	const TArray<const FYelkTouchPaintItem*> Bars = ItemsOf(Paint, EYelkTouchPaintKind::Bar);
	ASSERT_EQ(Bars.Num(), 1);
	// Half of 0.21 x 1080 is 113.4 px, so the bar covers 426.6 to 540 down the screen.
	EXPECT_NEAR(Bars[0]->Size.Y, 0.5 * 0.21 * H, 1e-2);
	EXPECT_NEAR(Bars[0]->Position.Y + Bars[0]->Size.Y, 0.5 * H, 1e-3);
	EXPECT_EQ(Bars[0]->Tint, FLinearColor(0.15f, 0.8f, 0.2f, 0.8f));

	bool bHandbrakeLit = false;
	for (const FYelkTouchPaintItem* Text : ItemsOf(Paint, EYelkTouchPaintKind::Text))
	{
		bHandbrakeLit |= Text->Tint == FLinearColor(0.81f, 0.36f, 0.044f, 1.0f);
	}
	EXPECT_TRUE(State.bHandbrake);
	EXPECT_TRUE(bHandbrakeLit);
}

/*
 * Lays out the touch pad as a flat list of boxes, bars and texts in widget units, without drawing
 * anything. BuildTouchPaint walks the zones in table order, adds each background first and then
 * what belongs on top: the steering knob, the pedal bars or a button's label. The amounts shown
 * come from the touch state, and whether a zone is held comes from the pointers.
 */
#include "Input/YelkTouchPaint.h"

#include "Loc/YelkLoc.h"

namespace
{
	const FLinearColor HeldTint(0.81f, 0.36f, 0.044f, 0.75f);
	const FLinearColor IdleTint(0.0f, 0.0f, 0.0f, 0.32f);
	const FLinearColor TextTint(1.0f, 1.0f, 1.0f, 0.8f);
	const FLinearColor ThrottleTint(0.15f, 0.8f, 0.2f, 0.8f);
	const FLinearColor BrakeTint(0.9f, 0.15f, 0.1f, 0.8f);
	const FLinearColor HandbrakeTint(1.0f, 1.0f, 1.0f, 0.7f);
	const FLinearColor HandbrakeOnTint(0.81f, 0.36f, 0.044f, 1.0f);
	constexpr float PedalCornerRadius = 18.0f;

	struct FPainter
	{
		FYelkTouchPaint& Paint;
		int32 Layer;

		void Add(EYelkTouchPaintKind Kind, int32 AtLayer, const FVector2D& Position, const FVector2D& Size, float Radius, const FLinearColor& Tint)
		{
			FYelkTouchPaintItem Item;
			Item.Kind = Kind;
			Item.Layer = AtLayer;
			Item.Position = Position;
			Item.Size = Size;
			Item.CornerRadius = Radius;
			Item.Tint = Tint;
			Paint.Items.Add(Item);
		}

		// Texts sit centred on a box sized from their length, not measured,
		// so the pad looks the same whatever font the platform has.
		void AddText(const FString& Text, const FVector2D& Centre, const FLinearColor& Tint)
		{
			const double Font = Paint.FontSize;
			// Five letters at font size 20 get a box 80 wide and 32 high; centred on (100, 100) it
			// starts at (60, 84).
			const FVector2D Size(Text.Len() * Font * 0.8, Font * 1.6);
			FYelkTouchPaintItem Item;
			Item.Kind = EYelkTouchPaintKind::Text;
			Item.Layer = Layer + 1;
			Item.Position = Centre - Size * 0.5;
			Item.Size = Size;
			Item.Tint = Tint;
			Item.Text = Text;
			Paint.Items.Add(Item);
		}
	};
}

FYelkTouchPaint BuildTouchPaint(float Width, float Height, int32 Layer, const FYelkTouchState& State, const FYelkTouchPointers& Pointers)
{
	FYelkTouchPaint Paint;
	// Has to be set before the first AddText call, which sizes its box from it.
	Paint.FontSize = GetTouchFontSize(Height);
	FPainter Painter { Paint, Layer };

	for (int32 Index = 0; Index < YelkNumTouchZones; ++Index)
	{
		const FYelkTouchZone& Zone = GetTouchZone(Index);
		const FYelkTouchZoneBox Box = GetTouchZoneBox(Index, Width, Height);
		const FVector2D C = Box.Centre;
		const double Hw = Box.HalfWidth;
		const double Hh = Box.HalfHeight;
		const bool bHeld = Pointers.IsZoneHeld(Index);

		// Background: only held buttons light up; the pads show their state inside.
		const bool bButton = Zone.Action >= 0;
		// Half the width as radius rounds a square zone into a circle; the pedal strip gets a
		// fixed corner instead.
		const float Radius = Zone.Action == YelkTouchPedals ? PedalCornerRadius : Box.HalfWidth;
		Painter.Add(EYelkTouchPaintKind::Box, Layer, C - FVector2D(Hw, Hh), FVector2D(2.0 * Hw, 2.0 * Hh), Radius, bButton && bHeld ? HeldTint : IdleTint);

		if (Zone.Action == YelkTouchSteering)
		{
			const double KnobRadius = 0.36 * Hw;
			// The knob sits at the centre when Steer is 0 and otherwise moves sideways only, in
			// proportion to Steer.
			const FVector2D KnobCentre(C.X + FYelkTouchPointers::SteerFullLock * Hw * State.Steer, C.Y);
			Painter.Add(EYelkTouchPaintKind::Knob, Layer + 1, KnobCentre - FVector2D(KnobRadius, KnobRadius), FVector2D(2.0 * KnobRadius, 2.0 * KnobRadius),
				static_cast<float>(KnobRadius), FLinearColor(1.0f, 1.0f, 1.0f, bHeld ? 0.75f : 0.4f));
			Painter.AddText(TEXT("<"), FVector2D(C.X - Hw, C.Y), TextTint);
			Painter.AddText(TEXT(">"), FVector2D(C.X + Hw, C.Y), TextTint);
		}
		else if (Zone.Action == YelkTouchPedals)
		{
			const double BarHalfWidth = 0.16 * Hw;
			if (State.Throttle > 0.0f)
			{
				// Y grows downward, so the bar's top moves up from the centre: Throttle 0.5 with
				// Hh 200 gives a bar 100 high whose foot stays on the centre line.
				const double Length = State.Throttle * Hh;
				Painter.Add(EYelkTouchPaintKind::Bar, Layer + 1, FVector2D(C.X - BarHalfWidth, C.Y - Length), FVector2D(2.0 * BarHalfWidth, Length), 0.0f, ThrottleTint);
			}
			if (State.Brake > 0.0f)
			{
				// Starts at the centre and grows down, so the two bars do not overlap even with
				// both pedals on.
				const double Length = State.Brake * Hh;
				Painter.Add(EYelkTouchPaintKind::Bar, Layer + 1, FVector2D(C.X - BarHalfWidth, C.Y), FVector2D(2.0 * BarHalfWidth, Length), 0.0f, BrakeTint);
			}
			Painter.AddText(FYelkLoc::Text(TEXT("touch.throttle")), FVector2D(C.X, C.Y - 0.82 * Hh), TextTint);
			Painter.AddText(FYelkLoc::Text(TEXT("touch.brake")), FVector2D(C.X, C.Y + 0.82 * Hh), TextTint);
			Painter.AddText(FYelkLoc::Text(TEXT("touch.handbrake")), FVector2D(C.X + 0.45 * Hw, C.Y), State.bHandbrake ? HandbrakeOnTint : HandbrakeTint);
		}
		else
		{
			// Only the camera button's label is looked up as a translated text; the other buttons
			// print their zone's own Label.
			const bool bCamera = Zone.Action == static_cast<int32>(EYelkAction::CamNext);
			Painter.AddText(bCamera ? FYelkLoc::Text(TEXT("touch.camera")) : FString(Zone.Label), C, TextTint);
		}
	}
	// The highest layer an item uses is Layer + 1, so this leaves one free above it.
	Paint.MaxLayer = Layer + 2;
	return Paint;
}

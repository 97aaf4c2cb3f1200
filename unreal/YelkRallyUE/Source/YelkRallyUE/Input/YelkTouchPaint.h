// What the touch pad draws, as a list of shapes in local coordinates, so the
// looks can be checked without a renderer and the widget only hands each
// item to the draw-element list.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Input/YelkTouchZones.h"

enum class EYelkTouchPaintKind : uint8
{
	Box,  // a rounded box of the zone's brush
	Knob, // the steering knob, the eighth brush drawn as a circle
	Bar,  // a pedal bar in the engine's white brush
	Text, // centred on its box, in the pad's font
};

struct FYelkTouchPaintItem
{
	EYelkTouchPaintKind Kind = EYelkTouchPaintKind::Box;
	int32 Layer = 0;
	FVector2D Position; // top left
	FVector2D Size;
	float CornerRadius = 0.0f;
	FLinearColor Tint;
	FString Text;
};

struct FYelkTouchPaint
{
	TArray<FYelkTouchPaintItem> Items;
	int32 FontSize = 8;
	int32 MaxLayer = 0; // the highest layer used, for OnPaint's answer
};

// The pad on a widget of Width x Height from layer Layer up, for the touch
// record and pointers of this frame.
FYelkTouchPaint BuildTouchPaint(float Width, float Height, int32 Layer, const FYelkTouchState& State, const FYelkTouchPointers& Pointers);

// The track's map as the HUD shows it: the texture built from the track
// layout's road raster, and the turn of world points into the radar's frame,
// in which the car's heading points up.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector2D.h"

struct FYelkTrackLayout;

// The map's BGRA bytes, Resolution² pixels row by row, for the layout's
// occupancy O (0..255): the road in yellow (red 22 + 233c, green 22 + 194c,
// blue 22 + 52c with c = O / 255), a dark rim within max(2, n / 400) cells
// of it at up to 92 % opacity (the occupancy's maximum over that square
// window), the rest and the outermost rows and columns transparent. Empty
// for a layout whose raster does not hold Resolution² bytes.
YELKRALLYUE_API TArray<uint8> BuildHudMapPixels(const FYelkTrackLayout& Layout);

// A world offset from the car (X, Y, engine units over the radar's reach)
// turned into the radar frame for the car's heading (H, G): x across to the
// right, y along, negative ahead.
inline FVector2D HudRadarFrame(double DX, double DY, double H, double G)
{
	return FVector2D(DY * H - DX * G, -(DX * H + DY * G));
}

// The world distance that the radar's rim stands for, engine units.
inline constexpr double YelkRadarReach = 11776.0;

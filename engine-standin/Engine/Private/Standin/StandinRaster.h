// The rasteriser of the software renderer: clip-space triangles with one
// colour per corner into a colour and depth buffer (internal).
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"

#include <vector>

// A corner after the view transform: X and Y scaled so that the picture's
// edges lie at ±W, W the distance along the view axis; Color linear RGB.
struct FYelkClipVertex
{
	double X = 0.0;
	double Y = 0.0;
	double W = 0.0;
	double R = 0.0;
	double G = 0.0;
	double B = 0.0;
};

class FYelkRasterTarget
{
public:
	// The drawn rectangle inside the picture (black bars keep the rest).
	void Reset(int32 InWidth, int32 InHeight, int32 InRectX, int32 InRectY, int32 InRectWidth, int32 InRectHeight);

	// One triangle, drawn when its corners run counter-clockwise on screen.
	void DrawTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C);
	// A line one pixel wide in the colour of A (corners' R, G, B), cut at the
	// near plane. With bDepthTest it shows only where no surface is nearer
	// (it writes its depth); without, it is drawn over everything.
	void DrawLine(const FYelkClipVertex& A, const FYelkClipVertex& B, bool bDepthTest);
	// Translucent drawing: while Opacity is in (0, 1), triangles blend their
	// colour over what is nearer than nothing behind them (depth tested, not
	// written); 1 draws opaque again.
	void SetOpacity(double InOpacity) { Opacity = InOpacity; }
	// While set, translucent drawing adds its colour times the opacity instead of blending over.
	void SetAdditive(bool bInAdditive) { bAdditive = bInAdditive; }

	int32 Width = 0;
	int32 Height = 0;
	int32 RectX = 0;
	int32 RectY = 0;
	int32 RectWidth = 0;
	int32 RectHeight = 0;
	// Per pixel: 1 / W of the nearest surface (0 where none), and its colour.
	std::vector<double> InverseDepth;
	std::vector<float> Color;  // R, G, B per pixel

private:
	double Opacity = 1.0;
	bool bAdditive = false;
	void DrawClipped(const FYelkClipVertex* Polygon, int32 Count);
	void DrawScreenTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C);
};

/*
 * Makes triangle corners for the world's debug lines without calling OpenGL itself.
 * YelkBuildGlLines empties both lists and hands each drawn line to AddLine, which works relative
 * to the eye: it cuts the line at the near plane, projects the two ends and moves them sideways by
 * half the width.
 */
#include "Standin/GL/StandinGlLines.h"

#include "Components/LineBatchComponent.h"

#include <cmath>

namespace
{
	constexpr int32 WidestLine = 16;

	struct FClipPoint
	{
		double X = 0.0;
		double Y = 0.0;
		double W = 0.0;
	};

	// At a distance of 100 with TanHalfX 1, a point 50 to the right gets X 50 and W 100, which the
	// card divides to 0.5 of the half width.
	FClipPoint ClipOf(const FVector& Eye, const FYelkViewAxes& Axes)
	{
		return FClipPoint{ (Eye | Axes.Right) / Axes.TanHalfX, (Eye | Axes.Up) / Axes.TanHalfY, Eye | Axes.Forward };
	}

	void AddLine(const FBatchedLine& Line, const FYelkViewAxes& Axes, const FYelkDrawnRect& Rect, float NearPlane,
		std::vector<FYelkGlLineCorner>& Out)
	{
		FVector A = Line.Start - Axes.Location;
		FVector B = Line.End - Axes.Location;
		const double WA = A | Axes.Forward;
		const double WB = B | Axes.Forward;
		// Written as a negation so that two distances that are not numbers end here too.
		if (!(WA >= NearPlane || WB >= NearPlane))
		{
			return;
		}
		// The part in front of the near plane.
		if (WA < NearPlane)
		{
			// With NearPlane 10, WA 5 and WB 25, the start moves (10 - 5) / (25 - 5) = 0.25 of the
			// way. The ends lie on different sides of the plane, so the divisor is not 0.
			A = A + (B - A) * ((NearPlane - WA) / (WB - WA));
		}
		else if (WB < NearPlane)
		{
			B = B + (A - B) * ((NearPlane - WB) / (WA - WB));
		}
		const FClipPoint P = ClipOf(A, Axes);
		const FClipPoint Q = ClipOf(B, Axes);
		if (!std::isfinite(P.X + P.Y + P.W + Q.X + Q.Y + Q.W))
		{
			return;
		}
		// Never a width from a thickness that is not a number or past the widest.
		const float Thickness = Line.Thickness;
		// A thickness of 2.4 gives 2 and 2.5 gives 3; one that is not a number fails the
		// comparison and gives 1.
		const int32 Width = !(Thickness > 1.0f) ? 1 : Thickness >= float(WidestLine) ? WidestLine
																					 : static_cast<int32>(std::floor(Thickness + 0.5f));
		// Across the run on screen, in pixels; a line that is a point is a square.
		const double DX = (Q.X / Q.W - P.X / P.W) * Rect.Width * 0.5;
		const double DY = (Q.Y / Q.W - P.Y / P.W) * Rect.Height * 0.5;
		const double Length = std::sqrt(DX * DX + DY * DY);
		const double Half = Width * 0.5;
		const bool bPoint = Length <= 0.0;
		// Pixels to the picture's -1 .. 1.
		const double AcrossX = (bPoint ? Half : -DY / Length * Half) * 2.0 / Rect.Width;
		const double AcrossY = (bPoint ? 0.0 : DX / Length * Half) * 2.0 / Rect.Height;
		const double AlongY = (bPoint ? Half : 0.0) * 2.0 / Rect.Height;
		auto Corner = [&](const FClipPoint& At, double SideX, double SideY) {
			FYelkGlLineCorner Made;
			// The side offset is multiplied by W so that the division by W leaves it at its size
			// in pixels. Z / W is -1 at the near plane and nears 1 far away: with NearPlane 10, a
			// W of 40 gives 0.5.
			const float Clip[4] = { float(At.X + SideX * At.W), float(At.Y + SideY * At.W), float(At.W - 2.0 * NearPlane), float(At.W) };
			const float Colour[3] = { Line.Color.R, Line.Color.G, Line.Color.B };
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Made.Clip[Index] = Clip[Index];
			}
			for (int32 Index = 0; Index < 3; ++Index)
			{
				Made.Color[Index] = Colour[Index];
			}
			return Made;
		};
		const FYelkGlLineCorner Quad[4] = { Corner(P, AcrossX, AcrossY - AlongY), Corner(P, -AcrossX, -AcrossY - AlongY),
			Corner(Q, -AcrossX, -AcrossY + AlongY), Corner(Q, AcrossX, AcrossY + AlongY) };
		static constexpr int32 Order[6] = { 0, 1, 2, 0, 2, 3 };
		for (const int32 Index : Order)
		{
			Out.push_back(Quad[Index]);
		}
	}
}

void YelkBuildGlLines(const UWorld& World, const FYelkViewAxes& Axes, const FYelkDrawnRect& Rect, float NearPlane, FYelkGlLines& Out)
{
	Out.World.clear();
	Out.Foreground.clear();
	// AddLine divides by both sides of the rectangle.
	if (Rect.Width <= 0 || Rect.Height <= 0)
	{
		return;
	}
	YelkForEachDrawnLine(World, [&](const FBatchedLine& Line) {
		AddLine(Line, Axes, Rect, NearPlane, Line.DepthPriority == SDPG_World ? Out.World : Out.Foreground);
	});
}

#include "Standin/StandinRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
	// Surfaces nearer than this to the eye are cut off.
	constexpr double NearPlane = 10.0;
	// Triangles are clipped to a band four times the picture's half size
	// around its centre, which keeps fixed-point screen coordinates small.
	constexpr double GuardBand = 4.0;
	// Sub-pixel precision of screen coordinates: 1/256 pixel.
	constexpr int64 SubPixelBits = 8;
	constexpr int64 SubPixel = int64(1) << SubPixelBits;

	FYelkClipVertex Lerp(const FYelkClipVertex& A, const FYelkClipVertex& B, double T)
	{
		FYelkClipVertex V;
		V.X = A.X + (B.X - A.X) * T;
		V.Y = A.Y + (B.Y - A.Y) * T;
		V.W = A.W + (B.W - A.W) * T;
		V.R = A.R + (B.R - A.R) * T;
		V.G = A.G + (B.G - A.G) * T;
		V.B = A.B + (B.B - A.B) * T;
		return V;
	}

	// Signed distance of a corner to one clip plane (inside when ≥ 0).
	double PlaneDistance(const FYelkClipVertex& V, int32 Plane)
	{
		switch (Plane)
		{
		case 0: return V.W - NearPlane;
		case 1: return GuardBand * V.W - V.X;
		case 2: return GuardBand * V.W + V.X;
		case 3: return GuardBand * V.W - V.Y;
		default: return GuardBand * V.W + V.Y;
		}
	}

	// Sutherland-Hodgman against one plane; returns the new corner count.
	int32 ClipAgainst(const FYelkClipVertex* In, int32 Count, FYelkClipVertex* Out, int32 Plane)
	{
		int32 OutCount = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const FYelkClipVertex& Current = In[Index];
			const FYelkClipVertex& Next = In[(Index + 1) % Count];
			const double DCurrent = PlaneDistance(Current, Plane);
			const double DNext = PlaneDistance(Next, Plane);
			if (DCurrent >= 0.0)
			{
				Out[OutCount++] = Current;
			}
			if ((DCurrent >= 0.0) != (DNext >= 0.0))
			{
				Out[OutCount++] = Lerp(Current, Next, DCurrent / (DCurrent - DNext));
			}
		}
		return OutCount;
	}

	bool IsFinite(const FYelkClipVertex& V)
	{
		return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.W) && std::isfinite(V.R) && std::isfinite(V.G) &&
			std::isfinite(V.B);
	}

	int64 ToFixed(double Value)
	{
		return static_cast<int64>(std::floor(Value * static_cast<double>(SubPixel) + 0.5));
	}

	// Twice the signed area of A, B, P in fixed point; positive when the
	// three run clockwise as seen on screen (rows grow downwards).
	int64 Edge(int64 AX, int64 AY, int64 BX, int64 BY, int64 PX, int64 PY)
	{
		return (BX - AX) * (PY - AY) - (BY - AY) * (PX - AX);
	}
}

void FYelkRasterTarget::Reset(int32 InWidth, int32 InHeight, int32 InRectX, int32 InRectY, int32 InRectWidth, int32 InRectHeight)
{
	Width = InWidth;
	Height = InHeight;
	RectX = InRectX;
	RectY = InRectY;
	RectWidth = InRectWidth;
	RectHeight = InRectHeight;
	InverseDepth.assign(size_t(Width) * size_t(Height), 0.0);
	Color.assign(size_t(Width) * size_t(Height) * 3, 0.0f);
}

void FYelkRasterTarget::DrawTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
{
	if (!IsFinite(A) || !IsFinite(B) || !IsFinite(C))
	{
		return;
	}
	FYelkClipVertex Polygon[2][9] = { { A, B, C }, {} };
	int32 Count = 3;
	int32 Current = 0;
	for (int32 Plane = 0; Plane < 5 && Count >= 3; ++Plane)
	{
		bool bAllInside = true;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			bAllInside &= PlaneDistance(Polygon[Current][Index], Plane) >= 0.0;
		}
		if (bAllInside)
		{
			continue;
		}
		Count = ClipAgainst(Polygon[Current], Count, Polygon[1 - Current], Plane);
		Current = 1 - Current;
	}
	if (Count >= 3)
	{
		DrawClipped(Polygon[Current], Count);
	}
}

void FYelkRasterTarget::DrawLine(const FYelkClipVertex& InA, const FYelkClipVertex& InB, bool bDepthTest)
{
	if (!IsFinite(InA) || !IsFinite(InB))
	{
		return;
	}
	FYelkClipVertex A = InA;
	FYelkClipVertex B = InB;
	const double DA = PlaneDistance(A, 0);
	const double DB = PlaneDistance(B, 0);
	if (DA < 0.0 && DB < 0.0)
	{
		return;
	}
	// Cut at the near plane, keeping the part in front of it.
	auto Cut = [](const FYelkClipVertex& In, const FYelkClipVertex& Out, double DIn, double DOut) {
		const double T = DIn / (DIn - DOut);
		FYelkClipVertex V = In;
		V.X = In.X + (Out.X - In.X) * T;
		V.Y = In.Y + (Out.Y - In.Y) * T;
		V.W = In.W + (Out.W - In.W) * T;
		return V;
	};
	if (DA < 0.0)
	{
		A = Cut(B, A, DB, DA);
	}
	else if (DB < 0.0)
	{
		B = Cut(A, B, DA, DB);
	}
	const double AX = RectX + (A.X / A.W + 1.0) * 0.5 * RectWidth, AY = RectY + (1.0 - A.Y / A.W) * 0.5 * RectHeight;
	const double BX = RectX + (B.X / B.W + 1.0) * 0.5 * RectWidth, BY = RectY + (1.0 - B.Y / B.W) * 0.5 * RectHeight;
	// A line running far off the picture is walked only across it.
	const double Span = std::max(std::abs(BX - AX), std::abs(BY - AY));
	const int64 Steps = static_cast<int64>(std::min(std::ceil(Span), 4.0 * (RectWidth + RectHeight)));
	const double InvWA = 1.0 / A.W, InvWB = 1.0 / B.W;
	for (int64 Step = 0; Step <= Steps; ++Step)
	{
		const double T = Steps > 0 ? double(Step) / double(Steps) : 0.0;
		const int64 X = static_cast<int64>(std::floor(AX + (BX - AX) * T));
		const int64 Y = static_cast<int64>(std::floor(AY + (BY - AY) * T));
		if (X < RectX || Y < RectY || X >= RectX + RectWidth || Y >= RectY + RectHeight)
		{
			continue;
		}
		const size_t Pixel = size_t(Y) * size_t(Width) + size_t(X);
		const double InvW = InvWA + (InvWB - InvWA) * T;
		// A line lying on a surface wins against it: a small margin of depth.
		if (bDepthTest && InvW * 1.002 < InverseDepth[Pixel])
		{
			continue;
		}
		if (bDepthTest || InverseDepth[Pixel] <= 0.0)
		{
			InverseDepth[Pixel] = std::max(InverseDepth[Pixel], InvW);
		}
		Color[Pixel * 3] = float(A.R);
		Color[Pixel * 3 + 1] = float(A.G);
		Color[Pixel * 3 + 2] = float(A.B);
	}
}

void FYelkRasterTarget::DrawClipped(const FYelkClipVertex* Polygon, int32 Count)
{
	for (int32 Index = 1; Index + 1 < Count; ++Index)
	{
		DrawScreenTriangle(Polygon[0], Polygon[Index], Polygon[Index + 1]);
	}
}

void FYelkRasterTarget::DrawScreenTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
{
	const FYelkClipVertex* Corners[3] = { &A, &B, &C };
	int64 FX[3];
	int64 FY[3];
	double InvW[3];
	for (int32 K = 0; K < 3; ++K)
	{
		const FYelkClipVertex& V = *Corners[K];
		InvW[K] = 1.0 / V.W;
		const double SX = RectX + (V.X * InvW[K] + 1.0) * 0.5 * RectWidth;
		const double SY = RectY + (1.0 - V.Y * InvW[K]) * 0.5 * RectHeight;
		FX[K] = ToFixed(SX);
		FY[K] = ToFixed(SY);
	}
	// The game's meshes face where their corners run counter-clockwise as
	// seen on screen: a negative area in pixel rows that grow downwards. The
	// others are back faces; a front face is turned over for the edge tests.
	int64 Area = Edge(FX[0], FY[0], FX[1], FY[1], FX[2], FY[2]);
	if (Area >= 0)
	{
		return;
	}
	std::swap(FX[1], FX[2]);
	std::swap(FY[1], FY[2]);
	std::swap(InvW[1], InvW[2]);
	std::swap(Corners[1], Corners[2]);
	Area = -Area;

	// Pixels whose centres the triangle may cover, inside the drawn rectangle.
	const int64 MinX = std::min({ FX[0], FX[1], FX[2] });
	const int64 MaxX = std::max({ FX[0], FX[1], FX[2] });
	const int64 MinY = std::min({ FY[0], FY[1], FY[2] });
	const int64 MaxY = std::max({ FY[0], FY[1], FY[2] });
	const int64 Half = SubPixel / 2;
	const int32 X0 = static_cast<int32>(std::max<int64>(RectX, (MinX - Half + SubPixel - 1) >> SubPixelBits));
	const int32 X1 = static_cast<int32>(std::min<int64>(RectX + RectWidth - 1, (MaxX - Half) >> SubPixelBits));
	const int32 Y0 = static_cast<int32>(std::max<int64>(RectY, (MinY - Half + SubPixel - 1) >> SubPixelBits));
	const int32 Y1 = static_cast<int32>(std::min<int64>(RectY + RectHeight - 1, (MaxY - Half) >> SubPixelBits));
	if (X0 > X1 || Y0 > Y1)
	{
		return;
	}

	// Attributes divided by W, interpolated linearly on screen.
	const double R[3] = { Corners[0]->R * InvW[0], Corners[1]->R * InvW[1], Corners[2]->R * InvW[2] };
	const double G[3] = { Corners[0]->G * InvW[0], Corners[1]->G * InvW[1], Corners[2]->G * InvW[2] };
	const double Bl[3] = { Corners[0]->B * InvW[0], Corners[1]->B * InvW[1], Corners[2]->B * InvW[2] };
	const double InvArea = 1.0 / static_cast<double>(Area);

	// Edge values at the first pixel centre and their steps per pixel.
	const int64 PX = (int64(X0) << SubPixelBits) + Half;
	const int64 PY = (int64(Y0) << SubPixelBits) + Half;
	int64 RowE[3] = { Edge(FX[1], FY[1], FX[2], FY[2], PX, PY), Edge(FX[2], FY[2], FX[0], FY[0], PX, PY),
		Edge(FX[0], FY[0], FX[1], FY[1], PX, PY) };
	const int64 StepX[3] = { -(FY[2] - FY[1]) * SubPixel, -(FY[0] - FY[2]) * SubPixel, -(FY[1] - FY[0]) * SubPixel };
	const int64 StepY[3] = { (FX[2] - FX[1]) * SubPixel, (FX[0] - FX[2]) * SubPixel, (FX[1] - FX[0]) * SubPixel };

	for (int32 Y = Y0; Y <= Y1; ++Y)
	{
		int64 E0 = RowE[0];
		int64 E1 = RowE[1];
		int64 E2 = RowE[2];
		size_t Pixel = size_t(Y) * size_t(Width) + size_t(X0);
		for (int32 X = X0; X <= X1; ++X, ++Pixel)
		{
			if ((E0 | E1 | E2) >= 0)
			{
				const double B0 = static_cast<double>(E0) * InvArea;
				const double B1 = static_cast<double>(E1) * InvArea;
				const double B2 = static_cast<double>(E2) * InvArea;
				const double Depth = B0 * InvW[0] + B1 * InvW[1] + B2 * InvW[2];
				if (Depth > InverseDepth[Pixel] && Opacity >= 1.0)
				{
					InverseDepth[Pixel] = Depth;
					const double ToColor = 1.0 / Depth;
					Color[Pixel * 3 + 0] = static_cast<float>((B0 * R[0] + B1 * R[1] + B2 * R[2]) * ToColor);
					Color[Pixel * 3 + 1] = static_cast<float>((B0 * G[0] + B1 * G[1] + B2 * G[2]) * ToColor);
					Color[Pixel * 3 + 2] = static_cast<float>((B0 * Bl[0] + B1 * Bl[1] + B2 * Bl[2]) * ToColor);
				}
				else if (Depth > InverseDepth[Pixel] && Opacity > 0.0)
				{
					// Translucent: over whatever lies behind, leaving the depth.
					const double ToColor = 1.0 / Depth;
					const double Keep = bAdditive ? 1.0 : 1.0 - Opacity;
					Color[Pixel * 3 + 0] = static_cast<float>(Color[Pixel * 3 + 0] * Keep + (B0 * R[0] + B1 * R[1] + B2 * R[2]) * ToColor * Opacity);
					Color[Pixel * 3 + 1] = static_cast<float>(Color[Pixel * 3 + 1] * Keep + (B0 * G[0] + B1 * G[1] + B2 * G[2]) * ToColor * Opacity);
					Color[Pixel * 3 + 2] = static_cast<float>(Color[Pixel * 3 + 2] * Keep + (B0 * Bl[0] + B1 * Bl[1] + B2 * Bl[2]) * ToColor * Opacity);
				}
			}
			E0 += StepX[0];
			E1 += StepX[1];
			E2 += StepX[2];
		}
		RowE[0] += StepY[0];
		RowE[1] += StepY[1];
		RowE[2] += StepY[2];
	}
}

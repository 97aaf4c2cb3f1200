#include "Standin/StandinRaster.h"

#include "Standin/StandinThreads.h"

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
		V.A = A.A + (B.A - A.A) * T;
		V.G = A.G + (B.G - A.G) * T;
		V.B = A.B + (B.B - A.B) * T;
		return V;
	}

	// Signed distance of a corner to one clip plane (inside when ≥ 0).
	inline double PlaneDistance(const FYelkClipVertex& V, int32 Plane)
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

	inline bool IsInside(const FYelkClipVertex& V)
	{
		return V.W - NearPlane >= 0.0 && GuardBand * V.W - V.X >= 0.0 && GuardBand * V.W + V.X >= 0.0 && GuardBand * V.W - V.Y >= 0.0 &&
			   GuardBand * V.W + V.Y >= 0.0;
	}

	// Whether all three corners lie inside every clip plane (PlaneDistance ≥ 0).
	inline bool IsInsideAll(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
	{
		return IsInside(A) && IsInside(B) && IsInside(C);
	}

	bool IsFinite(const FYelkClipVertex& V)
	{
		return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.W) && std::isfinite(V.R) && std::isfinite(V.G) &&
			   std::isfinite(V.B) && std::isfinite(V.A);
	}

	int64 ToFixed(double Value)
	{
		// The floor of the scaled value as an integer, without a call to
		// floor: truncation, one down where that rounded a negative value up.
		// Clipped corners lie inside the guard band, far within int64.
		const double Scaled = Value * static_cast<double>(SubPixel) + 0.5;
		const int64 Truncated = static_cast<int64>(Scaled);
		return static_cast<double>(Truncated) > Scaled ? Truncated - 1 : Truncated;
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
	// Each band clears its own rows when it is drawn (see Draw), on the
	// threads and while they are at hand, rather than all of them zeroed
	// here on one; rows outside the drawn rectangle are never read.
	InverseDepth.resize(size_t(Width) * size_t(Height));
	Color.resize(size_t(Width) * size_t(Height) * 3);
}

void FYelkTriangleList::DrawTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
{
	ClipAndSetUp(A, B, C, true);
}

bool FYelkTriangleList::Covers(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
{
	return ClipAndSetUp(A, B, C, false);
}

bool FYelkTriangleList::ClipAndSetUp(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C, bool bKeep)
{
	if (!IsFinite(A) || !IsFinite(B) || !IsFinite(C))
	{
		return false;
	}
	// Most triangles need no clipping: the triangle itself is the fan.
	if (IsInsideAll(A, B, C))
	{
		return SetUpScreenTriangle(A, B, C, bKeep);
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
	// The clipped polygon as a fan from its first corner.
	bool bAny = false;
	for (int32 Index = 1; Index + 1 < Count; ++Index)
	{
		bAny |= SetUpScreenTriangle(Polygon[Current][0], Polygon[Current][Index], Polygon[Current][Index + 1], bKeep);
		if (bAny && !bKeep)
		{
			return true;
		}
	}
	return bAny;
}

FYelkTriangleList::EShape FYelkTriangleList::SetUpShape(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
{
	if (!IsFinite(A) || !IsFinite(B) || !IsFinite(C))
	{
		return EShape::Hidden;
	}
	if (IsInsideAll(A, B, C))
	{
		const FYelkClipVertex* Corners[3] = { &A, &B, &C };
		return PlaceOnScreen(Corners, Pending) ? EShape::SetUp : EShape::Hidden;
	}
	return ClipAndSetUp(A, B, C, false) ? EShape::Clipped : EShape::Hidden;
}

void FYelkTriangleList::FinishSetUp(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
{
	// DrawTriangle drops a triangle with a corner that is not finite.
	if (!IsFinite(A) || !IsFinite(B) || !IsFinite(C))
	{
		return;
	}
	const FYelkClipVertex* const Corners[3] = { &A, &C, &B };
	KeepWithColours(Pending, Corners);
}

void FYelkTriangleList::KeepWithColours(FYelkScreenTriangle& T, const FYelkClipVertex* const (&Corners)[3])
{
	// Attributes divided by W, interpolated linearly on screen.
	for (int32 K = 0; K < 3; ++K)
	{
		T.R[K] = Corners[K]->R * T.InvW[K];
		T.G[K] = Corners[K]->G * T.InvW[K];
		T.B[K] = Corners[K]->B * T.InvW[K];
		T.A[K] = Corners[K]->A * T.InvW[K];
	}
	T.Opacity = Opacity;
	T.bAdditive = bAdditive;
	T.bVaryingAlpha = bVaryingAlpha && Opacity < 1.0;
	Triangles.push_back(T);
}

bool FYelkTriangleList::SetUpScreenTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C, bool bKeep)
{
	const FYelkClipVertex* Corners[3] = { &A, &B, &C };
	FYelkScreenTriangle T;
	if (!PlaceOnScreen(Corners, T))
	{
		return false;
	}
	if (!bKeep)
	{
		return true;
	}
	KeepWithColours(T, Corners);
	return true;
}

bool FYelkTriangleList::PlaceOnScreen(const FYelkClipVertex* Corners[3], FYelkScreenTriangle& T) const
{
	int64* FX = T.FX;
	int64* FY = T.FY;
	double* InvW = T.InvW;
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
		return false;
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
	T.X0 = static_cast<int32>(std::max<int64>(RectX, (MinX - Half + SubPixel - 1) >> SubPixelBits));
	T.X1 = static_cast<int32>(std::min<int64>(RectX + RectWidth - 1, (MaxX - Half) >> SubPixelBits));
	T.Y0 = static_cast<int32>(std::max<int64>(RectY, (MinY - Half + SubPixel - 1) >> SubPixelBits));
	T.Y1 = static_cast<int32>(std::min<int64>(RectY + RectHeight - 1, (MaxY - Half) >> SubPixelBits));
	if (T.X0 > T.X1 || T.Y0 > T.Y1)
	{
		return false;
	}
	T.InvArea = 1.0 / static_cast<double>(Area);
	return true;
}

void FYelkRasterTarget::SetUpLine(const FYelkClipVertex& InA, const FYelkClipVertex& InB, bool bDepthTest, std::vector<FYelkScreenLine>& Out,
	float Thickness) const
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
	auto Cut = [](const FYelkClipVertex& In, const FYelkClipVertex& Outside, double DIn, double DOut) {
		const double T = DIn / (DIn - DOut);
		FYelkClipVertex V = In;
		V.X = In.X + (Outside.X - In.X) * T;
		V.Y = In.Y + (Outside.Y - In.Y) * T;
		V.W = In.W + (Outside.W - In.W) * T;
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
	FYelkScreenLine L;
	L.AX = RectX + (A.X / A.W + 1.0) * 0.5 * RectWidth;
	L.AY = RectY + (1.0 - A.Y / A.W) * 0.5 * RectHeight;
	L.BX = RectX + (B.X / B.W + 1.0) * 0.5 * RectWidth;
	L.BY = RectY + (1.0 - B.Y / B.W) * 0.5 * RectHeight;
	// A line running far off the picture is walked only across it.
	const double Span = std::max(std::abs(L.BX - L.AX), std::abs(L.BY - L.AY));
	L.Steps = static_cast<int64>(std::min(std::ceil(Span), 4.0 * (RectWidth + RectHeight)));
	L.InvWA = 1.0 / A.W;
	L.InvWB = 1.0 / B.W;
	L.R = float(A.R);
	L.G = float(A.G);
	L.B = float(A.B);
	L.bDepthTest = bDepthTest;
	constexpr float WidestLine = 16.0f;
	L.Width = Thickness > 1.0f ? static_cast<int32>(std::floor(std::min(Thickness, WidestLine) + 0.5f)) : 1;
	// A row either side of the ends' rows: the steps' rounding stays inside,
	// and the rows a wide line reaches beside them.
	const double Low = std::floor(std::min(L.AY, L.BY)) - 1.0 - L.Width / 2;
	const double High = std::floor(std::max(L.AY, L.BY)) + 1.0 + L.Width / 2;
	if (High < RectY || Low >= RectY + RectHeight)
	{
		return;
	}
	L.Y0 = static_cast<int32>(std::max<double>(RectY, Low));
	L.Y1 = static_cast<int32>(std::min<double>(RectY + RectHeight - 1, High));
	Out.push_back(L);
}

void FYelkRasterTarget::DrawLineRows(const FYelkScreenLine& L, int32 FirstRow, int32 LastRow)
{
	// Every step of the line is walked in each band it meets, so a pixel
	// sees the same writes, in the same order, as when one thread draws it.
	// A wide line repeats each step's pixel across the line's run: beside
	// it in rows for a line running more across than down, in columns else.
	const bool bAcrossRuns = std::abs(L.BX - L.AX) >= std::abs(L.BY - L.AY);
	for (int64 Step = 0; Step <= L.Steps; ++Step)
	{
		for (int32 Side = 0; Side < L.Width; ++Side)
		{
			DrawLinePixel(L, Step, Side - (L.Width - 1) / 2, bAcrossRuns, FirstRow, LastRow);
		}
	}
}

void FYelkRasterTarget::DrawLinePixel(const FYelkScreenLine& L, int64 Step, int32 Beside, bool bAcrossRuns, int32 FirstRow, int32 LastRow)
{
	const double T = L.Steps > 0 ? double(Step) / double(L.Steps) : 0.0;
	const int64 Y = static_cast<int64>(std::floor(L.AY + (L.BY - L.AY) * T)) + (bAcrossRuns ? Beside : 0);
	if (Y < FirstRow || Y > LastRow)
	{
		return;
	}
	const int64 X = static_cast<int64>(std::floor(L.AX + (L.BX - L.AX) * T)) + (bAcrossRuns ? 0 : Beside);
	if (X < RectX || X >= RectX + RectWidth)
	{
		return;
	}
	const size_t Pixel = size_t(Y) * size_t(Width) + size_t(X);
	const double InvW = L.InvWA + (L.InvWB - L.InvWA) * T;
	// A line lying on a surface wins against it: a small margin of depth.
	if (L.bDepthTest && InvW * 1.002 < InverseDepth[Pixel])
	{
		return;
	}
	if (L.bDepthTest || InverseDepth[Pixel] <= 0.0)
	{
		InverseDepth[Pixel] = std::max(InverseDepth[Pixel], InvW);
	}
	Color[Pixel * 3] = L.R;
	Color[Pixel * 3 + 1] = L.G;
	Color[Pixel * 3 + 2] = L.B;
}

void FYelkRasterTarget::Draw(const std::vector<const FYelkTriangleList*>& Lists, const std::vector<FYelkScreenLine>& Lines,
	const std::function<void(int32 FirstRow, int32 LastRow)>& Finish)
{
	constexpr int32 BandRows = 8;
	const int32 Bands = (RectHeight + BandRows - 1) / BandRows;
	if (Bands <= 0)
	{
		return;
	}
	// Each band's triangles and lines in drawing order, gathered on the
	// threads: each group of bands looks through all of them for those
	// that reach it.
	std::vector<std::vector<const FYelkScreenTriangle*>> Bins(static_cast<size_t>(Bands));
	std::vector<std::vector<const FYelkScreenLine*>> LineBins(static_cast<size_t>(Bands));
	constexpr int32 BandsPerGroup = 4;
	YelkParallelFor((Bands + BandsPerGroup - 1) / BandsPerGroup, [&](int32 Group) {
		const int32 GroupFirst = Group * BandsPerGroup;
		const int32 GroupLast = std::min(GroupFirst + BandsPerGroup, Bands) - 1;
		for (const FYelkTriangleList* List : Lists)
		{
			for (const FYelkScreenTriangle& Triangle : List->Triangles)
			{
				const int32 FirstBand = std::max((Triangle.Y0 - RectY) / BandRows, GroupFirst);
				const int32 LastBand = std::min((Triangle.Y1 - RectY) / BandRows, GroupLast);
				for (int32 Band = FirstBand; Band <= LastBand; ++Band)
				{
					Bins[size_t(Band)].push_back(&Triangle);
				}
			}
		}
		for (const FYelkScreenLine& Line : Lines)
		{
			const int32 FirstBand = std::max((Line.Y0 - RectY) / BandRows, GroupFirst);
			const int32 LastBand = std::min((Line.Y1 - RectY) / BandRows, GroupLast);
			for (int32 Band = FirstBand; Band <= LastBand; ++Band)
			{
				LineBins[size_t(Band)].push_back(&Line);
			}
		}
	});
	YelkParallelFor(Bands, [&](int32 Band) {
		const int32 First = RectY + Band * BandRows;
		const int32 Last = std::min(First + BandRows, RectY + RectHeight) - 1;
		const size_t FirstPixel = size_t(First) * size_t(Width);
		const size_t EndPixel = size_t(Last + 1) * size_t(Width);
		std::fill(InverseDepth.begin() + std::ptrdiff_t(FirstPixel), InverseDepth.begin() + std::ptrdiff_t(EndPixel), 0.0);
		std::fill(Color.begin() + std::ptrdiff_t(FirstPixel * 3), Color.begin() + std::ptrdiff_t(EndPixel * 3), 0.0f);
		for (const FYelkScreenTriangle* Triangle : Bins[size_t(Band)])
		{
			RasterizeRows(*Triangle, std::max(First, Triangle->Y0), std::min(Last, Triangle->Y1));
		}
		for (const FYelkScreenLine* Line : LineBins[size_t(Band)])
		{
			DrawLineRows(*Line, First, Last);
		}
		if (Finish)
		{
			Finish(First, Last);
		}
	});
}

void FYelkRasterTarget::RasterizeRows(const FYelkScreenTriangle& T, int32 FirstRow, int32 LastRow)
{
	const int64* FX = T.FX;
	const int64* FY = T.FY;
	const double* InvW = T.InvW;
	const double* R = T.R;
	const double* G = T.G;
	const double* Bl = T.B;
	const double InvArea = T.InvArea;
	const double* Al = T.A;
	const double Opacity = T.Opacity;
	const bool bAdditive = T.bAdditive;
	const bool bVaryingAlpha = T.bVaryingAlpha;
	const int32 X0 = T.X0;
	const int32 X1 = T.X1;

	// Edge values at the first pixel centre and their steps per pixel; the
	// edge functions are exact integers, so a band starting lower down finds
	// the values the rows above would have stepped to.
	const int64 Half = SubPixel / 2;
	const int64 PX = (int64(X0) << SubPixelBits) + Half;
	const int64 PY = (int64(FirstRow) << SubPixelBits) + Half;
	int64 RowE[3] = { Edge(FX[1], FY[1], FX[2], FY[2], PX, PY), Edge(FX[2], FY[2], FX[0], FY[0], PX, PY),
		Edge(FX[0], FY[0], FX[1], FY[1], PX, PY) };
	const int64 StepX[3] = { -(FY[2] - FY[1]) * SubPixel, -(FY[0] - FY[2]) * SubPixel, -(FY[1] - FY[0]) * SubPixel };
	const int64 StepY[3] = { (FX[2] - FX[1]) * SubPixel, (FX[0] - FX[2]) * SubPixel, (FX[1] - FX[0]) * SubPixel };

	// Wide triangles walk each row only where all three edge values are
	// non-negative, worked out in integers: the pixels and the values there
	// are the ones a walk across the whole row would meet.
	const bool bFindSpans = X1 - X0 >= 16;
	for (int32 Y = FirstRow; Y <= LastRow; ++Y)
	{
		int64 First = 0;
		int64 Last = int64(X1) - int64(X0);
		if (bFindSpans)
		{
			for (int32 K = 0; K < 3 && First <= Last; ++K)
			{
				if (StepX[K] > 0)
				{
					if (RowE[K] < 0)
					{
						First = std::max(First, (-RowE[K] + StepX[K] - 1) / StepX[K]);
					}
				}
				else if (StepX[K] < 0)
				{
					Last = RowE[K] < 0 ? -1 : std::min(Last, RowE[K] / -StepX[K]);
				}
				else if (RowE[K] < 0)
				{
					Last = -1;
				}
			}
		}
		if (First > Last)
		{
			RowE[0] += StepY[0];
			RowE[1] += StepY[1];
			RowE[2] += StepY[2];
			continue;
		}
		int64 E0 = RowE[0] + First * StepX[0];
		int64 E1 = RowE[1] + First * StepX[1];
		int64 E2 = RowE[2] + First * StepX[2];
		size_t Pixel = size_t(Y) * size_t(Width) + size_t(X0) + size_t(First);
		const int32 SpanEnd = X0 + static_cast<int32>(Last);
		for (int32 X = X0 + static_cast<int32>(First); X <= SpanEnd; ++X, ++Pixel)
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
					const double Alpha =
						bVaryingAlpha ? Opacity * std::clamp((B0 * Al[0] + B1 * Al[1] + B2 * Al[2]) * ToColor, 0.0, 1.0) : Opacity;
					const double Keep = bAdditive ? 1.0 : 1.0 - Alpha;
					Color[Pixel * 3 + 0] = static_cast<float>(Color[Pixel * 3 + 0] * Keep + (B0 * R[0] + B1 * R[1] + B2 * R[2]) * ToColor * Alpha);
					Color[Pixel * 3 + 1] = static_cast<float>(Color[Pixel * 3 + 1] * Keep + (B0 * G[0] + B1 * G[1] + B2 * G[2]) * ToColor * Alpha);
					Color[Pixel * 3 + 2] = static_cast<float>(Color[Pixel * 3 + 2] * Keep + (B0 * Bl[0] + B1 * Bl[1] + B2 * Bl[2]) * ToColor * Alpha);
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

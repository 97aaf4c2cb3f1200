// The rasteriser of the software renderer: clip-space triangles with one
// colour per corner into a colour and depth buffer (internal).
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose vectors leave new elements of plain types as they
// come, so that a picture's buffers can be cleared on many threads rather
// than zeroed on one.
template <typename T>
struct FYelkUnclearedAllocator
{
	using value_type = T;
	FYelkUnclearedAllocator() = default;
	template <typename U>
	FYelkUnclearedAllocator(const FYelkUnclearedAllocator<U>&)
	{
	}
	T* allocate(size_t Count) { return std::allocator<T>().allocate(Count); }
	void deallocate(T* Pointer, size_t Count) { std::allocator<T>().deallocate(Pointer, Count); }
	template <typename U>
	void construct(U* Pointer)
	{
		::new (static_cast<void*>(Pointer)) U;
	}
	template <typename U, typename... FArgs>
	void construct(U* Pointer, FArgs&&... Args)
	{
		::new (static_cast<void*>(Pointer)) U(std::forward<FArgs>(Args)...);
	}
	template <typename U>
	bool operator==(const FYelkUnclearedAllocator<U>&) const
	{
		return true;
	}
};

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
	// How much of the colour a translucent corner lays over what lies behind
	// (read only while the list's alpha varies across triangles).
	double A = 1.0;
};

// A triangle set up for drawing: fixed-point corners on screen (turned to
// run clockwise), 1 / W and the colours divided by W per corner, the rows
// and columns of pixel centres it may cover, and how it blends.
struct FYelkScreenTriangle
{
	int64 FX[3] = {};
	int64 FY[3] = {};
	double InvW[3] = {};
	double R[3] = {};
	double G[3] = {};
	double B[3] = {};
	double A[3] = {};
	double InvArea = 0.0;
	double Opacity = 1.0;
	int32 X0 = 0;
	int32 X1 = -1;
	int32 Y0 = 0;
	int32 Y1 = -1;
	bool bAdditive = false;
	// The opacity is Opacity times the corners' alpha interpolated at each pixel.
	bool bVaryingAlpha = false;
};

// Triangles in the order they were drawn, clipped and set up for one
// target's rectangle but not yet rasterised. Lists fill independently (one
// per mesh, on any thread); the target rasterises them in order.
class FYelkTriangleList
{
public:
	explicit FYelkTriangleList(int32 InRectX = 0, int32 InRectY = 0, int32 InRectWidth = 0, int32 InRectHeight = 0)
		: RectX(InRectX), RectY(InRectY), RectWidth(InRectWidth), RectHeight(InRectHeight)
	{
	}

	// One triangle, drawn when its corners run counter-clockwise on screen.
	void DrawTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C);
	// Whether DrawTriangle would add anything for these corners: whether the
	// triangle faces the view and covers a pixel centre after clipping. The
	// colours play no part, so a caller may light the corners only then.
	bool Covers(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C);
	// Covers, and when it covers, Light() and DrawTriangle with the corners as
	// Light left them. Light may change the corners' colours only; a triangle
	// that needs no clipping is then set up once rather than twice.
	template <typename FLight>
	void DrawIfCovers(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C, FLight&& Light)
	{
		switch (SetUpShape(A, B, C))
		{
		case EShape::Hidden:
			return;
		case EShape::SetUp:
			Light();
			FinishSetUp(A, B, C);
			return;
		case EShape::Clipped:
			Light();
			DrawTriangle(A, B, C);
			return;
		}
	}
	// Translucent drawing: while Opacity is in (0, 1), triangles blend their
	// colour over what is nearer than nothing behind them (depth tested, not
	// written); 1 draws opaque again.
	void SetOpacity(double InOpacity) { Opacity = InOpacity; }
	// While set, translucent drawing adds its colour times the opacity instead of blending over.
	void SetAdditive(bool bInAdditive) { bAdditive = bInAdditive; }
	// While set, a translucent triangle's opacity varies across it: the
	// opacity times its corners' alpha, interpolated like the colours, so a
	// soft particle fades to nothing at its rim.
	void SetVaryingAlpha(bool bInVarying) { bVaryingAlpha = bInVarying; }

	std::vector<FYelkScreenTriangle> Triangles;

private:
	int32 RectX = 0;
	int32 RectY = 0;
	int32 RectWidth = 0;
	int32 RectHeight = 0;
	double Opacity = 1.0;
	bool bAdditive = false;
	bool bVaryingAlpha = false;
	// Clips and sets up; keeps the triangles only when bKeep. True when any was set up.
	bool ClipAndSetUp(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C, bool bKeep);
	bool SetUpScreenTriangle(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C, bool bKeep);
	// The placing of a triangle on screen, without its colours.
	enum class EShape : uint8
	{
		Hidden,  // adds nothing
		SetUp,   // needs no clipping: placed in Pending
		Clipped, // covers a pixel centre once clipped
	};
	EShape SetUpShape(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C);
	// Pending with the corners' colours, kept unless a corner is not finite.
	void FinishSetUp(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C);
	// Places the triangle's corners on screen; false when it faces away or
	// covers no pixel centre. Corners[1] and [2] come out swapped.
	bool PlaceOnScreen(const FYelkClipVertex* Corners[3], FYelkScreenTriangle& T) const;
	// Gives a placed triangle its corners' colours (in its placed corner
	// order) and the list's opacity and blending, and keeps it.
	void KeepWithColours(FYelkScreenTriangle& T, const FYelkClipVertex* const (&Corners)[3]);
	FYelkScreenTriangle Pending;
};

// A line set up for drawing: its ends on screen, walked in Steps + 1
// even steps, 1 / W at each end, one colour, and whether it is depth tested.
struct FYelkScreenLine
{
	double AX = 0.0;
	double AY = 0.0;
	double BX = 0.0;
	double BY = 0.0;
	double InvWA = 0.0;
	double InvWB = 0.0;
	int64 Steps = 0;
	float R = 0.0f;
	float G = 0.0f;
	float B = 0.0f;
	bool bDepthTest = false;
	// Pixels across: the line is repeated beside itself across its run.
	int32 Width = 1;
	// The rows it may touch.
	int32 Y0 = 0;
	int32 Y1 = -1;
};

class FYelkRasterTarget
{
public:
	// The drawn rectangle inside the picture (black bars keep the rest).
	// The buffers' rows of the rectangle are cleared as Draw reaches them.
	void Reset(int32 InWidth, int32 InHeight, int32 InRectX, int32 InRectY, int32 InRectWidth, int32 InRectHeight);
	// A list that draws into this target's rectangle.
	FYelkTriangleList MakeList() const { return FYelkTriangleList(RectX, RectY, RectWidth, RectHeight); }

	// Rasterises the lists' triangles, list after list, each in its order,
	// then draws the lines over them in their order (see SetUpLine), then
	// calls Finish(FirstRow, LastRow) for the rows just drawn. Bands of rows
	// of the drawn rectangle go to the renderer's threads; within a band
	// every pixel sees the triangles and lines in the order one thread would
	// draw them, so the result does not depend on the thread count.
	void Draw(const std::vector<const FYelkTriangleList*>& Lists, const std::vector<FYelkScreenLine>& Lines,
		const std::function<void(int32 FirstRow, int32 LastRow)>& Finish);

	// A line in the colour of A (corners' R, G, B), cut at the near plane,
	// added to Out unless nothing of it lies in front. It is one pixel wide
	// for a thickness up to 1, else the thickness rounded (at most 16) in
	// pixels across its run. With bDepthTest it shows only where no surface
	// is nearer (it writes its depth); without, it is drawn over everything.
	void SetUpLine(const FYelkClipVertex& A, const FYelkClipVertex& B, bool bDepthTest, std::vector<FYelkScreenLine>& Out,
		float Thickness = 0.0f) const;

	int32 Width = 0;
	int32 Height = 0;
	int32 RectX = 0;
	int32 RectY = 0;
	int32 RectWidth = 0;
	int32 RectHeight = 0;
	// Per pixel: 1 / W of the nearest surface (0 where none), and its colour.
	std::vector<double, FYelkUnclearedAllocator<double>> InverseDepth;
	std::vector<float, FYelkUnclearedAllocator<float>> Color; // R, G, B per pixel

private:
	void RasterizeRows(const FYelkScreenTriangle& Triangle, int32 FirstRow, int32 LastRow);
	void DrawLineRows(const FYelkScreenLine& Line, int32 FirstRow, int32 LastRow);
	// One pixel of a line's step, Beside pixels off its run.
	void DrawLinePixel(const FYelkScreenLine& Line, int64 Step, int32 Beside, bool bAcrossRuns, int32 FirstRow, int32 LastRow);
};

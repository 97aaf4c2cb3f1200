/*
 * Turns a country code into coloured triangles and paints them as a Slate widget. Shapes are laid
 * out in a space 1.5 wide and 1 high with y pointing down, and appended in painting order, so a
 * later shape covers an earlier one. Polygons are clipped to the flag, while sectors and stars go
 * in as they are and must fit by their numbers. The widget keeps the triangles, rebuilds them only
 * when a followed language changes, and scales them into its slot on each paint.
 */
#include "Pages/YelkFlag.h"

#include "Framework/Application/SlateApplication.h"
#include "Rendering/DrawElements.h"
#include "Styling/CoreStyle.h"
#include "Loc/YelkLoc.h"

#include <cmath>

namespace
{
	constexpr float FlagWidth = 1.5f;
	// The inner radius over the outer at which the edges of a five-pointed star line up.
	constexpr float StarRatio = 0.382f;

	FColor Rgb(uint32 Value)
	{
		return FColor(static_cast<uint8>((Value >> 16) & 0xff), static_cast<uint8>((Value >> 8) & 0xff), static_cast<uint8>(Value & 0xff), 255);
	}

	// Appends points as one fan of triangles (first, k, k + 1).
	void AddFan(FYelkFlagShapes& Shapes, const TArray<FVector2f>& Points, uint32 Colour)
	{
		if (Points.Num() < 3)
		{
			return;
		}
		// Indices count from the shapes already there: four points added after ten give 10, 11, 12
		// and 10, 12, 13. Every point must be in view of the first one, so outlines are convex or,
		// for stars, start at the centre.
		const int32 First = Shapes.Vertices.Num();
		const FColor Colour8 = Rgb(Colour);
		for (const FVector2f& Point : Points)
		{
			Shapes.Vertices.Add(Point);
			Shapes.Colors.Add(Colour8);
		}
		for (int32 K = 1; K + 1 < Points.Num(); ++K)
		{
			Shapes.Indices.Add(First);
			Shapes.Indices.Add(First + K);
			Shapes.Indices.Add(First + K + 1);
		}
	}

	// One clipping pass: keeps the side where Axis (0 = x, 1 = y) times Sign
	// is at most Bound times Sign, with new corners on the boundary.
	TArray<FVector2f> ClipEdge(const TArray<FVector2f>& Points, int32 Axis, float Bound, bool bKeepBelow)
	{
		// Walks the closed outline edge by edge: a start point inside is kept, and an edge whose
		// ends lie on different sides adds its crossing. Points on the bound count as inside, and
		// the order of the points is preserved.
		TArray<FVector2f> Result;
		auto Coordinate = [Axis](const FVector2f& P) { return Axis == 0 ? P.X : P.Y; };
		auto Inside = [&](const FVector2f& P) { return bKeepBelow ? Coordinate(P) <= Bound : Coordinate(P) >= Bound; };
		for (int32 Index = 0; Index < Points.Num(); ++Index)
		{
			const FVector2f& A = Points[Index];
			const FVector2f& B = Points[(Index + 1) % Points.Num()];
			const bool bA = Inside(A);
			const bool bB = Inside(B);
			if (bA)
			{
				Result.Add(A);
			}
			if (bA != bB)
			{
				// The ends lie on different sides here, so their coordinates differ and the
				// divisor is not zero. From -0.5 to 1.0 with bound 0, T is 0.5 / 1.5, a third of
				// the way.
				const float T = (Bound - Coordinate(A)) / (Coordinate(B) - Coordinate(A));
				FVector2f Corner(A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T);
				// Exactly on the boundary, whatever the rounding of T.
				(Axis == 0 ? Corner.X : Corner.Y) = Bound;
				Result.Add(Corner);
			}
		}
		return Result;
	}

	// Left, right, top and bottom in turn, each pass working on the result of the last; a polygon
	// wholly outside ends empty and AddFan drops it. Points must outline a convex shape.
	void Polygon(FYelkFlagShapes& Shapes, const TArray<FVector2f>& Points, uint32 Colour)
	{
		TArray<FVector2f> Clipped = ClipEdge(Points, 0, 0.0f, false);
		Clipped = ClipEdge(Clipped, 0, FlagWidth, true);
		Clipped = ClipEdge(Clipped, 1, 0.0f, false);
		Clipped = ClipEdge(Clipped, 1, 1.0f, true);
		AddFan(Shapes, Clipped, Colour);
	}

	void Rect(FYelkFlagShapes& Shapes, float X0, float Y0, float X1, float Y1, uint32 Colour)
	{
		Polygon(Shapes, { FVector2f(X0, Y0), FVector2f(X1, Y0), FVector2f(X1, Y1), FVector2f(X0, Y1) }, Colour);
	}

	void Full(FYelkFlagShapes& Shapes, uint32 Colour) { Rect(Shapes, 0.0f, 0.0f, FlagWidth, 1.0f, Colour); }

	// A band 2w wide along p0-p1.
	void Band(FYelkFlagShapes& Shapes, const FVector2f& P0, const FVector2f& P1, float W, uint32 Colour)
	{
		const float DX = P1.X - P0.X;
		const float DY = P1.Y - P0.Y;
		const float Length = std::sqrt(DX * DX + DY * DY);
		if (!(Length > 0.0f))
		{
			return;
		}
		// N is the normal scaled to W, so W is half the band's width. A diagonal's square ends
		// reach past the flag's corners, and Polygon cuts them off.
		const FVector2f N(-DY / Length * W, DX / Length * W);
		Polygon(Shapes, { P0 + N, P1 + N, P1 - N, P0 - N }, Colour);
	}

	// With y pointing down, angles run clockwise on screen: 0 is right, 90 down, -90 up.
	FVector2f OnCircle(float CX, float CY, float R, double Degrees)
	{
		const double Radians = Degrees * (3.14159265358979323846 / 180.0);
		return FVector2f(CX + R * static_cast<float>(std::cos(Radians)), CY + R * static_cast<float>(std::sin(Radians)));
	}

	// Angles in degrees, 90 pointing down; not clipped.
	void Sector(FYelkFlagShapes& Shapes, float CX, float CY, float R, uint32 Colour, double A0, double A1)
	{
		const int32 Segments = FlagSectorSegments(A1 - A0);
		TArray<FVector2f> Points;
		Points.Add(FVector2f(CX, CY));
		for (int32 I = 0; I <= Segments; ++I)
		{
			Points.Add(OnCircle(CX, CY, R, A0 + I * (A1 - A0) / Segments));
		}
		AddFan(Shapes, Points, Colour);
	}

	// N points, the first straight up at rotation 0; not clipped.
	void Star(FYelkFlagShapes& Shapes, float CX, float CY, float R, uint32 Colour, double Rotation, int32 N, float K = StarRatio)
	{
		TArray<FVector2f> Points;
		Points.Add(FVector2f(CX, CY));
		// Outer and inner points alternate every 180 / N degrees, 36 for five points. The last of
		// the 2N + 1 repeats the first to close the outline around the centre.
		for (int32 I = 0; I <= 2 * N; ++I)
		{
			Points.Add(OnCircle(CX, CY, I % 2 == 0 ? R : R * K, I * 180.0 / N + Rotation - 90.0));
		}
		AddFan(Shapes, Points, Colour);
	}

	// A Nordic cross: the upright from 1.5a to 1.5b, the bar from c to d.
	void Cross(FYelkFlagShapes& Shapes, float A, float B, float C, float D, uint32 Colour)
	{
		Rect(Shapes, FlagWidth * A, 0.0f, FlagWidth * B, 1.0f, Colour);
		Rect(Shapes, 0.0f, C, FlagWidth, D, Colour);
	}

	void HorizontalStripes(FYelkFlagShapes& Shapes, std::initializer_list<uint32> Colours)
	{
		const int32 N = static_cast<int32>(Colours.size());
		int32 K = 0;
		for (uint32 Colour : Colours)
		{
			// The cast keeps K / N from being an integer division, which would give 0. One
			// stripe's lower edge is the next one's upper edge, so no gap shows.
			Rect(Shapes, 0.0f, static_cast<float>(K) / N, FlagWidth, static_cast<float>(K + 1) / N, Colour);
			++K;
		}
	}

	void VerticalStripes(FYelkFlagShapes& Shapes, std::initializer_list<uint32> Colours)
	{
		const int32 N = static_cast<int32>(Colours.size());
		int32 K = 0;
		for (uint32 Colour : Colours)
		{
			Rect(Shapes, FlagWidth * K / N, 0.0f, FlagWidth * (K + 1) / N, 1.0f, Colour);
			++K;
		}
	}

	void PaintUnion(FYelkFlagShapes& S)
	{
		Full(S, 0x012169);
		for (const float W : { 0.1f, 0.034f })
		{
			// The wide pass of 0.1 is white and the narrow one red on top, leaving a white rim of
			// 0.066; the upright crosses come after and cover the middle.
			const uint32 Colour = W > 0.05f ? 0xffffff : 0xc8102e;
			Band(S, FVector2f(0.0f, 0.0f), FVector2f(1.5f, 1.0f), W, Colour);
			Band(S, FVector2f(0.0f, 1.0f), FVector2f(1.5f, 0.0f), W, Colour);
		}
		Rect(S, 0.583f, 0.0f, 0.917f, 1.0f, 0xffffff);
		Rect(S, 0.0f, 0.333f, 1.5f, 0.667f, 0xffffff);
		Rect(S, 0.65f, 0.0f, 0.85f, 1.0f, 0xc8102e);
		Rect(S, 0.0f, 0.4f, 1.5f, 0.6f, 0xc8102e);
	}

	void PaintStarsAndStripes(FYelkFlagShapes& S)
	{
		for (int32 I = 0; I < 13; ++I)
		{
			Rect(S, 0.0f, I / 13.0f, 1.5f, (I + 1) / 13.0f, I % 2 == 0 ? 0xb22234 : 0xffffff);
		}
		Rect(S, 0.0f, 0.0f, 0.6f, 7.0f / 13.0f, 0x3c3b6e);
		for (int32 I = 0; I < 9; ++I)
		{
			// Five rows of six and four of five make 50 stars; the short rows start half a spacing
			// further right.
			const bool bEven = I % 2 == 0;
			for (int32 J = 0; J < (bEven ? 6 : 5); ++J)
			{
				Star(S, 0.1f * J + (bEven ? 0.05f : 0.1f), 0.054f * (I + 1), 0.026f, 0xffffff, 0.0, 5);
			}
		}
	}

	void PaintKorea(FYelkFlagShapes& S)
	{
		Full(S, 0xffffff);
		Sector(S, 0.75f, 0.5f, 0.25f, 0xcd2e3a, 213.7, 393.7);
		Sector(S, 0.75f, 0.5f, 0.25f, 0x0047a0, 33.7, 213.7);
		// Discs of half the radius, centred 0.125 out along the dividing diagonal, bend the
		// straight split into an S, so they must follow the two halves.
		Sector(S, 0.646006f, 0.430644f, 0.125f, 0xcd2e3a, 0.0, 360.0);
		Sector(S, 0.853994f, 0.569356f, 0.125f, 0x0047a0, 0.0, 360.0);
		const FVector2f Directions[] = { FVector2f(-0.75f, -0.5f), FVector2f(0.75f, -0.5f), FVector2f(-0.75f, 0.5f), FVector2f(0.75f, 0.5f) };
		for (const FVector2f& Direction : Directions)
		{
			const float Length = std::sqrt(Direction.X * Direction.X + Direction.Y * Direction.Y);
			const FVector2f U(Direction.X / Length, Direction.Y / Length);
			for (const float T : { 0.415f, 0.47f, 0.525f })
			{
				const FVector2f M(0.75f + T * U.X, 0.5f + T * U.Y);
				const FVector2f E(0.11f * U.Y, -0.11f * U.X);
				Band(S, M + E, M - E, 0.017f, 0x000000);
			}
		}
	}

	void PaintChina(FYelkFlagShapes& S)
	{
		Full(S, 0xde2910);
		Star(S, 0.25f, 0.25f, 0.15f, 0xffde00, 0.0, 5);
		const FVector2f Small[] = { FVector2f(0.5f, 0.1f), FVector2f(0.6f, 0.2f), FVector2f(0.6f, 0.35f), FVector2f(0.5f, 0.45f) };
		for (const FVector2f& P : Small)
		{
			// Each small star points at the large one.
			const double Rotation = std::atan2(0.25 - static_cast<double>(P.Y), 0.25 - static_cast<double>(P.X)) * 57.295776 + 90.0;
			// The 90 added above cancels the 90 that Star takes away. For (0.6, 0.35) the
			// direction to the large star is about -164 degrees, Rotation is -74, and the first
			// point lands at -164 again.
			Star(S, P.X, P.Y, 0.05f, 0xffde00, Rotation, 5);
		}
	}
}

// Has to run before PaintFlag fills the same shapes again: PaintFlag only appends, and it clears
// bKnown for an unknown code but does not set it.
void FYelkFlagShapes::Reset()
{
	Vertices.Reset();
	Colors.Reset();
	Indices.Reset();
	bKnown = true;
}

// Large areas go in first and details after them. A code that matches nothing, an empty one
// included, gives a plain field with bKnown false, on which OnPaint writes the code.
void PaintFlag(const FString& InCode, FYelkFlagShapes& S)
{
	const FString Code = InCode.ToLower();
	if (Code == TEXT("gb"))
	{
		PaintUnion(S);
	}
	else if (Code == TEXT("us"))
	{
		PaintStarsAndStripes(S);
	}
	else if (Code == TEXT("cz"))
	{
		HorizontalStripes(S, { 0xffffff, 0xd7141a });
		Polygon(S, { FVector2f(0.0f, 0.0f), FVector2f(0.75f, 0.5f), FVector2f(0.0f, 1.0f) }, 0x11457e);
	}
	else if (Code == TEXT("de"))
	{
		HorizontalStripes(S, { 0x000000, 0xdd0000, 0xffce00 });
	}
	else if (Code == TEXT("es"))
	{
		Rect(S, 0.0f, 0.0f, 1.5f, 0.25f, 0xaa151b);
		Rect(S, 0.0f, 0.25f, 1.5f, 0.75f, 0xf1bf00);
		Rect(S, 0.0f, 0.75f, 1.5f, 1.0f, 0xaa151b);
		Rect(S, 0.36f, 0.4f, 0.39f, 0.64f, 0xc8b100);
		Rect(S, 0.61f, 0.4f, 0.64f, 0.64f, 0xc8b100);
		Rect(S, 0.42f, 0.38f, 0.58f, 0.56f, 0xad1519);
		Sector(S, 0.5f, 0.56f, 0.08f, 0xad1519, 0.0, 180.0);
		Rect(S, 0.44f, 0.33f, 0.56f, 0.37f, 0xc8b100);
	}
	else if (Code == TEXT("it"))
	{
		VerticalStripes(S, { 0x009246, 0xffffff, 0xce2b37 });
	}
	else if (Code == TEXT("fr"))
	{
		VerticalStripes(S, { 0x0055a4, 0xffffff, 0xef4135 });
	}
	else if (Code == TEXT("ru"))
	{
		HorizontalStripes(S, { 0xffffff, 0x0039a6, 0xd52b1e });
	}
	else if (Code == TEXT("nl"))
	{
		HorizontalStripes(S, { 0xae1c28, 0xffffff, 0x21468b });
	}
	else if (Code == TEXT("hu"))
	{
		HorizontalStripes(S, { 0xce2939, 0xffffff, 0x477050 });
	}
	else if (Code == TEXT("pl"))
	{
		HorizontalStripes(S, { 0xffffff, 0xdc143c });
	}
	else if (Code == TEXT("id"))
	{
		HorizontalStripes(S, { 0xce1126, 0xffffff });
	}
	else if (Code == TEXT("ua"))
	{
		HorizontalStripes(S, { 0x0057b7, 0xffd700 });
	}
	else if (Code == TEXT("th"))
	{
		Full(S, 0xa51931);
		Rect(S, 0.0f, 1.0f / 6.0f, 1.5f, 5.0f / 6.0f, 0xf4f5f8);
		Rect(S, 0.0f, 1.0f / 3.0f, 1.5f, 2.0f / 3.0f, 0x2d2a4a);
	}
	else if (Code == TEXT("cn"))
	{
		PaintChina(S);
	}
	else if (Code == TEXT("tw"))
	{
		Full(S, 0xfe0000);
		Rect(S, 0.0f, 0.0f, 0.75f, 0.5f, 0x000095);
		Star(S, 0.375f, 0.25f, 0.19f, 0xffffff, 0.0, 12, 0.55f);
		// The blue disc just covers the star's inner radius of 0.19 * 0.55 = 0.1045, and the white
		// one leaves a ring 0.015 wide.
		Sector(S, 0.375f, 0.25f, 0.105f, 0x000095, 0.0, 360.0);
		Sector(S, 0.375f, 0.25f, 0.09f, 0xffffff, 0.0, 360.0);
	}
	else if (Code == TEXT("jp"))
	{
		Full(S, 0xffffff);
		Sector(S, 0.75f, 0.5f, 0.3f, 0xbc002d, 0.0, 360.0);
	}
	else if (Code == TEXT("kr"))
	{
		PaintKorea(S);
	}
	else if (Code == TEXT("br"))
	{
		Full(S, 0x009c3b);
		Polygon(S, { FVector2f(0.13f, 0.5f), FVector2f(0.75f, 0.09f), FVector2f(1.37f, 0.5f), FVector2f(0.75f, 0.91f) }, 0xffdf00);
		Sector(S, 0.75f, 0.5f, 0.22f, 0x002776, 0.0, 360.0);
		Band(S, FVector2f(0.54f, 0.46f), FVector2f(0.96f, 0.56f), 0.022f, 0xffffff);
	}
	else if (Code == TEXT("pt"))
	{
		Rect(S, 0.0f, 0.0f, 0.6f, 1.0f, 0x006600);
		Rect(S, 0.6f, 0.0f, 1.5f, 1.0f, 0xff0000);
		Sector(S, 0.6f, 0.5f, 0.2f, 0xffcc00, 0.0, 360.0);
		Rect(S, 0.52f, 0.38f, 0.68f, 0.56f, 0xff0000);
		Sector(S, 0.6f, 0.56f, 0.08f, 0xff0000, 0.0, 180.0);
		Rect(S, 0.56f, 0.42f, 0.64f, 0.56f, 0xffffff);
	}
	else if (Code == TEXT("tr"))
	{
		Full(S, 0xe30a17);
		Sector(S, 0.5f, 0.5f, 0.25f, 0xffffff, 0.0, 360.0);
		// A smaller red disc, moved right by 0.0625, leaves a crescent of the white one. The
		// star's rotation of -90 turns its first point left.
		Sector(S, 0.5625f, 0.5f, 0.2f, 0xe30a17, 0.0, 360.0);
		Star(S, 0.76f, 0.5f, 0.125f, 0xffffff, -90.0, 5);
	}
	else if (Code == TEXT("vn"))
	{
		Full(S, 0xda251d);
		Star(S, 0.75f, 0.5f, 0.3f, 0xffff00, 0.0, 5);
	}
	else if (Code == TEXT("se"))
	{
		Full(S, 0x006aa7);
		Cross(S, 0.3125f, 0.4375f, 0.4f, 0.6f, 0xfecc00);
	}
	else if (Code == TEXT("fi"))
	{
		Full(S, 0xffffff);
		Cross(S, 0.277778f, 0.444444f, 0.363636f, 0.636364f, 0x003580);
	}
	else if (Code == TEXT("dk"))
	{
		Full(S, 0xc8102e);
		Cross(S, 0.324324f, 0.432432f, 0.428571f, 0.571429f, 0xffffff);
	}
	else if (Code == TEXT("no"))
	{
		Full(S, 0xba0c2f);
		Cross(S, 0.272727f, 0.454545f, 0.375f, 0.625f, 0xffffff);
		Cross(S, 0.318182f, 0.409091f, 0.4375f, 0.5625f, 0x00205b);
	}
	else
	{
		S.bKnown = false;
		Full(S, 0x4a4640);
	}
}

// About one segment per 10 degrees, so 360 gives 36 and 180 gives 18, with at least 6 for short
// spans.
int32 FlagSectorSegments(double SpanDegrees)
{
	return FMath::Max(6, static_cast<int32>(std::floor(SpanDegrees / 10.0 + 0.5)));
}

// Fits the largest 3:2 flag into the slot and centres it: 60 by 60 gives height 40, left 0 and top
// 10. Without a positive height the frame stays as default-built.
FYelkFlagFrame ComputeFlagFrame(double SlotWidth, double SlotHeight)
{
	FYelkFlagFrame Frame;
	const double D = FMath::Min(SlotWidth * 2.0 / 3.0, SlotHeight);
	if (!(D > 0.0))
	{
		return Frame;
	}
	Frame.Height = D;
	Frame.Left = (SlotWidth - 1.5 * D) / 2.0;
	Frame.Top = (SlotHeight - D) / 2.0;
	return Frame;
}

SYelkFlag::~SYelkFlag() = default;

void SYelkFlag::Construct(const FArguments& InArgs)
{
	Code = InArgs._Code.ToLower();
	Height = InArgs._Height;
	bFollowCurrentLanguage = InArgs._bFollowCurrentLanguage;
	// When following, the language decides and a Code argument is overridden. The language is kept
	// so that FollowLanguage can tell a change.
	if (bFollowCurrentLanguage)
	{
		CurrentLanguage = FYelkLoc::CurrentLanguage();
		Code = FYelkLoc::FlagOf(CurrentLanguage).ToLower();
	}
	PaintFlag(Code, Shapes);
}

FVector2D SYelkFlag::ComputeDesiredSize(float) const
{
	return FVector2D(1.5 * Height, Height);
}

// Polled from OnPaint, which is const, hence const here as well. The shapes are rebuilt only when
// the language differs from the one last used.
void SYelkFlag::FollowLanguage() const
{
	if (!bFollowCurrentLanguage)
	{
		return;
	}
	const FString Language = FYelkLoc::CurrentLanguage();
	if (Language.Equals(CurrentLanguage, ESearchCase::IgnoreCase))
	{
		return;
	}
	CurrentLanguage = Language;
	Code = FYelkLoc::FlagOf(CurrentLanguage).ToLower();
	Shapes.Reset();
	PaintFlag(Code, Shapes);
}

// Draws the triangles on LayerId and the outline, with the code for an unknown flag, one layer
// above, and returns the highest layer used. FollowLanguage comes first because it may replace the
// shapes checked next.
int32 SYelkFlag::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FollowLanguage();
	if (!FSlateApplication::IsInitialized() || Shapes.Indices.Num() == 0)
	{
		return LayerId;
	}
	const FVector2D& Size = AllottedGeometry.GetLocalSize();
	const FYelkFlagFrame Frame = ComputeFlagFrame(Size.X, Size.Y);
	const double D = Frame.Height;
	if (!(D > 0.0))
	{
		return LayerId;
	}
	// Custom vertices need a texture; a white one leaves the vertex colours as they are.
	const FSlateBrush* Brush = FCoreStyle::Get().GetBrush(TEXT("GenericWhiteBox"));
	FSlateResourceHandle Handle;
	if (Brush != nullptr)
	{
		Handle = FSlateApplication::Get().GetRenderer()->GetResourceHandle(*Brush);
	}
	if (!Handle.IsValid())
	{
		return LayerId;
	}
	// Only the alpha of the widget's tint is used, so the flag fades with its parent but keeps its
	// colours: 0.5 gives 128.
	const uint8 Alpha = static_cast<uint8>(FMath::Clamp(static_cast<int32>(std::floor(InWidgetStyle.GetColorAndOpacityTint().A * 255.0 + 0.5)), 0, 255));
	TArray<FSlateVertex> Vertices;
	Vertices.Reserve(Shapes.Vertices.Num());
	for (int32 Index = 0; Index < Shapes.Vertices.Num(); ++Index)
	{
		const FVector2f& Point = Shapes.Vertices[Index];
		// Custom vertices take absolute positions, so the layout transform is applied here; the
		// lines and text below get the geometry instead.
		const FVector2D Absolute =
			AllottedGeometry.LocalToAbsolute(FVector2D(Frame.Left + D * static_cast<double>(Point.X), Frame.Top + D * static_cast<double>(Point.Y)));
		FSlateVertex Vertex;
		Vertex.Position = FVector2f(static_cast<float>(Absolute.X), static_cast<float>(Absolute.Y));
		Vertex.Color = Shapes.Colors[Index];
		Vertex.Color.A = Alpha;
		// The centre of the white box's texture.
		Vertex.TexCoords[0] = 0.5f;
		Vertex.TexCoords[1] = 0.5f;
		Vertex.TexCoords[2] = 1.0f;
		Vertex.TexCoords[3] = 1.0f;
		Vertices.Add(Vertex);
	}
	TArray<SlateIndex> Indices;
	Indices.Reserve(Shapes.Indices.Num());
	for (const int32 Index : Shapes.Indices)
	{
		Indices.Add(static_cast<SlateIndex>(Index));
	}
	FSlateDrawElement::MakeCustomVerts(OutDrawElements, static_cast<uint32>(LayerId), Handle, Vertices, Indices, nullptr, 0, 0);

	const int32 OutlineLayer = LayerId + 1;
	const double L = Frame.Left;
	const double T = Frame.Top;
	const TArray<FVector2D> Outline = { FVector2D(L, T), FVector2D(L + 1.5 * D, T), FVector2D(L + 1.5 * D, T + D), FVector2D(L, T + D), FVector2D(L, T) };
	FSlateDrawElement::MakeLines(OutDrawElements, static_cast<uint32>(OutlineLayer), AllottedGeometry.ToPaintGeometry(), Outline, ESlateDrawEffect::None,
		FLinearColor(0.0f, 0.0f, 0.0f, 0.45f), true, 1.0f);
	if (!Shapes.bKnown)
	{
		// 0.42 of the flag's height, but at least 6: a height of 40 gives 17, one of 10 gives 6.
		const int32 FontSize = FMath::Max(6, static_cast<int32>(std::floor(D * 0.42 + 0.5)));
		FSlateDrawElement::MakeText(OutDrawElements, static_cast<uint32>(OutlineLayer),
			AllottedGeometry.ToPaintGeometry(FVector2D(L + 0.18 * D, T + 0.14 * D), FVector2D(1.14 * D, 0.72 * D)), Code.ToUpper(),
			FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), FontSize), ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.8f));
	}
	return OutlineLayer;
}

TSharedRef<SWidget> MakeLanguageFlag(const FString& LanguageCode, float Height)
{
	return SNew(SYelkFlag).Code(FYelkLoc::FlagOf(LanguageCode)).Height(Height);
}

TSharedRef<SWidget> MakeCurrentLanguageFlag(float Height)
{
	return SNew(SYelkFlag).Height(Height).bFollowCurrentLanguage(true);
}

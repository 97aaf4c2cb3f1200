/*
 * Breaks the HUD's shapes down into coloured triangles appended to one list. Polygons and discs
 * become fans, arcs rings of quads, lines tapered quads, and the gauge and needle are composed of
 * those; AddStrip supplies the fading edges. Calls append in painting order, so whatever should
 * lie on top has to be added later. ToCanvasTriangles copies the list for the canvas without
 * emptying it.
 */
#include "Hud/YelkHudTriangles.h"

#include <cmath>

namespace
{
	constexpr double DegToRad = 3.14159265358979323846 / 180.0;

	// Keeps the colour and drops only alpha, so a fading edge does not darken on its way out.
	FLinearColor Clear(const FLinearColor& C)
	{
		return FLinearColor(C.R, C.G, C.B, 0.0f);
	}

	FVector2D Mean(const TArray<FVector2D>& Points)
	{
		FVector2D Sum(0.0, 0.0);
		for (const FVector2D& P : Points)
		{
			Sum += P;
		}
		return Sum / static_cast<double>(Points.Num());
	}

	// Moves P straight away from From: (3, 4) away from the origin by 1 gives (3.6, 4.8).
	// Coinciding points have no direction, so P stays and nothing is divided by zero.
	FVector2D Away(const FVector2D& P, const FVector2D& From, double Distance)
	{
		const FVector2D D = P - From;
		const double Len = std::sqrt(D.X * D.X + D.Y * D.Y);
		return Len > 1e-12 ? P + D * (Distance / Len) : P;
	}

	// Half-up rounding of a non-negative count.
	int32 RoundHalfUp(double V)
	{
		return static_cast<int32>(std::floor(V + 0.5));
	}
}

FVector2D HudPolar(const FVector2D& Centre, double AngleDeg, double Radius)
{
	const double A = AngleDeg * DegToRad;
	return FVector2D(Centre.X + std::sin(A) * Radius, Centre.Y - std::cos(A) * Radius);
}

// Only the lower end is limited: 50 of 100 gives 0 degrees, 100 gives 135, and more runs past the
// scale. AddGauge therefore caps its zone and value ratios at 1 and passes them with Max = 1.
double GaugeAngle(double Value, double Max)
{
	return FMath::Max(Value / Max, 0.0) * 270.0 - 135.0;
}

TArray<FCanvasUVTri> FYelkHudTriangles::ToCanvasTriangles() const
{
	TArray<FCanvasUVTri> Out;
	Out.Reserve(Triangles.Num());
	for (const FYelkHudTriangle& T : Triangles)
	{
		FCanvasUVTri& C = Out.AddDefaulted_GetRef();
		C.V0_Pos = T.V[0].Position;
		C.V1_Pos = T.V[1].Position;
		C.V2_Pos = T.V[2].Position;
		C.V0_UV = C.V1_UV = C.V2_UV = FVector2D(0.5, 0.5);
		C.V0_Color = T.V[0].Color;
		C.V1_Color = T.V[1].Color;
		C.V2_Color = T.V[2].Color;
	}
	return Out;
}

void FYelkHudTriangles::Add(const FVector2D& A, const FVector2D& B, const FVector2D& C, const FLinearColor& CA,
	const FLinearColor& CB, const FLinearColor& CC)
{
	Triangles.Add(FYelkHudTriangle{ { { A, CA }, { B, CB }, { C, CC } } });
}

void FYelkHudTriangles::AddStrip(const FVector2D& A, const FVector2D& B, const FVector2D& A2, const FVector2D& B2,
	const FLinearColor& Color)
{
	const FLinearColor Out = Clear(Color);
	Add(A, B, B2, Color, Color, Out);
	Add(A, B2, A2, Color, Out, Out);
}

// A fan around the mean, so the outline must be fully visible from there, as a convex one is.
// Fewer than three points enclose no area and add nothing.
void FYelkHudTriangles::AddPolygon(const TArray<FVector2D>& Points, const FLinearColor& Color)
{
	const int32 N = Points.Num();
	if (N < 3)
	{
		return;
	}
	const FVector2D M = Mean(Points);
	for (int32 i = 0; i < N; ++i)
	{
		Add(M, Points[i], Points[(i + 1) % N], Color, Color, Color);
	}
	for (int32 i = 0; i < N; ++i)
	{
		// Both edges that meet at a corner push it to the same outer point, so the strips join
		// without gaps.
		const FVector2D& A = Points[i];
		const FVector2D& B = Points[(i + 1) % N];
		AddStrip(A, B, Away(A, M, Feather), Away(B, M, Feather), Color);
	}
}

void FYelkHudTriangles::AddDisc(const FVector2D& Centre, double Radius, const FLinearColor& Color)
{
	// About one corner per two units of radius: 100 gives 50, while 30 would give 15 and is raised
	// to 24.
	const int32 N = FMath::Clamp(static_cast<int32>(std::ceil(Radius / 2.0)), 24, 96);
	TArray<FVector2D> Points;
	Points.Reserve(N);
	for (int32 i = 0; i < N; ++i)
	{
		Points.Add(HudPolar(Centre, i * 360.0 / N, Radius));
	}
	AddPolygon(Points, Color);
}

void FYelkHudTriangles::AddArc(const FVector2D& Centre, double R0, double R1, double FromDeg, double ToDeg,
	const FLinearColor& Color)
{
	// Written as negated comparisons so that a NaN angle or radius is turned away too. Empty or
	// reversed spans end here, which AddGauge relies on for its zones.
	if (!(ToDeg - FromDeg >= 0.05) || !(R0 < R1))
	{
		return;
	}
	const int32 Segments = FMath::Clamp(static_cast<int32>(std::ceil((ToDeg - FromDeg) / 3.0)), 2, 128);
	// With a smaller hole the inner strip would reach or cross the centre.
	const bool bInnerFeather = R0 > Feather;
	for (int32 j = 0; j < Segments; ++j)
	{
		const double A0 = FromDeg + (ToDeg - FromDeg) * j / Segments;
		const double A1 = FromDeg + (ToDeg - FromDeg) * (j + 1) / Segments;
		const FVector2D I0 = HudPolar(Centre, A0, R0), I1 = HudPolar(Centre, A1, R0);
		const FVector2D O0 = HudPolar(Centre, A0, R1), O1 = HudPolar(Centre, A1, R1);
		Add(I0, O0, O1, Color, Color, Color);
		Add(I0, O1, I1, Color, Color, Color);
		AddStrip(O0, O1, HudPolar(Centre, A0, R1 + Feather), HudPolar(Centre, A1, R1 + Feather), Color);
		if (bInnerFeather)
		{
			AddStrip(I0, I1, HudPolar(Centre, A0, R0 - Feather), HudPolar(Centre, A1, R0 - Feather), Color);
		}
	}
}

void FYelkHudTriangles::AddLine(const FVector2D& From, const FVector2D& To, double WidthFrom, double WidthTo,
	const FLinearColor& Color)
{
	const FVector2D D = To - From;
	const double Len2 = D.X * D.X + D.Y * D.Y;
	// Too short to have a usable direction; the divisions by Len below need this.
	if (Len2 <= 1e-8)
	{
		return;
	}
	const double Len = std::sqrt(Len2);
	const FVector2D N(-D.Y / Len, D.X / Len);
	const FVector2D A0 = From + N * (WidthFrom * 0.5), A1 = From - N * (WidthFrom * 0.5);
	const FVector2D B0 = To + N * (WidthTo * 0.5), B1 = To - N * (WidthTo * 0.5);
	Add(A0, B0, B1, Color, Color, Color);
	Add(A0, B1, A1, Color, Color, Color);
	AddStrip(A0, B0, A0 + N * Feather, B0 + N * Feather, Color);
	AddStrip(A1, B1, A1 - N * Feather, B1 - N * Feather, Color);
}

void FYelkHudTriangles::AddGauge(const FVector2D& Centre, double Radius, const FYelkGaugeSpec& Spec)
{
	const double R = Radius;
	const FLinearColor Band(0.92f, 0.94f, 0.97f, 0.1f);
	AddDisc(Centre, R, YelkHudColors::GaugeBack);
	AddArc(Centre, 0.975 * R, R, 0.0, 360.0, FLinearColor(0.92f, 0.94f, 0.97f, 0.22f));
	AddArc(Centre, 0.875 * R, 0.935 * R, -135.0, 135.0, Band);
	if (Spec.WarnFrom < Spec.Max)
	{
		FLinearColor Warn = YelkHudColors::Warn;
		Warn.A = 0.38f;
		// The warning zone stops where red begins: with Max 8000, WarnFrom 6000 and RedFrom 7000
		// it runs from 67.5 to 101.25 degrees.
		AddArc(Centre, 0.875 * R, 0.935 * R, GaugeAngle(FMath::Min(Spec.WarnFrom / Spec.Max, 1.0), 1.0),
			GaugeAngle(FMath::Min(FMath::Min(Spec.RedFrom, Spec.Max) / Spec.Max, 1.0), 1.0), Warn);
	}
	if (Spec.RedFrom < Spec.Max)
	{
		FLinearColor Red = YelkHudColors::Red;
		Red.A = 0.8f;
		AddArc(Centre, 0.875 * R, 0.935 * R, GaugeAngle(FMath::Min(Spec.RedFrom / Spec.Max, 1.0), 1.0), 135.0, Red);
	}
	if (Spec.Value > 0.0)
	{
		AddArc(Centre, 0.875 * R, 0.935 * R, -135.0, GaugeAngle(FMath::Min(Spec.Value / Spec.Max, 1.0), 1.0),
			Spec.ValueColor);
	}
	// Rounded, not truncated: 0.3 / 0.1 comes out just under 3 and would lose the last tick.
	// TickStep must be above 0.
	const int32 Count = RoundHalfUp(Spec.Max / Spec.TickStep);
	// At least 1, as it is the divisor of the remainder below.
	const int32 Every = FMath::Max(1, RoundHalfUp(Spec.LabelStep / Spec.TickStep));
	for (int32 i = 0; i <= Count; ++i)
	{
		const double V = i * Spec.TickStep;
		const bool bMajor = i % Every == 0;
		const double A = GaugeAngle(V, Spec.Max);
		// The tolerance keeps a tick red when i * TickStep lands a hair below RedFrom.
		const FLinearColor& C = V >= Spec.RedFrom - 1e-6 ? YelkHudColors::Red
			: (bMajor ? YelkHudColors::Text : YelkHudColors::TextDim);
		const double W = (bMajor ? 0.032 : 0.016) * R;
		AddLine(HudPolar(Centre, A, (bMajor ? 0.735 : 0.775) * R), HudPolar(Centre, A, 0.845 * R), W, W, C);
	}
}

void FYelkHudTriangles::AddNeedle(const FVector2D& Centre, double Radius, double Fraction)
{
	const double A = GaugeAngle(FMath::Clamp(Fraction, 0.0, 1.0), 1.0);
	const FVector2D From = HudPolar(Centre, A, 0.4 * Radius), To = HudPolar(Centre, A, 0.95 * Radius);
	// The wider, translucent shadow goes in first so that the needle covers its middle.
	AddLine(From, To, 0.065 * Radius, 0.02 * Radius, FLinearColor(0.0f, 0.0f, 0.0f, 0.35f));
	AddLine(From, To, 0.046 * Radius, 0.014 * Radius, YelkHudColors::Needle);
}

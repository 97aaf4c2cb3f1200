// FYelkHudTriangles: the HUD's shapes as one list of canvas triangles with
// per-vertex colour, drawn in one item with the dot texture (every vertex
// samples its centre, so the colour comes from the vertices).
//
// Every shape gets, along its outer edges, a strip of the feather width whose
// outer vertices carry the shape's colour with alpha 0: the edge fades over
// one pixel instead of stepping (anti-aliasing without multisampling).
//
// Angles are degrees clockwise from straight up: the point at angle a and
// radius r around C is (C.x + sin a * r, C.y - cos a * r), y growing downwards.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Canvas.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

struct FYelkHudVertex
{
	FVector2D Position;
	FLinearColor Color;
};

struct FYelkHudTriangle
{
	FYelkHudVertex V[3];
};

// One circular gauge: the full scale, the tick and label steps, the warning
// and red zones, and the value (already clamped to 0 .. Max) with its colour.
struct FYelkGaugeSpec
{
	double Max = 1.0;
	double TickStep = 1.0;
	double LabelStep = 1.0;
	double WarnFrom = 1e30;
	double RedFrom = 1e30;
	double Value = 0.0;
	FLinearColor ValueColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};

namespace YelkHudColors
{
	inline const FLinearColor Text(0.92f, 0.94f, 0.97f, 1.0f);
	inline const FLinearColor TextDim(0.92f, 0.94f, 0.97f, 0.62f);
	inline const FLinearColor Notice(0.92f, 0.94f, 0.97f, 0.65f);
	inline const FLinearColor GaugeBack(0.004f, 0.005f, 0.008f, 0.8f);
	inline const FLinearColor Amber(0.814847f, 0.361307f, 0.043735f, 1.0f);
	inline const FLinearColor Warn(1.0f, 0.552011f, 0.0f, 1.0f);
	inline const FLinearColor Red(1.0f, 0.043735f, 0.029557f, 1.0f);
	inline const FLinearColor Needle(1.0f, 0.068478f, 0.023153f, 1.0f);
	inline const FLinearColor Arrow(0.061246f, 0.401978f, 1.0f, 1.0f);
	inline const FLinearColor OpponentMark(1.0f, 0.35f, 0.25f, 1.0f);
	inline const FLinearColor White(1.0f, 1.0f, 1.0f, 1.0f);
	inline const FLinearColor Black(0.0f, 0.0f, 0.0f, 1.0f);
}

// The point at Angle degrees (clockwise from up) and Radius around Centre.
YELKRALLYUE_API FVector2D HudPolar(const FVector2D& Centre, double AngleDeg, double Radius);
// The gauge angle of a value: max(v / Max, 0) * 270 - 135 degrees.
YELKRALLYUE_API double GaugeAngle(double Value, double Max);

struct YELKRALLYUE_API FYelkHudTriangles
{
	TArray<FYelkHudTriangle> Triangles;
	double Feather = 1.0;

	// The list as canvas triangles: every corner samples the texture's
	// centre (0.5, 0.5) and carries its own colour.
	TArray<FCanvasUVTri> ToCanvasTriangles() const;

	void AddDisc(const FVector2D& Centre, double Radius, const FLinearColor& Color);
	void AddArc(const FVector2D& Centre, double R0, double R1, double FromDeg, double ToDeg, const FLinearColor& Color);
	void AddPolygon(const TArray<FVector2D>& Points, const FLinearColor& Color);
	// A tapered line, WidthFrom wide at From and WidthTo at To, feathered
	// along both long sides and not at the ends.
	void AddLine(const FVector2D& From, const FVector2D& To, double WidthFrom, double WidthTo, const FLinearColor& Color);
	// The gauge body: back disc, rim, scale band, zones, value arc and ticks.
	void AddGauge(const FVector2D& Centre, double Radius, const FYelkGaugeSpec& Spec);
	// The needle at Fraction (clamped to 0..1) of the scale, over its shadow.
	void AddNeedle(const FVector2D& Centre, double Radius, double Fraction);

private:
	void Add(const FVector2D& A, const FVector2D& B, const FVector2D& C, const FLinearColor& CA,
		const FLinearColor& CB, const FLinearColor& CC);
	// The feather strip of an edge from A to B, its outer side at A2 and B2.
	void AddStrip(const FVector2D& A, const FVector2D& B, const FVector2D& A2, const FVector2D& B2,
		const FLinearColor& Color);
};

// The stroke font of the flags and the banner: polylines in a glyph box with
// x rightward from 0 and y downward from 0 (cap height) to 6 (baseline);
// lower-case letters start at y = 2. Text becomes mesh triangles through the
// stroke-quad rule: each polyline segment a quad of half-width W that reaches
// 0.55 W past both ends.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector2D.h"

struct FYelkStrokeGlyph
{
	float Advance = 5.2f;                 // glyph units
	TArray<TArray<FVector2D>> Strokes;    // polylines
};

// The fixed texts: the brand on the start flags and the banner's line,
// which begins with the brand.
#define YELK_BRAND_TEXT TEXT("Yelk")
#define YELK_BANNER_TEXT TEXT("Yelk Rally - drive it on the hills. Go.")

// The glyph table, built on first use: exactly the characters of the two texts.
YELKRALLYUE_API const TMap<TCHAR, FYelkStrokeGlyph>& BannerStrokeFont();

// Sum of the advances (5.2 for a character the font lacks), minus 1.2.
YELKRALLYUE_API float MeasureStrokeText(const FString& Text);

// One quad of the stroke-quad rule, corners in glyph units (text space);
// MidX is the midpoint of its segment along the text.
struct FYelkStrokeQuad
{
	FVector2D C1, C2, C3, C4;
	float MidX = 0.0f;
};

// The quad of segment (A, B) at half-width W, the text offset X0 added.
YELKRALLYUE_API FYelkStrokeQuad MakeStrokeQuad(const FVector2D& A, const FVector2D& B, float W, float X0);

// Calls Visit(const FYelkStrokeQuad&) for every segment of the laid-out text,
// glyph by glyph left to right; allocates nothing.
template <typename FVisit>
void ForEachStrokeQuad(const FString& Text, float HalfWidth, FVisit&& Visit)
{
	const TMap<TCHAR, FYelkStrokeGlyph>& Font = BannerStrokeFont();
	float X = 0.0f;
	for (int32 I = 0; I < Text.Len(); ++I)
	{
		const FYelkStrokeGlyph* Glyph = Font.Find(Text[I]);
		if (Glyph == nullptr)
		{
			X += 5.2f;
			continue;
		}
		for (const TArray<FVector2D>& Line : Glyph->Strokes)
		{
			for (int32 P = 0; P + 1 < Line.Num(); ++P)
			{
				Visit(MakeStrokeQuad(Line[P], Line[P + 1], HalfWidth, X));
			}
		}
		X += Glyph->Advance;
	}
}

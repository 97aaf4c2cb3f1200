// The stroke font: widths, the glyphs the two fixed texts need, and the
// stroke-quad rule's corners.
#include "Ambient/YelkStrokeFont.h"

#include <gtest/gtest.h>

TEST(StrokeFont, MeasuresAdvancesMinusTheLastGap)
{
	struct FCase
	{
		const TCHAR* Text;
		float Width;
	};
	const FCase Cases[] = {
		{ TEXT(""), -1.2f },
		{ TEXT(" "), 1.8f },
		{ TEXT("io"), 2.4f + 5.2f - 1.2f },
		{ TEXT(".-"), 2.2f + 4.4f - 1.2f },
		// Characters the font lacks advance 5.2 and draw nothing.
		{ TEXT("##"), 5.2f * 2 - 1.2f },
		{ TEXT("Q#%"), 5.2f * 3 - 1.2f },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(MeasureStrokeText(Case.Text), Case.Width, 1e-5f) << FString(Case.Text).ToUtf8();
	}
	int32 Quads = 0;
	ForEachStrokeQuad(TEXT("#Q%"), 0.5f, [&](const FYelkStrokeQuad&) { ++Quads; });
	EXPECT_EQ(Quads, 0);
}

TEST(StrokeFont, HoldsExactlyTheGlyphsOfBothTexts)
{
	const TMap<TCHAR, FYelkStrokeGlyph>& Font = BannerStrokeFont();
	EXPECT_EQ(Font.Num(), 20);
	const FString Banner(YELK_BANNER_TEXT);
	const FString Brand(YELK_BRAND_TEXT);
	EXPECT_TRUE(Banner.StartsWith(Brand, ESearchCase::CaseSensitive));
	for (int32 I = 0; I < Banner.Len(); ++I)
	{
		EXPECT_NE(Font.Find(Banner[I]), nullptr) << I;
	}
	for (const auto& [Ch, Glyph] : Font)
	{
		EXPECT_GE(Glyph.Advance, 2.2f);
		EXPECT_LE(Glyph.Advance, 5.8f);
		for (const TArray<FVector2D>& Line : Glyph.Strokes)
		{
			EXPECT_GE(Line.Num(), 2);
			for (const FVector2D& P : Line)
			{
				EXPECT_GE(P.Y, 0.0);
				EXPECT_LE(P.Y, 6.0);
				// Lower-case letters stay below y = 2 except the i's dot and ascenders.
			}
		}
	}
	EXPECT_FLOAT_EQ(Font.Find(TEXT(' '))->Advance, 3.0f);
	EXPECT_EQ(Font.Find(TEXT(' '))->Strokes.Num(), 0);
	EXPECT_EQ(Font.Find(TEXT('i'))->Strokes.Num(), 2);
	EXPECT_EQ(Font.Find(TEXT('o'))->Strokes[0].Num(), 9);
	EXPECT_EQ(Font.Find(TEXT('e'))->Strokes[0].Num(), 10);
}

TEST(StrokeFont, QuadsOfATestStringReachPastBothEnds)
{
	// "i-": the i's stem and dot, then the hyphen at x = 2.4.
	TArray<FYelkStrokeQuad> Quads;
	ForEachStrokeQuad(TEXT("i-"), 0.5f, [&](const FYelkStrokeQuad& Q) { Quads.Add(Q); });
	ASSERT_EQ(Quads.Num(), 3);
	// Stem (0.8, 2)-(0.8, 6): d = (0, 1), n = (-1, 0), reach 0.275.
	EXPECT_NEAR(Quads[0].C1.X, 0.3, 1e-12);
	EXPECT_NEAR(Quads[0].C1.Y, 1.725, 1e-12);
	EXPECT_NEAR(Quads[0].C2.X, 0.3, 1e-12);
	EXPECT_NEAR(Quads[0].C2.Y, 6.275, 1e-12);
	EXPECT_NEAR(Quads[0].C3.X, 1.3, 1e-12);
	EXPECT_NEAR(Quads[0].C4.Y, 1.725, 1e-12);
	EXPECT_NEAR(Quads[0].MidX, 0.8f, 1e-6f);
	// Hyphen (0.4, 4)-(3.4, 4) shifted by the i's advance 2.4.
	EXPECT_NEAR(Quads[2].C1.X, 2.8 - 0.275, 1e-6);
	EXPECT_NEAR(Quads[2].C1.Y, 4.5, 1e-12);
	EXPECT_NEAR(Quads[2].C2.X, 5.8 + 0.275, 1e-6);
	EXPECT_NEAR(Quads[2].C3.Y, 3.5, 1e-12);
	EXPECT_NEAR(Quads[2].MidX, 4.3f, 1e-5f);

	// A segment of no length is laid along x.
	const FYelkStrokeQuad Dot = MakeStrokeQuad(FVector2D(1, 1), FVector2D(1, 1), 1.0f, 0.0f);
	EXPECT_NEAR(Dot.C1.X, 0.45, 1e-12);
	EXPECT_NEAR(Dot.C1.Y, 2.0, 1e-12);
	EXPECT_NEAR(Dot.C3.X, 1.55, 1e-12);
	EXPECT_NEAR(Dot.C3.Y, 0.0, 1e-12);
}

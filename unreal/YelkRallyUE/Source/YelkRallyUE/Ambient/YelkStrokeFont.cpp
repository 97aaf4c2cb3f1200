/*
 * Holds the letter shapes for the flag and banner texts and turns text into geometry. The glyph
 * table is built once, on the first request, and stays constant afterwards. Measuring sums the
 * advances; drawing goes through ForEachStrokeQuad, which walks the same table with the same 5.2
 * fallback and calls MakeStrokeQuad for each segment, so measured and drawn widths agree.
 */
#include "Ambient/YelkStrokeFont.h"

namespace
{
	using FLine = TArray<FVector2D>;

	TMap<TCHAR, FYelkStrokeGlyph> BuildFont()
	{
		TMap<TCHAR, FYelkStrokeGlyph> Font;
		auto Add = [&Font](TCHAR Ch, float Advance, TArray<FLine> Strokes) {
			FYelkStrokeGlyph& Glyph = Font.Add(Ch);
			Glyph.Advance = Advance;
			Glyph.Strokes = MoveTemp(Strokes);
		};
		// A space moves the pen but has no strokes; without this entry it would take the wider 5.2
		// fallback.
		Add(TEXT(' '), 3.0f, {});
		Add(TEXT('.'), 2.2f, { { { 0.6, 5.15 }, { 0.6, 5.85 } } });
		Add(TEXT('-'), 4.4f, { { { 0.4, 4 }, { 3.4, 4 } } });
		Add(TEXT('G'), 5.2f, { { { 4, 1 }, { 3, 0 }, { 1, 0 }, { 0, 1 }, { 0, 5 }, { 1, 6 }, { 3, 6 }, { 4, 5 }, { 4, 3 }, { 2, 3 } } });
		Add(TEXT('R'), 5.2f,
			{ { { 0, 6 }, { 0, 0 }, { 3, 0 }, { 4, 1 }, { 4, 2 }, { 3, 3 }, { 0, 3 } }, { { 2, 3 }, { 4, 6 } } });
		Add(TEXT('Y'), 5.2f, { { { 0, 0 }, { 2, 3 }, { 4, 0 } }, { { 2, 3 }, { 2, 6 } } });
		Add(TEXT('a'), 5.2f,
			{ { { 0.5, 2 }, { 3, 2 }, { 4, 3 }, { 4, 6 } }, { { 4, 4 }, { 1, 4 }, { 0, 5 }, { 1, 6 }, { 3, 6 }, { 4, 5 } } });
		Add(TEXT('d'), 5.2f,
			{ { { 4, 0 }, { 4, 6 } }, { { 4, 3 }, { 3, 2 }, { 1, 2 }, { 0, 3 }, { 0, 5 }, { 1, 6 }, { 3, 6 }, { 4, 5 } } });
		Add(TEXT('e'), 5.2f,
			{ { { 0, 4 }, { 4, 4 }, { 4, 3 }, { 3, 2 }, { 1, 2 }, { 0, 3 }, { 0, 5 }, { 1, 6 }, { 3, 6 }, { 3.8, 5.3 } } });
		Add(TEXT('h'), 5.2f, { { { 0, 0 }, { 0, 6 } }, { { 0, 3 }, { 1, 2 }, { 3, 2 }, { 4, 3 }, { 4, 6 } } });
		Add(TEXT('i'), 2.4f, { { { 0.8, 2 }, { 0.8, 6 } }, { { 0.8, 0.4 }, { 0.8, 1 } } });
		Add(TEXT('k'), 4.8f, { { { 0, 0 }, { 0, 6 } }, { { 3.6, 2 }, { 0, 4.4 } }, { { 1.2, 3.6 }, { 3.6, 6 } } });
		Add(TEXT('l'), 2.4f, { { { 0.8, 0 }, { 0.8, 6 } } });
		Add(TEXT('n'), 5.2f, { { { 0, 2 }, { 0, 6 } }, { { 0, 3 }, { 1, 2 }, { 3, 2 }, { 4, 3 }, { 4, 6 } } });
		Add(TEXT('o'), 5.2f, { { { 1, 2 }, { 3, 2 }, { 4, 3 }, { 4, 5 }, { 3, 6 }, { 1, 6 }, { 0, 5 }, { 0, 3 }, { 1, 2 } } });
		Add(TEXT('r'), 4.2f, { { { 0, 2 }, { 0, 6 } }, { { 0, 3.5 }, { 1.5, 2 }, { 3.4, 2 } } });
		Add(TEXT('s'), 5.2f,
			{ { { 4, 2.5 }, { 3.5, 2 }, { 0.8, 2 }, { 0, 2.8 }, { 0.5, 3.6 }, { 3.5, 4.4 }, { 4, 5.2 }, { 3.2, 6 }, { 0.5, 6 },
				{ 0, 5.5 } } });
		Add(TEXT('t'), 4.0f, { { { 1.2, 0.6 }, { 1.2, 5 }, { 2.2, 6 }, { 3.2, 6 } }, { { 0, 2 }, { 3, 2 } } });
		Add(TEXT('v'), 5.2f, { { { 0, 2 }, { 2, 6 }, { 4, 2 } } });
		Add(TEXT('y'), 5.2f, { { { 0, 2 }, { 2, 5.2 } }, { { 4, 2 }, { 1.6, 6 } } });
		return Font;
	}
}

const TMap<TCHAR, FYelkStrokeGlyph>& BannerStrokeFont()
{
	// The references and glyph pointers handed out stay valid because the map is never changed
	// after this.
	static const TMap<TCHAR, FYelkStrokeGlyph> Font = BuildFont();
	return Font;
}

float MeasureStrokeText(const FString& Text)
{
	const TMap<TCHAR, FYelkStrokeGlyph>& Font = BannerStrokeFont();
	float Width = 0.0f;
	for (int32 I = 0; I < Text.Len(); ++I)
	{
		const FYelkStrokeGlyph* Glyph = Font.Find(Text[I]);
		Width += Glyph != nullptr ? Glyph->Advance : 5.2f;
	}
	// Takes off the gap after the last letter. "Go" gives 5.2 + 5.2 - 1.2 = 9.2, which is where
	// the right edge of the o lies (5.2 + 4). An empty text gives -1.2.
	return Width - 1.2f;
}

FYelkStrokeQuad MakeStrokeQuad(const FVector2D& A, const FVector2D& B, float W, float X0)
{
	const FVector2D Offset(double(X0), 0.0);
	const FVector2D Pa = A + Offset;
	const FVector2D Pb = B + Offset;
	const FVector2D Delta = Pb - Pa;
	const double Length = Delta.Size();
	// A segment of no length still draws: a dot, as a quad along x.
	const FVector2D D = Length <= 1e-6 ? FVector2D(1.0, 0.0) : Delta / Length;
	const FVector2D N(-D.Y, D.X);
	const double Reach = 0.55 * double(W);
	FYelkStrokeQuad Quad;
	// The corners run round the outline, C1 and C2 on one side, C3 and C4 on the other. From (0,0)
	// to (0,6) with W = 0.5, D is (0,1), N is (-1,0) and Reach is 0.275, so C1 = (-0.5,-0.275) and
	// C3 = (0.5,6.275).
	Quad.C1 = Pa - D * Reach + N * double(W);
	Quad.C2 = Pb + D * Reach + N * double(W);
	Quad.C3 = Pb + D * Reach - N * double(W);
	Quad.C4 = Pa - D * Reach - N * double(W);
	Quad.MidX = float(0.5 * (Pa.X + Pb.X));
	return Quad;
}

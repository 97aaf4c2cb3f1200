/*
 * Paints Slate draw elements into a picture of 8-bit pixels, in software. Each element is first
 * prepared once: its kind of painting, encoded colours, glyphs or texels, and the rows it may
 * touch. The picture is then cut into bands of rows, and each band paints the elements that reach
 * it, in list order, so later ones lie over earlier ones. Bands share no pixel and prepared data
 * is only read, which lets them run in parallel. The prepared data points into the elements,
 * textures and fonts, so these must stay unchanged until the painting is done.
 */
#include "Standin/StandinSlatePainter.h"

#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Standin/StandinFonts.h"
#include "Standin/StandinThreads.h"

#include <cmath>
#include <vector>

// PaintTexels steps through a target's colours four bytes at a time, so a colour of another size
// would shift every texel after the first.
static_assert(sizeof(FColor) == 4, "render target pixels are read as BGRA bytes");

namespace
{
	// A pixel range [X0, X1) x [Y0, Y1) inside the picture and a clip.
	struct FPixelSpan
	{
		// The default span is empty, which is what SpanOf returns when nothing is left to paint.
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 X1 = 0;
		int32 Y1 = 0;
		bool IsEmpty() const { return X0 >= X1 || Y0 >= Y1; }
	};

	// The pixels whose centres lie inside both the rectangle and the clip.
	FPixelSpan SpanOf(double Left, double Top, double Right, double Bottom, const FSlateRect& Clip, const FYelkStandinImage& Image,
		const FYelkPaintRows& Rows)
	{
		// Limiting the edges to the picture before the casts below keeps them within what an int32
		// holds, even for an element or clip with huge coordinates.
		const double L = FMath::Max(FMath::Max(Left, static_cast<double>(Clip.Left)), 0.0);
		const double T = FMath::Max(FMath::Max(Top, static_cast<double>(Clip.Top)), 0.0);
		const double R = FMath::Min(FMath::Min(Right, static_cast<double>(Clip.Right)), static_cast<double>(Image.Width));
		const double B = FMath::Min(FMath::Min(Bottom, static_cast<double>(Clip.Bottom)), static_cast<double>(Image.Height));
		FPixelSpan Span;
		// Written as a negated test so that a NaN edge arriving here also gives the empty span.
		if (!(R > L && B > T))
		{
			return Span;
		}
		// Pixel x covers [x, x + 1); its centre x + 0.5 must lie in [L, R).
		Span.X0 = static_cast<int32>(std::floor(L - 0.5)) + 1;
		// Rows follow the same rule as columns: edges at 2 and 5 give floor(1.5) + 1 = 2 and
		// floor(4.5) + 1 = 5, so rows 2, 3 and 4.
		Span.Y0 = static_cast<int32>(std::floor(T - 0.5)) + 1;
		Span.X1 = static_cast<int32>(std::floor(R - 0.5)) + 1;
		Span.Y1 = static_cast<int32>(std::floor(B - 0.5)) + 1;
		Span.X0 = FMath::Clamp(Span.X0, 0, Image.Width);
		Span.X1 = FMath::Clamp(Span.X1, 0, Image.Width);
		Span.Y0 = FMath::Clamp(Span.Y0, 0, Image.Height);
		Span.Y1 = FMath::Clamp(Span.Y1, 0, Image.Height);
		// Only the rows this call paints: the same pixels, fewer of them.
		Span.Y0 = FMath::Clamp(Span.Y0, Rows.Top, Rows.Bottom);
		Span.Y1 = FMath::Clamp(Span.Y1, Rows.Top, Rows.Bottom);
		return Span;
	}

	// sRGB encoding of a linear channel, 0..255.
	double EncodeSrgb(double Linear)
	{
		// Values outside 0..1 are cut off before the curve. As an example, 0.5 encodes to about
		// 0.735, so about 187.5; the fraction is kept until Mix rounds.
		const double C = FMath::Clamp(Linear, 0.0, 1.0);
		// Full brightness is returned exactly instead of depending on the rounding of pow.
		if (C >= 1.0)
		{
			return 255.0;
		}
		const double Encoded = C <= 0.0031308 ? C * 12.92 : 1.055 * std::pow(C, 1.0 / 2.4) - 0.055;
		return Encoded * 255.0;
	}

	// A colour ready for blending: the channels are sRGB values from 0 to 255 with fractions,
	// while the alpha is a plain factor from 0 to 1.
	struct FPaintColour
	{
		double R = 0.0;
		double G = 0.0;
		double B = 0.0;
		double A = 0.0;
	};

	FPaintColour ToPaint(const FLinearColor& Colour)
	{
		FPaintColour Result;
		Result.R = EncodeSrgb(Colour.R);
		Result.G = EncodeSrgb(Colour.G);
		Result.B = EncodeSrgb(Colour.B);
		Result.A = FMath::Clamp(static_cast<double>(Colour.A), 0.0, 1.0);
		return Result;
	}

	// Mixes the encoded values directly, without going back to linear light, and rounds to the
	// nearest byte: 200 over 100 at alpha 0.25 is 50 + 75 = 125.
	uint8 Mix(uint8 Destination, double Source, double Alpha)
	{
		const double Value = Source * Alpha + static_cast<double>(Destination) * (1.0 - Alpha);
		return static_cast<uint8>(FMath::Clamp(std::floor(Value + 0.5), 0.0, 255.0));
	}

	// Lays a colour over one pixel. X and Y are not checked here, so callers must keep them inside
	// the picture. Coverage may lie outside 0..1: PaintLines passes negative values for pixels
	// beyond its edge, and those change nothing.
	void Blend(FYelkStandinImage& Image, int32 X, int32 Y, const FPaintColour& Colour, double Coverage)
	{
		const double Alpha = Colour.A * FMath::Clamp(Coverage, 0.0, 1.0);
		if (Alpha <= 0.0)
		{
			return;
		}
		FColor& Pixel = Image.Pixels[Y * Image.Width + X];
		Pixel.R = Mix(Pixel.R, Colour.R, Alpha);
		Pixel.G = Mix(Pixel.G, Colour.G, Alpha);
		Pixel.B = Mix(Pixel.B, Colour.B, Alpha);
		// A touched pixel becomes opaque, whatever alpha it had; the early return above leaves an
		// untouched pixel's alpha as it was.
		Pixel.A = 255;
	}

	// How much of a pixel's width or height the range from Start to End covers: for pixel 2 and
	// the range 2.25 to 5 it is 3 - 2.25 = 0.75.
	double Overlap(double PixelStart, double Start, double End)
	{
		return FMath::Clamp(FMath::Min(PixelStart + 1.0, End) - FMath::Max(PixelStart, Start), 0.0, 1.0);
	}

	// Softens the edges of a box that lies between pixels by multiplying the covered shares of
	// width and height. From 2.25 to 4.25, columns 2, 3 and 4 get 0.75, 1 and 0.25. The clip
	// rectangle is tested at pixel centres instead, so a clipped edge stays hard.
	void PaintPlainBox(const FSlateDrawElement& Element, const FPaintColour& Colour, FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		const double Left = Element.Position.X;
		const double Top = Element.Position.Y;
		const double Right = Left + Element.Size.X;
		const double Bottom = Top + Element.Size.Y;
		// Edge pixels are included when any part is covered.
		const FPixelSpan Span = SpanOf(std::floor(Left), std::floor(Top), std::ceil(Right), std::ceil(Bottom), Element.ClipRect, Image, Rows);
		for (int32 Y = Span.Y0; Y < Span.Y1; ++Y)
		{
			const double CoverY = Overlap(Y, Top, Bottom);
			for (int32 X = Span.X0; X < Span.X1; ++X)
			{
				Blend(Image, X, Y, Colour, Overlap(X, Left, Right) * CoverY);
			}
		}
	}

	// An image brush's texture when it can be sampled: an 8-bit BGRA texture
	// with its bytes (not locked for writing).
	const UTexture2D* SampledTexture(const FSlateDrawElement& Element)
	{
		// Null here means "not paintable as a texture"; Prepare then tries a render target and at
		// last a plain box in the fill colour.
		if (Element.Brush.DrawAs != ESlateBrushDrawType::Image)
		{
			return nullptr;
		}
		const UTexture2D* Texture = Cast<UTexture2D>(Element.Brush.GetResourceObject());
		if (Texture == nullptr || !IsValid(Texture) || Texture->GetPixelFormat() != PF_B8G8R8A8 || Texture->GetPlatformData() == nullptr ||
			Texture->GetPlatformData()->Mips.Num() == 0)
		{
			return nullptr;
		}
		const FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
		// PaintTexels reads without checking the length, so the first mip must hold all its rows.
		// The product is taken in 64 bits because it could overflow an int32 for a large texture.
		if (Bulk.IsLocked() || Bulk.GetBulkDataSize() < int64(Texture->GetSizeX()) * Texture->GetSizeY() * 4)
		{
			return nullptr;
		}
		return Texture;
	}

	// The texture stretched over the element's box, nearest texel at each
	// pixel centre, times the element's fill colour; texels are sRGB bytes
	// as the picture's are.

	// A render target's pixels as an image brush draws them: what the last
	// capture drew, its alpha ignored (a capture leaves alpha where nothing
	// was drawn); nothing when it has no pixels of its size.
	const UTextureRenderTarget2D* SampledTarget(const FSlateDrawElement& Element)
	{
		if (Element.Brush.DrawAs != ESlateBrushDrawType::Image)
		{
			return nullptr;
		}
		const UTextureRenderTarget2D* Target = Cast<UTextureRenderTarget2D>(Element.Brush.GetResourceObject());
		// The pixel count must match the size exactly, as PaintTexels works out its offsets from
		// SizeX and SizeY alone.
		if (Target == nullptr || !IsValid(Target) || Target->SizeX <= 0 || Target->SizeY <= 0 ||
			Target->GetStandinPixels().Num() != Target->SizeX * Target->SizeY)
		{
			return nullptr;
		}
		return Target;
	}

	// Stretches the texels over the element's box, taking the nearest one at each pixel centre,
	// with the same soft edges as a plain box. Texels must hold SizeX * SizeY groups of four
	// bytes, in the order blue, green, red, alpha.
	void PaintTexels(const FSlateDrawElement& Element, const FPaintColour& Tint, const uint8* Texels, int32 SizeX, int32 SizeY, bool bOpaque,
		FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		const double Left = Element.Position.X;
		const double Top = Element.Position.Y;
		const double Width = Element.Size.X;
		const double Height = Element.Size.Y;
		// Both sizes are divisors below, so an empty, negative or NaN size ends here.
		if (!(Width > 0.0 && Height > 0.0))
		{
			return;
		}
		const FPixelSpan Span = SpanOf(std::floor(Left), std::floor(Top), std::ceil(Left + Width), std::ceil(Top + Height), Element.ClipRect, Image, Rows);
		for (int32 Y = Span.Y0; Y < Span.Y1; ++Y)
		{
			const double CoverY = Overlap(Y, Top, Top + Height);
			// Two texel rows over a box of height 4 at 10: pixel row 11 gives 1.5 / 4 * 2 = 0.75,
			// so texel row 0, and row 12 gives 1.25, so row 1. The clamp is needed for an edge
			// pixel whose centre lies just outside the box, which would otherwise give -1 or
			// SizeY.
			const int32 V = FMath::Clamp(static_cast<int32>(std::floor((Y + 0.5 - Top) / Height * SizeY)), 0, SizeY - 1);
			for (int32 X = Span.X0; X < Span.X1; ++X)
			{
				const int32 U = FMath::Clamp(static_cast<int32>(std::floor((X + 0.5 - Left) / Width * SizeX)), 0, SizeX - 1);
				// The offset is computed in size_t so that a large texture does not overflow an
				// int32.
				const uint8* Texel = &Texels[(size_t(V) * size_t(SizeX) + size_t(U)) * 4];
				FPaintColour Colour;
				// The tint is already encoded, so it becomes a factor on encoded bytes; a white
				// tint leaves the texel as it is.
				Colour.B = Texel[0] * (Tint.B / 255.0);
				Colour.G = Texel[1] * (Tint.G / 255.0);
				Colour.R = Texel[2] * (Tint.R / 255.0);
				Colour.A = (bOpaque ? 1.0 : Texel[3] / 255.0) * Tint.A;
				Blend(Image, X, Y, Colour, Overlap(X, Left, Left + Width) * CoverY);
			}
		}
	}

	// Signed distance from a point to a box with rounded corners (negative
	// inside); Radii are top-left, top-right, bottom-right, bottom-left.
	double RoundedBoxDistance(double PX, double PY, double CX, double CY, double HalfW, double HalfH, const double Radii[4])
	{
		const double DX = PX - CX;
		const double DY = PY - CY;
		// Y grows downwards, so a negative DY is the upper half; the point's quarter picks the
		// corner whose radius counts.
		const int32 Corner = DY < 0.0 ? (DX < 0.0 ? 0 : 1) : (DX < 0.0 ? 3 : 2);
		const double Radius = Radii[Corner];
		// The box is shrunk by the radius, measured to, and grown again by subtracting the radius.
		// With half sizes 10 and radius 4, the point (9, 9) from the centre has QX = QY = 3, so
		// its distance is 4.24 - 4 = 0.24, just outside; the centre itself gives -6 - 4 = -10.
		const double QX = std::fabs(DX) - (HalfW - Radius);
		const double QY = std::fabs(DY) - (HalfH - Radius);
		const double OX = FMath::Max(QX, 0.0);
		const double OY = FMath::Max(QY, 0.0);
		return std::sqrt(OX * OX + OY * OY) + FMath::Min(FMath::Max(QX, QY), 0.0) - Radius;
	}

	// Paints the fill over the whole shape and the outline on top of it, both from one signed
	// distance per pixel. The outline grows inwards from the edge, so it stays within the
	// element's box, and a translucent one shows the fill beneath.
	void PaintRoundedBox(const FSlateDrawElement& Element, const FPaintColour& Fill, const FPaintColour& Ring, FYelkStandinImage& Image,
		const FYelkPaintRows& Rows)
	{
		const double HalfW = Element.Size.X * 0.5;
		const double HalfH = Element.Size.Y * 0.5;
		if (!(HalfW > 0.0 && HalfH > 0.0))
		{
			return;
		}
		const FSlateBrushOutlineSettings& Outline = Element.Brush.OutlineSettings;
		// No radius may pass the smaller half size, or neighbouring corners would overlap and the
		// distance would no longer describe the shape.
		const double Limit = FMath::Min(HalfW, HalfH);
		double Radii[4] = { Outline.CornerRadii.X, Outline.CornerRadii.Y, Outline.CornerRadii.Z, Outline.CornerRadii.W };
		for (double& Radius : Radii)
		{
			Radius = Outline.RoundingType == ESlateBrushRoundingType::HalfHeightRadius ? HalfH : Radius;
			Radius = FMath::Clamp(Radius, 0.0, Limit);
		}
		const double CX = Element.Position.X + HalfW;
		const double CY = Element.Position.Y + HalfH;
		const double Width = Outline.Width;
		const FPixelSpan Span = SpanOf(std::floor(Element.Position.X), std::floor(Element.Position.Y), std::ceil(CX + HalfW), std::ceil(CY + HalfH),
			Element.ClipRect, Image, Rows);
		for (int32 Y = Span.Y0; Y < Span.Y1; ++Y)
		{
			for (int32 X = Span.X0; X < Span.X1; ++X)
			{
				const double Distance = RoundedBoxDistance(X + 0.5, Y + 0.5, CX, CY, HalfW, HalfH, Radii);
				// The edge fades over one pixel: a centre half a pixel or more inside counts
				// fully, one on the edge counts 0.5, and one half a pixel outside counts nothing.
				const double Outer = FMath::Clamp(0.5 - Distance, 0.0, 1.0);
				if (Outer <= 0.0)
				{
					continue;
				}
				Blend(Image, X, Y, Fill, Outer);
				if (Width > 0.0)
				{
					// Inner is the coverage of the same shape moved in by the outline's width, so
					// the difference is the ring. With width 2, a distance of -1 gives 1 - 0 = 1
					// and is all outline, while -3 gives 1 - 1 = 0 and shows only the fill.
					const double Inner = FMath::Clamp(0.5 - (Distance + Width), 0.0, 1.0);
					Blend(Image, X, Y, Ring, Outer - Inner);
				}
			}
		}
	}

	// A glyph of a text and the column of the pen where it stands.
	struct FPlacedGlyph
	{
		// Points at the glyph GetGlyph returned a reference to, so that glyph must stay in place
		// until the painting is done.
		const FYelkGlyph* Glyph = nullptr;
		int32 PenX = 0;
	};

	// The glyphs on whole pixels from the element's top left, the pen moving
	// on by each one's advance.
	int32 PlaceGlyphs(const FSlateDrawElement& Element, TArray<FPlacedGlyph>& Out)
	{
		const int32 Ascender = YelkStandinFonts::GetMetrics(Element.Font).Ascender;
		const int32 Spacing = YelkStandinFonts::GetLetterSpacingPixels(Element.Font);
		// The start is rounded once and every later step is a whole number, so glyphs keep the
		// same spacing wherever the text stands.
		int32 PenX = static_cast<int32>(std::floor(Element.Position.X + 0.5));
		for (uint32 CodePoint : YelkStandinFonts::DecodeText(Element.Text))
		{
			const FYelkGlyph& Glyph = YelkStandinFonts::GetGlyph(Element.Font, CodePoint);
			Out.Add(FPlacedGlyph{ &Glyph, PenX });
			PenX += Glyph.Advance + Spacing;
		}
		return static_cast<int32>(std::floor(Element.Position.Y + 0.5)) + Ascender;
	}

	// The glyphs at whole pixels, moved by (ShiftX, ShiftY) (a shadow's offset).
	void PaintGlyphs(const FSlateDrawElement& Element, const FPaintColour& Colour, const TArray<FPlacedGlyph>& Glyphs, int32 Baseline, int32 ShiftX,
		int32 ShiftY, FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		const FSlateRect& Clip = Element.ClipRect;
		Baseline += ShiftY;
		for (const FPlacedGlyph& Placed : Glyphs)
		{
			const FYelkGlyph& Glyph = *Placed.Glyph;
			const int32 PenX = Placed.PenX + ShiftX;
			for (int32 Row = 0; Row < Glyph.Height; ++Row)
			{
				// Top counts rows upwards from the baseline: with the baseline at 30 and Top 12,
				// the glyph's first row is 18.
				const int32 Y = Baseline - Glyph.Top + Row;
				// Glyphs do not go through SpanOf, so picture, painted rows and clip are tested
				// here; without this Blend could write outside the picture or into another band.
				if (Y < 0 || Y >= Image.Height || Y < Rows.Top || Y >= Rows.Bottom || Y + 0.5 < Clip.Top || Y + 0.5 >= Clip.Bottom)
				{
					continue;
				}
				for (int32 Column = 0; Column < Glyph.Width; ++Column)
				{
					const int32 X = PenX + Glyph.Left + Column;
					if (X < 0 || X >= Image.Width || X + 0.5 < Clip.Left || X + 0.5 >= Clip.Right)
					{
						continue;
					}
					const uint8 Coverage = Glyph.Coverage[Row * Glyph.Width + Column];
					if (Coverage != 0)
					{
						Blend(Image, X, Y, Colour, Coverage / 255.0);
					}
				}
			}
		}
	}

	// A shadow's offset in whole pixels, as the glyphs stand on whole pixels.
	int32 ShadowPixels(double Offset)
	{
		// Rounds to the nearest pixel, halves upwards: 0.4 gives 0 and 1.5 gives 2. The clamp
		// comes first, so a shadow moves by at most 64 pixels either way.
		return static_cast<int32>(std::floor(FMath::Clamp(Offset, -64.0, 64.0) + 0.5));
	}

	// An offset that rounds to zero on both axes counts as no shadow, as it would lie right
	// beneath the text. PaintText and RowsOf must share this answer, or shadow rows would be
	// missing from the element's range.
	bool HasShadow(const FSlateDrawElement& Element)
	{
		return Element.ShadowColor.A > 0.0f && (ShadowPixels(Element.ShadowOffset.X) != 0 || ShadowPixels(Element.ShadowOffset.Y) != 0);
	}

	// The shadow first, then the text over it.
	void PaintText(const FSlateDrawElement& Element, const FPaintColour& Colour, const FPaintColour& Shadow, const TArray<FPlacedGlyph>& Glyphs,
		int32 Baseline, FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		if (HasShadow(Element))
		{
			PaintGlyphs(Element, Shadow, Glyphs, Baseline, ShadowPixels(Element.ShadowOffset.X), ShadowPixels(Element.ShadowOffset.Y), Image, Rows);
		}
		PaintGlyphs(Element, Colour, Glyphs, Baseline, 0, 0, Image, Rows);
	}

	// Draws each pair of neighbouring points as its own segment, by every pixel centre's distance
	// to it; fewer than two points draw nothing.
	void PaintLines(const FSlateDrawElement& Element, const FPaintColour& Colour, FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		const double Half = Element.Thickness * 0.5;
		for (int32 Index = 0; Index + 1 < Element.Points.Num(); ++Index)
		{
			const FVector2D& A = Element.Points[Index];
			const FVector2D& B = Element.Points[Index + 1];
			// Coverage ends half a pixel beyond the line's half thickness, so one pixel more takes
			// in the whole soft edge. RowsOf repeats this reach and must change with it.
			const double Reach = Half + 1.0;
			const FPixelSpan Span = SpanOf(std::floor(FMath::Min(A.X, B.X) - Reach), std::floor(FMath::Min(A.Y, B.Y) - Reach),
				std::ceil(FMath::Max(A.X, B.X) + Reach), std::ceil(FMath::Max(A.Y, B.Y) + Reach), Element.ClipRect, Image, Rows);
			const double DX = B.X - A.X;
			const double DY = B.Y - A.Y;
			const double LengthSquared = DX * DX + DY * DY;
			for (int32 Y = Span.Y0; Y < Span.Y1; ++Y)
			{
				for (int32 X = Span.X0; X < Span.X1; ++X)
				{
					const double PX = X + 0.5 - A.X;
					const double PY = Y + 0.5 - A.Y;
					// Where along the segment the nearest point lies, from 0 at A to 1 at B. The
					// clamp gives round ends, and a segment of no length becomes a dot at A
					// instead of a division by zero.
					const double T = LengthSquared > 0.0 ? FMath::Clamp((PX * DX + PY * DY) / LengthSquared, 0.0, 1.0) : 0.0;
					const double EX = PX - T * DX;
					const double EY = PY - T * DY;
					const double Distance = std::sqrt(EX * EX + EY * EY);
					// At thickness 2, Half is 1: a centre on the line gives 1.5, cut to 1, one at
					// distance 1 gives 0.5, and from distance 1.5 on nothing is drawn.
					Blend(Image, X, Y, Colour, Half + 0.5 - Distance);
				}
			}
		}
	}

	// A triangle list: a pixel is drawn when its centre lies inside a
	// triangle or on its edge; its colour is the vertex colours' mix at the
	// centre (sRGB bytes, the alpha as opacity).
	void PaintCustomVerts(const FSlateDrawElement& Element, FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		const int32 VertexCount = Element.Vertices.Num();
		for (int32 First = 0; First + 2 < Element.Indices.Num(); First += 3)
		{
			const uint32 I0 = Element.Indices[First];
			const uint32 I1 = Element.Indices[First + 1];
			const uint32 I2 = Element.Indices[First + 2];
			// A triangle that names a missing vertex is left out and the rest are still drawn;
			// leftover indices that do not make a triangle are ignored by the loop's condition.
			if (I0 >= static_cast<uint32>(VertexCount) || I1 >= static_cast<uint32>(VertexCount) || I2 >= static_cast<uint32>(VertexCount))
			{
				continue;
			}
			const FSlateVertex& V0 = Element.Vertices[static_cast<int32>(I0)];
			const FSlateVertex& V1 = Element.Vertices[static_cast<int32>(I1)];
			const FSlateVertex& V2 = Element.Vertices[static_cast<int32>(I2)];
			const double X0 = V0.Position.X, Y0 = V0.Position.Y;
			const double X1 = V1.Position.X, Y1 = V1.Position.Y;
			const double X2 = V2.Position.X, Y2 = V2.Position.Y;
			// Twice the signed area; its sign depends on the winding. The test below drops
			// triangles without area, and NaN corners, before the division.
			const double Area = (X1 - X0) * (Y2 - Y0) - (X2 - X0) * (Y1 - Y0);
			if (!(Area > 0.0 || Area < 0.0))
			{
				continue;
			}
			const FPixelSpan Span = SpanOf(std::floor(FMath::Min(X0, FMath::Min(X1, X2))), std::floor(FMath::Min(Y0, FMath::Min(Y1, Y2))),
				std::ceil(FMath::Max(X0, FMath::Max(X1, X2))) + 1.0, std::ceil(FMath::Max(Y0, FMath::Max(Y1, Y2))) + 1.0, Element.ClipRect, Image,
				Rows);
			for (int32 Y = Span.Y0; Y < Span.Y1; ++Y)
			{
				for (int32 X = Span.X0; X < Span.X1; ++X)
				{
					const double PX = X + 0.5;
					const double PY = Y + 0.5;
					// Barycentric weights of V0, V1 and V2, whatever the winding.
					const double W0 = ((X1 - PX) * (Y2 - PY) - (X2 - PX) * (Y1 - PY)) / Area;
					// In the triangle (0,0), (4,0), (0,4) the value of Area is 16, and the centre
					// (1.5, 1.5) gets W0 = 4 / 16 = 0.25 and W1 = 6 / 16 = 0.375, which leaves
					// 0.375 for W2.
					const double W1 = ((X2 - PX) * (Y0 - PY) - (X0 - PX) * (Y2 - PY)) / Area;
					const double W2 = 1.0 - W0 - W1;
					if (W0 < 0.0 || W1 < 0.0 || W2 < 0.0)
					{
						continue;
					}
					FPaintColour Colour;
					// Vertex colours are taken as encoded bytes, so they skip ToPaint; Prepare
					// sets no colour for this kind.
					Colour.R = W0 * V0.Color.R + W1 * V1.Color.R + W2 * V2.Color.R;
					Colour.G = W0 * V0.Color.G + W1 * V1.Color.G + W2 * V2.Color.G;
					Colour.B = W0 * V0.Color.B + W1 * V1.Color.B + W2 * V2.Color.B;
					Colour.A = FMath::Clamp((W0 * V0.Color.A + W1 * V1.Color.A + W2 * V2.Color.A) / 255.0, 0.0, 1.0);
					Blend(Image, X, Y, Colour, 1.0);
				}
			}
		}
	}
}

// Which painter an element goes to, settled once by Prepare so that painting a band need not look
// at brushes and textures again. Nothing is the default and stays for a brush that draws nothing.
enum class EYelkPreparedKind : uint8
{
	Nothing,
	Text,
	Lines,
	CustomVerts,
	RoundedBox,
	Texels,
	PlainBox,
};

// What is worked out once per element and then read by every band. Element, Texels and the glyphs
// are borrowed, so their owners must outlive the list and must not move or change them meanwhile.
struct FYelkSlatePaintList::FPrepared
{
	const FSlateDrawElement* Element = nullptr;
	EYelkPreparedKind Kind = EYelkPreparedKind::Nothing;
	FYelkPaintRows Rows;
	// The text's, the lines', the box's fill or the image's tint.
	FPaintColour Colour;
	// A rounded box's outline, or a text's shadow.
	FPaintColour Ring;
	// An image's texels (BGRA bytes), their size, and whether their alpha is
	// ignored (a render target's).
	const uint8* Texels = nullptr;
	int32 SizeX = 0;
	int32 SizeY = 0;
	bool bOpaque = false;
	TArray<FPlacedGlyph> Glyphs;
	int32 Baseline = 0;
};

namespace
{
	using FPrepared = FYelkSlatePaintList::FPrepared;

	// Grows Rows to take in the span's rows.
	void TakeRows(const FPixelSpan& Span, FYelkPaintRows& Rows)
	{
		if (Span.IsEmpty())
		{
			return;
		}
		// Rows that hold nothing yet take the span as it is; merging with them would wrongly pull
		// in their own start.
		if (Rows.Top >= Rows.Bottom)
		{
			Rows.Top = Span.Y0;
			Rows.Bottom = Span.Y1;
			return;
		}
		// The result is one unbroken range: rows 10 to 20 and 40 to 50 become 10 to 50. Too many
		// rows cost only time, but a missing one would leave part of the element unpainted.
		Rows.Top = FMath::Min(Rows.Top, Span.Y0);
		Rows.Bottom = FMath::Max(Rows.Bottom, Span.Y1);
	}

	// The rows an element's painting may touch: the spans its painter works
	// out, taken over the whole picture.
	FYelkPaintRows RowsOf(const FPrepared& P, const FYelkStandinImage& Image)
	{
		const FSlateDrawElement& Element = *P.Element;
		// SpanOf also cuts to the rows it is given, so the whole height is passed to learn the
		// full extent.
		const FYelkPaintRows Whole{ 0, Image.Height };
		FYelkPaintRows Rows;
		switch (P.Kind)
		{
		case EYelkPreparedKind::Text:
		{
			// The shadow's rows too (above or below the text's).
			const int32 ShadowY = HasShadow(Element) ? ShadowPixels(Element.ShadowOffset.Y) : 0;
			for (const FPlacedGlyph& Placed : P.Glyphs)
			{
				if (Placed.Glyph->Height > 0 && Placed.Glyph->Width > 0)
				{
					FPixelSpan Span;
					// Only rows matter here; a width of one column keeps TakeRows from seeing the
					// span as empty.
					Span.X1 = 1;
					const int32 Top = P.Baseline - Placed.Glyph->Top;
					// Glyph rows 18 to 28 with a shadow 3 lower become 18 to 31, and with one 3
					// higher 15 to 28. The clip is not applied, so the range may be larger than
					// what PaintGlyphs draws.
					Span.Y0 = FMath::Max(Top + FMath::Min(ShadowY, 0), 0);
					Span.Y1 = FMath::Min(Top + Placed.Glyph->Height + FMath::Max(ShadowY, 0), Image.Height);
					TakeRows(Span, Rows);
				}
			}
			break;
		}
		case EYelkPreparedKind::Lines:
		{
			const double Reach = Element.Thickness * 0.5 + 1.0;
			for (int32 Index = 0; Index + 1 < Element.Points.Num(); ++Index)
			{
				const FVector2D& A = Element.Points[Index];
				const FVector2D& B = Element.Points[Index + 1];
				TakeRows(SpanOf(std::floor(FMath::Min(A.X, B.X) - Reach), std::floor(FMath::Min(A.Y, B.Y) - Reach), std::ceil(FMath::Max(A.X, B.X) + Reach),
							 std::ceil(FMath::Max(A.Y, B.Y) + Reach), Element.ClipRect, Image, Whole),
					Rows);
			}
			break;
		}
		case EYelkPreparedKind::CustomVerts:
		{
			const int32 VertexCount = Element.Vertices.Num();
			for (int32 First = 0; First + 2 < Element.Indices.Num(); First += 3)
			{
				const uint32 I[3] = { Element.Indices[First], Element.Indices[First + 1], Element.Indices[First + 2] };
				if (I[0] >= static_cast<uint32>(VertexCount) || I[1] >= static_cast<uint32>(VertexCount) || I[2] >= static_cast<uint32>(VertexCount))
				{
					continue;
				}
				// The box round the triangle must match the one in PaintCustomVerts, or a band
				// could miss rows that painter would fill.
				const FVector2f& P0 = Element.Vertices[static_cast<int32>(I[0])].Position;
				const FVector2f& P1 = Element.Vertices[static_cast<int32>(I[1])].Position;
				const FVector2f& P2 = Element.Vertices[static_cast<int32>(I[2])].Position;
				const double X0 = P0.X, Y0 = P0.Y, X1 = P1.X, Y1 = P1.Y, X2 = P2.X, Y2 = P2.Y;
				TakeRows(SpanOf(std::floor(FMath::Min(X0, FMath::Min(X1, X2))), std::floor(FMath::Min(Y0, FMath::Min(Y1, Y2))),
							 std::ceil(FMath::Max(X0, FMath::Max(X1, X2))) + 1.0, std::ceil(FMath::Max(Y0, FMath::Max(Y1, Y2))) + 1.0, Element.ClipRect, Image,
							 Whole),
					Rows);
			}
			break;
		}
		case EYelkPreparedKind::RoundedBox:
		case EYelkPreparedKind::Texels:
		case EYelkPreparedKind::PlainBox:
			TakeRows(SpanOf(std::floor(Element.Position.X), std::floor(Element.Position.Y), std::ceil(Element.Position.X + Element.Size.X),
						 std::ceil(Element.Position.Y + Element.Size.Y), Element.ClipRect, Image, Whole),
				Rows);
			break;
		case EYelkPreparedKind::Nothing:
			break;
		}
		return Rows;
	}

	// Chooses the painter and gathers what it needs. For a box the order of the tests matters: the
	// rounded box first, then a readable texture, then a render target, and last the plain box,
	// which also takes image brushes whose picture cannot be read.
	void Prepare(const FSlateDrawElement& Element, const FYelkStandinImage& Image, FPrepared& P)
	{
		P.Element = &Element;
		switch (Element.Kind)
		{
		case EYelkDrawElementKind::Text:
			P.Kind = EYelkPreparedKind::Text;
			P.Colour = ToPaint(Element.Tint);
			P.Ring = ToPaint(Element.ShadowColor);
			P.Baseline = PlaceGlyphs(Element, P.Glyphs);
			break;
		case EYelkDrawElementKind::Lines:
			P.Kind = EYelkPreparedKind::Lines;
			P.Colour = ToPaint(Element.Tint);
			break;
		case EYelkDrawElementKind::CustomVerts:
			P.Kind = EYelkPreparedKind::CustomVerts;
			break;
		default:
			if (Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox)
			{
				P.Kind = EYelkPreparedKind::RoundedBox;
				P.Colour = ToPaint(Element.GetFillColor());
				const FLinearColor& OutlineLinear = Element.Brush.OutlineSettings.Color.GetSpecifiedColor();
				// The outline is tinted in linear values and encoded afterwards; multiplying
				// encoded values would give another shade.
				P.Ring = ToPaint(FLinearColor(OutlineLinear.R * Element.Tint.R, OutlineLinear.G * Element.Tint.G, OutlineLinear.B * Element.Tint.B,
					OutlineLinear.A * Element.Tint.A));
			}
			else if (const UTexture2D* Texture = SampledTexture(Element))
			{
				P.Kind = EYelkPreparedKind::Texels;
				P.Colour = ToPaint(Element.GetFillColor());
				// Borrowed from the first mip, whose length SampledTexture has checked; the
				// texture must not be changed before the list is painted.
				P.Texels = Texture->GetPlatformData()->Mips[0].BulkData.GetStandinBytes().GetData();
				P.SizeX = Texture->GetSizeX();
				P.SizeY = Texture->GetSizeY();
			}
			else if (const UTextureRenderTarget2D* Target = SampledTarget(Element))
			{
				P.Kind = EYelkPreparedKind::Texels;
				P.Colour = ToPaint(Element.GetFillColor());
				P.Texels = reinterpret_cast<const uint8*>(Target->GetStandinPixels().GetData());
				P.SizeX = Target->SizeX;
				P.SizeY = Target->SizeY;
				P.bOpaque = true;
			}
			else if (Element.Brush.DrawAs != ESlateBrushDrawType::NoDrawType)
			{
				P.Kind = EYelkPreparedKind::PlainBox;
				P.Colour = ToPaint(Element.GetFillColor());
			}
			break;
		}
		// Comes last because RowsOf reads the kind, the glyphs and the baseline set above.
		P.Rows = RowsOf(P, Image);
	}
}

// Keeps the order of Elements, so an index means the same element in both. The picture is used
// only for its size, and the one painted later must have that size too.
FYelkSlatePaintList::FYelkSlatePaintList(const TArray<const FSlateDrawElement*>& Elements, const FYelkStandinImage& Image)
{
	Prepared.Reserve(Elements.Num());
	for (const FSlateDrawElement* Element : Elements)
	{
		FPrepared* P = new FPrepared();
		Prepare(*Element, Image, *P);
		Prepared.Add(P);
	}
}

FYelkSlatePaintList::~FYelkSlatePaintList()
{
	// The list owns the prepared entries, but not the elements and texels they point to.
	for (FPrepared* P : Prepared)
	{
		delete P;
	}
}

int32 FYelkSlatePaintList::Num() const
{
	return Prepared.Num();
}

// The rows Paint may touch for this element, cut to the picture's height. Index is not checked
// here.
FYelkPaintRows FYelkSlatePaintList::GetRows(int32 Index) const
{
	return Prepared[Index]->Rows;
}

// Paints one element, limited to Rows. It changes nothing in the list, so calls for separate rows
// can run at the same time; elements that overlap must be painted in index order within the same
// rows.
void FYelkSlatePaintList::Paint(int32 Index, FYelkStandinImage& InOutImage, const FYelkPaintRows& Rows) const
{
	const FPrepared& P = *Prepared[Index];
	const FSlateDrawElement& Element = *P.Element;
	switch (P.Kind)
	{
	case EYelkPreparedKind::Text:
		PaintText(Element, P.Colour, P.Ring, P.Glyphs, P.Baseline, InOutImage, Rows);
		break;
	case EYelkPreparedKind::Lines:
		PaintLines(Element, P.Colour, InOutImage, Rows);
		break;
	case EYelkPreparedKind::CustomVerts:
		PaintCustomVerts(Element, InOutImage, Rows);
		break;
	case EYelkPreparedKind::RoundedBox:
		PaintRoundedBox(Element, P.Colour, P.Ring, InOutImage, Rows);
		break;
	case EYelkPreparedKind::Texels:
		PaintTexels(Element, P.Colour, P.Texels, P.SizeX, P.SizeY, P.bOpaque, InOutImage, Rows);
		break;
	case EYelkPreparedKind::PlainBox:
		PaintPlainBox(Element, P.Colour, InOutImage, Rows);
		break;
	case EYelkPreparedKind::Nothing:
		break;
	}
}

// Paints on the calling thread, in the order given and without sorting. Each call prepares all the
// elements again, so painting many bands is cheaper through one shared list.
void YelkPaintSlateElementsInRows(const TArray<const FSlateDrawElement*>& Elements, FYelkStandinImage& InOutImage, const FYelkPaintRows& Rows)
{
	// Blend finds a pixel by row times width, so a pixel array of another length could be written
	// past its end.
	if (InOutImage.Width <= 0 || InOutImage.Height <= 0 || InOutImage.Pixels.Num() != InOutImage.Width * InOutImage.Height)
	{
		return;
	}
	const FYelkSlatePaintList List(Elements, InOutImage);
	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		List.Paint(Index, InOutImage, Rows);
	}
}

// Sorts jobs into bands by their rows and runs the bands in parallel. Paint is called once for
// each band a job reaches, possibly from several threads, and must keep to the rows it is given; a
// job without rows inside the picture is not called.
void YelkPaintJobsInBands(
	const FYelkStandinImage& Image, const TArray<FYelkPaintRows>& JobRows, const TFunction<void(int32 Job, const FYelkPaintRows& Rows)>& Paint)
{
	// Thin bands: an interface's costly parts (gauges, a map, a panel of
	// text) gather in a few places of the picture, and every band must find
	// work for the threads to share it.
	constexpr int32 BandRows = 4;
	// Rounds up so that a shorter last band is kept: 1080 rows make 270 bands, 1081 make 271.
	const int32 Bands = (Image.Height + BandRows - 1) / BandRows;
	if (Bands <= 0)
	{
		return;
	}
	std::vector<std::vector<int32>> Bins(static_cast<size_t>(Bands));
	// Filling the bins in ascending job order keeps later jobs on top within each band. This is
	// done before the threads start, so they only read the bins.
	for (int32 Job = 0; Job < JobRows.Num(); ++Job)
	{
		const int32 Top = FMath::Max(JobRows[Job].Top, 0);
		const int32 Bottom = FMath::Min(JobRows[Job].Bottom, Image.Height);
		if (Top >= Bottom)
		{
			continue;
		}
		// Bottom is exclusive, hence the - 1: rows 5 to 9 reach bands 1 and 2, and rows 4 to 8
		// only band 1.
		for (int32 Band = Top / BandRows; Band <= (Bottom - 1) / BandRows; ++Band)
		{
			Bins[size_t(Band)].push_back(Job);
		}
	}
	YelkParallelFor(Bands, [&](int32 Band) {
		FYelkPaintRows Rows;
		Rows.Top = Band * BandRows;
		Rows.Bottom = FMath::Min(Rows.Top + BandRows, Image.Height);
		for (const int32 Job : Bins[size_t(Band)])
		{
			Paint(Job, Rows);
		}
	});
}

// The simpler form for painting that has no row ranges per job: every band calls Paint once with
// its own rows. With 1080 rows there are 68 bands, the last one 8 rows high; a picture without
// rows makes no call.
void YelkPaintInBands(const FYelkStandinImage& Image, const TFunction<void(const FYelkPaintRows& Rows)>& Paint)
{
	constexpr int32 BandRows = 16;
	const int32 Bands = (Image.Height + BandRows - 1) / BandRows;
	YelkParallelFor(Bands, [&](int32 Band) {
		FYelkPaintRows Rows;
		Rows.Top = Band * BandRows;
		Rows.Bottom = FMath::Min(Rows.Top + BandRows, Image.Height);
		Paint(Rows);
	});
}

// Sorts the elements, prepares them once and paints them in bands. Job numbers are list indices in
// sorted order, so the stacking holds in every band. The list is finished before the threads start
// and lives until they are done.
void YelkPaintSlateElements(const FSlateWindowElementList& Elements, FYelkStandinImage& InOutImage)
{
	if (InOutImage.Width <= 0 || InOutImage.Height <= 0 || InOutImage.Pixels.Num() != InOutImage.Width * InOutImage.Height)
	{
		return;
	}
	const TArray<const FSlateDrawElement*> Sorted = Elements.GetSortedElements();
	const FYelkSlatePaintList List(Sorted, InOutImage);
	TArray<FYelkPaintRows> JobRows;
	JobRows.Reserve(List.Num());
	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		JobRows.Add(List.GetRows(Index));
	}
	YelkPaintJobsInBands(InOutImage, JobRows, [&](int32 Job, const FYelkPaintRows& Rows) { List.Paint(Job, InOutImage, Rows); });
}

FYelkStandinImage YelkMakeStandinImage(int32 Width, int32 Height, const FColor& Fill)
{
	FYelkStandinImage Image;
	// The limit keeps the pixel count within an int32: 16384 * 16384 is 268435456. A zero or
	// negative size gives an empty picture, which the element painters above leave alone.
	Image.Width = FMath::Clamp(Width, 0, 16384);
	Image.Height = FMath::Clamp(Height, 0, 16384);
	Image.Pixels.Init(Fill, Image.Width * Image.Height);
	return Image;
}

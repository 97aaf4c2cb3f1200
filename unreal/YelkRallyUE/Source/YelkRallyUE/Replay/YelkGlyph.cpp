/*
 * Paints the transport symbols from two shapes, a triangle and a bar. OnPaint sizes and centres
 * them from the widget's current geometry, then places the shapes for the current glyph through a
 * short-lived FGlyphPainter. Colours come from the shared replay style.
 */
#include "Replay/YelkGlyph.h"

#include "Rendering/DrawElements.h"
#include "Replay/YelkReplayStyle.h"

namespace
{
	// Holds references to the paint call's geometry and element list, so it must not outlive that
	// call. OnPaint fills it by position, so the field order matters.
	struct FGlyphPainter
	{
		const FGeometry& Geometry;
		FSlateWindowElementList& Out;
		int32 Layer;
		double D;  // symbol height
		double S;  // triangle depth
		double Cy; // vertical centre

		// Vertical lines every 0.75 px from the base (height D) at X0 to the
		// tip at X0 + Dir * S.
		void Triangle(double X0, double Dir) const
		{
			const FLinearColor& Colour = GetReplayStyle().Text;
			// The lines are 1.2 thick but 0.75 apart, so they overlap into a solid shape. At D =
			// 16 and S = 12 there are 17, with half heights from 8 down to 0.
			for (double T = 0.0; T <= S; T += 0.75)
			{
				const double K = (1.0 - T / S) * D / 2.0;
				const double X = X0 + Dir * T;
				TArray<FVector2D> Points;
				Points.Add(FVector2D(X, Cy - K));
				Points.Add(FVector2D(X, Cy + K));
				FSlateDrawElement::MakeLines(Out, Layer, Geometry.ToPaintGeometry(), Points, ESlateDrawEffect::None, Colour, true, 1.2f);
			}
		}

		void Bar(double X0, double Width) const
		{
			const FYelkReplayStyle& Style = GetReplayStyle();
			FSlateDrawElement::MakeBox(Out, Layer, Geometry.ToPaintGeometry(FVector2D(X0, Cy - D / 2.0), FVector2D(Width, D)), &Style.White,
				ESlateDrawEffect::None, Style.Text);
		}
	};
}

TSharedRef<SYelkGlyph> MakeGlyph(EYelkGlyph Glyph)
{
	return SNew(SYelkGlyph).Glyph(Glyph);
}

int32 SYelkGlyph::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	// Symbols shrink with a low widget but stop growing at 16.
	const double D = FMath::Min(Size.Y, 16.0);
	const double S = 0.75 * D;
	const double Cx = Size.X / 2.0;
	const FGlyphPainter P{ AllottedGeometry, OutDrawElements, LayerId, D, S, Size.Y / 2.0 };
	// The attribute is read at each paint, so a bound glyph can change without rebuilding the
	// widget.
	switch (Glyph.Get())
	{
	case EYelkGlyph::Start:
		P.Bar(Cx - 0.75 * S, 2.5);
		P.Triangle(Cx + 0.55 * S, -1.0);
		break;
	case EYelkGlyph::Back:
		// The tip of the second triangle meets the base of the first at Cx, so the pair is
		// centred.
		P.Triangle(Cx, -1.0);
		P.Triangle(Cx + S, -1.0);
		break;
	case EYelkGlyph::StepBack:
		P.Triangle(Cx + 0.3 * S, -1.0);
		P.Bar(Cx + 0.4 * S, 2.0);
		break;
	case EYelkGlyph::Play:
		P.Triangle(Cx - 0.45 * S, 1.0);
		break;
	case EYelkGlyph::Pause:
		// The bars run from -0.38 D to -0.12 D and from 0.12 D to 0.38 D, even about the centre.
		P.Bar(Cx - 0.38 * D, 0.26 * D);
		P.Bar(Cx + 0.12 * D, 0.26 * D);
		break;
	case EYelkGlyph::StepForward:
		P.Bar(Cx - 0.4 * S - 2.0, 2.0);
		P.Triangle(Cx - 0.3 * S, 1.0);
		break;
	case EYelkGlyph::Forward:
		P.Triangle(Cx, 1.0);
		P.Triangle(Cx - S, 1.0);
		break;
	case EYelkGlyph::End:
		P.Triangle(Cx - 0.55 * S, 1.0);
		// Less the bar's width, so its right edge mirrors the left edge of the Start symbol.
		P.Bar(Cx + 0.75 * S - 2.5, 2.5);
		break;
	default:
		break;
	}
	// The shapes all share LayerId, so the next layer is free for what follows.
	return LayerId + 1;
}

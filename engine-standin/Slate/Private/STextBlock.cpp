/*
 * Lays out and paints a block of text that may wrap onto several lines. Measuring and painting
 * split the text by the same wrap width, which comes from a fixed limit, the last painted width,
 * or the smaller of the two. Paint records the allotted width for the next measuring pass, so with
 * automatic wrapping the desired height follows a change of width one pass later.
 */
#include "Widgets/Text/STextBlock.h"

#include "Standin/StandinFonts.h"

void STextBlock::Construct(const FArguments& InArgs)
{
	BoundText = InArgs._Text;
	Font = InArgs._Font;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	Justification = InArgs._Justification;
	AutoWrapText = InArgs._AutoWrapText;
	WrapTextAt = InArgs._WrapTextAt;
	Margin = InArgs._Margin;
	ShadowOffset = InArgs._ShadowOffset;
	ShadowColorAndOpacity = InArgs._ShadowColorAndOpacity;
	OverflowPolicy = InArgs._OverflowPolicy;
}

float STextBlock::GetWrapWidth() const
{
	const float Fixed = WrapTextAt.Get(0.0f);
	const FMargin M = Margin.Get(FMargin(0.0f));
	// Here 0 means no limit, which also holds before the first paint. A last width of 200 with
	// side margins of 10 gives 180, and a fixed limit of 150 then wins. The floor of 1 keeps wide
	// margins from turning into "no limit".
	const float Auto = AutoWrapText.Get(false) && LastWidth > 0.0f ? FMath::Max(1.0f, LastWidth - M.Left - M.Right) : 0.0f;
	if (Fixed > 0.0f && Auto > 0.0f)
	{
		return FMath::Min(Fixed, Auto);
	}
	return Fixed > 0.0f ? Fixed : Auto;
}

TArray<FString> STextBlock::GetWrappedLines() const
{
	return YelkStandinFonts::WrapText(BoundText.Get().ToString(), Font.Get(), GetWrapWidth());
}

FVector2D STextBlock::ComputeDesiredSize(float) const
{
	const FSlateFontInfo FontInfo = Font.Get();
	const TArray<FString> Lines = GetWrappedLines();
	int32 Width = 0;
	for (const FString& Line : Lines)
	{
		Width = FMath::Max(Width, YelkStandinFonts::MeasureWidth(Line, FontInfo));
	}
	const int32 LineHeight = YelkStandinFonts::GetMetrics(FontInfo).LineHeight;
	const FMargin M = Margin.Get(FMargin(0.0f));
	// The widest line and the number of lines set the size: three lines of 16 with margins of 2
	// above and below are 52 high.
	return FVector2D(static_cast<double>(Width) + M.Left + M.Right, static_cast<double>(LineHeight) * Lines.Num() + M.Top + M.Bottom);
}

int32 STextBlock::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Stored before the lines are made, so this paint already wraps to its own width and not to
	// the previous one.
	LastWidth = static_cast<float>(AllottedGeometry.GetLocalSize().X);
	const FSlateFontInfo FontInfo = Font.Get();
	const FMargin M = Margin.Get(FMargin(0.0f));
	const float Inner = static_cast<float>(AllottedGeometry.GetLocalSize().X) - M.Left - M.Right;
	const int32 LineHeight = YelkStandinFonts::GetMetrics(FontInfo).LineHeight;
	const ETextJustify::Type Justify = Justification.Get(ETextJustify::Left);
	const FLinearColor Tint = ColorAndOpacity.Get().GetSpecifiedColor();
	const FVector2D Shadow = ShadowOffset.Get(FVector2D::ZeroVector);
	const FLinearColor ShadowColor = ShadowColorAndOpacity.Get(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	TArray<FString> Lines = GetWrappedLines();
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		if (OverflowPolicy == ETextOverflowPolicy::Ellipsis)
		{
			// Shortened before it is measured, because the alignment below must use the width that
			// is really drawn.
			Lines[Index] = YelkStandinFonts::EllipsizeText(Lines[Index], FontInfo, Inner);
		}
		const float Width = static_cast<float>(YelkStandinFonts::MeasureWidth(Lines[Index], FontInfo));
		float X = M.Left;
		if (Justify == ETextJustify::Center)
		{
			// With 100 of inner width and a line of 40, centring adds 30 to the left margin and
			// right alignment adds 60.
			X += (Inner - Width) * 0.5f;
		}
		else if (Justify == ETextJustify::Right)
		{
			X += Inner - Width;
		}
		const FVector2D Offset(X, M.Top + static_cast<float>(LineHeight * Index));
		FSlateDrawElement::MakeShadowedText(OutDrawElements, static_cast<uint32>(LayerId),
			AllottedGeometry.ToPaintGeometry(Offset, FVector2D(Width, LineHeight)), Lines[Index], FontInfo, Tint, Shadow, ShadowColor);
	}
	return LayerId;
}

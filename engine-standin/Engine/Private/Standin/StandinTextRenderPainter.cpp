/*
 * Draws the world's text labels onto a rendered picture. The location of each visible text
 * component is projected through the view, its world size becomes a pixel height, and the text
 * goes onto a canvas as large as the picture, which YelkPaintCanvas then lays over the image.
 * Neither the component's rotation nor any depth in the picture is read, so text lies flat in the
 * picture plane and later labels cover earlier ones in actor order. The canvas exists only once a
 * label has passed every test.
 */
#include "Standin/StandinTextRenderPainter.h"

#include "Components/TextRenderComponent.h"
#include "Engine/Canvas.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Standin/StandinCanvasPainter.h"
#include "Styling/CoreStyle.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>

namespace
{
	constexpr double NearestDepth = 1.0;
	constexpr float SmallestPixels = 4.0f;
	constexpr float LargestPixels = 400.0f;
	// The font size whose line height is measured once to scale the others.
	constexpr float MeasureSize = 100.0f;
}

void YelkPaintTextRenders(const UWorld* World, const FYelkStandinView& View, FYelkStandinImage& InOutImage)
{
	if (World == nullptr || InOutImage.Width <= 0 || InOutImage.Height <= 0)
	{
		return;
	}
	// The renderer's projection: the horizontal field of view over the
	// picture's width, the vertical one following the picture's shape.
	const FQuat Rotation = View.Rotation.Quaternion();
	const FVector Forward = Rotation.GetAxisX();
	const FVector Right = Rotation.GetAxisY();
	const FVector Up = Rotation.GetAxisZ();
	// The clamp keeps the tangent finite and above zero, since both tangents are divisors below. A
	// view of 90 degrees gives 1, and a 1600 by 900 picture then gives 0.5625 for TanHalfY.
	const double TanHalfX = std::tan(FMath::DegreesToRadians(FMath::Clamp(static_cast<double>(View.FOV), 1.0, 170.0)) * 0.5);
	const double TanHalfY = TanHalfX * InOutImage.Height / InOutImage.Width;

	UCanvas* Canvas = nullptr;
	float MeasuredHeight = 0.0f;
	for (AActor* Actor : World->GetActors())
	{
		if (Actor == nullptr || Actor->IsActorBeingDestroyed() || Actor->IsHidden())
		{
			continue;
		}
		for (UActorComponent* Component : Actor->GetComponents())
		{
			const UTextRenderComponent* Label = dynamic_cast<const UTextRenderComponent*>(Component);
			if (Label == nullptr || !Label->IsRegistered() || !Label->IsVisible() || Label->Text.IsEmpty())
			{
				continue;
			}
			const FVector Offset = Label->GetComponentLocation() - View.Location;
			// Depth is measured along the view direction, not as straight distance. Points at or
			// behind the viewer would divide by zero or come out mirrored.
			const double Depth = Offset | Forward;
			if (Depth <= NearestDepth)
			{
				continue;
			}
			// With TanHalfX 1 and a width of 1600, a label 1000 ahead and 500 to the right lands
			// at (0.5 + 1) * 0.5 * 1600 = 1200. Y is flipped because picture rows run downwards.
			const double X = ((Offset | Right) / (TanHalfX * Depth) + 1.0) * 0.5 * InOutImage.Width;
			const double Y = (1.0 - (Offset | Up) / (TanHalfY * Depth)) * 0.5 * InOutImage.Height;
			const float Pixels = static_cast<float>(Label->WorldSize / (TanHalfY * Depth) * 0.5 * InOutImage.Height);
			// The negated comparison also turns away a NaN, which would pass a plain "less than"
			// test.
			if (!(Pixels >= SmallestPixels) || Pixels > LargestPixels)
			{
				continue;
			}
			if (Canvas == nullptr)
			{
				Canvas = NewObject<UCanvas>();
				Canvas->Init(InOutImage.Width, InOutImage.Height);
				float Width = 0.0f;
				Canvas->TextSize(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), MeasureSize), TEXT("Ag"), Width, MeasuredHeight);
				if (!(MeasuredHeight > 0.0f))
				{
					return;
				}
			}
			// Scales from the one measurement: if size 100 measures 125 pixels high, a label of 40
			// pixels gets size 32.
			const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), std::floor(MeasureSize * Pixels / MeasuredHeight + 0.5f));
			const FString Text = Label->Text.ToString();
			float Width = 0.0f;
			float Height = 0.0f;
			Canvas->TextSize(Font, Text, Width, Height);
			// X and Y are the anchor point. The alignment decides which part of the measured text
			// box sits on it.
			const double Left = Label->HorizontalAlignment == EHTA_Center ? X - Width * 0.5
				: (Label->HorizontalAlignment == EHTA_Right ? X - Width : X);
			const double Top = Label->VerticalAlignment == EVRTA_TextBottom ? Y - Height
				: (Label->VerticalAlignment == EVRTA_TextCenter ? Y - Height * 0.5 : Y);
			Canvas->DrawText(Font, Text, static_cast<float>(std::floor(Left + 0.5)), static_cast<float>(std::floor(Top + 0.5)),
				FLinearColor(Label->TextRenderColor));
		}
	}
	if (Canvas != nullptr)
	{
		YelkPaintCanvas(*Canvas, InOutImage);
		Canvas->MarkAsGarbage();
	}
}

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

namespace
{
	// A text ready to paint: where, how large, and how deep it stands.
	struct FPlacedText
	{
		FString Text;
		FSlateFontInfo Font;
		float Left = 0.0f;
		float Top = 0.0f;
		FLinearColor Colour;
		double Depth = 0.0;
	};

	// Margin of depth a text keeps over the surface it is written on.
	constexpr double DepthMarginShare = 0.01;
	constexpr double DepthMarginUnits = 10.0;

	// Paints one text over the picture where no surface stands in front of
	// it: on a copy, then only the pixels it changed where the scene lies
	// behind it (or nothing does).
	void PaintBehindScene(UCanvas& Canvas, const FPlacedText& Placed, const TArray<double>& ViewDepth, FYelkStandinImage& InOutImage)
	{
		Canvas.Init(InOutImage.Width, InOutImage.Height);
		Canvas.DrawText(Placed.Font, Placed.Text, Placed.Left, Placed.Top, Placed.Colour);
		FYelkStandinImage Painted = InOutImage;
		YelkPaintCanvas(Canvas, Painted);
		const double Nearest = Placed.Depth - (Placed.Depth * DepthMarginShare + DepthMarginUnits);
		for (int32 Pixel = 0; Pixel < InOutImage.Pixels.Num(); ++Pixel)
		{
			const double Scene = ViewDepth[Pixel];
			if (Painted.Pixels[Pixel] != InOutImage.Pixels[Pixel] && (Scene <= 0.0 || Scene >= Nearest))
			{
				InOutImage.Pixels[Pixel] = Painted.Pixels[Pixel];
			}
		}
	}
}

void YelkPaintTextRenders(const UWorld* World, const FYelkStandinView& View, FYelkStandinImage& InOutImage, const TArray<double>* ViewDepth)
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
	const double TanHalfX = std::tan(FMath::DegreesToRadians(FMath::Clamp(static_cast<double>(View.FOV), 1.0, 170.0)) * 0.5);
	const double TanHalfY = TanHalfX * InOutImage.Height / InOutImage.Width;
	const bool bDepthTest = ViewDepth != nullptr && ViewDepth->Num() == InOutImage.Pixels.Num();

	UCanvas* Canvas = nullptr;
	float MeasuredHeight = 0.0f;
	TArray<FPlacedText> Texts;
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
			const double Depth = Offset | Forward;
			if (Depth <= NearestDepth)
			{
				continue;
			}
			const double X = ((Offset | Right) / (TanHalfX * Depth) + 1.0) * 0.5 * InOutImage.Width;
			const double Y = (1.0 - (Offset | Up) / (TanHalfY * Depth)) * 0.5 * InOutImage.Height;
			const float Pixels = static_cast<float>(Label->WorldSize / (TanHalfY * Depth) * 0.5 * InOutImage.Height);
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
			FPlacedText Placed;
			Placed.Font = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), std::floor(MeasureSize * Pixels / MeasuredHeight + 0.5f));
			Placed.Text = Label->Text.ToString();
			float Width = 0.0f;
			float Height = 0.0f;
			Canvas->TextSize(Placed.Font, Placed.Text, Width, Height);
			const double Left = Label->HorizontalAlignment == EHTA_Center ? X - Width * 0.5
				: (Label->HorizontalAlignment == EHTA_Right ? X - Width : X);
			const double Top = Label->VerticalAlignment == EVRTA_TextBottom ? Y - Height
				: (Label->VerticalAlignment == EVRTA_TextCenter ? Y - Height * 0.5 : Y);
			Placed.Left = static_cast<float>(std::floor(Left + 0.5));
			Placed.Top = static_cast<float>(std::floor(Top + 0.5));
			Placed.Colour = FLinearColor(Label->TextRenderColor);
			Placed.Depth = Depth;
			if (bDepthTest)
			{
				Texts.Add(MoveTemp(Placed));
			}
			else
			{
				Canvas->DrawText(Placed.Font, Placed.Text, Placed.Left, Placed.Top, Placed.Colour);
			}
		}
	}
	if (Canvas == nullptr)
	{
		return;
	}
	if (bDepthTest)
	{
		// The farthest first, so a nearer text covers a farther one; texts
		// at the same depth keep the world's order.
		Texts.StableSort([](const FPlacedText& A, const FPlacedText& B) { return A.Depth > B.Depth; });
		for (const FPlacedText& Placed : Texts)
		{
			PaintBehindScene(*Canvas, Placed, *ViewDepth, InOutImage);
		}
	}
	else
	{
		YelkPaintCanvas(*Canvas, InOutImage);
	}
	Canvas->MarkAsGarbage();
}

// The interface laid over a scene drawn on the graphics card: painted once on
// black and once on white, then laid over the scene's bytes, it must show
// what painting it straight over the scene shows; and the measure the
// renderer comparison reports.
#include "SlateTestWidgets.h"

#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Engine/Canvas.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinGlOverlay.h"
#include "Standin/StandinGlRenderer.h"
#include "Standin/StandinSlatePainter.h"

#include <cstdlib>

namespace
{
	constexpr int32 Width = 96;
	constexpr int32 Height = 64;

	// A scene with every level of every channel somewhere in it.
	FYelkStandinImage Scene()
	{
		FYelkStandinImage Image = YelkMakeStandinImage(Width, Height, FColor(0, 0, 0, 255));
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				Image.Pixels[Y * Width + X] = FColor(uint8((X * 37 + Y * 11) % 256), uint8((X * 5 + Y * 53) % 256), uint8((X * Y * 7) % 256), 255);
			}
		}
		return Image;
	}
}

TEST_F(SlateTest, InterfaceOverlayLaysAsPaintedOverTheScene)
{
	// Translucent and opaque boxes, a rounded outline, anti-aliased text and
	// lines, and canvas triangles whose alpha varies across them: every
	// kind of blend the painters make.
	FSlateWindowElementList Elements(FVector2D(Width, Height));
	const FSlateColorBrush White(FLinearColor::White);
	const FSlateRoundedBoxBrush Rounded(FLinearColor(0.2f, 0.6f, 0.9f, 0.7f), 6.0f);
	FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(2.0, 2.0), FVector2D(40.0, 30.0)), &White, ESlateDrawEffect::None,
		FLinearColor(0.9f, 0.2f, 0.1f, 0.45f));
	FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry(FVector2D(30.5, 20.25), FVector2D(40.0, 30.0)), &Rounded);
	FSlateDrawElement::MakeBox(Elements, 2, FPaintGeometry(FVector2D(70.0, 4.0), FVector2D(20.0, 10.0)), &White, ESlateDrawEffect::None,
		FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
	FSlateDrawElement::MakeText(Elements, 3, FPaintGeometry(FVector2D(4.0, 36.0), FVector2D(80.0, 20.0)), FString(TEXT("0:41.07")),
		FCoreStyle::GetDefaultFontStyle("Bold", 14), ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.8f));
	FSlateDrawElement::MakeLines(Elements, 4, FPaintGeometry(FVector2D(0.0, 0.0), FVector2D(Width, Height)),
		{ FVector2D(1.0, 60.0), FVector2D(90.0, 3.5) }, ESlateDrawEffect::None, FLinearColor(1.0f, 0.9f, 0.0f, 0.6f), true, 2.5f);
	UCanvas Canvas;
	Canvas.Init(Width, Height);
	FCanvasUVTri Triangle;
	Triangle.V0_Pos = FVector2D(50.0, 60.0);
	Triangle.V1_Pos = FVector2D(95.0, 40.0);
	Triangle.V2_Pos = FVector2D(60.0, 10.0);
	Triangle.V0_Color = FLinearColor(0.0f, 1.0f, 0.0f, 0.1f);
	Triangle.V1_Color = FLinearColor(0.0f, 0.0f, 1.0f, 0.9f);
	Triangle.V2_Color = FLinearColor(1.0f, 1.0f, 1.0f, 0.5f);
	Canvas.DrawTriangles({ Triangle });
	auto Paint = [&](FYelkStandinImage& Picture) {
		YelkPaintCanvas(Canvas, Picture);
		YelkPaintSlateElements(Elements, Picture);
	};

	FYelkStandinImage Expected = Scene();
	Paint(Expected);
	FYelkInterfaceOverlay Overlay;
	YelkPaintOverlay(Width, Height, Paint, Overlay);
	FYelkStandinImage Laid = Scene();
	YelkLayInterfaceOverlay(Overlay, Laid);

	const FYelkStandinImage Untouched = Scene();
	int32 Painted = 0;
	for (int32 Index = 0; Index < Expected.Pixels.Num(); ++Index)
	{
		const FColor& E = Expected.Pixels[Index];
		const FColor& L = Laid.Pixels[Index];
		// Both round once per layer; they may part by a step of rounding.
		EXPECT_LE(std::abs(int32(E.R) - int32(L.R)), 1) << "pixel " << Index;
		EXPECT_LE(std::abs(int32(E.G) - int32(L.G)), 1) << "pixel " << Index;
		EXPECT_LE(std::abs(int32(E.B) - int32(L.B)), 1) << "pixel " << Index;
		Painted += E != Untouched.Pixels[Index] ? 1 : 0;
		if (Overlay.Through.Pixels[Index] == FColor(255, 255, 255, 255))
		{
			// Where nothing was painted the scene shows exactly.
			EXPECT_EQ(L, Untouched.Pixels[Index]) << "pixel " << Index;
		}
	}
	EXPECT_GT(Painted, Width * Height / 4);
	// The opaque black box hides the scene wholly.
	EXPECT_EQ(Overlay.Through.At(72, 5), FColor(0, 0, 0, 255));
	EXPECT_EQ(Laid.At(72, 5), FColor(0, 0, 0, 255));
}

TEST(RendererCompare, MeasuresMeanAndShareOverThreshold)
{
	struct FCase
	{
		const char* Name;
		FColor Other;
		double Mean[3];
		double Share;
	};
	// Four pixels, one of them changed; the threshold is 24.
	const FCase Cases[] = {
		{ "the same", FColor(10, 20, 30, 255), { 0.0, 0.0, 0.0 }, 0.0 },
		{ "red off by 30", FColor(40, 20, 30, 255), { 7.5, 0.0, 0.0 }, 0.25 },
		{ "blue off by the threshold", FColor(10, 20, 6, 255), { 0.0, 0.0, 6.0 }, 0.0 },
		{ "green off by one past it", FColor(10, 45, 30, 255), { 0.0, 6.25, 0.0 }, 0.25 },
		{ "every channel, darker", FColor(0, 0, 0, 255), { 2.5, 5.0, 7.5 }, 0.25 },
	};
	FYelkStandinImage A = YelkMakeStandinImage(2, 2, FColor(10, 20, 30, 255));
	for (const FCase& Case : Cases)
	{
		FYelkStandinImage B = A;
		B.Pixels[3] = Case.Other;
		FYelkImageDifference Difference;
		ASSERT_TRUE(YelkCompareStandinImages(A, B, 24, Difference)) << Case.Name;
		for (int32 Channel = 0; Channel < 3; ++Channel)
		{
			EXPECT_DOUBLE_EQ(Difference.MeanAbsolute[Channel], Case.Mean[Channel]) << Case.Name << " channel " << Channel;
		}
		EXPECT_DOUBLE_EQ(Difference.ShareOver, Case.Share) << Case.Name;
	}
	FYelkImageDifference Difference;
	EXPECT_FALSE(YelkCompareStandinImages(A, YelkMakeStandinImage(2, 3, FColor(10, 20, 30, 255)), 24, Difference));
}

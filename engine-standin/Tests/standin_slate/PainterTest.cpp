// The painter, by what a person sees in the picture: boxes with soft edges,
// rounded corners and outlines, text inside its box, clipping, layers, and
// the same pixels from every compiler (the hash goes to render_out/hashes).
#include "SlateTestWidgets.h"

#include "Brushes/SlateRoundedBoxBrush.h"
#include "Engine/Texture2D.h"
#include "Standin/StandinSlatePainter.h"
#include "Widgets/Text/STextBlock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
	FSlateWindowElementList List(int32 Width, int32 Height) { return FSlateWindowElementList(FVector2D(Width, Height)); }

	// Each call starts from a fresh, opaque black picture, so an expected colour is just the paint
	// times its cover: red at half cover reads 128, with nothing left over from an earlier paint.
	FYelkStandinImage Paint(const FSlateWindowElementList& Elements, int32 Width, int32 Height)
	{
		FYelkStandinImage Image = YelkMakeStandinImage(Width, Height, FColor(0, 0, 0, 255));
		YelkPaintSlateElements(Elements, Image);
		return Image;
	}

	void RecordHash(const char* Name, uint32 Hash)
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
		// Makes missing parent folders too, and is content when they exist, so tests may record in
		// any order.
		std::filesystem::create_directories(Folder);
		char Text[16];
		// Eight zero-padded hex digits, so 0x1f becomes 0000001f and files compare byte for byte;
		// with the terminator that is 9 of the 16 chars.
		std::snprintf(Text, sizeof(Text), "%08x", Hash);
		std::ofstream(Folder / (std::string(Name) + ".txt")) << Text << '\n';
	}

	// Alpha is ignored, so the opaque black ground counts as black.
	bool IsBlack(const FColor& Colour) { return Colour.R == 0 && Colour.G == 0 && Colour.B == 0; }
}

TEST_F(SlateTest, BoxesCoverTheirPixelsWithSoftEdgesAndLaterLayersOnTop)
{
	FSlateWindowElementList Elements = List(40, 20);
	const FSlateColorBrush Red(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	const FSlateColorBrush Blue(FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	// Blue covers x 10 to 20 and y 5 to 15. It is added before the red one but on the higher
	// layer, so the check at (15, 10) tells layer order from order of adding.
	FSlateDrawElement::MakeBox(Elements, 2, FPaintGeometry(FVector2D(10.0, 5.0), FVector2D(10.0, 10.0)), &Blue);
	// Red covers x 2.5 to 22.5 and y 2 to 12. The fractional left edge runs through the middle of
	// pixel 2, which gives the soft edge checked below.
	FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry(FVector2D(2.5, 2.0), FVector2D(20.0, 10.0)), &Red);
	const FYelkStandinImage Image = Paint(Elements, 40, 20);
	EXPECT_EQ(Image.At(5, 5), FColor(255, 0, 0, 255));
	EXPECT_EQ(Image.At(15, 10), FColor(0, 0, 255, 255)) << "layer 2 lies over layer 1 though painted first";
	EXPECT_EQ(Image.At(30, 5), FColor(0, 0, 0, 255));
	// Pixel 2 is half covered: half of the red (in sRGB bytes).
	EXPECT_EQ(Image.At(2, 5).R, 128);
	// A tint multiplies the brush, alpha blends over what is there.
	FSlateWindowElementList Tinted = List(4, 4);
	FSlateDrawElement::MakeBox(Tinted, 0, FPaintGeometry(FVector2D::ZeroVector, FVector2D(4.0, 4.0)), &Red, ESlateDrawEffect::None,
		FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	// 255 * 0.5 is 127.5, rounded up to 128. The picture's own alpha stays 255.
	EXPECT_EQ(Paint(Tinted, 4, 4).At(1, 1), FColor(128, 0, 0, 255));
}

TEST_F(SlateTest, RoundedBoxesLeaveTheirCornersAndDrawTheOutlineInside)
{
	FSlateWindowElementList Elements = List(60, 40);
	const FSlateRoundedBoxBrush Card(FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), 12.0f, FLinearColor::White, 2.0f);
	FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(0.0, 0.0), FVector2D(60.0, 40.0)), &Card);
	const FYelkStandinImage Image = Paint(Elements, 60, 40);
	// The corner pixel's centre (0.5, 0.5) lies 11.5 from the arc's centre (12, 12) on both axes,
	// about 16.3 away and well beyond the radius of 12, so not even a soft edge reaches it.
	EXPECT_TRUE(IsBlack(Image.At(0, 0))) << "the corner is cut";
	EXPECT_TRUE(IsBlack(Image.At(59, 39)));
	EXPECT_EQ(Image.At(30, 20), FColor(0, 255, 0, 255)) << "filled inside";
	// Column 30 is far from the rounded corners, so rows 0, 1 and 2 cut straight through the
	// outline. An outline centred on the edge would leave just one white row here.
	EXPECT_EQ(Image.At(30, 0), FColor(255, 255, 255, 255)) << "the outline along the top edge";
	EXPECT_EQ(Image.At(30, 1), FColor(255, 255, 255, 255));
	EXPECT_EQ(Image.At(30, 2), FColor(0, 255, 0, 255)) << "two pixels wide";
}

TEST_F(SlateTest, TextIsDrawnInsideItsBoxAndClippedBySmallerClips)
{
	TSharedPtr<STextBlock> Text;
	TSharedRef<SOverlay> Root = SNew(SOverlay)
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Text, STextBlock)
			.Text(FText::FromString(TEXT("Yelk Rally – Žluťoučký kůň")))
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 20.0f))
			.ColorAndOpacity(FLinearColor::White)];
	FYelkSlateHarness Harness(Root, 480, 120);
	// Layout has to run before the text's rectangle is asked for; that rectangle is the yardstick
	// for the rest of the test.
	Harness.Frame();
	const FSlateRect Box = Harness.GetRect(Text);
	// Stops here on a collapsed box, since the pixel counts and the clip below would mean nothing
	// without a real width.
	ASSERT_GT(Box.GetSize().X, 100.0);
	const FYelkStandinImage Image = Harness.Render();
	int32 Lit = 0;
	int32 Outside = 0;
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		for (int32 X = 0; X < Image.Width; ++X)
		{
			// Even the faintest trace of a glyph's edge counts as ink, so a stray soft pixel
			// outside the box is noticed.
			if (IsBlack(Image.At(X, Y)))
			{
				continue;
			}
			// Glyphs sit on whole pixels, so up to a pixel off a fractional box.
			const bool bInside = X + 1.0 >= Box.Left && X < Box.Right && Y + 1.0 >= Box.Top && Y < Box.Bottom;
			(bInside ? Lit : Outside) += 1;
		}
	}
	// Needed beside the next check: an empty picture would also have no ink outside the box.
	EXPECT_GT(Lit, 300) << "the glyphs are there";
	EXPECT_EQ(Outside, 0) << "and all of them inside the text's box";

	// The same text clipped to its left half draws nothing right of the clip.
	FSlateWindowElementList Clipped = List(480, 120);
	const float Middle = (Box.Left + Box.Right) * 0.5f;
	// The clip spans the full height of the picture, so its right edge alone does the cutting.
	Clipped.PushClip(FSlateClippingZone(FSlateRect(0.0f, 0.0f, Middle, 120.0f)));
	FSlateDrawElement::MakeText(Clipped, 0, FPaintGeometry(Box.GetTopLeft(), Box.GetSize()), Text->GetText(), Text->GetFont());
	// Popped before anything is painted, so the text element has to carry the clip that was in
	// force when it was added.
	Clipped.PopClip();
	const FYelkStandinImage Half = Paint(Clipped, 480, 120);
	for (int32 Y = 0; Y < Half.Height; ++Y)
	{
		// Starts one past the pixel holding the clip edge, which may be partly covered: with
		// Middle at 240.5, pixel 240 is skipped and the scan begins at 241.
		for (int32 X = static_cast<int32>(Middle) + 1; X < Half.Width; ++X)
		{
			ASSERT_TRUE(IsBlack(Half.At(X, Y))) << X << "," << Y;
		}
	}
}

TEST_F(SlateTest, APaintedSceneGivesTheSamePixelsEveryTime)
{
	FSlateWindowElementList Elements = List(320, 180);
	const FSlateRoundedBoxBrush Panel(FLinearColor(0.014f, 0.017f, 0.024f, 1.0f), 8.0f, FLinearColor(0.3f, 0.3f, 0.34f, 1.0f), 1.0f);
	const FSlateColorBrush Accent(FLinearColor(0.81f, 0.36f, 0.044f, 1.0f));
	FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(10.0, 10.0), FVector2D(300.0, 160.0)), &Panel);
	// Quarter and half pixel positions put partial cover on the edges, where rounding differences
	// between compilers would show in the hash.
	FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry(FVector2D(20.25, 130.5), FVector2D(180.5, 10.0)), &Accent);
	FSlateDrawElement::MakeText(Elements, 1, FPaintGeometry(FVector2D(20.0, 20.0), FVector2D(280.0, 30.0)), FString(TEXT("Ovládání – 30 %")),
		FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 20.0f), ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.8f));
	FSlateDrawElement::MakeLines(Elements, 2, FPaintGeometry(FVector2D::ZeroVector, FVector2D(320.0, 180.0)),
		TArray<FVector2D>{ FVector2D(30.0, 100.0), FVector2D(290.3, 70.7) }, ESlateDrawEffect::None, FLinearColor(0.35f, 0.8f, 0.4f, 1.0f), true, 2.5f);
	const FYelkStandinImage First = Paint(Elements, 320, 180);
	// The same list is painted twice, so painting must neither use up the list nor carry anything
	// over to the next picture.
	EXPECT_EQ(YelkHashStandinImage(First), YelkHashStandinImage(Paint(Elements, 320, 180)));
	// Comes before the PNG is written, because creating the hashes folder also creates the
	// render_out folder around it.
	RecordHash("standin_slate_scene", YelkHashStandinImage(First));
	const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out";
	EXPECT_TRUE(YelkWriteStandinPng(FString((Folder / "standin_slate_scene.png").string().c_str()), First));
}

TEST_F(SlateTest, ImageBrushesStretchTheirTextureNearestTexelTimesTheTint)
{
	// A 2 x 1 texture, red then blue, over a 20 x 10 box.
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	uint8* Texels = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	const uint8 Bytes[8] = { 0, 0, 255, 255, 255, 0, 0, 128 }; // BGRA: red opaque, blue half transparent
	for (int32 Index = 0; Index < 8; ++Index)
	{
		Texels[Index] = Bytes[Index];
	}
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.SetResourceObject(Texture);
	FSlateWindowElementList Elements = List(30, 10);
	FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(5.0, 0.0), FVector2D(20.0, 10.0)), &Brush);
	// Painted while the lock is still held. The same list is painted again after the unlock with
	// another result, so the texels are looked up when painting, not when the box is added.
	EXPECT_EQ(Paint(Elements, 30, 10).At(10, 5), FColor(255, 255, 255, 255)) << "a texture locked for writing is not sampled: the (white) tint shows";
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();

	const FYelkStandinImage Image = Paint(Elements, 30, 10);
	EXPECT_EQ(Image.At(2, 5), FColor(0, 0, 0, 255)) << "outside the box";
	EXPECT_EQ(Image.At(6, 2), FColor(255, 0, 0, 255));
	// Each texel spans ten pixels, red 5 to 14 and blue 15 to 24. Pixel 14 maps to (14.5 - 5) / 20
	// * 2 = 0.95, still texel 0, and pixel 15 to 1.05, texel 1, with no mixing at the seam.
	EXPECT_EQ(Image.At(14, 8), FColor(255, 0, 0, 255));
	EXPECT_EQ(Image.At(15, 1), FColor(0, 0, 128, 255)) << "the right texel, its alpha blended over black";
	EXPECT_EQ(Image.At(24, 9), FColor(0, 0, 128, 255));

	// The tint multiplies the texels; a half-alpha tint halves the cover.
	FSlateWindowElementList Tinted = List(30, 10);
	FSlateDrawElement::MakeBox(Tinted, 0, FPaintGeometry(FVector2D(5.0, 0.0), FVector2D(20.0, 10.0)), &Brush, ESlateDrawEffect::None,
		FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	EXPECT_EQ(Paint(Tinted, 30, 10).At(6, 2), FColor(128, 0, 0, 255));
}

TEST_F(SlateTest, CustomVerticesFillTheirTrianglesInsideTheClipAndSkipBadOnes)
{
	// Positions are given directly in picture pixels; no paint geometry goes with custom vertices.
	auto Vertex = [](float X, float Y, const FColor& Colour) {
		FSlateVertex Result;
		Result.Position = FVector2f(X, Y);
		Result.Color = Colour;
		return Result;
	};
	const FColor Red(200, 10, 20, 255);
	// A square 10..20 as two triangles of opposite winding sharing a diagonal,
	// and a triangle naming a vertex that is not there.
	const TArray<FSlateVertex> Vertices = { Vertex(10, 10, Red), Vertex(20, 10, Red), Vertex(20, 20, Red), Vertex(10, 20, Red) };
	// Valid indices are 0 to 3. The triangle with index 9 must be dropped on its own, without
	// losing the two good ones before it.
	const TArray<SlateIndex> Indices = { 0, 1, 2, 0, 3, 2, 0, 1, 9 };
	FSlateResourceHandle Handle;
	Handle.bValid = true;

	FSlateWindowElementList Elements = List(30, 30);
	Elements.PushClip(FSlateClippingZone(FSlateRect(0.0f, 0.0f, 30.0f, 16.0f)));
	FSlateDrawElement::MakeCustomVerts(Elements, 0, Handle, Vertices, Indices);
	Elements.PopClip();
	// A default handle is not valid. The element is refused when added, so the count stays at one
	// before any painting.
	FSlateDrawElement::MakeCustomVerts(Elements, 0, FSlateResourceHandle(), Vertices, Indices);
	ASSERT_EQ(Elements.GetElements().Num(), 1) << "an invalid resource draws nothing";
	const FYelkStandinImage Image = Paint(Elements, 30, 30);
	int32 Painted = 0;
	for (int32 Y = 0; Y < 30; ++Y)
	{
		for (int32 X = 0; X < 30; ++X)
		{
			const FColor& Pixel = Image.Pixels[Y * 30 + X];
			const bool bInside = X >= 10 && X < 20 && Y >= 10 && Y < 16;
			if (bInside)
			{
				++Painted;
				// The exact colour is required on the diagonal as well, so the two triangles must
				// meet without a gap or a half-covered seam.
				EXPECT_TRUE(Pixel.R == Red.R && Pixel.G == Red.G && Pixel.B == Red.B) << X << "," << Y;
			}
			else
			{
				EXPECT_TRUE(IsBlack(Pixel)) << X << "," << Y;
			}
		}
	}
	EXPECT_EQ(Painted, 60);

	// Colours mix across a triangle: halfway along a black-to-white edge is grey.
	FSlateWindowElementList Mixed = List(20, 4);
	FSlateDrawElement::MakeCustomVerts(Mixed, 0, Handle,
		{ Vertex(0, 0, FColor(0, 0, 0, 255)), Vertex(20, 0, FColor(255, 255, 255, 255)), Vertex(20, 4, FColor(255, 255, 255, 255)),
			Vertex(0, 4, FColor(0, 0, 0, 255)) },
		{ 0, 1, 2, 0, 2, 3 });
	const FYelkStandinImage Ramp = Paint(Mixed, 20, 4);
	// Pixel 10 is sampled at its centre: 10.5 / 20 * 255 is 133.9, hence 134 and not 128. The mix
	// is linear in the colour bytes.
	EXPECT_NEAR(Ramp.Pixels[2 * 20 + 10].R, 134, 1);
	EXPECT_LT(Ramp.Pixels[2 * 20 + 1].R, Ramp.Pixels[2 * 20 + 18].R);
}

// The HUD canvas, by the pixels it leaves: triangles with a colour and alpha
// per corner, translucent meshes that blend every pixel once, texts, tiles
// and textures as the Slate painter draws them, the call order, hostile
// corners, and the HUD's PostRender.
#include "SlateTestWidgets.h"

#include "Brushes/SlateColorBrush.h"
#include "Engine/Canvas.h"
#include "Engine/Texture2D.h"
#include "GameFramework/HUD.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinFonts.h"
#include "Standin/StandinSlatePainter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
	// The picture starts opaque black, so a non-zero colour channel in a result was put there by
	// the canvas, and white at half alpha reads as 128. The canvas is only read, so one canvas can
	// be painted more than once, as the last test does.
	FYelkStandinImage Paint(const UCanvas& Canvas)
	{
		FYelkStandinImage Image = YelkMakeStandinImage(Canvas.SizeX, Canvas.SizeY, FColor(0, 0, 0, 255));
		YelkPaintCanvas(Canvas, Image);
		return Image;
	}

	// Sets positions and colours but no UVs; the textured test fills those in itself on the
	// returned triangle.
	FCanvasUVTri Tri(FVector2D A, FVector2D B, FVector2D C, const FLinearColor& CA, const FLinearColor& CB, const FLinearColor& CC)
	{
		FCanvasUVTri T;
		T.V0_Pos = A;
		T.V1_Pos = B;
		T.V2_Pos = C;
		T.V0_Color = CA;
		T.V1_Color = CB;
		T.V2_Color = CC;
		return T;
	}

	FCanvasUVTri Flat(FVector2D A, FVector2D B, FVector2D C, const FLinearColor& Colour) { return Tri(A, B, C, Colour, Colour, Colour); }

	// Leaves the hash as eight hex digits in render_out/hashes/<Name>.txt under the build folder,
	// where it outlives the run. Name becomes a file name, so two tests that pass the same one
	// overwrite each other.
	void RecordHash(const char* Name, uint32 Hash)
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
		std::filesystem::create_directories(Folder);
		// Eight digits and the terminator need 9 of the 16 bytes.
		char Text[16];
		std::snprintf(Text, sizeof(Text), "%08x", Hash);
		// Opening the stream truncates an older file, and the temporary closes at the end of the
		// statement, so a rerun replaces the hash instead of adding a second line.
		std::ofstream(Folder / (std::string(Name) + ".txt")) << Text << '\n';
	}

	const FLinearColor Red(1.0f, 0.0f, 0.0f, 1.0f);
	const FLinearColor Green(0.0f, 1.0f, 0.0f, 1.0f);
	const FLinearColor Blue(0.0f, 0.0f, 1.0f, 1.0f);

	// Records what DrawHUD sees during the call, because the Canvas member is null again by the
	// time PostRender has returned. The tile it draws gives the test an item to count in the
	// canvas.
	class CountingHud : public AHUD
	{
	public:
		void DrawHUD() override
		{
			++Calls;
			bHadCanvas = Canvas != nullptr;
			if (Canvas != nullptr)
			{
				Canvas->DrawTile(1.0f, 1.0f, 2.0f, 2.0f, FLinearColor::White);
			}
		}
		int32 Calls = 0;
		bool bHadCanvas = false;
	};
}

TEST_F(SlateTest, CanvasTrianglesBlendTheirCornerColours)
{
	UCanvas Canvas;
	Canvas.Init(64, 64);
	// Clockwise on screen; the other winding must draw the same.
	Canvas.DrawTriangles({ Tri(FVector2D(0.0, 0.0), FVector2D(64.0, 0.0), FVector2D(0.0, 64.0), Red, Green, Blue) });
	const FYelkStandinImage Image = Paint(Canvas);
	// Pixels are sampled at their centres: (1, 1) is the point (1.5, 1.5), where red weighs 1 -
	// 3/64, about 0.95, so the bound sits just below a full channel. The other two corners work
	// the same way.
	EXPECT_GT(Image.At(1, 1).R, 240);
	EXPECT_GT(Image.At(61, 1).G, 240);
	EXPECT_GT(Image.At(1, 61).B, 240);
	// At the centre (16.5, 16.5) green and blue weigh 16.5/64, about 0.26 each, and red the
	// remaining 0.48, so red must lead while green is still present.
	const FColor Middle = Image.At(16, 16);
	EXPECT_GT(Middle.R, Middle.G);
	EXPECT_GT(Middle.R, Middle.B);
	EXPECT_GT(Middle.G, 0);
	// The centre (40.5, 40.5) sums to 81, past the long edge where X + Y = 64.
	EXPECT_EQ(Image.At(40, 40), FColor(0, 0, 0, 255)) << "beyond the long edge stays clear";

	UCanvas Reversed;
	Reversed.Init(64, 64);
	// The second and third corners change places together with their colours, so each colour stays
	// at its spot and only the winding differs. Comparing hashes then covers the whole picture.
	Reversed.DrawTriangles({ Tri(FVector2D(0.0, 0.0), FVector2D(0.0, 64.0), FVector2D(64.0, 0.0), Red, Blue, Green) });
	EXPECT_EQ(YelkHashStandinImage(Paint(Reversed)), YelkHashStandinImage(Image));
}

TEST_F(SlateTest, CanvasTranslucentMeshesBlendEveryPixelOnce)
{
	// Quads split along a diagonal whose pixel centres lie exactly on the
	// shared edge: a gap or a double blend shows as a pixel unlike the rest.
	struct FCase
	{
		const char* Name;
		FVector2D A, B, C, D; // quad corners in order
		int32 Side;           // pixels along a side
	};
	const FCase Cases[] = {
		{ "square", FVector2D(4.0, 4.0), FVector2D(20.0, 4.0), FVector2D(20.0, 20.0), FVector2D(4.0, 20.0), 16 },
		{ "square, other winding", FVector2D(4.0, 4.0), FVector2D(4.0, 20.0), FVector2D(20.0, 20.0), FVector2D(20.0, 4.0), 16 },
		// Centres on the left and top edges are inside, on the right and bottom outside.
		{ "half-pixel corners", FVector2D(3.5, 3.5), FVector2D(20.5, 3.5), FVector2D(20.5, 20.5), FVector2D(3.5, 20.5), 17 },
	};
	const FLinearColor Half(1.0f, 1.0f, 1.0f, 0.5f);
	for (const FCase& Case : Cases)
	{
		UCanvas Canvas;
		Canvas.Init(24, 24);
		// Both triangles run along the diagonal from A to C, the edge where a pixel could be
		// claimed twice or by neither.
		Canvas.DrawTriangles({ Flat(Case.A, Case.B, Case.C, Half), Flat(Case.A, Case.C, Case.D, Half) });
		const FYelkStandinImage Image = Paint(Canvas);
		// The reference pixel lies off the diagonal, so one triangle alone covers it: half of 255
		// rounds to 128. A second blend on the diagonal would give about 191 and fail the
		// comparison below.
		const FColor Expected = Image.At(12, 8);
		EXPECT_EQ(Expected.R, 128) << Case.Name;
		int32 Covered = 0;
		for (int32 Y = 0; Y < 24; ++Y)
		{
			for (int32 X = 0; X < 24; ++X)
			{
				const FColor Pixel = Image.At(X, Y);
				// A gap stays black and is skipped here, so only the count after the loops can
				// reveal it.
				if (Pixel.R != 0)
				{
					EXPECT_EQ(Pixel, Expected) << Case.Name << " at " << X << ", " << Y;
					++Covered;
				}
			}
		}
		// For the half-pixel corners the centres 3.5 to 19.5 count and 20.5 does not, which makes
		// 17 a side and 289 pixels in all.
		EXPECT_EQ(Covered, Case.Side * Case.Side) << Case.Name;
	}
}

TEST_F(SlateTest, CanvasCornerAlphaFeathersAnEdge)
{
	// A band opaque along its top and clear along its bottom, as a gauge's
	// feathered rim is drawn.
	UCanvas Canvas;
	Canvas.Init(8, 16);
	const FLinearColor Solid(1.0f, 1.0f, 1.0f, 1.0f);
	const FLinearColor Clear(1.0f, 1.0f, 1.0f, 0.0f);
	// The split runs from the top left to the bottom right corner, yet in both triangles alpha
	// works out as 1 - Y/16, so it depends on the row alone.
	Canvas.DrawTriangles({ Tri(FVector2D(0.0, 0.0), FVector2D(8.0, 0.0), FVector2D(8.0, 16.0), Solid, Solid, Clear),
		Tri(FVector2D(0.0, 0.0), FVector2D(8.0, 16.0), FVector2D(0.0, 16.0), Solid, Clear, Clear) });
	const FYelkStandinImage Image = Paint(Canvas);
	// Row 0 has its centre at 0.5, so alpha is about 0.97 and the pixel about 247; row 15 has
	// about 0.03, which gives 8.
	EXPECT_GE(Image.At(4, 0).R, 240);
	EXPECT_LE(Image.At(4, 15).R, 16);
	for (int32 Y = 1; Y < 16; ++Y)
	{
		EXPECT_LT(Image.At(4, Y).R, Image.At(4, Y - 1).R) << "row " << Y;
		// In the middle rows columns 1 and 6 belong to different triangles, so equal values show
		// that the diagonal leaves no seam in the gradient.
		EXPECT_EQ(Image.At(1, Y), Image.At(6, Y)) << "row " << Y;
	}
}

TEST_F(SlateTest, CanvasTextsTilesAndTexturesDrawAsSlateDoesInCallOrder)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle("Bold", 14);
	UCanvas Canvas;
	Canvas.Init(160, 60);
	Canvas.DrawTile(5.0f, 5.0f, 150.0f, 50.0f, FLinearColor(0.0f, 0.0f, 0.5f, 1.0f));
	Canvas.DrawText(Font, TEXT("1:23.45"), 10.0f, 12.0f, FLinearColor::White);
	// Text refers to an entry in the canvas's own list and is read down to the pixel loop. Drawing
	// more on Canvas before then could move the entry and leave the reference dangling.
	const FYelkCanvasItem& Text = Canvas.GetStandinItems().Last();
	EXPECT_EQ(Text.Size.X, YelkStandinFonts::MeasureWidth(TEXT("1:23.45"), Font));
	const FYelkStandinImage Image = Paint(Canvas);

	// The same tile and text as Slate elements, both on layer 0, so the text must lie over the box
	// by order alone. Position, size, tint and font have to match the canvas calls above, or the
	// hashes differ for reasons unrelated to the painters.
	FSlateWindowElementList Elements(FVector2D(160.0, 60.0));
	const FSlateColorBrush White(FLinearColor::White);
	FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry(FVector2D(5.0, 5.0), FVector2D(150.0, 50.0)), &White, ESlateDrawEffect::None,
		FLinearColor(0.0f, 0.0f, 0.5f, 1.0f));
	FSlateDrawElement::MakeText(Elements, 0, FPaintGeometry(FVector2D(10.0, 12.0), Text.Size), FString(TEXT("1:23.45")), Font);
	FYelkStandinImage Slate = YelkMakeStandinImage(160, 60, FColor(0, 0, 0, 255));
	YelkPaintSlateElements(Elements, Slate);
	EXPECT_EQ(YelkHashStandinImage(Image), YelkHashStandinImage(Slate));

	// The text's lit pixels lie inside its measured box.
	int32 Lit = 0;
	for (int32 Y = 0; Y < 60; ++Y)
	{
		for (int32 X = 0; X < 160; ++X)
		{
			// The tile has no red, so a red channel above 64 can only come from the text.
			if (Image.At(X, Y).R > 64)
			{
				++Lit;
				EXPECT_TRUE(X >= 10 && X < 10 + Text.Size.X + 1 && Y >= 12 && Y < 12 + Text.Size.Y) << X << ", " << Y;
			}
		}
	}
	// Without this a text that drew nothing would pass the loop above.
	EXPECT_GT(Lit, 20);

	// Later items lie over earlier ones, whatever their kind.
	UCanvas Ordered;
	Ordered.Init(10, 10);
	Ordered.DrawTriangles({ Flat(FVector2D(0.0, 0.0), FVector2D(10.0, 0.0), FVector2D(0.0, 10.0), Red) });
	Ordered.DrawTile(0.0f, 0.0f, 10.0f, 10.0f, Green);
	Ordered.DrawTriangles({ Flat(FVector2D(0.0, 0.0), FVector2D(4.0, 0.0), FVector2D(0.0, 4.0), Blue) });
	const FYelkStandinImage OrderedImage = Paint(Ordered);
	// The centre (1.5, 1.5) sums to 3, inside the blue triangle's X + Y = 4. The centre (5.5, 2.5)
	// sums to 8: inside the red triangle but outside the blue, so the green tile between them must
	// show.
	EXPECT_EQ(OrderedImage.At(1, 1), FColor(0, 0, 255, 255));
	EXPECT_EQ(OrderedImage.At(5, 2), FColor(0, 255, 0, 255));
}

TEST_F(SlateTest, CanvasTexturesStretchTheirTexels)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	const uint8 Texels[8] = { 0, 0, 255, 255, 255, 0, 0, 255 }; // red, blue (BGRA)
	std::copy(Texels, Texels + 8, Bytes);
	// The texels must be unlocked before painting; the next test shows that triangles ignore a
	// texture that is still locked.
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	UCanvas Canvas;
	Canvas.Init(8, 4);
	Canvas.DrawTexture(Texture, 0.0f, 0.0f, 8.0f, 4.0f);
	const FYelkStandinImage Image = Paint(Canvas);
	// Eight pixels share two texels: pixel 1 has U = 1.5/8, about 0.19, in the red half, and pixel
	// 6 has about 0.81, in the blue half.
	EXPECT_EQ(Image.At(1, 2), FColor(255, 0, 0, 255));
	EXPECT_EQ(Image.At(6, 2), FColor(0, 0, 255, 255));
	// No texture: the tint alone.
	UCanvas Untextured;
	Untextured.Init(4, 4);
	Untextured.DrawTexture(nullptr, 0.0f, 0.0f, 4.0f, 4.0f, Green);
	EXPECT_EQ(Paint(Untextured).At(2, 2), FColor(0, 255, 0, 255));
}

TEST_F(SlateTest, CanvasTexturedTrianglesTakeTheTexelAtTheirUvByTheTexturesAddressing)
{
	// 2 x 2 BGRA texels: red, green over blue and a half-transparent white.
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	const uint8 Texels[16] = { 0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128 };
	std::copy(Texels, Texels + 16, Bytes);
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();

	// An 8 x 8 square of two triangles with the UVs 0..Reach across and down.
	auto Square = [](double Reach, const FLinearColor& Tint)
	{
		// In both triangles U and V equal the position times Reach / 8, so the texture runs across
		// the diagonal without a jump.
		FCanvasUVTri A = Flat(FVector2D(0.0, 0.0), FVector2D(8.0, 0.0), FVector2D(8.0, 8.0), Tint);
		A.V0_UV = FVector2D(0.0, 0.0);
		A.V1_UV = FVector2D(Reach, 0.0);
		A.V2_UV = FVector2D(Reach, Reach);
		FCanvasUVTri B = Flat(FVector2D(0.0, 0.0), FVector2D(8.0, 8.0), FVector2D(0.0, 8.0), Tint);
		B.V0_UV = FVector2D(0.0, 0.0);
		B.V1_UV = FVector2D(Reach, Reach);
		B.V2_UV = FVector2D(0.0, Reach);
		return TArray<FCanvasUVTri>{ A, B };
	};
	auto Shown = [&](double Reach, const FLinearColor& Tint, const UTexture2D* With)
	{
		UCanvas Canvas;
		Canvas.Init(8, 8);
		Canvas.DrawTriangles(Square(Reach, Tint), With);
		return Paint(Canvas);
	};

	const FYelkStandinImage Whole = Shown(1.0, FLinearColor::White, Texture);
	EXPECT_EQ(Whole.At(1, 1), FColor(255, 0, 0, 255));
	EXPECT_EQ(Whole.At(6, 1), FColor(0, 255, 0, 255));
	EXPECT_EQ(Whole.At(1, 6), FColor(0, 0, 255, 255));
	EXPECT_EQ(Whole.At(6, 6), FColor(128, 128, 128, 255)) << "white at half alpha over black";
	// The corners' colour tints the texels (sRGB bytes times the encoded tint).
	EXPECT_EQ(Shown(1.0, FLinearColor(1.0f, 1.0f, 1.0f, 0.5f), Texture).At(1, 1), FColor(128, 0, 0, 255));

	struct FCase
	{
		TextureAddress Address;
		FColor Right; // pixel 5 of the top row: U = 1.375 of a 0..2 reach
	};
	// Pixel 5 at U = 1.375 wraps to 0.375, the red texel, clamps to the last texel, green, and
	// mirrors to 0.625, also green. Pixel 7 at U = 1.875 wraps to 0.875, green, clamps to green
	// and mirrors to 0.125, red. Only the two pixels together tell the three modes apart.
	for (const FCase& Case : { FCase{ TA_Wrap, FColor(255, 0, 0, 255) }, FCase{ TA_Clamp, FColor(0, 255, 0, 255) },
			 FCase{ TA_Mirror, FColor(0, 255, 0, 255) } })
	{
		Texture->AddressX = Case.Address;
		Texture->AddressY = TA_Clamp;
		const FYelkStandinImage Twice = Shown(2.0, FLinearColor::White, Texture);
		EXPECT_EQ(Twice.At(0, 0), FColor(255, 0, 0, 255)) << int(Case.Address);
		EXPECT_EQ(Twice.At(5, 0), Case.Right) << int(Case.Address);
		EXPECT_EQ(Twice.At(7, 0), Case.Address == TA_Mirror ? FColor(255, 0, 0, 255) : FColor(0, 255, 0, 255)) << int(Case.Address);
	}

	// No texture, or one still locked for writing: the corners' colour alone.
	Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	ASSERT_NE(Bytes, nullptr);
	// The texel here is red, which a green tint would turn black, so a green pixel proves that the
	// texel was not used.
	EXPECT_EQ(Shown(1.0, Green, Texture).At(1, 1), FColor(0, 255, 0, 255));
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	EXPECT_EQ(Shown(1.0, Green, nullptr).At(6, 6), FColor(0, 255, 0, 255));
}

TEST_F(SlateTest, CanvasSkipsHostileTrianglesAndClipsHugeOnes)
{
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	const double Inf = std::numeric_limits<double>::infinity();
	UCanvas Canvas;
	Canvas.Init(16, 16);
	Canvas.DrawTriangles({ Flat(FVector2D(NaN, 0.0), FVector2D(16.0, 0.0), FVector2D(0.0, 16.0), Red),
		Flat(FVector2D(0.0, 0.0), FVector2D(Inf, 0.0), FVector2D(0.0, 16.0), Red),
		Flat(FVector2D(2.0, 2.0), FVector2D(8.0, 8.0), FVector2D(14.0, 14.0), Red) }); // no area
	// Each bad triangle is red, so a single pixel drawn from it would change the hash of the
	// untouched black picture.
	EXPECT_EQ(YelkHashStandinImage(Paint(Canvas)), YelkHashStandinImage(YelkMakeStandinImage(16, 16, FColor(0, 0, 0, 255))));

	UCanvas Huge;
	Huge.Init(16, 16);
	// Corners at 1e30 are far beyond the range of an int32, so they cannot be turned into pixel
	// indices before they are limited to the picture.
	Huge.DrawTriangles({ Flat(FVector2D(-1e30, -1e30), FVector2D(1e30, -1e30), FVector2D(-1e30, 1e30), Green) });
	const FYelkStandinImage Image = Paint(Huge);
	EXPECT_EQ(Image.At(0, 0), FColor(0, 255, 0, 255));
	EXPECT_EQ(Image.At(15, 15), FColor(0, 255, 0, 255));
	// A picture of another size than the canvas is painted where it overlaps.
	FYelkStandinImage Small = YelkMakeStandinImage(4, 4, FColor(0, 0, 0, 255));
	// Called directly, since Paint would make a picture of the canvas's own size.
	YelkPaintCanvas(Huge, Small);
	EXPECT_EQ(Small.At(3, 3), FColor(0, 255, 0, 255));
}

TEST_F(SlateTest, HudPostRenderLendsTheCanvasOnlyWhileShown)
{
	CountingHud Hud;
	UCanvas Canvas;
	Canvas.Init(4, 4);
	Hud.PostRender(&Canvas);
	EXPECT_EQ(Hud.Calls, 1);
	EXPECT_TRUE(Hud.bHadCanvas);
	EXPECT_EQ(Hud.Canvas, nullptr);
	EXPECT_EQ(Canvas.GetStandinItems().Num(), 1);
	Hud.bShowHUD = false;
	Hud.PostRender(&Canvas);
	// Shown again, so that the null canvas is the only reason left for DrawHUD not to run; Calls
	// still at 1 then covers both refusals.
	Hud.bShowHUD = true;
	Hud.PostRender(nullptr);
	EXPECT_EQ(Hud.Calls, 1);
	// Init also drops the recorded items, so a reused canvas does not draw the previous frame
	// again.
	Canvas.Init(4, 4);
	EXPECT_EQ(Canvas.GetStandinItems().Num(), 0);
}

TEST_F(SlateTest, CanvasPictureIsTheSameFromEveryCompiler)
{
	UCanvas Canvas;
	Canvas.Init(200, 120);
	Canvas.DrawTile(0.0f, 0.0f, 200.0f, 120.0f, FLinearColor(0.02f, 0.03f, 0.05f, 1.0f));
	// A rim of fixed corners (no library trigonometry, so the picture does
	// not depend on how a compiler folds it).
	const FVector2D Rim[] = { FVector2D(145.0, 70.0), FVector2D(139.0, 92.5), FVector2D(122.5, 109.0), FVector2D(100.0, 115.0),
		FVector2D(77.5, 109.0), FVector2D(61.0, 92.5), FVector2D(55.0, 70.0), FVector2D(61.0, 47.5), FVector2D(77.5, 31.0),
		FVector2D(100.0, 25.0), FVector2D(122.5, 31.0), FVector2D(139.0, 47.5) };
	TArray<FCanvasUVTri> Fan;
	const FVector2D Centre(100.0, 70.0);
	for (int32 Step = 0; Step < 12; ++Step)
	{
		// The remainder closes the fan: step 11 joins Rim[11] to Rim[0]. Each rim point is the
		// reddish corner of one triangle and the bluish corner of its neighbour, so colours change
		// abruptly at the spokes, and a pixel given to the wrong side changes the hash.
		Fan.Add(Tri(Centre, Rim[Step], Rim[(Step + 1) % 12], FLinearColor(1.0f, 0.8f, 0.1f, 0.9f), FLinearColor(0.9f, 0.1f, 0.1f, 0.2f),
			FLinearColor(0.1f, 0.2f, 0.9f, 0.6f)));
	}
	Canvas.DrawTriangles(Fan);
	Canvas.DrawText(FCoreStyle::GetDefaultFontStyle("Regular", 12), TEXT("128 km/h"), 8.0f, 6.0f, FLinearColor(1.0f, 1.0f, 1.0f, 0.8f));
	const FYelkStandinImage Image = Paint(Canvas);
	// One run can only show that painting the same canvas twice agrees; the recorded hash is what
	// lets the pictures of different builds be compared.
	EXPECT_EQ(YelkHashStandinImage(Image), YelkHashStandinImage(Paint(Canvas)));
	RecordHash("standin_canvas_fan", YelkHashStandinImage(Image));
}

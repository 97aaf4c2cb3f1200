// How a text block looks beyond its font and colour: a drop shadow under the
// glyphs, letter spacing, the light and slanted faces, and a line cut with an
// ellipsis where its cell is too narrow. Pictures are judged as a person
// would see them; the shadowed, spaced picture's hash goes to
// render_out/hashes so both compilers are compared.
#include "SlateTestWidgets.h"

#include "Standin/StandinFonts.h"
#include "Standin/StandinSlatePainter.h"
#include "Widgets/Text/STextBlock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
	const FColor Grey(128, 128, 128, 255);

	void RecordHash(const char* Name, uint32 Hash)
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
		std::filesystem::create_directories(Folder);
		char Text[16];
		std::snprintf(Text, sizeof(Text), "%08x", Hash);
		std::ofstream(Folder / (std::string(Name) + ".txt")) << Text << '\n';
	}

	// Pixels darker than the grey ground (shadow) and brighter (white text).
	struct FInk
	{
		int32 Dark = 0;
		int32 Bright = 0;
		int32 RightmostBright = -1;
	};

	FInk CountInk(const FYelkStandinImage& Image)
	{
		FInk Ink;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				const int32 G = Image.At(X, Y).G;
				Ink.Dark += G < Grey.G ? 1 : 0;
				if (G > Grey.G)
				{
					++Ink.Bright;
					Ink.RightmostBright = FMath::Max(Ink.RightmostBright, X);
				}
			}
		}
		return Ink;
	}

	TSharedRef<STextBlock> WhiteText(const FString& Text, const FSlateFontInfo& Font)
	{
		return SNew(STextBlock).Text(FText::FromString(Text)).Font(Font).ColorAndOpacity(FLinearColor::White);
	}

	FYelkStandinImage PaintAlone(const TSharedRef<SWidget>& Widget, int32 Width = 320, int32 Height = 60)
	{
		TSharedRef<SOverlay> Root = SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(10.0f))[Widget];
		FYelkSlateHarness Harness(Root, Width, Height);
		Harness.Frame();
		return Harness.Render(Grey);
	}
}

TEST_F(SlateTest, AShadowDrawsTheGlyphsOnceMoreUnderTheTextAtItsOffset)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 20.0f);
	if (!YelkStandinFonts::IsFontAvailable(Font))
	{
		GTEST_SKIP() << "no font files";
	}
	const FYelkStandinImage Plain = PaintAlone(WhiteText(TEXT("GO! Yelk"), Font));
	TSharedRef<STextBlock> Shadowed = WhiteText(TEXT("GO! Yelk"), Font);
	Shadowed->SetShadowOffset(FVector2D(2.0, 2.0));
	Shadowed->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.8f));
	const FYelkStandinImage WithShadow = PaintAlone(Shadowed);
	RecordHash("standin_slate_text_shadow", YelkHashStandinImage(WithShadow));

	const FInk PlainInk = CountInk(Plain);
	const FInk ShadowInk = CountInk(WithShadow);
	EXPECT_EQ(PlainInk.Dark, 0) << "no shadow unless asked for";
	EXPECT_GT(ShadowInk.Dark, 100) << "the shadow shows beside the glyphs";
	// The text lies over its shadow: where its glyphs cover a pixel, the
	// pixel stays the text's white.
	int32 Solid = 0;
	for (int32 Y = 0; Y < Plain.Height; ++Y)
	{
		for (int32 X = 0; X < Plain.Width; ++X)
		{
			if (Plain.At(X, Y).G == 255)
			{
				++Solid;
				// (a glyph's coverage just short of whole lets a trace through)
				EXPECT_GE(WithShadow.At(X, Y).G, 253) << X << "," << Y;
			}
		}
	}
	EXPECT_GT(Solid, 50);
	// The shadow falls right of and below the text: its rightmost column is
	// about two pixels further than the text's (a faint edge may round away).
	int32 RightmostDark = -1;
	for (int32 Y = 0; Y < WithShadow.Height; ++Y)
	{
		for (int32 X = 0; X < WithShadow.Width; ++X)
		{
			RightmostDark = WithShadow.At(X, Y).G < Grey.G ? FMath::Max(RightmostDark, X) : RightmostDark;
		}
	}
	EXPECT_NEAR(RightmostDark, PlainInk.RightmostBright + 2, 1);

	// A transparent shadow colour or a zero offset draws no shadow; the
	// render opacity fades the shadow with its text.
	Shadowed->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	EXPECT_EQ(CountInk(PaintAlone(Shadowed)).Dark, 0);
	Shadowed->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.8f));
	Shadowed->SetShadowOffset(FVector2D::ZeroVector);
	EXPECT_EQ(CountInk(PaintAlone(Shadowed)).Dark, 0);
}

TEST_F(SlateTest, LetterSpacingWidensTheLineBetweenItsCharactersOnly)
{
	FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f);
	if (!YelkStandinFonts::IsFontAvailable(Font))
	{
		GTEST_SKIP() << "no font files";
	}
	const FString Word(TEXT("PRESENTS"));
	const int32 Plain = YelkStandinFonts::MeasureWidth(Word, Font);
	const FInk PlainInk = CountInk(PaintAlone(WhiteText(Word, Font)));
	// 400 thousandths of the 13.33-pixel em: 5 pixels between two letters.
	Font.LetterSpacing = 400;
	EXPECT_EQ(YelkStandinFonts::GetLetterSpacingPixels(Font), 5);
	EXPECT_EQ(YelkStandinFonts::MeasureWidth(Word, Font), Plain + 7 * 5);
	EXPECT_EQ(YelkStandinFonts::MeasureWidth(TEXT("P"), Font), YelkStandinFonts::MeasureWidth(TEXT("P"), FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f)))
		<< "one letter has nothing to space";
	TSharedRef<STextBlock> Spaced = WhiteText(Word, Font);
	const FInk SpacedInk = CountInk(PaintAlone(Spaced));
	EXPECT_EQ(SpacedInk.RightmostBright, PlainInk.RightmostBright + 35) << "the last letter moved by the seven gaps";
	// Rounded to whole pixels both ways; a negative spacing draws closer.
	const struct
	{
		int32 Thousandths;
		float Size;
		int32 Pixels;
	} Cases[] = { { 100, 48.0f, 6 }, { 300, 10.0f, 4 }, { -100, 20.0f, -3 }, { 0, 30.0f, 0 } };
	for (const auto& Case : Cases)
	{
		FSlateFontInfo Other = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), Case.Size);
		Other.LetterSpacing = Case.Thousandths;
		EXPECT_EQ(YelkStandinFonts::GetLetterSpacingPixels(Other), Case.Pixels) << Case.Thousandths << " at " << Case.Size;
	}
}

TEST_F(SlateTest, TheLightAndItalicFacesDrawTheirOwnGlyphs)
{
	const FSlateFontInfo Regular = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 14.0f);
	if (!YelkStandinFonts::IsFontAvailable(Regular))
	{
		GTEST_SKIP() << "no font files";
	}
	const FString Line(TEXT("Díky rodině a testerům"));
	const FYelkStandinImage RegularPicture = PaintAlone(WhiteText(Line, Regular));
	const int32 RegularInk = CountInk(RegularPicture).Bright;
	for (const TCHAR* Face : { TEXT("Light"), TEXT("Italic") })
	{
		const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(Face, 14.0f);
		ASSERT_TRUE(YelkStandinFonts::IsFontAvailable(Font)) << FString(Face).ToUtf8() << ": a face always has a file (its own, else the regular one)";
		if (YelkStandinFonts::GetFontPath(Font) == YelkStandinFonts::GetFontPath(Regular))
		{
			ADD_FAILURE() << FString(Face).ToUtf8() << " falls back to the regular face: fonts-dejavu-extra is not installed";
			continue;
		}
		const FYelkStandinImage Picture = PaintAlone(WhiteText(Line, Font));
		EXPECT_NE(YelkHashStandinImage(Picture), YelkHashStandinImage(RegularPicture)) << FString(Face).ToUtf8();
		if (FString(Face) == TEXT("Light"))
		{
			EXPECT_LT(CountInk(Picture).Bright * 10, RegularInk * 8) << "thin strokes: clearly less ink than the regular face";
		}
	}
	EXPECT_TRUE(YelkStandinFonts::GetFontPath(FCoreStyle::GetDefaultFontStyle(TEXT("Fancy"), 14.0f)).IsEmpty()) << "not one of ours";
}

TEST_F(SlateTest, AnEllipsisCutsALineThatIsWiderThanItsCell)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f);
	if (!YelkStandinFonts::IsFontAvailable(Font))
	{
		GTEST_SKIP() << "no font files";
	}
	const FString Long(TEXT("YKREF_STAVBA_ZUBR_CHASSIS"));
	TSharedPtr<STextBlock> Cut;
	TSharedPtr<STextBlock> Clipped;
	TSharedPtr<STextBlock> Short;
	TSharedRef<SVerticalBox> Root = SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SNew(SBox).WidthOverride(90.0f)[SAssignNew(Cut, STextBlock).Text(FText::FromString(Long)).Font(Font).OverflowPolicy(ETextOverflowPolicy::Ellipsis)]] + SVerticalBox::Slot().AutoHeight()[SNew(SBox).WidthOverride(90.0f)[SAssignNew(Clipped, STextBlock).Text(FText::FromString(Long)).Font(Font)]] + SVerticalBox::Slot().AutoHeight()[SNew(SBox).WidthOverride(90.0f)[SAssignNew(Short, STextBlock).Text(FText::FromString(TEXT("OKRUH"))).Font(Font).OverflowPolicy(ETextOverflowPolicy::Ellipsis)]];
	FYelkSlateHarness Harness(Root, 300, 100);
	Harness.Frame();

	auto TextOf = [&Harness](const TSharedPtr<STextBlock>& Block) {
		const FSlateRect Box = Harness.GetRect(Block);
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Text && Element.OwnerRect.Top == Box.Top && Element.OwnerRect.Left == Box.Left)
			{
				return Element.Text;
			}
		}
		return FString();
	};
	const FString Shown = TextOf(Cut);
	EXPECT_TRUE(Shown.EndsWith(TEXT("\u2026"))) << Shown.ToUtf8();
	EXPECT_TRUE(Long.StartsWith(Shown.LeftChop(1)));
	EXPECT_LE(YelkStandinFonts::MeasureWidth(Shown, Font), 90);
	EXPECT_GT(YelkStandinFonts::MeasureWidth(Long.Left(Shown.Len()) + TEXT("\u2026"), Font), 90) << "the longest start that fits";
	EXPECT_EQ(TextOf(Clipped), Long) << "without the policy the line runs on";
	EXPECT_EQ(TextOf(Short), TEXT("OKRUH")) << "a line that fits is not touched";
	EXPECT_GT(Cut->GetDesiredSize().X, 90.0) << "it still asks for the whole text's width";

	// Cut at whole code points, and an ellipsis alone when nothing fits.
	EXPECT_EQ(YelkStandinFonts::EllipsizeText(Long, Font, 3.0f), TEXT("\u2026"));
	const FString Emoji = FString(TEXT("ab")) + TCHAR(0xD83D) + TCHAR(0xDE97) + TEXT("cdefghijklmnopqrstuvwxyz");
	for (float Width = 10.0f; Width < 80.0f; Width += 1.0f)
	{
		const FString Part = YelkStandinFonts::EllipsizeText(Emoji, Font, Width);
		ASSERT_FALSE(Part.Len() >= 2 && Part[Part.Len() - 2] == TCHAR(0xD83D)) << "a surrogate pair is never split";
	}
}

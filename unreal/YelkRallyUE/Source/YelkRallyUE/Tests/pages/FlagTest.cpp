// The language flags: where a flag sits in its slot, the triangles of the
// designs (clipped to the flag, the same for any letter case), the grey
// card of a code without a design, a flag that follows the interface
// language, and a sheet of every flag checked by what a person sees.
#include "PageWidgetsFixture.h"

#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Pages/YelkFlag.h"

#include <set>

namespace
{
	// Each code here must give a known design with at least two colours. With the "xx" fallback
	// the sheet test lays out 27 cards in rows of seven, and its fixed height of four rows holds
	// 28, so a list two codes longer needs a taller sheet.
	const char* const Designed[] = { "gb", "us", "cz", "de", "es", "it", "fr", "ru", "nl", "hu", "pl", "id", "ua", "th", "cn", "tw", "jp", "kr",
		"br", "pt", "tr", "vn", "se", "fi", "dk", "no" };
	const FColor Grey(0x4a, 0x46, 0x40, 255);

	// Packs red, green and blue into one integer that std::set can order, so Grey becomes
	// 0x4a4640. Alpha is left out, so two colours that differ only in alpha count as the same.
	uint32 Key(const FColor& Colour) { return (uint32(Colour.R) << 16) | (uint32(Colour.G) << 8) | Colour.B; }

	// Returns the first custom-vertex element of the last painted frame, or null when nothing of
	// that kind was drawn, so callers must check before they read its vertices.
	const FSlateDrawElement* FindVerts(const FYelkSlateHarness& Harness)
	{
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::CustomVerts)
			{
				return &Element;
			}
		}
		return nullptr;
	}
}

class FlagTest : public PageWidgetsTest
{
};

TEST_F(FlagTest, AFlagIsCentredAtThreeToTwoInItsSlotAndSectorsHaveTheirSegments)
{
	struct FCase
	{
		double Width, Height, Left, Top, Size;
	};
	// A wide slot is bound by its height: 90 x 30 gives a flag 30 high and 45 wide, so (90 - 45) /
	// 2 = 22.5 is left at each side. A square one is bound by its width: 60 / 1.5 = 40 high, with
	// 10 above. 57 x 38 is exactly three to two, and a zero or negative side gives size 0.
	for (const FCase& Case : { FCase{ 90, 30, 22.5, 0, 30 }, FCase{ 60, 60, 0, 10, 40 }, FCase{ 57, 38, 0, 0, 38 }, FCase{ 0, 30, 0, 0, 0 },
			 FCase{ 30, -4, 0, 0, 0 } })
	{
		const FYelkFlagFrame Frame = ComputeFlagFrame(Case.Width, Case.Height);
		EXPECT_DOUBLE_EQ(Frame.Height, Case.Size) << Case.Width << " x " << Case.Height;
		// For an empty slot only the size is fixed; its left and top are not checked.
		if (Case.Size > 0.0)
		{
			EXPECT_DOUBLE_EQ(Frame.Left, Case.Left) << Case.Width << " x " << Case.Height;
			EXPECT_DOUBLE_EQ(Frame.Top, Case.Top) << Case.Width << " x " << Case.Height;
		}
	}
	// One segment for each ten degrees with a fraction rounded up, so 65 gives 7, and never fewer
	// than six, so 40 gives 6 rather than 4.
	for (const auto& [Span, Segments] : { std::pair{ 180.0, 18 }, std::pair{ 360.0, 36 }, std::pair{ 40.0, 6 }, std::pair{ 65.0, 7 } })
	{
		EXPECT_EQ(FlagSectorSegments(Span), Segments) << Span;
	}
	// The sun of "jp": the full rectangle, then the centre and 37 points.
	FYelkFlagShapes Sun;
	PaintFlag(TEXT("jp"), Sun);
	// A full circle has 36 segments but 37 rim points, because the closing point repeats the first
	// one. With the centre that makes 38, after the four corners of the rectangle.
	EXPECT_EQ(Sun.Vertices.Num(), 4 + 38);
	// Two triangles for the rectangle and 36 for the fan around the centre, three indices each:
	// 114.
	EXPECT_EQ(Sun.Indices.Num(), 3 * (2 + 36));

	// Desired size 1.5 x height; in a 90 x 30 slot the triangles span 22.5 .. 67.5.
	TSharedRef<SYelkFlag> Flag = SNew(SYelkFlag).Code(TEXT("fr")).Height(30.0f);
	// The box forces a slot twice as wide as the flag's desired 45, which makes the centring
	// visible in the painted vertices.
	FYelkSlateHarness Harness(SNew(SBox).WidthOverride(90.0f).HeightOverride(30.0f)[Flag], 90, 30);
	Harness.Frames(1);
	EXPECT_EQ(Flag->GetDesiredSize(), FVector2D(45.0, 30.0));
	const FSlateDrawElement* Verts = FindVerts(Harness);
	ASSERT_NE(Verts, nullptr);
	// Painted vertices are placed in the window, not in the widget, so the widget's corner is
	// subtracted before comparing with the slot's numbers.
	const FVector2D Origin = Harness.GetRect(Flag).GetTopLeft();
	// Each limit starts far on the wrong side, so the first vertex replaces all four.
	float Left = 1e9f, Right = -1e9f, Top = 1e9f, Bottom = -1e9f;
	for (const FSlateVertex& Vertex : Verts->Vertices)
	{
		Left = FMath::Min(Left, Vertex.Position.X);
		Right = FMath::Max(Right, Vertex.Position.X);
		Top = FMath::Min(Top, Vertex.Position.Y);
		Bottom = FMath::Max(Bottom, Vertex.Position.Y);
		EXPECT_EQ(Vertex.Color.A, 255);
	}
	EXPECT_FLOAT_EQ(Left - static_cast<float>(Origin.X), 22.5f);
	EXPECT_FLOAT_EQ(Right - static_cast<float>(Origin.X), 67.5f);
	EXPECT_FLOAT_EQ(Top - static_cast<float>(Origin.Y), 0.0f);
	EXPECT_FLOAT_EQ(Bottom - static_cast<float>(Origin.Y), 30.0f);
}

TEST_F(FlagTest, DesignsStayInsideTheFlagAndIgnoreLetterCase)
{
	for (const char* Code : Designed)
	{
		FYelkFlagShapes Shapes;
		PaintFlag(FString(Code), Shapes);
		EXPECT_TRUE(Shapes.bKnown) << Code;
		// Checked first because an empty index list would pass the multiple-of-three check and the
		// index loop without testing anything.
		ASSERT_GT(Shapes.Indices.Num(), 0) << Code;
		EXPECT_EQ(Shapes.Indices.Num() % 3, 0) << Code;
		// Colours run parallel to vertices, one for each, so the same index must be valid in both
		// arrays.
		EXPECT_EQ(Shapes.Colors.Num(), Shapes.Vertices.Num()) << Code;
		for (const int32 Index : Shapes.Indices)
		{
			ASSERT_TRUE(Index >= 0 && Index < Shapes.Vertices.Num()) << Code;
		}
		// Polygons are clipped and the round shapes lie inside: every point
		// is on the flag (the diagonal bands of "gb" reach past its corners
		// before clipping).
		for (const FVector2f& Point : Shapes.Vertices)
		{
			EXPECT_TRUE(Point.X >= 0.0f && Point.X <= 1.5f && Point.Y >= 0.0f && Point.Y <= 1.0f) << Code << " " << Point.X << "," << Point.Y;
		}
		FYelkFlagShapes Upper;
		PaintFlag(FString(Code).ToUpper(), Upper);
		// Exact equality is meant: both spellings must run the same design code, not merely give a
		// similar picture.
		EXPECT_EQ(Upper.Vertices, Shapes.Vertices) << Code;
		EXPECT_EQ(Upper.Indices, Shapes.Indices) << Code;
	}
	FYelkFlagShapes Unknown;
	// "en" is a language code and not one of the designs, so it yields a single grey rectangle.
	// The count is asserted before the first colour is read.
	PaintFlag(TEXT("en"), Unknown);
	EXPECT_FALSE(Unknown.bKnown);
	ASSERT_EQ(Unknown.Vertices.Num(), 4);
	EXPECT_EQ(Unknown.Colors[0], Grey);
}

TEST_F(FlagTest, ALanguageWithoutAFlagEntryShowsItsLettersOnGreyAndAFollowingFlagRedraws)
{
	// WriteLanguage writes no "_flag" entry, so English has only its own code to show. The Czech
	// file is written by hand because it needs that entry, which maps "cs" to the design "cz".
	WriteLanguage("en", "English", "English", "Language");
	WriteFile(Root / TEXT("repo/lang/cs.json"), "{\"_name\":\"Čeština\",\"_english\":\"Czech\",\"_flag\":\"cz\"}");
	// The language files are read here, so both must be on disk before this call.
	FYelkLoc::Get().Init();
	ASSERT_EQ(FYelkLoc::CurrentLanguage(), FString(TEXT("en")));

	TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
	TSharedRef<SWidget> English = MakeLanguageFlag(TEXT("en"), 38.0f);
	TSharedRef<SWidget> Czech = MakeLanguageFlag(TEXT("cs"), 38.0f);
	TSharedRef<SWidget> Current = MakeCurrentLanguageFlag(38.0f);
	Row->AddSlot().AutoWidth()[English];
	Row->AddSlot().AutoWidth()[Czech];
	Row->AddSlot().AutoWidth()[Current];
	FYelkSlateHarness Harness(Row, 200, 40);
	Harness.Frames(1);
	// Without a flag entry the language code itself becomes the flag's code; with one, the entry
	// wins, as the Czech flag shows.
	EXPECT_EQ(StaticCastSharedRef<SYelkFlag>(English)->GetCode(), FString(TEXT("en")));
	EXPECT_EQ(StaticCastSharedRef<SYelkFlag>(Czech)->GetCode(), FString(TEXT("cz")));
	EXPECT_EQ(StaticCastSharedRef<SYelkFlag>(Current)->GetCode(), FString(TEXT("en")));
	EXPECT_EQ(Harness.FindTexts(TEXT("EN")).Num(), 2) << "the grey cards of English and of the following flag";
	ExpectTidy(Harness, "flags");

	FYelkLoc::SetLanguage(TEXT("cs"));
	// The following flag is looked at only after another frame, which gives it the chance to
	// notice the new language and repaint.
	Harness.Frames(1);
	EXPECT_EQ(StaticCastSharedRef<SYelkFlag>(Current)->GetCode(), FString(TEXT("cz")));
	EXPECT_TRUE(StaticCastSharedRef<SYelkFlag>(Current)->GetShapes().bKnown);
	// The following flag has turned into the Czech design, so only the fixed English card still
	// carries the letters.
	EXPECT_EQ(Harness.FindTexts(TEXT("EN")).Num(), 1);
	EXPECT_EQ(StaticCastSharedRef<SYelkFlag>(English)->GetCode(), FString(TEXT("en"))) << "a flag of one language stays";
}

TEST_F(FlagTest, ASheetOfEveryFlagShowsEachDesignsColoursInsideItsCardAndTheFallbackGrey)
{
	constexpr int32 Columns = 7;
	constexpr float CardWidth = 96.0f;
	constexpr float CardHeight = 64.0f;
	constexpr float Gap = 8.0f;
	TArray<FString> Codes;
	for (const char* Code : Designed)
	{
		Codes.Add(FString(Code));
	}
	// A code without a design goes last, to put the grey fallback on the same sheet.
	Codes.Add(TEXT("xx"));
	TArray<TSharedRef<SYelkFlag>> Flags;
	TSharedRef<SVerticalBox> Sheet = SNew(SVerticalBox);
	TSharedPtr<SHorizontalBox> Row;
	for (int32 Index = 0; Index < Codes.Num(); ++Index)
	{
		// A new row starts at indices 0, 7, 14 and 21. The last one holds six cards, which leaves
		// one place black.
		if (Index % Columns == 0)
		{
			Row = SNew(SHorizontalBox);
			Sheet->AddSlot().AutoHeight().Padding(0.0f, Gap, 0.0f, 0.0f)[Row.ToSharedRef()];
		}
		TSharedRef<SYelkFlag> Flag = SNew(SYelkFlag).Code(Codes[Index]).Height(CardHeight);
		// Kept in the same order as Codes, so one index finds both the code and its widget in the
		// pixel loop below.
		Flags.Add(Flag);
		Row->AddSlot().AutoWidth().Padding(Gap, 0.0f, 0.0f, 0.0f)[SNew(SBox).WidthOverride(CardWidth).HeightOverride(CardHeight)[Flag]];
	}
	// Seven columns of 96 + 8 and a closing gap make 736; four rows of 64 + 8 and a closing gap
	// make 296.
	const int32 Width = static_cast<int32>(Columns * (CardWidth + Gap) + Gap);
	const int32 Height = static_cast<int32>(4 * (CardHeight + Gap) + Gap);
	FYelkSlateHarness Harness(Sheet, Width, Height);
	Harness.Frames(1);
	// The background must be pure black, since the last check takes any other colour between the
	// cards as a stray drawing.
	const FYelkStandinImage Image = Harness.Render(FColor(0, 0, 0, 255));
	auto Pixel = [&](int32 X, int32 Y) -> const FColor& { return Image.Pixels[Y * Image.Width + X]; };

	TArray<bool> InCard;
	InCard.Init(false, Width * Height);
	for (int32 Index = 0; Index < Codes.Num(); ++Index)
	{
		const FString& Code = Codes[Index];
		const FSlateRect Card = Harness.GetRect(Flags[Index]);
		// A card of 96 x 64 is exactly three to two, so the flag fills it and its widget's
		// rectangle is also the outline of the design.
		EXPECT_NEAR(Card.GetSize().X, CardWidth, 0.01) << Code.ToUtf8();
		std::set<uint32> Palette;
		for (const FColor& Colour : Flags[Index]->GetShapes().Colors)
		{
			Palette.insert(Key(Colour));
		}
		// Inside the outline every pixel is one of the design's colours, and
		// the first shape's colour is seen; the fallback is grey with its
		// code written in light letters.
		const int32 X0 = static_cast<int32>(Card.Left), Y0 = static_cast<int32>(Card.Top);
		const int32 X1 = static_cast<int32>(Card.Right), Y1 = static_cast<int32>(Card.Bottom);
		int32 Pixels = 0, First = 0, Foreign = 0, Light = 0;
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			for (int32 X = X0; X < X1; ++X)
			{
				// Marked before the outline is skipped, so edge pixels belong to the card and are
				// not counted as drawn outside it.
				InCard[Y * Width + X] = true;
				if (X == X0 || Y == Y0 || X == X1 - 1 || Y == Y1 - 1)
				{
					continue; // the outline
				}
				const FColor& Colour = Pixel(X, Y);
				++Pixels;
				First += Key(Colour) == Key(Flags[Index]->GetShapes().Colors[0]) ? 1 : 0;
				Foreign += Palette.count(Key(Colour)) == 0 ? 1 : 0;
				Light += Colour.R > 0x80 && Colour.G > 0x80 && Colour.B > 0x80 ? 1 : 0;
			}
		}
		if (Code == TEXT("xx"))
		{
			EXPECT_FALSE(Flags[Index]->GetShapes().bKnown);
			// Inside the outline lie 94 x 62 = 5828 pixels; more than 4371 must be grey, which
			// leaves up to a quarter for the letters.
			EXPECT_GT(First, Pixels * 3 / 4) << "the fallback is grey";
			EXPECT_GT(Light, 20) << "with XX written on it";
			EXPECT_EQ(Harness.FindTexts(TEXT("XX")).Num(), 1);
		}
		else
		{
			// Checked only for real designs, because the fallback's letters bring colours that are
			// not in its shapes.
			EXPECT_EQ(Foreign, 0) << Code.ToUtf8() << ": a colour not in its design";
			EXPECT_GT(First, 0) << Code.ToUtf8();
			EXPECT_GE(static_cast<int32>(Palette.size()), 2) << Code.ToUtf8();
		}
	}
	// Between the cards only the black background.
	int32 Outside = 0;
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			if (!InCard[Y * Width + X])
			{
				const FColor& Colour = Pixel(X, Y);
				Outside += Colour.R != 0 || Colour.G != 0 || Colour.B != 0 ? 1 : 0;
			}
		}
	}
	EXPECT_EQ(Outside, 0) << "a flag drew outside its card";
	KeepPicture(Harness, "game_pages_flag_sheet");
}

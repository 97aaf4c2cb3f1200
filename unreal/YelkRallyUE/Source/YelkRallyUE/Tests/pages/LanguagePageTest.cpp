// The language page on the user-interface layer: the grid of eleven
// languages driven by keys, the mouse and a finger, choosing and leaving,
// the texts that speak the highlighted language, and its screenshots.
#include "PageWidgetsFixture.h"

#include "Misc/FileHelper.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Pages/YelkLanguagePage.h"

namespace
{
	// Code, own name and title of each language. The order matters: EnglishNames is matched by
	// index, and the tests address cards by position, 2 for German and 9 for Polish.
	const char* const Eleven[][3] = {
		{ "en", "English", "Language" }, { "cs", "Čeština", "Jazyk" }, { "de", "Deutsch", "Sprache" }, { "es", "Español", "Idioma" },
		{ "fi", "Suomi", "Kieli" }, { "fr", "Français", "Langue" }, { "hu", "Magyar", "Nyelv" }, { "it", "Italiano", "Lingua" },
		{ "nl", "Nederlands", "Taal" }, { "pl", "Polski", "Język" }, { "sv", "Svenska", "Språk" },
	};
	const char* const EnglishNames[] = { "English", "Czech", "German", "Spanish", "Finnish", "French", "Hungarian", "Italian", "Dutch", "Polish",
		"Swedish" };
}

class LanguagePageTest : public PageWidgetsTest
{
protected:
	void SetUp() override
	{
		// The base class must run first, because it creates the project that the language files
		// are written into. Its own Init finds none of them yet, hence the second one after the
		// loop.
		PageWidgetsTest::SetUp();
		for (int32 Index = 0; Index < 11; ++Index)
		{
			WriteLanguage(Eleven[Index][0], Eleven[Index][1], EnglishNames[Index], Eleven[Index][2]);
		}
		FYelkLoc::Get().Init();
		ASSERT_EQ(FYelkLoc::AvailableLanguages().Num(), 11);
	}

	TSharedRef<SYelkLanguagePage> MakePage()
	{
		// The callback holds a pointer to the fixture, so a page must not outlive its test. It
		// counts calls instead of setting a flag, which lets a test see a page that ends twice.
		return MakeLanguagePage(nullptr, FSimpleDelegate::CreateLambda([this]() { ++Done; }));
	}

	int32 Done = 0;
};

TEST_F(LanguagePageTest, KeysMoveTheHighlightAndEnterChoosesTheLanguage)
{
	TSharedRef<SYelkLanguagePage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frames(2);
	EXPECT_TRUE(Page->HasKeyboardFocus()) << "the page claims the focus itself";
	EXPECT_EQ(Page->GetColumns(), 3);
	EXPECT_EQ(FYelkFocusStack::Get().Num(), 1);

	// Right to index 8, then Down to the last card in the shorter last row.
	for (int32 Step = 0; Step < 8; ++Step)
	{
		// Right runs on from the end of one row to the start of the next, so eight presses from
		// the first card reach index 8.
		Harness.PressKey(EKeys::Right);
	}
	ASSERT_EQ(Page->GetSelected(), 8);
	Harness.PressKey(EKeys::Down);
	// Straight down would be 8 + 3 = 11, past the last index, so the highlight stops at 10,
	// Swedish.
	EXPECT_EQ(Page->GetSelected(), 10);
	Harness.Frame();
	// The title speaks the highlighted language before it is chosen.
	EXPECT_EQ(Harness.FindTexts(TEXT("Språk")).Num(), 1);
	EXPECT_EQ(Harness.FindTexts(TEXT("Language")).Num(), 1) << "the English title below it";

	Harness.PressKey(EKeys::Enter);
	EXPECT_EQ(Done, 1);
	// Choosing also saves: the settings file now exists and no first-run choice is due any more.
	EXPECT_EQ(FYelkLoc::CurrentLanguage(), FString(TEXT("sv")));
	EXPECT_FALSE(FYelkLoc::NeedsLanguageChoice());
	EXPECT_TRUE(std::filesystem::exists((Root / TEXT("proj/Saved/Config/YelkLang.ini")).ToUtf8()));
	Harness.PressKey(EKeys::Enter);
	Harness.PressKey(EKeys::Escape);
	EXPECT_EQ(Done, 1) << "the page ends once";
}

TEST_F(LanguagePageTest, AFirstRunHighlightsTheSystemsLanguageAndTheTextsSpeakIt)
{
	// Set before the page is made, because the opening highlight is worked out from the system's
	// language. No "de-AT" file exists, so plain "de" is taken.
	FCommandLine::Set(TEXT("YelkSysLang=de-AT"));
	TSharedRef<SYelkLanguagePage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frames(2);
	ASSERT_TRUE(FYelkLoc::NeedsLanguageChoice());
	EXPECT_EQ(Page->GetCodes()[Page->GetSelected()], FString(TEXT("de")));
	EXPECT_EQ(Harness.FindTexts(TEXT("Sprache")).Num(), 1);
	// WriteLanguage builds the note and the hint from the code, so these texts prove that the
	// lines come from the German file while the current language is still unchanged.
	EXPECT_EQ(Harness.FindTexts(TEXT("Note de")).Num(), 1);
	EXPECT_EQ(Harness.FindTexts(TEXT("Hint de")).Num(), 1);
	EXPECT_EQ(Harness.FindTexts(TEXT("German  ·  de")).Num(), 1) << "the card's second line";
}

TEST_F(LanguagePageTest, EscapeLeavesTheLanguageAndWritesNothing)
{
	TSharedRef<SYelkLanguagePage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1280, 720);
	Harness.Frames(2);
	// Moves the highlight off English first, so the checks below show that a highlight alone is
	// not saved.
	Harness.PressKey(EKeys::Down);
	Harness.PressKey(EKeys::Escape);
	// Leaving ends the page through the same callback as choosing; only the language and the
	// settings file tell the two apart.
	EXPECT_EQ(Done, 1);
	EXPECT_EQ(FYelkLoc::CurrentLanguage(), FString(TEXT("en")));
	EXPECT_TRUE(FYelkLoc::NeedsLanguageChoice());
	EXPECT_FALSE(std::filesystem::exists((Root / TEXT("proj/Saved/Config/YelkLang.ini")).ToUtf8()));
}

TEST_F(LanguagePageTest, HoverHighlightsAndOnlyAPressAndReleaseOnOneCardChoosesIt)
{
	TSharedRef<SYelkLanguagePage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frames(2);
	const FSlateRect German = Harness.GetRect(Page->GetCard(2));
	const FSlateRect Polish = Harness.GetRect(Page->GetCard(9));
	const FVector2D GermanCentre = German.GetTopLeft() + German.GetSize() * 0.5;
	const FVector2D PolishCentre = Polish.GetTopLeft() + Polish.GetSize() * 0.5;

	Harness.MouseMove(GermanCentre - FVector2D(5.0, 0.0));
	Harness.MouseMove(GermanCentre);
	// Hovering moves the highlight without a click, the same index that the keys move.
	EXPECT_EQ(Page->GetSelected(), 2);
	// Pressed on German, released on Polish: nothing chosen.
	Harness.MouseDown(GermanCentre);
	Harness.MouseUp(PolishCentre);
	EXPECT_EQ(Done, 0);
	// A finger on Polish chooses it.
	Harness.TouchStart(0, PolishCentre);
	Harness.TouchEnd(0, PolishCentre);
	EXPECT_EQ(Done, 1);
	EXPECT_EQ(FYelkLoc::CurrentLanguage(), Page->GetCodes()[9]);
}

TEST_F(LanguagePageTest, ACardOutsideTheListScrollsIntoView)
{
	// Thirty languages in three columns: ten rows, more than the list's 640.
	for (int32 Index = 11; Index < 30; ++Index)
	{
		const std::string Code = "x" + std::to_string(Index);
		WriteLanguage(Code, "Lang " + Code, "Lang " + Code, "T " + Code);
	}
	// Loads the languages again; without it the page would still be built from eleven.
	FYelkLoc::Get().Init();
	TSharedRef<SYelkLanguagePage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frames(3);
	const TSharedPtr<SScrollBox> List = Page->GetScrollBox();
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 0.0f);
	Harness.PressKey(EKeys::End);
	// Gives the list sixty frames to finish scrolling before its offset and the card's place are
	// read.
	Harness.Frames(60);
	const FSlateRect Visible = Harness.GetRect(List);
	const FSlateRect Last = Harness.GetRect(Page->GetCard(Page->GetCodes().Num() - 1));
	// As far as the list goes: the last card sits at its end.
	EXPECT_GT(List->GetScrollOffset(), 0.0f);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), List->GetScrollOffsetOfEnd());
	// Half a pixel is allowed for rounding at the lower edge.
	EXPECT_LE(Last.Bottom, Visible.Bottom + 0.5f);
	EXPECT_GE(Last.Top, Visible.Top);
	ExpectTidy(Harness, "scrolled language page");
}

TEST_F(LanguagePageTest, LanguagePageScreenshotsAreTidyWithTheHighlightedCardLit)
{
	struct FSize
	{
		int32 Width, Height;
		const char* Name;
	};
	for (const FSize& Size : { FSize{ 1920, 1080, "game_pages_language_1080" }, FSize{ 1280, 720, "game_pages_language_720" } })
	{
		// Nothing is chosen in this test, so the second page also opens on the first card and Down
		// leads to index 3 at both sizes.
		TSharedRef<SYelkLanguagePage> Page = MakePage();
		FYelkSlateHarness Harness(Page, Size.Width, Size.Height);
		Harness.Frames(2);
		Harness.PressKey(EKeys::Down);
		Harness.Frame();
		const FLinearColor Lit(FColor::FromHex(TEXT("b8661c")));
		// CountBoxes takes only a box that covers the whole card in this fill, so a lit strip or a
		// smaller inner box would not count.
		EXPECT_EQ(CountBoxes(Harness, Harness.GetRect(Page->GetCard(3)), Lit), 1) << Size.Name;
		EXPECT_EQ(CountBoxes(Harness, Harness.GetRect(Page->GetCard(0)), Lit), 0) << Size.Name;
		// The panel for three columns is 1180 wide: (1180 - 52) / 3 = 376 for a column, less 8
		// gives cards of 368. The same number holds at both screen sizes, so the panel does not
		// shrink on the smaller one.
		EXPECT_NEAR(Harness.GetRect(Page->GetCard(0)).GetSize().X, (1180.0 - 52.0) / 3.0 - 8.0, 0.5) << "three equal columns";
		ExpectTidy(Harness, Size.Name);
		KeepPicture(Harness, Size.Name);
	}
}

// Every page of the menu in English and Czech at 1920 × 1080 and 1280 × 720,
// checked as a person would: each text inside its widget and row, nothing
// beyond the screen, the focused row highlighted. The pictures and their
// hashes go to render_out/ (compared between compilers by the test script).
#include "MenuFixture.h"

#include <string>

namespace
{
	struct FPageCase
	{
		const char* Name;
		EYelkMenuPage Page;
		int32 Tab;
	};

	const FPageCase PageCases[] = {
		{ "main", EYelkMenuPage::Main, 0 },
		{ "options_game", EYelkMenuPage::Options, 0 },
		{ "options_graphics", EYelkMenuPage::Options, 1 },
		{ "options_audio", EYelkMenuPage::Options, 2 },
		{ "options_race", EYelkMenuPage::Options, 3 },
		{ "options_controls", EYelkMenuPage::Options, 4 },
		{ "pause", EYelkMenuPage::Pause, 0 },
		{ "raceend", EYelkMenuPage::RaceEnd, 0 },
	};

	struct FSizeCase
	{
		int32 Width;
		int32 Height;
	};
	const FSizeCase SizeCases[] = { { 1920, 1080 }, { 1280, 720 } };
}

TEST_F(MenuTest, EveryPageFitsInBothLanguagesAndSizes)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = TEXT("TEST");
	Settings.CarId = TEXT("ZUBR");
	Settings.Opponent = 2;
	for (const char* Language : { "en", "cs" })
	{
		FYelkLoc::SetLanguage(FString(Language));
		for (const FSizeCase& Size : SizeCases)
		{
			for (const FPageCase& Case : PageCases)
			{
				const std::string What = std::string(Case.Name) + " " + Language + " " + std::to_string(Size.Width);
				SYelkMenu& Shown = Open(Case.Page, Size.Width, Size.Height, Case.Tab);
				ExpectTidy(*Harness, What.c_str());
				const FSlateRect Screen(0.0f, 0.0f, static_cast<float>(Size.Width), static_cast<float>(Size.Height));
				// The rows outside a scrolling list lie on the screen whole.
				for (int32 Index = 0; Index < Shown.GetRows().Num(); ++Index)
				{
					const TSharedPtr<SWidget>& Widget = Shown.GetRows()[Index].Widget;
					if (!Widget.IsValid() || !Harness->WasPainted(Widget) || (Case.Page == EYelkMenuPage::Options && Index + 1 < Shown.GetRows().Num()))
					{
						continue;
					}
					EXPECT_TRUE(Screen.Contains(Harness->GetRect(Widget))) << What << ": row " << Index << " leaves the screen";
				}
				// The focused row shows its focus outline.
				const int32 Focused = Shown.GetFocusedRow();
				ASSERT_GE(Focused, 0) << What;
				const FYelkMenuStyle& Style = GetMenuStyle();
				if (Case.Page == EYelkMenuPage::Main)
				{
					EXPECT_TRUE(PaintedWithOutline(Focused, Style.PrimaryFocusBrush)) << What;
				}
				else if (Case.Page == EYelkMenuPage::Options)
				{
					EXPECT_EQ(Focused, 0) << What;
				}
				else
				{
					EXPECT_TRUE(PaintedWithOutline(Focused, Style.ButtonFocusBrush)) << What;
				}
				KeepPicture(*Harness, "menu_" + std::string(Case.Name) + "_" + Language + "_" + std::to_string(Size.Width));
			}
		}
	}
}

TEST_F(MenuTest, TheOptionsTabStripShowsTheSelectedTabAndItsFocus)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::Options, 1920, 1080, 1);
	const FYelkMenuStyle& Style = GetMenuStyle();
	auto CountOutlined = [this](const FSlateBrush& Brush) {
		int32 Count = 0;
		for (const FSlateDrawElement& Element : Harness->GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Box && Element.Brush.OutlineSettings.Width == Brush.OutlineSettings.Width &&
				Element.Brush.TintColor.GetSpecifiedColor().Equals(Brush.TintColor.GetSpecifiedColor(), 0.001f) &&
				Element.Brush.OutlineSettings.Color.GetSpecifiedColor().Equals(Brush.OutlineSettings.Color.GetSpecifiedColor(), 0.001f))
			{
				++Count;
			}
		}
		return Count;
	};
	EXPECT_EQ(CountOutlined(Style.TabActiveFocusBrush), 1) << "the selected tab while the strip has the focus";
	EXPECT_EQ(CountOutlined(Style.TabBrush), 4);
	Press(EKeys::Down);
	EXPECT_GE(Shown.GetFocusedRow(), 1) << "the first enabled option";
	EXPECT_EQ(CountOutlined(Style.TabActiveFocusBrush), 0);
	// The selected tab, and "Done", which has the same look.
	EXPECT_EQ(CountOutlined(Style.TabActiveBrush), 2);
}

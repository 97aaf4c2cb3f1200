/*
 * Checks the arithmetic of the language grid without any widget: how many columns and how wide a
 * panel a number of languages needs, and where a key moves the highlight. The navigation function
 * changes the index passed to it and returns what the page should do: move, choose, close or
 * ignore the key.
 */
#include "Pages/YelkLanguageGrid.h"

#include <gtest/gtest.h>

TEST(LanguageGrid, ColumnsAndPanelWidthFollowTheNumberOfLanguages)
{
	const struct
	{
		int32 Codes;
		int32 Columns;
		float Width;
	} Cases[] = { { 1, 1, 640.0f }, { 4, 1, 640.0f }, { 5, 2, 860.0f }, { 8, 2, 860.0f }, { 9, 3, 1180.0f }, { 11, 3, 1180.0f } };
	// The pairs sit on both sides of each step: 4 languages still fit one column, 5 need two, 8
	// still fit two and 9 need three.
	for (const auto& Case : Cases)
	{
		const int32 Columns = GetLanguageGridColumns(Case.Codes);
		EXPECT_EQ(Columns, Case.Columns) << Case.Codes;
		EXPECT_EQ(GetLanguagePanelWidth(Columns), Case.Width) << Case.Codes;
	}
}

TEST(LanguageGrid, KeysMoveTheHighlightWithinElevenCardsInThreeColumns)
{
	// Rows 0-2, 3-5, 6-8 and the shorter 9-10.
	const struct
	{
		const TCHAR* Key;
		bool bShift;
		int32 From;
		int32 To;
	} Cases[] = {
		{ TEXT("Down"), false, 8, 10 },
		{ TEXT("Down"), false, 7, 10 },
		{ TEXT("Down"), false, 6, 9 },
		{ TEXT("Down"), false, 10, 10 },
		{ TEXT("Down"), false, 9, 9 },
		{ TEXT("S"), false, 1, 4 },
		{ TEXT("Gamepad_LeftStick_Down"), false, 4, 7 },
		{ TEXT("Up"), false, 1, 1 },
		{ TEXT("Gamepad_DPad_Up"), false, 10, 7 },
		{ TEXT("Left"), false, 0, 0 },
		{ TEXT("A"), false, 3, 2 },
		{ TEXT("Right"), false, 10, 10 },
		{ TEXT("Gamepad_DPad_Right"), false, 2, 3 },
		{ TEXT("Tab"), false, 10, 0 },
		{ TEXT("Tab"), true, 0, 10 },
		{ TEXT("Tab"), true, 5, 4 },
		{ TEXT("Home"), false, 7, 0 },
		{ TEXT("PageUp"), false, 7, 0 },
		{ TEXT("End"), false, 2, 10 },
		{ TEXT("PageDown"), false, 2, 10 },
	};
	for (const auto& Case : Cases)
	{
		int32 Selected = Case.From;
		// The result is Moved even where the highlight stays put at an edge. Down from 8 would
		// reach 11, past the end, so it stops at 10; from 9, already in the last row, it does not
		// slide sideways to 10. Tab wraps around, Left and Right do not.
		EXPECT_EQ(NavigateLanguageGrid(FKey(FName(Case.Key)), Case.bShift, 11, 3, Selected), EYelkLanguageKey::Moved);
		EXPECT_EQ(Selected, Case.To) << FString(Case.Key).ToUtf8() << " from " << Case.From;
	}
}

TEST(LanguageGrid, DownInOneColumnStopsAtTheLastCard)
{
	int32 Selected = 2;
	NavigateLanguageGrid(EKeys::Down, false, 3, 1, Selected);
	EXPECT_EQ(Selected, 2);
	Selected = 1;
	NavigateLanguageGrid(EKeys::Down, false, 3, 1, Selected);
	EXPECT_EQ(Selected, 2);
}

TEST(LanguageGrid, ChooseCloseAndOtherKeys)
{
	const struct
	{
		const TCHAR* Key;
		EYelkLanguageKey Result;
	} Cases[] = {
		{ TEXT("Enter"), EYelkLanguageKey::Choose },
		{ TEXT("SpaceBar"), EYelkLanguageKey::Choose },
		{ TEXT("Gamepad_FaceButton_Bottom"), EYelkLanguageKey::Choose },
		{ TEXT("Escape"), EYelkLanguageKey::Close },
		{ TEXT("Gamepad_FaceButton_Right"), EYelkLanguageKey::Close },
		{ TEXT("F1"), EYelkLanguageKey::Unhandled },
		{ TEXT("M"), EYelkLanguageKey::Unhandled },
	};
	for (const auto& Case : Cases)
	{
		int32 Selected = 4;
		EXPECT_EQ(NavigateLanguageGrid(FKey(FName(Case.Key)), false, 11, 3, Selected), Case.Result) << FString(Case.Key).ToUtf8();
		// Choosing, closing and ignored keys must leave the highlight alone, as the caller still
		// needs it to know which card was meant.
		EXPECT_EQ(Selected, 4);
	}
}

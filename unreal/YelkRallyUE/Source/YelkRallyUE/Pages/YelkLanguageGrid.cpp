/*
 * Turns a card count into columns and a panel width, and a page command into a new highlight
 * index. The key overload only translates the key and hands it to the command overload, which
 * holds the movement rules. Cards are numbered row by row, so a step of Columns changes the row
 * and a step of one may cross a row's end.
 */
#include "Pages/YelkLanguageGrid.h"

int32 GetLanguageGridColumns(int32 NumCodes)
{
	if (NumCodes <= 4)
	{
		return 1;
	}
	return NumCodes <= 8 ? 2 : 3;
}

float GetLanguagePanelWidth(int32 Columns)
{
	if (Columns <= 1)
	{
		return 640.0f;
	}
	return Columns == 2 ? 860.0f : 1180.0f;
}

EYelkLanguageKey NavigateLanguageGrid(const FKey& Key, bool bShift, int32 NumCodes, int32 Columns, int32& InOutSelected)
{
	return NavigateLanguageGrid(GetPageCommand(Key, EYelkPageKeys::LanguageGrid), bShift, NumCodes, Columns, InOutSelected);
}

EYelkLanguageKey NavigateLanguageGrid(EYelkPageCommand Command, bool bShift, int32 NumCodes, int32 Columns, int32& InOutSelected)
{
	// The index passed in must already lie in 0 to N - 1; the moves below then keep it there.
	check(NumCodes >= 1 && Columns >= 1);
	const int32 N = NumCodes;
	int32& S = InOutSelected;

	if (Command == EYelkPageCommand::Up)
	{
		if (S - Columns >= 0)
		{
			S -= Columns;
		}
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::Down)
	{
		// With 10 cards in 3 columns, Down from 7 would need card 10, so it goes to 9; from 9,
		// already in the last row, it stays.
		if (S + Columns < N)
		{
			S += Columns;
		}
		else if (S / Columns < (N - 1) / Columns)
		{
			// A shorter last row: Down still reaches its last card.
			S = N - 1;
		}
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::Left)
	{
		S = FMath::Max(S - 1, 0);
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::Right)
	{
		S = FMath::Min(S + 1, N - 1);
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::Next)
	{
		// Adding N - 1 steps back without a negative remainder: from 0 of 10 cards it gives 9.
		S = bShift ? (S + N - 1) % N : (S + 1) % N;
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::First)
	{
		S = 0;
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::Last)
	{
		S = N - 1;
		return EYelkLanguageKey::Moved;
	}
	if (Command == EYelkPageCommand::Accept)
	{
		return EYelkLanguageKey::Choose;
	}
	if (Command == EYelkPageCommand::Back)
	{
		return EYelkLanguageKey::Close;
	}
	return EYelkLanguageKey::Unhandled;
}

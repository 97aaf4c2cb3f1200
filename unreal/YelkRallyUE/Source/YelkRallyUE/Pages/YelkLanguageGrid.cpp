#include "Pages/YelkLanguageGrid.h"

namespace
{
	bool IsAnyOf(const FKey& Key, std::initializer_list<const TCHAR*> Names)
	{
		for (const TCHAR* Name : Names)
		{
			if (Key == FKey(FName(Name)))
			{
				return true;
			}
		}
		return false;
	}
}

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
	check(NumCodes >= 1 && Columns >= 1);
	const int32 N = NumCodes;
	int32& S = InOutSelected;

	if (IsAnyOf(Key, { TEXT("Up"), TEXT("W"), TEXT("Gamepad_DPad_Up"), TEXT("Gamepad_LeftStick_Up") }))
	{
		if (S - Columns >= 0)
		{
			S -= Columns;
		}
		return EYelkLanguageKey::Moved;
	}
	if (IsAnyOf(Key, { TEXT("Down"), TEXT("S"), TEXT("Gamepad_DPad_Down"), TEXT("Gamepad_LeftStick_Down") }))
	{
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
	if (IsAnyOf(Key, { TEXT("Left"), TEXT("A"), TEXT("Gamepad_DPad_Left"), TEXT("Gamepad_LeftStick_Left") }))
	{
		S = FMath::Max(S - 1, 0);
		return EYelkLanguageKey::Moved;
	}
	if (IsAnyOf(Key, { TEXT("Right"), TEXT("D"), TEXT("Gamepad_DPad_Right"), TEXT("Gamepad_LeftStick_Right") }))
	{
		S = FMath::Min(S + 1, N - 1);
		return EYelkLanguageKey::Moved;
	}
	if (IsAnyOf(Key, { TEXT("Tab") }))
	{
		S = bShift ? (S + N - 1) % N : (S + 1) % N;
		return EYelkLanguageKey::Moved;
	}
	if (IsAnyOf(Key, { TEXT("Home"), TEXT("PageUp") }))
	{
		S = 0;
		return EYelkLanguageKey::Moved;
	}
	if (IsAnyOf(Key, { TEXT("End"), TEXT("PageDown") }))
	{
		S = N - 1;
		return EYelkLanguageKey::Moved;
	}
	if (IsAnyOf(Key, { TEXT("Enter"), TEXT("SpaceBar"), TEXT("Gamepad_FaceButton_Bottom") }))
	{
		return EYelkLanguageKey::Choose;
	}
	if (IsAnyOf(Key, { TEXT("Escape"), TEXT("Gamepad_FaceButton_Right") }))
	{
		return EYelkLanguageKey::Close;
	}
	return EYelkLanguageKey::Unhandled;
}

// The language page's grid without its widgets: how many columns N cards
// take, how wide the panel is, and where a key moves the highlight.
#pragma once

#include "CoreMinimal.h"
#include "Input/YelkPageKeys.h"
#include "InputCoreTypes.h"

// What a key does on the language page.
enum class EYelkLanguageKey : uint8
{
	Unhandled, // left to the engine
	Moved,     // the highlight is the new selection (possibly unchanged)
	Choose,
	Close,
};

// 1 column up to 4 cards, 2 up to 8, 3 from 9.
int32 GetLanguageGridColumns(int32 NumCodes);

// The fixed width of the panel box for a column count: 640, 860 or 1180.
float GetLanguagePanelWidth(int32 Columns);

// Applies one key to the highlight InOutSelected of NumCodes cards (at
// least one) in Columns columns; bShift is either Shift key held.
EYelkLanguageKey NavigateLanguageGrid(const FKey& Key, bool bShift, int32 NumCodes, int32 Columns, int32& InOutSelected);
// The same for the key's command on the language grid's table.
EYelkLanguageKey NavigateLanguageGrid(EYelkPageCommand Command, bool bShift, int32 NumCodes, int32 Columns, int32& InOutSelected);

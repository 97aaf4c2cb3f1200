// The button of a navigable menu row, drawn in the menu style.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"

class SButton;
class SWidget;
class SYelkMenu;
struct FSlateBrush;

// The button of one navigable row: clicking makes the row the focused one
// (when enabled) and activates it, hovering focuses it; the border shows
// FocusBrush while the menu's focused row is RowIndex. The button becomes the
// row's widget when the row exists; otherwise it is a plain button that does
// nothing when clicked.
YELKRALLYUE_API TSharedRef<SButton> MakeRowButton(SYelkMenu& Menu, int32 RowIndex, const FSlateBrush* NormalBrush, const FSlateBrush* FocusBrush,
	const FMargin& Padding, const TSharedRef<SWidget>& Content);

/*
 * Wraps a menu row's content in a clickable frame and keeps no state of its own: clicks and hovers
 * go to the menu by row index, and the border asks the menu which row is focused.
 */
#include "Menu/YelkRowButton.h"

#include "Menu/YelkMenu.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"

TSharedRef<SButton> MakeRowButton(SYelkMenu& Menu, int32 RowIndex, const FSlateBrush* NormalBrush, const FSlateBrush* FocusBrush, const FMargin& Padding,
	const TSharedRef<SWidget>& Content)
{
	// The menu owns its buttons, so the widget outlives every callback here;
	// the weak pointer still guards a button kept beyond its menu.
	const TWeakPtr<SYelkMenu> WeakMenu = StaticCastSharedRef<SYelkMenu>(Menu.AsShared());
	TSharedRef<SButton> Button = SNew(SButton)
		.ButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("NoBorder")))
		.IsFocusable(false)
		.OnClicked_Lambda([WeakMenu, RowIndex]() {
			if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
			{
				// Focus moves first, so the action runs with the clicked row already focused.
				Pinned->FocusRowIfEnabled(RowIndex);
				Pinned->ActivateRow(RowIndex);
			}
			return FReply::Handled();
		})
		.OnHovered_Lambda([WeakMenu, RowIndex]() {
			if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
			{
				Pinned->FocusRowIfEnabled(RowIndex);
			}
		})[SNew(SBorder)
				.Padding(Padding)
				.BorderImage_Lambda([WeakMenu, RowIndex, NormalBrush, FocusBrush]() {
					const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin();
					// The brushes are kept as bare pointers, so the caller's brushes must outlive
					// the button.
					return Pinned.IsValid() && Pinned->GetFocusedRow() == RowIndex ? FocusBrush : NormalBrush;
				})[Content]];
	Menu.SetRowWidget(RowIndex, Button);
	return Button;
}

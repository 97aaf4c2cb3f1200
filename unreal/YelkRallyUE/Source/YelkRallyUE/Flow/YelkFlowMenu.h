// The menu widget as the screen flow drives it. The menu (Menu/) sits above
// the flow and knows it; the flow only opens it, turns its page and runs its
// pending action, through these hooks. The game's wiring (Game/) fills them
// when the program starts; without them no menu opens.
#pragma once

#include "CoreMinimal.h"
#include "Common/YelkMenuPage.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class AYelkFlowActor;
class SWidget;
class SYelkMenu;

struct YELKRALLYUE_API FYelkFlowMenu
{
	// A new menu of Flow on Page; Tab is the options page's first tab.
	TFunction<TSharedPtr<SYelkMenu>(AYelkFlowActor& Flow, EYelkMenuPage Page, int32 Tab)> Open;
	// The menu as the viewport and the focus see it.
	TFunction<TSharedPtr<SWidget>(const TSharedPtr<SYelkMenu>& Menu)> AsWidget;
	TFunction<EYelkMenuPage(const SYelkMenu& Menu)> GetPage;
	// Shows Page, rebuilt whole (also the page already shown).
	TFunction<void(SYelkMenu& Menu, EYelkMenuPage Page)> SetPage;
	// The one pending action, taken from the menu; empty for none.
	TFunction<TFunction<void()>(SYelkMenu& Menu)> TakePendingAction;

	// The one set of hooks of the program.
	static FYelkFlowMenu& Get();
};

// The option table of the options window: 94 rows on five tabs, a constant
// table of rows in display order, turned into the store's rows when the
// settings store is created.
//
// Three item lists come from the running system at that moment: the known
// languages (`language`), the fullscreen screen sizes (`resolution`) and the
// monitors (`monitor`).
//
// Text keys (every text goes through FYelkLoc::Text with the English default):
//   label    "gpu." (tab 1) or "options." + the row key in lower case   gpu.screenpct
//   hint     label key + ".sub"
//   section  prefix + "sec." + the section's ASCII letters and digits     options.sec.inthegame
//   item     label key + "." + item index                                 options.timeofday.2
//   tab      "options.tab.%d"
// Items of `language` and `hz` are shown as built; of `monitor`,
// `resolution` and `fpsLimit` only item 0 is localised.
#pragma once

#include "Settings/YelkSettings.h"

// Appends the 94 rows to Settings.Options and seeds Settings.Values with every
// row's default (Action and Info rows included).
void BuildOptionTable(FYelkSettings& Settings);

// Appends one row (Min 0, Max 1, Step 1, no items); the caller sets the
// ranges and item lists right after.
FYelkOptionDef& AddOption(FYelkSettings& Settings, int32 Tab, const TCHAR* Section, const TCHAR* Key, const TCHAR* Label,
	const TCHAR* Hint, EYelkOptionKind Kind, EYelkOptionScope Scope, double Default, bool bEnabled);

// The label key of a row ("options.dmgmode", "gpu.screenpct").
FString GetOptionLabelKey(const FYelkOptionDef& Row);

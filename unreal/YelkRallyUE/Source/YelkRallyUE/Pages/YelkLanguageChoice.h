// The language page's texts and pre-selection without its widgets.
#pragma once

#include "CoreMinimal.h"

// Where the system points, as the page reads it: the command-line option
// YelkSysLang= (empty when not given), the operating system's preferred
// interface language and its locale.
struct FYelkSystemLanguage
{
	FString CommandLineTag;
	FString DefaultLanguage;
	FString DefaultLocale;
};

// The code to highlight when the page opens: the current language once one
// was chosen; on a first run the best match for the system's tag, then for
// its locale, then the current language.
FString GetWantedLanguage(const FYelkSystemLanguage& System);

// The index of Wanted in Codes, ignoring ASCII case; 0 when it is missing.
int32 FindLanguageIndex(const TArray<FString>& Codes, const FString& Wanted);

// The second line of a card: the code alone when the English name is the
// native one, else "English name  ·  code".
FString GetLanguageCardDetail(const FString& Code);

// The subtitle under the title: the English title, or one blank for English
// itself so the line keeps its height.
FString GetLanguageSubtitle(const FString& HighlightedCode);

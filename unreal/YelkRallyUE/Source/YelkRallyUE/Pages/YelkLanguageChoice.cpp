/*
 * Picks the language to highlight and composes the small texts shown with it. GetWantedLanguage
 * yields a code and FindLanguageIndex turns it into a position in the page's list, so a code the
 * list lacks ends on the first card. The two text functions depend only on the code they are
 * given.
 */
#include "Pages/YelkLanguageChoice.h"

#include "Loc/YelkLoc.h"

FString GetWantedLanguage(const FYelkSystemLanguage& System)
{
	if (!FYelkLoc::NeedsLanguageChoice())
	{
		return FYelkLoc::CurrentLanguage();
	}
	// The system's tag: the command line's stand-in for it first.
	const FString Tag = System.CommandLineTag.IsEmpty() ? System.DefaultLanguage : System.CommandLineTag;
	// A command-line tag replaces DefaultLanguage only; when it matches nothing, the locale is
	// still tried.
	FString Wanted = FYelkLoc::MatchSystemLanguage(Tag);
	// The locale often names a language the interface tag does not.
	if (Wanted.IsEmpty())
	{
		Wanted = FYelkLoc::MatchSystemLanguage(System.DefaultLocale);
	}
	if (Wanted.IsEmpty())
	{
		Wanted = FYelkLoc::CurrentLanguage();
	}
	return Wanted;
}

int32 FindLanguageIndex(const TArray<FString>& Codes, const FString& Wanted)
{
	for (int32 Index = 0; Index < Codes.Num(); ++Index)
	{
		if (Codes[Index].Equals(Wanted, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	return 0;
}

FString GetLanguageCardDetail(const FString& Code)
{
	const FString English = FYelkLoc::TextIn(Code, TEXT("_english"));
	if (English.Equals(FYelkLoc::LanguageName(Code), ESearchCase::IgnoreCase))
	{
		return Code;
	}
	return English + TEXT("  \u00B7  ") + Code;
}

FString GetLanguageSubtitle(const FString& HighlightedCode)
{
	if (HighlightedCode == TEXT("en"))
	{
		return TEXT(" ");
	}
	return FYelkLoc::TextIn(TEXT("en"), TEXT("lang.title"));
}

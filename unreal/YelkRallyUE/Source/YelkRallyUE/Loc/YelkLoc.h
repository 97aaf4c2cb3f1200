// FYelkLoc: the game's own text tables.
//
// Every user-facing text is fetched by a dotted lower-case key with an English
// default given at the call site. The texts of each language come from
// lang/<code>.json in the data root (UYelkCoreLibrary::RepoDir); nothing of a
// table is built in, so without files every text shows its default.
//
// Keys and language codes compare as the engine's string keys do: equal when
// equal after folding ASCII A-Z to lower case.
//
// Text lookup: the current language, else English, else the default, else the
// key itself. Placeholders are "{d}" with one decimal digit d. Plural entries
// are "<key>.<category>" with the categories of PluralCategory.
//
// The player's choice is kept in <Saved>/Config/YelkLang.ini; YelkLang=<code>
// on the command line overrides it for one run.
//
// A process-wide singleton used on the game thread only.
#pragma once

#include "CoreMinimal.h"

class YELKRALLYUE_API FYelkLoc
{
public:
	using FTable = TMap<FString, FString>;

	// The service, created and initialised on first use.
	static FYelkLoc& Get();

	static FString Text(const TCHAR* Key, const TCHAR* Default = nullptr);
	static FString Format(const TCHAR* Key, const TArray<FString>& Args, const TCHAR* Default = nullptr);
	static FString Plural(const TCHAR* Key, int32 N, const TCHAR* Default = nullptr);
	// The same text as Text, at an address valid until the process ends; one
	// copy per distinct text (letter case counts).
	static const TCHAR* TextStable(const TCHAR* Key, const TCHAR* Default = nullptr);
	static FText TextAsFText(const TCHAR* Key, const TCHAR* Default = nullptr);

	static FString CurrentLanguage();
	static TArray<FString> AvailableLanguages();
	// Entry Key of language Code without any fallback ("" when either is missing).
	static FString TextIn(const FString& Code, const FString& Key);
	static FString LanguageName(const FString& Code);
	static FString FlagOf(const FString& Code);
	static bool NeedsLanguageChoice();
	// Switches to Code (when loaded), records the choice and writes YelkLang.ini.
	static void SetLanguage(const FString& Code);
	// The available language that best fits an operating-system tag ("de-DE",
	// "pt_BR", "zh-Hant-TW"), or "".
	static FString MatchSystemLanguage(const FString& Tag);
	static FString LanguageFolder();

	// "zero", "one", "two", "few", "many" or "other" for N in the language
	// family of Code (its first two letters).
	static const TCHAR* PluralCategory(const FString& Code, int32 N);

	// Placeholders "{0}".."{9}" replaced by Args[d] (nothing when d is past the
	// arguments); the arguments themselves are not scanned again.
	static FString ApplyArgs(const FString& Text, const TArray<FString>& Args);

	// The key log: from BeginKeyLog on, every key asked for through Text,
	// Format, Plural (its base key), TextStable, TextAsFText and TextIn is kept
	// once, in the order first asked; EndKeyLog hands the keys over and stops.
	// It is how a page's texts are checked against the tables: build and paint
	// the page inside the log, then look each key up in every language.
	static void BeginKeyLog();
	static TArray<FString> EndKeyLog();

	// Reads YelkLang.ini, the command line and the language files afresh.
	// Runs once on first use; tests call it again after changing the data.
	void Init();

private:
	FYelkLoc() = default;

	TArray<FString> Codes;
	TMap<FString, TSharedPtr<FTable>> Languages;
	TSharedPtr<FTable> FallbackTable;
	TSharedPtr<FTable> CurrentTable;
	FString CurrentCode = FString(TEXT("en"));
	bool bChosenInFile = false;
	bool bChosenBySwitch = false;
	bool bKeyLogOn = false;
	TArray<FString> KeyLog;
	TSet<FString> KeyLogSeen;

	void LoadLanguageFiles();
	static bool ReadLanguageFile(const FString& Path, FTable& OutTable);
	void SwitchTables(const FString& Code);
	static const FString* Find(const FTable* Table, const FString& Key);
	FString TextImpl(const TCHAR* Key, const TCHAR* Default) const;
	void NoteKey(const FString& Key);
};

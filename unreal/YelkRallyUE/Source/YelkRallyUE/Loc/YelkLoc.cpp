/*
 * Loads one text table per language from JSON files and answers lookups from the current table,
 * with English behind it. Init settles the wanted code from the saved file and then from the
 * command line, and must do so before the files are loaded, because loading ends by switching to
 * that code. CurrentTable and FallbackTable share their tables with Languages, and an empty
 * English table is put in when none was read, so both are set after Init. Static lookups go
 * through Get, so the first one triggers the loading. Language, tables and key log are one state
 * shared by all callers.
 */
#include "Loc/YelkLoc.h"

#include "Common/YelkSwitches.h"

#include "YelkCoreLibrary.h"

#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <memory>
#include <string>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogYelkLoc, Log, All);

namespace
{
	// The codes that head the language list, in this order; every other code
	// ranks after them.
	const TCHAR* const PreferredLanguageOrder[] = {
		TEXT("en"), TEXT("zh-hans"), TEXT("ru"), TEXT("es"), TEXT("pt-br"), TEXT("de"), TEXT("fr"), TEXT("ja"),
		TEXT("pl"), TEXT("ko"), TEXT("tr"), TEXT("zh-hant"), TEXT("uk"), TEXT("it"), TEXT("cs"),
	};
	// One past the last listed rank, so unlisted codes tie here and the sort falls back to their
	// names.
	constexpr int32 OtherRank = UE_ARRAY_COUNT(PreferredLanguageOrder);

	// A language file larger than this is no table of ours; it is skipped unread.
	constexpr int64 MaxLanguageFileBytes = 16 * 1024 * 1024;

	int32 RankOf(const FString& Code)
	{
		for (int32 Rank = 0; Rank < OtherRank; ++Rank)
		{
			if (Code.Equals(PreferredLanguageOrder[Rank], ESearchCase::IgnoreCase))
			{
				return Rank;
			}
		}
		return OtherRank;
	}

	FString LangIniPath()
	{
		return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config"), TEXT("YelkLang.ini"));
	}

	// The whole file as UTF-8 text: a leading byte-order mark is skipped and one
	// NUL byte at the very end dropped.
	bool LoadUtf8TextFile(const FString& Path, FString& OutText)
	{
		// A missing file reports a negative size and fails here, before anything is read.
		const int64 Size = IFileManager::Get().FileSize(*Path);
		if (Size < 0 || Size > MaxLanguageFileBytes)
		{
			return false;
		}
		TArray<uint8> Bytes;
		if (!FFileHelper::LoadFileToArray(Bytes, *Path))
		{
			return false;
		}
		int32 Start = 0;
		int32 End = Bytes.Num();
		if (End >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF)
		{
			Start = 3;
		}
		if (End > Start && Bytes[End - 1] == 0)
		{
			--End;
		}
		OutText = FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Bytes.GetData()) + Start,
			static_cast<size_t>(End - Start)));
		return true;
	}

	// Writes through a temporary file and a rename, so a failed write never
	// leaves half a file; false when either step failed.
	bool SaveTextReplacing(const FString& Path, const FString& Text)
	{
		// The temporary file lies beside the target, so the move stays within one folder.
		const FString Temporary = Path + TEXT(".tmp");
		if (!FFileHelper::SaveStringToFile(Text, *Temporary, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
		{
			IFileManager::Get().Delete(*Temporary);
			return false;
		}
		// The last argument allows an existing target to be replaced.
		if (!IFileManager::Get().Move(*Path, *Temporary, true))
		{
			IFileManager::Get().Delete(*Temporary);
			return false;
		}
		return true;
	}

	// Backing store of TextStable: texts compared exactly, copies never freed.
	std::unordered_map<std::u16string, std::unique_ptr<std::u16string>>& StableTexts()
	{
		// The map is allocated once and never deleted, and each text sits behind its own pointer,
		// so addresses handed out survive both rehashing and shutdown.
		static auto* Texts = new std::unordered_map<std::u16string, std::unique_ptr<std::u16string>>();
		return *Texts;
	}
}

FYelkLoc& FYelkLoc::Get()
{
	// Created on first use and never destroyed: texts may be asked for during
	// the destruction of other process-wide objects.
	static FYelkLoc* Instance = [] {
		// Init runs while the static is still being initialised, so nothing it calls may go
		// through Get.
		FYelkLoc* Loc = new FYelkLoc();
		Loc->Init();
		return Loc;
	}();
	return *Instance;
}

void FYelkLoc::Init()
{
	// Resets what an earlier run chose, since Init may be called again; the key log is left as it
	// is.
	CurrentCode = TEXT("en");
	bChosenInFile = false;
	bChosenBySwitch = false;

	FString IniText;
	if (LoadUtf8TextFile(LangIniPath(), IniText))
	{
		TArray<FString> Lines;
		IniText.ParseIntoArrayLines(Lines, true);
		for (const FString& Line : Lines)
		{
			if (Line.TrimStart().StartsWith(TEXT(";")))
			{
				continue;
			}
			FString Name;
			FString Value;
			// Splits at the first equals sign. A section header such as [YelkLoc] has none and is
			// skipped; of several Language lines the last non-empty one wins.
			if (!Line.Split(TEXT("="), &Name, &Value, ESearchCase::CaseSensitive))
			{
				continue;
			}
			Value = Value.TrimStartAndEnd();
			if (Name.TrimStartAndEnd().Equals(TEXT("Language"), ESearchCase::IgnoreCase) && !Value.IsEmpty())
			{
				CurrentCode = Value.ToLower();
				bChosenInFile = true;
			}
		}
	}

	FString Switch;
	// Read after the file so that it wins. The file's own flag is kept, and nothing is written
	// back.
	if (YelkSwitchValue(TEXT("YelkLang="), Switch) && !Switch.IsEmpty())
	{
		CurrentCode = Switch.ToLower();
		bChosenBySwitch = true;
	}

	LoadLanguageFiles();
}

void FYelkLoc::LoadLanguageFiles()
{
	Codes.Reset();
	Languages.Reset();

	const FString Folder = LanguageFolder();
	TArray<FString> Files;
	IFileManager::Get().FindFiles(Files, *FPaths::Combine(Folder, TEXT("*.json")), true, false);
	for (const FString& File : Files)
	{
		// The file name is the code: pt-BR.json is listed as pt-br.
		const FString Code = FPaths::GetBaseFilename(File).ToLower();
		TSharedPtr<FTable> Table = MakeShared<FTable>();
		if (!ReadLanguageFile(FPaths::Combine(Folder, File), *Table))
		{
			// One unreadable file costs only its own language; the others still load.
			continue;
		}
		// Two names that differ only in case give one code, listed once.
		if (!Languages.Contains(Code))
		{
			Codes.Add(Code);
		}
		// Add replaces an existing entry, so of two files with the same code the one found later
		// supplies the whole table.
		Languages.Add(Code, Table);
	}

	Codes.StableSort([](const FString& A, const FString& B) {
		const int32 RankA = RankOf(A);
		const int32 RankB = RankOf(B);
		// Listed codes go by rank, the rest alphabetically: nl, cs, de, en becomes en, de, cs, nl.
		return RankA != RankB ? RankA < RankB : A.Compare(B, ESearchCase::IgnoreCase) < 0;
	});

	// FindChecked below halts on a missing key, so English must exist by now, if only as an empty
	// table.
	if (!Languages.Contains(TEXT("en")))
	{
		Languages.Add(TEXT("en"), MakeShared<FTable>());
		Codes.Insert(FString(TEXT("en")), 0);
	}
	FallbackTable = Languages.FindChecked(TEXT("en"));
	// The wanted code is checked only here: one without a loaded table turns into English.
	SwitchTables(CurrentCode);
}

bool FYelkLoc::ReadLanguageFile(const FString& Path, FTable& OutTable)
{
	FString Text;
	if (!LoadUtf8TextFile(Path, Text))
	{
		UE_LOG(LogYelkLoc, Warning, TEXT("%s: nelze číst"), *Path);
		return false;
	}
	TSharedPtr<FJsonObject> Object;
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
	if (!FJsonSerializer::Deserialize(Reader, Object) || !Object.IsValid())
	{
		UE_LOG(LogYelkLoc, Warning, TEXT("%s: chybný JSON (%s)"), *Path, *Reader->GetErrorMessage());
		return false;
	}
	for (const auto& Member : Object->Values)
	{
		// Strings, numbers and booleans give texts; arrays, objects and null none.
		const TSharedPtr<FJsonValue>& Value = Member.Value;
		if (!Value.IsValid() || Value->Type == EJson::Array || Value->Type == EJson::Object || Value->IsNull())
		{
			continue;
		}
		FString Entry;
		// TryGetString also converts numbers and booleans, which is how those become texts.
		if (Value->TryGetString(Entry))
		{
			OutTable.Add(Member.Key, Entry);
		}
	}
	return true;
}

void FYelkLoc::SwitchTables(const FString& Code)
{
	// Code may be a reference to CurrentCode itself, so the lookup comes before any assignment to
	// it.
	if (const TSharedPtr<FTable>* Table = Languages.Find(Code))
	{
		CurrentCode = Code;
		CurrentTable = *Table;
	}
	else
	{
		CurrentCode = TEXT("en");
		CurrentTable = FallbackTable;
	}
}

const FString* FYelkLoc::Find(const FTable* Table, const FString& Key)
{
	return Table ? Table->Find(Key) : nullptr;
}

FString FYelkLoc::TextImpl(const TCHAR* Key, const TCHAR* Default) const
{
	const FString KeyText(Key ? Key : TEXT(""));
	if (const FString* Found = Find(CurrentTable.Get(), KeyText))
	{
		return *Found;
	}
	// With English as the current language both pointers are the same table, and a second search
	// would find nothing new.
	if (FallbackTable != CurrentTable)
	{
		if (const FString* Found = Find(FallbackTable.Get(), KeyText))
		{
			return *Found;
		}
	}
	return Default ? FString(Default) : KeyText;
}

void FYelkLoc::NoteKey(const FString& Key)
{
	// The set answers whether a key was seen, the array keeps the order of first use.
	if (bKeyLogOn && !KeyLogSeen.Contains(Key))
	{
		KeyLogSeen.Add(Key);
		KeyLog.Add(Key);
	}
}

void FYelkLoc::BeginKeyLog()
{
	FYelkLoc& Loc = Get();
	Loc.KeyLog.Empty();
	Loc.KeyLogSeen.Empty();
	Loc.bKeyLogOn = true;
}

TArray<FString> FYelkLoc::EndKeyLog()
{
	FYelkLoc& Loc = Get();
	Loc.bKeyLogOn = false;
	Loc.KeyLogSeen.Empty();
	TArray<FString> Keys = MoveTemp(Loc.KeyLog);
	Loc.KeyLog.Empty();
	return Keys;
}

FString FYelkLoc::Text(const TCHAR* Key, const TCHAR* Default)
{
	FYelkLoc& Loc = Get();
	if (Loc.bKeyLogOn)
	{
		Loc.NoteKey(FString(Key ? Key : TEXT("")));
	}
	return Loc.TextImpl(Key, Default);
}

// Copies the text in one pass and puts arguments straight into the output. With the arguments
// "{1}" and "5", the text "{0} of {1} {x}" becomes "{1} of 5 {x}": the inserted brace is not
// expanded, and {x} is no placeholder and stays.
FString FYelkLoc::ApplyArgs(const FString& Text, const TArray<FString>& Args)
{
	int32 Brace = INDEX_NONE;
	if (!Text.FindChar('{', Brace))
	{
		return Text;
	}
	FString Out;
	Out.Reserve(Text.Len());
	int32 I = 0;
	while (I < Text.Len())
	{
		if (Text[I] == '{' && I + 2 < Text.Len() && FChar::IsDigit(Text[I + 1]) && Text[I + 2] == '}')
		{
			const int32 Digit = Text[I + 1] - '0';
			if (Digit < Args.Num())
			{
				Out += Args[Digit];
			}
			// The three characters are skipped even when the argument is missing, so the
			// placeholder vanishes from the output.
			I += 3;
			continue;
		}
		Out.AppendChar(Text[I]);
		++I;
	}
	return Out;
}

FString FYelkLoc::Format(const TCHAR* Key, const TArray<FString>& Args, const TCHAR* Default)
{
	return ApplyArgs(Text(Key, Default), Args);
}

// Tries four entries, then the default, then the key. In Czech, "laps" with N = 3 looks for
// laps.few and laps.other in the Czech table before any English entry. The number itself fills
// {0}.
FString FYelkLoc::Plural(const TCHAR* Key, int32 N, const TCHAR* Default)
{
	FYelkLoc& Loc = Get();
	const FString KeyText(Key ? Key : TEXT(""));
	// Only the base key is logged; the category suffixes tried below differ between languages.
	Loc.NoteKey(KeyText);
	const TArray<FString> Args{ FString::Printf(TEXT("%d"), N) };

	const FString* Found = Find(Loc.CurrentTable.Get(), KeyText + TEXT(".") + PluralCategory(Loc.CurrentCode, N));
	if (!Found)
	{
		Found = Find(Loc.CurrentTable.Get(), KeyText + TEXT(".other"));
	}
	if (!Found)
	{
		// The English table needs the English category: 3 is "few" in Czech but "other" here.
		Found = Find(Loc.FallbackTable.Get(), KeyText + TEXT(".") + PluralCategory(FString(TEXT("en")), N));
	}
	if (!Found)
	{
		Found = Find(Loc.FallbackTable.Get(), KeyText + TEXT(".other"));
	}
	if (Found)
	{
		return ApplyArgs(*Found, Args);
	}
	return ApplyArgs(Default ? FString(Default) : KeyText, Args);
}

const TCHAR* FYelkLoc::TextStable(const TCHAR* Key, const TCHAR* Default)
{
	const FString Value = Text(Key, Default);
	auto& Texts = StableTexts();
	// Compared as UTF-16 because FString map keys ignore letter case and would merge "Start" with
	// "START".
	auto It = Texts.find(Value.ToU16());
	if (It == Texts.end())
	{
		It = Texts.emplace(Value.ToU16(), std::make_unique<std::u16string>(Value.ToU16())).first;
	}
	return It->second->c_str();
}

FText FYelkLoc::TextAsFText(const TCHAR* Key, const TCHAR* Default)
{
	return FText::FromString(Text(Key, Default));
}

FString FYelkLoc::CurrentLanguage()
{
	return Get().CurrentCode;
}

TArray<FString> FYelkLoc::AvailableLanguages()
{
	return Get().Codes;
}

FString FYelkLoc::TextIn(const FString& Code, const FString& Key)
{
	FYelkLoc& Loc = Get();
	Loc.NoteKey(Key);
	const TSharedPtr<FTable>* Table = Loc.Languages.Find(Code.ToLower());
	if (!Table)
	{
		return FString();
	}
	const FString* Found = (*Table)->Find(Key);
	return Found ? *Found : FString();
}

FString FYelkLoc::LanguageName(const FString& Code)
{
	const FString Name = TextIn(Code, TEXT("_name"));
	return Name.IsEmpty() ? Code.ToUpper() : Name;
}

FString FYelkLoc::FlagOf(const FString& Code)
{
	const FString Flag = TextIn(Code, TEXT("_flag"));
	// Without a _flag entry the first two letters serve, so pt-br gives pt.
	return Flag.IsEmpty() ? Code.Left(2).ToLower() : Flag.ToLower();
}

bool FYelkLoc::NeedsLanguageChoice()
{
	const FYelkLoc& Loc = Get();
	// A code in the file counts as a choice even when its language could not be loaded and English
	// is in use.
	return !Loc.bChosenInFile && !Loc.bChosenBySwitch;
}

void FYelkLoc::SetLanguage(const FString& Code)
{
	FYelkLoc& Loc = Get();
	const FString Lower = Code.ToLower();
	// An unknown code is ignored: neither the current language nor the saved file changes.
	if (!Loc.Languages.Contains(Lower))
	{
		return;
	}
	Loc.SwitchTables(Lower);
	Loc.bChosenInFile = true;
	const FString Ini = FString::Printf(
		TEXT("; Yelk Rally UE – jazyk (YelkLoc). Kód = jméno souboru lang/<kód>.json.\r\n[YelkLoc]\r\nLanguage=%s\r\n"),
		*Loc.CurrentCode);
	if (!SaveTextReplacing(LangIniPath(), Ini))
	{
		// The choice stands for this run; only its saving failed.
		UE_LOG(LogYelkLoc, Warning, TEXT("%s: zápis selhal"), *LangIniPath());
	}
}

// Tries the whole tag, then its first two parts, then the first alone, then the first listed code
// that extends it. With de and pt-br loaded, de-AT gives de and pt_PT gives pt-br. Chinese tags
// that do not match whole are decided by script instead.
FString FYelkLoc::MatchSystemLanguage(const FString& Tag)
{
	const FYelkLoc& Loc = Get();
	const FString T = Tag.ToLower().Replace(TEXT("_"), TEXT("-")).TrimStartAndEnd();
	if (T.IsEmpty())
	{
		return FString();
	}
	if (Loc.Codes.Contains(T))
	{
		return T;
	}
	TArray<FString> Parts;
	T.ParseIntoArray(Parts, TEXT("-"), true);
	if (Parts.IsEmpty())
	{
		return FString();
	}
	if (!Parts[0].Equals(TEXT("zh")))
	{
		if (Parts.Num() >= 2)
		{
			const FString Pair = Parts[0] + TEXT("-") + Parts[1];
			if (Loc.Codes.Contains(Pair))
			{
				return Pair;
			}
		}
		if (Loc.Codes.Contains(Parts[0]))
		{
			return Parts[0];
		}
		const FString Prefix = Parts[0] + TEXT("-");
		for (const FString& Code : Loc.Codes)
		{
			// Codes is sorted by preference, so the first hit is also the best-ranked variant.
			if (Code.StartsWith(Prefix, ESearchCase::IgnoreCase))
			{
				return Code;
			}
		}
		return FString();
	}
	bool bTraditional = false;
	if (Parts.Contains(TEXT("hant")))
	{
		bTraditional = true;
	}
	else if (Parts.Contains(TEXT("hans")))
	{
		bTraditional = false;
	}
	else
	{
		// Regions decide only when no script is named: zh-TW is traditional, zh-Hans-HK
		// simplified, and a bare zh simplified.
		bTraditional = Parts.Contains(TEXT("tw")) || Parts.Contains(TEXT("hk")) || Parts.Contains(TEXT("mo"));
	}
	const FString Script = bTraditional ? FString(TEXT("zh-hant")) : FString(TEXT("zh-hans"));
	// One script does not stand in for the other; the result is empty when the right one is not
	// loaded.
	return Loc.Codes.Contains(Script) ? Script : FString();
}

FString FYelkLoc::LanguageFolder()
{
	return FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("lang"));
}

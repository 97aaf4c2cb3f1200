/*
 * Checks how the localisation service loads its language tables, chooses a language and looks up
 * texts. Most tests write files into the fixture's temporary tree, call Reload and then query the
 * static methods of FYelkLoc. The service is shared by the whole process, so a file written after
 * Reload has no effect until the next one. Texts are compared as UTF-16 through ToU16.
 */
#include "LocFixture.h"

TEST_F(LocTest, WithoutFilesEveryTextShowsItsDefault)
{
	Reload();
	EXPECT_EQ(Codes().ToU16(), u"en");
	EXPECT_EQ(FYelkLoc::Text(TEXT("pause.title"), TEXT("Paused")).ToU16(), u"Paused");
	// Without a default the key itself is shown, so a missing text can be recognised on the
	// screen.
	EXPECT_EQ(FYelkLoc::Text(TEXT("pause.title")).ToU16(), u"pause.title");
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"en");
	EXPECT_TRUE(FYelkLoc::NeedsLanguageChoice());
	EXPECT_EQ(FYelkLoc::LanguageFolder().ToU16(), (Root / TEXT("repo/lang")).ToU16());
}

TEST_F(LocTest, ReadsTablesWithFallbackAndCaseInsensitiveKeys)
{
	// The values cover every JSON type: the number and the boolean are turned into text, while the
	// array, the object and null count as missing. The capitals in the file name and in the first
	// key must not matter.
	WriteLang(TEXT("En.json"), TEXT("{\"Pause.Title\": \"Paused!\", \"only.en\": \"E\", \"n\": 3, \"b\": false, \"arr\": [1], \"o\": {}, \"z\": null}"));
	WriteLang(TEXT("de.json"), TEXT("{\"pause.title\": \"Pausiert\", \"empty\": \"\"}"));
	WriteText(IniPath(), TEXT("[YelkLoc]\r\nLanguage=de\r\n"));
	Reload();
	EXPECT_EQ(Codes().ToU16(), u"en,de") << "En.json gives the code en";
	EXPECT_EQ(FYelkLoc::Text(TEXT("PAUSE.title"), TEXT("x")).ToU16(), u"Pausiert");
	EXPECT_EQ(FYelkLoc::Text(TEXT("only.en"), TEXT("x")).ToU16(), u"E") << "English fills what German lacks";
	EXPECT_EQ(FYelkLoc::Text(TEXT("empty"), TEXT("x")).ToU16(), u"") << "an empty text counts as found";
	EXPECT_EQ(FYelkLoc::TextIn(TEXT("EN"), TEXT("n")).ToU16(), u"3");
	EXPECT_EQ(FYelkLoc::TextIn(TEXT("en"), TEXT("b")).ToU16(), u"false");
	for (const TCHAR* Absent : { TEXT("arr"), TEXT("o"), TEXT("z") })
	{
		// Neither German nor English yields a text for these and no default is given, so the key
		// comes back.
		EXPECT_EQ(FYelkLoc::Text(Absent).ToU16(), FString(Absent).ToU16()) << "no text from an array, object or null";
	}
	EXPECT_EQ(FYelkLoc::TextIn(TEXT("de"), TEXT("only.en")).ToU16(), u"") << "TextIn has no fallback";
	EXPECT_EQ(FYelkLoc::TextIn(TEXT("xx"), TEXT("pause.title")).ToU16(), u"");
	EXPECT_EQ(FYelkLoc::TextAsFText(TEXT("pause.title")).ToString().ToU16(), u"Pausiert");
}

TEST_F(LocTest, WithoutEnglishFileEnglishStillHeadsTheList)
{
	WriteLang(TEXT("de.json"), TEXT("{\"a\": \"b\"}"));
	Reload();
	EXPECT_EQ(Codes().ToU16(), u"en,de");
	// The lookup goes from the current language to English and then to the default; it does not
	// try German, the only table there is.
	EXPECT_EQ(FYelkLoc::Text(TEXT("a"), TEXT("dflt")).ToU16(), u"dflt") << "English is current and empty";
}

TEST_F(LocTest, BadFilesAreSkippedAndNamedInTheLog)
{
	TArray<FString> Warnings;
	// The sink holds a reference to the local Warnings, so it has to be removed before the test
	// returns. Adding it before Reload is what lets it see the loader's messages.
	const int32 Sink = FYelkLog::AddSink([&Warnings](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (Verbosity == ELogVerbosity::Warning)
		{
			Warnings.Add(Message);
		}
	});
	// Three broken tables: an object that is never closed, an array at the top level and a file
	// without content.
	WriteLang(TEXT("fr.json"), TEXT("{\"a\": \"b\""));
	WriteLang(TEXT("it.json"), TEXT("[\"not\", \"an\", \"object\"]"));
	WriteLang(TEXT("sk.json"), TEXT(""));
	// The final NUL is added as a string of its own, because a string built from a literal ends
	// before the literal's terminator. WriteBytes keeps such bytes exactly, while WriteLang would
	// pass them through FString.
	WriteBytes(Root / TEXT("repo/lang/cs.json"), std::string("\xEF\xBB\xBF{\"pause.title\": \"Pauza\"}") + std::string(1, '\0'));
	// C5 opens a two-byte UTF-8 sequence, but the closing quote follows it. The table must still
	// load, with the replacement character in its place.
	WriteBytes(Root / TEXT("repo/lang/pl.json"), std::string("{\"a\": \"\xC5\"}"));
	// A file with another extension and a directory with a .json name are passed over without a
	// warning, as the count of three below shows.
	WriteLang(TEXT("notes.txt"), TEXT("{\"a\": \"b\"}"));
	std::filesystem::create_directories((Root / TEXT("repo/lang/sub.json")).ToUtf8());
	Reload();
	FYelkLog::RemoveSink(Sink);

	EXPECT_EQ(Codes().ToU16(), u"en,pl,cs") << "a byte-order mark and a final NUL are fine; bad UTF-8 is replaced";
	EXPECT_EQ(FYelkLoc::TextIn(TEXT("cs"), TEXT("pause.title")).ToU16(), u"Pauza");
	EXPECT_EQ(FYelkLoc::TextIn(TEXT("pl"), TEXT("a")).ToU16(), u"\uFFFD");
	ASSERT_EQ(Warnings.Num(), 3);
	for (const TCHAR* Name : { TEXT("fr.json"), TEXT("it.json"), TEXT("sk.json") })
	{
		EXPECT_TRUE(Warnings.ContainsByPredicate([Name](const FString& W) { return W.Contains(Name); })) << FString(Name).ToUtf8();
	}
}

TEST_F(LocTest, ListOrderFollowsThePreferredOrderThenTheCodes)
{
	const TCHAR* const Codes15[] = { TEXT("cs"), TEXT("it"), TEXT("uk"), TEXT("zh-hant"), TEXT("tr"), TEXT("ko"), TEXT("pl"),
		TEXT("ja"), TEXT("fr"), TEXT("de"), TEXT("pt-br"), TEXT("es"), TEXT("ru"), TEXT("zh-hans"), TEXT("en"),
		TEXT("sv"), TEXT("Be"), TEXT("sk"), TEXT("ar") };
	for (const TCHAR* Code : Codes15)
	{
		WriteLang(*(FString(Code) + TEXT(".json")), TEXT("{}"));
	}
	Reload();
	// The first fifteen codes follow the service's preferred order, which is not alphabetical. The
	// other four, ar, be, sk and sv, come after them by code, with Be in lower case.
	EXPECT_EQ(Codes().ToU16(), u"en,zh-hans,ru,es,pt-br,de,fr,ja,pl,ko,tr,zh-hant,uk,it,cs,ar,be,sk,sv");
}

TEST_F(LocTest, FormatReplacesSingleDigitPlaceholders)
{
	Reload();
	const TArray<FString> Args{ TEXT("3"), TEXT("7") };
	struct FCase
	{
		const TCHAR* Text;
		const char16_t* Expected;
	};
	// The key has no table entry, so each pattern reaches Format as the default text. With two
	// arguments, {2} has the right form but no argument and disappears. {10}, {x} and an unclosed
	// brace are not placeholders and stay as written.
	const FCase Cases[] = {
		{ TEXT("{0} of {1}"), u"3 of 7" },
		{ TEXT("{1}{1}{0}"), u"773" },
		{ TEXT("a{2}b"), u"ab" },
		{ TEXT("{10}"), u"{10}" },
		{ TEXT("no braces"), u"no braces" },
		{ TEXT("{0"), u"{0" },
		{ TEXT("{x}{"), u"{x}{" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FYelkLoc::Format(TEXT("missing.key"), Args, Case.Text).ToU16(), std::u16string(Case.Expected)) << FString(Case.Text).ToUtf8();
	}
	EXPECT_EQ(FYelkLoc::ApplyArgs(TEXT("{0}"), { TEXT("{0}{1}") }).ToU16(), u"{0}{1}") << "arguments are not scanned again";
}

TEST_F(LocTest, TheChoiceFileIsReadLeniently)
{
	WriteLang(TEXT("de.json"), TEXT("{}"));
	WriteLang(TEXT("fr.json"), TEXT("{}"));
	// Only the language line counts here: a semicolon makes a comment even after spaces, and a
	// line without an equals sign is skipped. The section name is not checked, spaces around the
	// key and the value are dropped, and letter case is ignored, so DE selects de.
	WriteText(IniPath(), TEXT("; Language=fr\r\n  ;Language=fr\r\n[Other]\r\n  language  =  DE  \r\nnoequals\r\n"));
	Reload();
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"de");
	EXPECT_FALSE(FYelkLoc::NeedsLanguageChoice());

	WriteText(IniPath(), TEXT("Language=de\nLanguage=fr\n"));
	Reload();
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"fr") << "the last line wins";

	WriteText(IniPath(), TEXT("Language=xx\n"));
	Reload();
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"en");
	EXPECT_FALSE(FYelkLoc::NeedsLanguageChoice()) << "the choice was made, only its language is missing";
}

TEST_F(LocTest, TheSwitchOverridesForOneRun)
{
	WriteLang(TEXT("de.json"), TEXT("{}"));
	WriteText(IniPath(), TEXT("Language=de\r\n"));
	// The switch outranks the saved German even though its own language is not available: the
	// result is English, not a return to the file's choice.
	FCommandLine::Set(TEXT("-YelkSim YelkLang=PT-BR,x"));
	Reload();
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"en") << "pt-br has no file";
	EXPECT_FALSE(FYelkLoc::NeedsLanguageChoice());
	FString Ini;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Ini, *IniPath()));
	EXPECT_EQ(Ini.ToU16(), u"Language=de\r\n") << "the switch is not saved";
}

TEST_F(LocTest, SetLanguageSwitchesAndSaves)
{
	WriteLang(TEXT("de.json"), TEXT("{\"pause.title\": \"Pausiert\"}"));
	Reload();
	ASSERT_TRUE(FYelkLoc::NeedsLanguageChoice());

	// The unknown code comes first, while no choice file exists yet, so the check that nothing was
	// written means something.
	FYelkLoc::SetLanguage(TEXT("xx"));
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"en");
	EXPECT_FALSE(IFileManager::Get().FileExists(*IniPath())) << "an unknown code writes nothing";
	EXPECT_TRUE(FYelkLoc::NeedsLanguageChoice());

	FYelkLoc::SetLanguage(TEXT("DE"));
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"de");
	// The new language applies at once, without a Reload.
	EXPECT_EQ(FYelkLoc::Text(TEXT("pause.title")).ToU16(), u"Pausiert");
	EXPECT_FALSE(FYelkLoc::NeedsLanguageChoice());
	// The file is read as raw bytes so that its exact form is checked: UTF-8 without a byte-order
	// mark, and CRLF line ends.
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *IniPath()));
	const std::string Written(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
	// The literal is split before each d because a hex escape takes in every hex digit that
	// follows, and d is one.
	EXPECT_EQ(Written, "; Yelk Rally UE \xE2\x80\x93 jazyk (YelkLoc). K\xC3\xB3" "d = jm\xC3\xA9no souboru lang/<k\xC3\xB3" "d>.json.\r\n"
		"[YelkLoc]\r\nLanguage=de\r\n");
	// No temporary file may be left beside the saved one.
	EXPECT_FALSE(IFileManager::Get().FileExists(*(IniPath() + TEXT(".tmp"))));

	Reload();
	EXPECT_EQ(FYelkLoc::CurrentLanguage().ToU16(), u"de") << "the saved choice is read back";
}

TEST_F(LocTest, NamesAndFlags)
{
	// A table without a _name shows its code in capitals, and one without a _flag uses the first
	// two letters of its code, so pt-br gives pt.
	WriteLang(TEXT("pt-br.json"), TEXT("{}"));
	// A given flag is put in lower case but not shortened, so DE-by becomes de-by.
	WriteLang(TEXT("de.json"), TEXT("{\"_name\": \"Deutsch\", \"_flag\": \"DE-by\"}"));
	WriteLang(TEXT("x.json"), TEXT("{\"_flag\": \"BR\"}"));
	Reload();
	EXPECT_EQ(FYelkLoc::LanguageName(TEXT("pt-br")).ToU16(), u"PT-BR");
	EXPECT_EQ(FYelkLoc::LanguageName(TEXT("DE")).ToU16(), u"Deutsch");
	EXPECT_EQ(FYelkLoc::FlagOf(TEXT("pt-br")).ToU16(), u"pt");
	EXPECT_EQ(FYelkLoc::FlagOf(TEXT("de")).ToU16(), u"de-by");
	EXPECT_EQ(FYelkLoc::FlagOf(TEXT("x")).ToU16(), u"br");
	EXPECT_EQ(FYelkLoc::FlagOf(TEXT("Q")).ToU16(), u"q") << "a code shorter than two letters";
}

TEST_F(LocTest, StableTextsKeepOneCopyPerDistinctText)
{
	WriteLang(TEXT("en.json"), TEXT("{\"a\": \"Same\", \"b\": \"Same\", \"c\": \"same\"}"));
	Reload();
	const TCHAR* A = FYelkLoc::TextStable(TEXT("a"));
	// These checks compare addresses, not characters. Two keys with equal text must share one
	// copy, so the copies are kept by text and not by key.
	EXPECT_EQ(A, FYelkLoc::TextStable(TEXT("a")));
	EXPECT_EQ(A, FYelkLoc::TextStable(TEXT("b")));
	EXPECT_NE(A, FYelkLoc::TextStable(TEXT("c"))) << "letter case makes another text";
	EXPECT_EQ(std::u16string(A), u"Same");
	// The reload rebuilds the tables, yet a pointer handed out earlier must stay valid, since a
	// caller may keep it for as long as it likes.
	Reload();
	EXPECT_EQ(std::u16string(A), u"Same") << "the copy outlives a reload";
}

TEST_F(LocTest, MatchSystemLanguagePicksTheBestAvailableCode)
{
	for (const TCHAR* Code : { TEXT("en"), TEXT("zh-hans"), TEXT("ru"), TEXT("es"), TEXT("pt-br"), TEXT("de"), TEXT("fr"),
			 TEXT("ja"), TEXT("pl"), TEXT("ko"), TEXT("tr"), TEXT("zh-hant"), TEXT("uk"), TEXT("it"), TEXT("cs") })
	{
		WriteLang(*(FString(Code) + TEXT(".json")), TEXT("{}"));
	}
	Reload();
	struct FCase
	{
		const TCHAR* Tag;
		const char16_t* Expected;
	};
	// Hyphen and underscore both separate the parts of a tag, and letter case and outer spaces are
	// ignored. pt-PT has no table of its own and takes the one Portuguese table, pt-br. For
	// Chinese the script decides before the region: zh-HK gives zh-hant, but zh-Hans-HK gives
	// zh-hans. A bare zh also gives zh-hans.
	const FCase Cases[] = {
		{ TEXT("de-DE"), u"de" }, { TEXT("pt_BR"), u"pt-br" }, { TEXT("pt-PT"), u"pt-br" }, { TEXT("en-US"), u"en" },
		{ TEXT("zh-CN"), u"zh-hans" }, { TEXT("zh-SG"), u"zh-hans" }, { TEXT("zh-Hans-HK"), u"zh-hans" },
		{ TEXT("zh-TW"), u"zh-hant" }, { TEXT("zh-HK"), u"zh-hant" }, { TEXT("zh-MO"), u"zh-hant" }, { TEXT("zh-Hant"), u"zh-hant" },
		{ TEXT("zh"), u"zh-hans" }, { TEXT("sv-SE"), u"" }, { TEXT(""), u"" }, { TEXT("  CS  "), u"cs" }, { TEXT("--"), u"" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FYelkLoc::MatchSystemLanguage(Case.Tag).ToU16(), std::u16string(Case.Expected)) << FString(Case.Tag).ToUtf8();
	}
}

TEST_F(LocTest, TheRepositorySampleTablesLoad)
{
	// The sample tables of the repository, copied into the temporary data root.
	TArray<FString> Files;
	const FString Source = FPaths::Combine(TEXT(YELK_SOURCE_DIR), TEXT("lang"));
	// The flags ask for files and not directories. The names come back without their folder, so
	// the copy below joins them to Source again.
	IFileManager::Get().FindFiles(Files, *(Source / TEXT("*.json")), true, false);
	// With no files the loops below would pass without checking anything.
	ASSERT_FALSE(Files.IsEmpty());
	for (const FString& File : Files)
	{
		ASSERT_EQ(IFileManager::Get().Copy(*(Root / TEXT("repo/lang") / File), *(Source / File)), COPY_OK);
	}
	Reload();
	// Equal counts mean that no table was rejected. They also mean that English has a file,
	// because en is listed even without one and would make the list longer.
	EXPECT_EQ(FYelkLoc::AvailableLanguages().Num(), Files.Num());
	for (const FString& Code : FYelkLoc::AvailableLanguages())
	{
		// TextIn is used because Text would fill a gap from English and hide a table that lacks
		// the key.
		EXPECT_FALSE(FYelkLoc::TextIn(Code, TEXT("_name")).IsEmpty()) << Code.ToUtf8();
		EXPECT_FALSE(FYelkLoc::TextIn(Code, TEXT("pause.title")).IsEmpty()) << Code.ToUtf8();
	}
	FYelkLoc::SetLanguage(TEXT("cs"));
	EXPECT_EQ(FYelkLoc::Format(TEXT("race.lap_of"), { TEXT("2"), TEXT("5") }, TEXT("Lap {0} of {1}")).ToU16(), u"Kolo 2 z 5");
	// Czech uses a separate plural form for 2 to 4, so the count of 3 selects that form and also
	// fills {0}.
	EXPECT_EQ(FYelkLoc::Plural(TEXT("carsel.gears_value"), 3, TEXT("{0} gears")).ToU16(), u"3 rychlostní stupně");
	FYelkLoc::SetLanguage(TEXT("de"));
	EXPECT_EQ(FYelkLoc::Text(TEXT("menu.quit"), TEXT("Quit")).ToU16(), u"Quit") << "German falls back to English";
}

TEST_F(LocTest, TheKeyLogKeepsEveryKeyAskedForOnceInTheOrderFirstAsked)
{
	WriteLang(TEXT("en.json"), TEXT("{\"a.b\": \"AB\", \"n.other\": \"{0} things\"}"));
	Reload();
	// This key is asked for before the log begins and must not appear in it.
	FYelkLoc::Text(TEXT("before.log"));
	FYelkLoc::BeginKeyLog();
	FYelkLoc::Text(TEXT("a.b"));
	FYelkLoc::Format(TEXT("missing.key"), { TEXT("1") }, TEXT("default {0}"));
	// The table holds n.other, but the log records n, the key the caller passed.
	FYelkLoc::Plural(TEXT("n"), 4);
	// The same key through another method adds no second entry.
	FYelkLoc::TextStable(TEXT("a.b"));
	FYelkLoc::TextAsFText(TEXT("f.text"));
	// The key is logged even though no German table was written.
	FYelkLoc::TextIn(TEXT("de"), TEXT("in.other.language"));
	EXPECT_EQ(FString::Join(FYelkLoc::EndKeyLog(), TEXT(",")).ToU16(), u"a.b,missing.key,n,f.text,in.other.language")
		<< "found or not, with or without a default, each key once; a plural by its base key";
	FYelkLoc::Text(TEXT("after.log"));
	// The first EndKeyLog both returned the keys and closed the log, so after.log was not recorded
	// and a second call gives an empty list.
	EXPECT_TRUE(FYelkLoc::EndKeyLog().IsEmpty()) << "nothing is kept outside the log";
	FYelkLoc::BeginKeyLog();
	FYelkLoc::Text(TEXT("again"));
	EXPECT_EQ(FString::Join(FYelkLoc::EndKeyLog(), TEXT(",")).ToU16(), u"again") << "a new log starts empty";
}

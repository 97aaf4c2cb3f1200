/*
 * Checks how a count is turned into a plural category for a language code, and how a text key is
 * then resolved through that category. The first test calls the category function directly from a
 * table and touches no language files. The second writes small language files, reloads them and
 * switches the active language before it asks for texts, so the order write, reload, select, look
 * up matters.
 */
#include "LocFixture.h"

TEST(PluralCategoryTest, MatchesTheTablesOfEveryFamily)
{
	struct FCase
	{
		const TCHAR* Code;
		int32 N;
		const char16_t* Expected;
	};
	// Negative counts are judged by magnitude: cs with -3 gives few, as 3 does. MIN_int32 is
	// listed because its magnitude does not fit in int32. The Slavic rows differ at 21, which is
	// many in Polish but one in Russian, while 111 stays many in Russian because it ends in 11.
	// Codes match whatever their case, and the empty or unknown code follows the one/other rule.
	const FCase Cases[] = {
		{ TEXT("en"), 0, u"other" }, { TEXT("en"), 1, u"one" }, { TEXT("en"), -1, u"one" }, { TEXT("en"), 2, u"other" },
		{ TEXT("en"), MIN_int32, u"other" },
		{ TEXT("de"), 1, u"one" }, { TEXT("es"), 2, u"other" }, { TEXT("it"), 1, u"one" }, { TEXT("pt-br"), 1, u"one" },
		{ TEXT("tr"), 5, u"other" }, { TEXT("sv"), 1, u"one" },
		{ TEXT("fr"), 0, u"one" }, { TEXT("fr"), 1, u"one" }, { TEXT("fr"), 2, u"other" }, { TEXT("fr"), -1, u"one" },
		{ TEXT("cs"), 1, u"one" }, { TEXT("cs"), 4, u"few" }, { TEXT("cs"), 5, u"other" }, { TEXT("cs"), 0, u"other" },
		{ TEXT("cs"), 22, u"other" }, { TEXT("sk"), 1, u"one" }, { TEXT("sk"), 4, u"few" }, { TEXT("sk"), 5, u"other" },
		{ TEXT("sk"), 0, u"other" }, { TEXT("sk"), 22, u"other" }, { TEXT("cs"), -3, u"few" },
		{ TEXT("pl"), 1, u"one" }, { TEXT("pl"), 22, u"few" }, { TEXT("pl"), 12, u"many" }, { TEXT("pl"), 21, u"many" },
		{ TEXT("pl"), 0, u"many" }, { TEXT("pl"), 102, u"few" },
		{ TEXT("ru"), 1, u"one" }, { TEXT("ru"), 21, u"one" }, { TEXT("ru"), 11, u"many" }, { TEXT("ru"), 111, u"many" },
		{ TEXT("ru"), 3, u"few" }, { TEXT("ru"), 13, u"many" }, { TEXT("ru"), 0, u"many" },
		{ TEXT("uk"), 1, u"one" }, { TEXT("uk"), 21, u"one" }, { TEXT("uk"), 11, u"many" }, { TEXT("uk"), 111, u"many" },
		{ TEXT("uk"), 3, u"few" }, { TEXT("uk"), 13, u"many" }, { TEXT("uk"), 0, u"many" },
		{ TEXT("be"), 1, u"one" }, { TEXT("be"), 21, u"one" }, { TEXT("be"), 11, u"many" }, { TEXT("be"), 111, u"many" },
		{ TEXT("be"), 3, u"few" }, { TEXT("be"), 13, u"many" }, { TEXT("be"), 0, u"many" },
		{ TEXT("ar"), 0, u"zero" }, { TEXT("ar"), 1, u"one" }, { TEXT("ar"), 2, u"two" }, { TEXT("ar"), 3, u"few" },
		{ TEXT("ar"), 110, u"few" }, { TEXT("ar"), 11, u"many" }, { TEXT("ar"), 100, u"other" }, { TEXT("ar"), 102, u"other" },
		{ TEXT("ja"), 1, u"other" }, { TEXT("ko"), 1, u"other" }, { TEXT("zh-hans"), 1, u"other" }, { TEXT("zh-hant"), 2, u"other" },
		{ TEXT("vi"), 1, u"other" }, { TEXT("th"), 1, u"other" }, { TEXT("id"), 1, u"other" }, { TEXT("ms"), 1, u"other" },
		{ TEXT("JA"), 0, u"other" }, { TEXT("CS"), 3, u"few" }, { TEXT(""), 1, u"one" }, { TEXT("c"), 1, u"one" },
	};
	for (const FCase& Case : Cases)
	{
		// Both sides become strings so that the characters are compared; two bare char16_t
		// pointers would compare addresses.
		EXPECT_EQ(std::u16string(FYelkLoc::PluralCategory(Case.Code, Case.N)), std::u16string(Case.Expected))
			<< FString(Case.Code).ToUtf8() << " " << Case.N;
	}
}

TEST_F(LocTest, PluralLooksUpTheCategoryThenOtherThenEnglish)
{
	// The entry e has a one form but no other form, which the lookups of e further down depend on.
	WriteLang(TEXT("en.json"), TEXT("{\"k.one\": \"{0} gear\", \"k.other\": \"{0} gears\", \"e.one\": \"{0} E\"}"));
	WriteLang(TEXT("de.json"), TEXT("{\"k.one\": \"{0} Gang\", \"k.other\": \"{0} Gänge\"}"));
	WriteLang(TEXT("pl.json"), TEXT("{\"k.one\": \"{0} bieg\", \"k.few\": \"{0} biegi\", \"k.other\": \"{0} biegu\"}"));
	// An empty table makes Japanese lookups fall through to the English entries.
	WriteLang(TEXT("ja.json"), TEXT("{}"));
	Reload();

	FYelkLoc::SetLanguage(TEXT("de"));
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), 1).ToU16(), u"1 Gang");
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), 7).ToU16(), u"7 Gänge");
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), -1).ToU16(), u"-1 Gang");

	FYelkLoc::SetLanguage(TEXT("pl"));
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), 3).ToU16(), u"3 biegi");
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), 5).ToU16(), u"5 biegu") << "no k.many: the language's k.other";

	FYelkLoc::SetLanguage(TEXT("ja"));
	// Japanese itself puts 1 in other, so reusing that category on the English entries would give
	// "1 gears". The category has to be worked out again by the English rule.
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), 1).ToU16(), u"1 gear") << "English entries with the English category";
	EXPECT_EQ(FYelkLoc::Plural(TEXT("k"), 2).ToU16(), u"2 gears");
	EXPECT_EQ(FYelkLoc::Plural(TEXT("e"), 2).ToU16(), u"e") << "no e.other anywhere and no default: the key";
	EXPECT_EQ(FYelkLoc::Plural(TEXT("none"), 4, TEXT("{0} things")).ToU16(), u"4 things");
	// The default text is filled in with the signed count itself, not with the magnitude used for
	// the category.
	EXPECT_EQ(FYelkLoc::Plural(TEXT("none"), MIN_int32, TEXT("{0}")).ToU16(), u"-2147483648");
}

/*
 * Checks which language the page highlights when it opens and the small texts shown with it. Each
 * test writes three language files into a throw-away project and loads them through the FYelkLoc
 * singleton, so the files must exist before Init runs. The answers then depend on that shared
 * state.
 */
#include "Pages/YelkLanguageChoice.h"
#include "Loc/YelkLoc.h"
#include "../Common/YelkTestProject.h"

#include <gtest/gtest.h>

class LanguageChoiceTest : public FYelkTestProject
{
protected:
	void SetUp() override { SetUpProject("langpage"); }
	void TearDown() override
	{
		TearDownProject();
		// Runs after the project is gone, so the singleton does not carry these languages into the
		// next test.
		FYelkLoc::Get().Init();
	}

	void WriteLang(const TCHAR* Code, const TCHAR* Json) const
	{
		WriteFile(Root / TEXT("repo/lang") / (FString(Code) + TEXT(".json")), FString(Json).ToUtf8());
	}

	void WriteThreeLanguages() const
	{
		WriteLang(TEXT("en"), TEXT("{\"_name\": \"English\", \"_english\": \"English\", \"lang.title\": \"Language\"}"));
		WriteLang(TEXT("de"), TEXT("{\"_name\": \"Deutsch\", \"_english\": \"German\", \"lang.title\": \"Sprache\"}"));
		WriteLang(TEXT("pt-br"), TEXT("{\"_name\": \"Português\", \"_english\": \"Portuguese\"}"));
		FYelkLoc::Get().Init();
	}
};

TEST_F(LanguageChoiceTest, FirstRunHighlightsTheSystemLanguageOrFallsBack)
{
	WriteThreeLanguages();
	ASSERT_TRUE(FYelkLoc::NeedsLanguageChoice());
	const TArray<FString> Codes = FYelkLoc::AvailableLanguages();

	const struct
	{
		FYelkSystemLanguage System;
		const TCHAR* Wanted;
	} Cases[] = {
		{ { TEXT(""), TEXT("pt-PT"), TEXT("pt_PT") }, TEXT("pt-br") },
		{ { TEXT("de-AT"), TEXT("pt-PT"), TEXT("") }, TEXT("de") },
		{ { TEXT(""), TEXT("sv-SE"), TEXT("de_DE") }, TEXT("de") },
		{ { TEXT(""), TEXT("sv-SE"), TEXT("sv_SE") }, TEXT("en") },
	};
	// The system's entries are tried in order and match on the language alone: "pt-PT" finds
	// "pt-br", "sv-SE" finds nothing and gives way to "de_DE", and with no match at all English is
	// taken.
	for (const auto& Case : Cases)
	{
		const FString Wanted = GetWantedLanguage(Case.System);
		EXPECT_EQ(Wanted, Case.Wanted) << Case.System.DefaultLanguage.ToUtf8();
		EXPECT_EQ(Codes[FindLanguageIndex(Codes, Wanted)], Case.Wanted);
	}
	EXPECT_EQ(FindLanguageIndex(Codes, TEXT("PT-BR")), Codes.IndexOfByKey(FString(TEXT("pt-br"))));
	EXPECT_EQ(FindLanguageIndex(Codes, TEXT("xx")), 0);

	// Once a language was chosen, the page opens on it whatever the system says.
	FYelkLoc::SetLanguage(TEXT("de"));
	EXPECT_EQ(GetWantedLanguage({ TEXT(""), TEXT("pt-PT"), TEXT("pt_PT") }), TEXT("de"));
}

TEST_F(LanguageChoiceTest, CardDetailAndSubtitle)
{
	WriteThreeLanguages();
	EXPECT_EQ(GetLanguageCardDetail(TEXT("en")), TEXT("en"));
	EXPECT_EQ(GetLanguageCardDetail(TEXT("de")), TEXT("German  \u00B7  de"));
	// English needs no translated line below its title, so the subtitle is a single space and not
	// an empty text.
	EXPECT_EQ(GetLanguageSubtitle(TEXT("en")), TEXT(" "));
	EXPECT_EQ(GetLanguageSubtitle(TEXT("de")), TEXT("Language"));
}

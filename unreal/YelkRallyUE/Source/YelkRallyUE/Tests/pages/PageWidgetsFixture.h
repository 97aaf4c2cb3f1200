// The pages on the stand-in's user-interface layer: a throw-away project,
// the input settings singleton back at its defaults, language files written
// into the data root when a test wants them, and the checks a person makes
// on a screenshot (every text inside its widget, nothing beyond the screen)
// with the picture and its hash kept under render_out/.
#pragma once

#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinReset.h"
#include "Standin/StandinSlateHarness.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "Input/YelkTouchPad.h"
#include "../Common/YelkPageChecks.h"
#include "../Common/YelkTestProject.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class PageWidgetsTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		YelkResetStandin();
		SetUpProject("pagewidgets");
		FYelkInputConfig::Get() = FYelkInputConfig();
		FYelkLoc::Get().Init();
	}

	void TearDown() override
	{
		ShowTouchPad(nullptr, false);
		YelkResetStandin();
		FYelkInputConfig::Get() = FYelkInputConfig();
		TearDownProject();
		FYelkLoc::Get().Init();
	}

	FString IniFile() const { return Root / TEXT("proj/Saved/Config/YelkInput.ini"); }
	bool IniWritten() const { return std::filesystem::exists(IniFile().ToUtf8()); }
	void ForgetIni() const { std::filesystem::remove(IniFile().ToUtf8()); }

	// A language file lang/<Code>.json in the data root, with its names and
	// the page's texts.
	void WriteLanguage(const std::string& Code, const std::string& Name, const std::string& English, const std::string& Title)
	{
		WriteFile(Root / TEXT("repo/lang") / FString(Code.c_str()) + TEXT(".json"),
			"{\"_name\":\"" + Name + "\",\"_english\":\"" + English + "\",\"lang.title\":\"" + Title + "\",\"lang.note\":\"Note " + Code +
				"\",\"lang.hint\":\"Hint " + Code + "\"}");
	}

	// What a person checks on the page (Common/YelkPageChecks.h).
	static void ExpectTidy(const FYelkSlateHarness& Harness, const char* What) { YelkExpectTidyPage(Harness, What); }

	static void KeepPicture(const FYelkSlateHarness& Harness, const std::string& Name, const FColor& Background = FColor(0, 0, 0, 255))
	{
		YelkKeepPagePicture(Harness, Name, Background);
	}

	// The draw elements of a box painted inside Rect with the fill colour.
	static int32 CountBoxes(const FYelkSlateHarness& Harness, const FSlateRect& Rect, const FLinearColor& Fill)
	{
		int32 Count = 0;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Box && Element.GetFillColor().Equals(Fill, 0.001f) &&
				FSlateRect(Element.Position, Element.Position + Element.Size).IntersectionWith(Rect).GetSize() == Rect.GetSize())
			{
				++Count;
			}
		}
		return Count;
	}
};

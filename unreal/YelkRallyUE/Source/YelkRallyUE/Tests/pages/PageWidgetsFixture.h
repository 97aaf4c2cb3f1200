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

	// What a person checks on the page: every text stays inside the widget
	// that draws it (a pixel of slack for glyphs on whole pixels), and every
	// widget outside a scrolling area lies on the screen.
	static void ExpectTidy(const FYelkSlateHarness& Harness, const char* What)
	{
		const float Width = static_cast<float>(Harness.GetWidth());
		const float Height = static_cast<float>(Harness.GetHeight());
		int32 Texts = 0;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			const FSlateRect Box(Element.Position, Element.Position + Element.Size);
			if (Element.Kind != EYelkDrawElementKind::Text || Box.IntersectionWith(Element.ClipRect).IsEmpty())
			{
				continue;
			}
			++Texts;
			const FSlateRect Owner = Element.OwnerRect;
			EXPECT_TRUE(Box.Left >= Owner.Left - 1.0f && Box.Right <= Owner.Right + 1.0f && Box.Top >= Owner.Top - 1.0f && Box.Bottom <= Owner.Bottom + 1.0f)
				<< What << ": \"" << Element.Text.ToUtf8() << "\" overflows its widget " << Box.Left << "," << Box.Right << " in " << Owner.Left << "," << Owner.Right;
		}
		EXPECT_GT(Texts, 0) << What;
		const FSlateRect Screen(0.0f, 0.0f, Width, Height);
		for (const FYelkPaintedWidget& Painted : FSlateApplication::Get().GetStandinPaintedWidgets())
		{
			const FSlateRect Rect = Painted.Geometry.GetLayoutBoundingRect();
			if (Painted.ClipRect.Contains(Screen) && !Rect.IsEmpty())
			{
				EXPECT_TRUE(Rect.Left >= -0.5f && Rect.Top >= -0.5f && Rect.Right <= Width + 0.5f && Rect.Bottom <= Height + 0.5f)
					<< What << ": a widget at " << Rect.Left << "," << Rect.Top << " .. " << Rect.Right << "," << Rect.Bottom << " leaves the screen";
			}
		}
	}

	// The picture (over Background) into render_out/<Name>.png and its hash
	// into render_out/hashes.
	static void KeepPicture(const FYelkSlateHarness& Harness, const std::string& Name, const FColor& Background = FColor(0, 0, 0, 255))
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out";
		std::filesystem::create_directories(Folder / "hashes");
		const FYelkStandinImage Image = Harness.Render(Background);
		EXPECT_TRUE(YelkWriteStandinPng(FString((Folder / (Name + ".png")).string().c_str()), Image));
		char Text[16];
		std::snprintf(Text, sizeof(Text), "%08x", YelkHashStandinImage(Image));
		std::ofstream(Folder / "hashes" / (Name + ".txt")) << Text << '\n';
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

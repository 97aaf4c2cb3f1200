// The checks a person makes on a page's screenshot, shared by the page
// tests: every text stays inside the widget that draws it (a pixel of slack
// for glyphs on whole pixels), every widget outside a scrolling area lies on
// the screen; and the picture with its hash kept under render_out/.
#pragma once

#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinSlateHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

struct FYelkTidyRules
{
	// At least this many texts must be drawn where they are not clipped away.
	int32 MoreTextsThan = 0;
	// Each text also stays inside its clip rectangle from side to side.
	bool bNoTextCutAtTheSide = false;
};

inline void YelkExpectTidyPage(const FYelkSlateHarness& Harness, const std::string& What, const FYelkTidyRules& Rules = {})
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
		const FSlateRect& Owner = Element.OwnerRect;
		EXPECT_TRUE(Box.Left >= Owner.Left - 1.0f && Box.Right <= Owner.Right + 1.0f && Box.Top >= Owner.Top - 1.0f && Box.Bottom <= Owner.Bottom + 1.0f)
			<< What << ": \"" << Element.Text.ToUtf8() << "\" overflows its widget " << Box.Left << "," << Box.Right << " in " << Owner.Left << "," << Owner.Right;
		if (Rules.bNoTextCutAtTheSide)
		{
			EXPECT_TRUE(Box.Left >= Element.ClipRect.Left - 1.0f && Box.Right <= Element.ClipRect.Right + 1.0f)
				<< What << ": \"" << Element.Text.ToUtf8() << "\" is cut off at the side";
		}
	}
	EXPECT_GT(Texts, Rules.MoreTextsThan) << What;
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

// A page's picture (over Background) kept as a PNG under render_out, for a person to look at.
inline FYelkStandinImage YelkWritePagePicture(const FYelkSlateHarness& Harness, const std::string& Name, const FColor& Background = FColor(0, 0, 0, 255))
{
	const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out";
	std::filesystem::create_directories(Folder);
	const FYelkStandinImage Image = Harness.Render(Background);
	EXPECT_TRUE(YelkWriteStandinPng(FString((Folder / (Name + ".png")).string().c_str()), Image));
	return Image;
}

// The same, with its hash under render_out/hashes, which the test command
// compares between the compilers' builds: only for pages whose picture
// holds nothing of the machine or the run (no temporary folder names).
inline void YelkKeepPagePicture(const FYelkSlateHarness& Harness, const std::string& Name, const FColor& Background = FColor(0, 0, 0, 255))
{
	const FYelkStandinImage Image = YelkWritePagePicture(Harness, Name, Background);
	const std::filesystem::path Hashes = std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "hashes";
	std::filesystem::create_directories(Hashes);
	char Text[16];
	std::snprintf(Text, sizeof(Text), "%08x", YelkHashStandinImage(Image));
	std::ofstream(Hashes / (Name + ".txt")) << Text << '\n';
}

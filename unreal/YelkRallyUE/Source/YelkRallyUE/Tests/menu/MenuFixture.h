// The menu on the stand-in's user-interface layer: a fresh process's state,
// a throw-away project (Saved/ lives there) with the repository's sample set
// and generated data as the data root, and a menu widget without a flow
// actor in a harness window. What a person checks on a page is borrowed from
// the pages' fixture.
#pragma once

#include "../Common/YelkProcessReset.h"
#include "../pages/PageWidgetsFixture.h"
#include "Menu/YelkMenu.h"
#include "Common/YelkMenuStyle.h"
#include "Menu/YelkRowButton.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinSlateHarness.h"
#include "Track/YelkTrackThumbs.h"

#include <chrono>
#include <thread>

#include <memory>

class MenuTest : public PageWidgetsTest
{
protected:
	void SetUp() override
	{
		YelkResetProcessForTests();
		SetUpProject("menu");
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
		FYelkLoc::Get().Init();
		FYelkLoc::SetLanguage(TEXT("en"));
	}

	void TearDown() override
	{
		Harness.reset();
		Menu.Reset();
		YelkResetProcessForTests();
		TearDownProject();
		FYelkLoc::Get().Init();
	}

	// A menu on Page in a window of the given size, laid out and painted.
	SYelkMenu& Open(EYelkMenuPage Page, int32 Width = 1920, int32 Height = 1080, int32 Tab = 0)
	{
		Harness.reset();
		Menu = SNew(SYelkMenu, nullptr, Page, Tab);
		Harness = std::make_unique<FYelkSlateHarness>(Menu.ToSharedRef(), Width, Height);
		Harness->Frames(2);
		return *Menu;
	}

	// Frames until every queued track thumbnail has come back from its
	// worker, so a picture of a page that shows them never depends on how
	// fast the worker was.
	void WaitForTrackThumbnails()
	{
		FYelkTrackThumbs& Thumbs = FYelkTrackThumbs::Get();
		for (int32 Guard = 0; Guard < 2000 && (Thumbs.GetInFlight() > 0 || Thumbs.GetNumPending() > 0); ++Guard)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
			Harness->Frames(1);
		}
		EXPECT_EQ(Thumbs.GetInFlight(), 0);
		EXPECT_EQ(Thumbs.GetNumPending(), 0);
		Harness->Frames(2);
	}

	// A key press, the frame that rebuilds what it changed and the frame that
	// lays the new page out.
	void Press(const FKey& Key, bool bShift = false)
	{
		Harness->PressKey(Key, bShift);
		Harness->Frames(2);
	}

	// The settings file as the next start reads it.
	FString SettingsFile() const { return FString(ReadFile(GetSettingsFilePath()).c_str()); }

	// A row's button was painted with the given brush's outline: the highlight
	// a person sees.
	bool PaintedWithOutline(int32 Row, const FSlateBrush& Brush) const
	{
		const FSlateRect Rect = Harness->GetRect(Menu->GetRows()[Row].Widget);
		for (const FSlateDrawElement& Element : Harness->GetDrawElements())
		{
			const FSlateRect Box(Element.Position, Element.Position + Element.Size);
			if (Element.Kind == EYelkDrawElementKind::Box && Box.GetSize().Equals(Rect.GetSize(), 0.5) && FMath::Abs(Box.Left - Rect.Left) < 0.5f &&
				FMath::Abs(Box.Top - Rect.Top) < 0.5f && Element.Brush.OutlineSettings.Width == Brush.OutlineSettings.Width &&
				Element.Brush.OutlineSettings.Color.GetSpecifiedColor().Equals(Brush.OutlineSettings.Color.GetSpecifiedColor(), 0.001f))
			{
				return true;
			}
		}
		return false;
	}

	TSharedPtr<SYelkMenu> Menu;
	std::unique_ptr<FYelkSlateHarness> Harness;
};

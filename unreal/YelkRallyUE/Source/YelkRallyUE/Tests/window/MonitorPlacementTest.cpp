// The settings' display choice places the window, under SDL's dummy video
// driver (one display): the window moves just inside that display's work
// area, windowed first when a full-screen mode follows; a display that is not
// there leaves the window where it is, with a log line; headless, nothing
// is placed.
#include "../flow/FlowFixture.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/GameUserSettings.h"
#include "GenericPlatform/GenericApplication.h"
#include "Logging/LogMacros.h"
#include "Standin/StandinWindow.h"
#include "Widgets/SWindow.h"

#include <cstdlib>

namespace
{
	class MonitorPlacementTest : public FlowTest
	{
	protected:
		void SetUp() override
		{
			setenv("SDL_VIDEODRIVER", "dummy", 1);
			FlowTest::SetUp();
		}

		void TearDown() override
		{
			FlowTest::TearDown();
			unsetenv("SDL_VIDEODRIVER");
		}

		// The display option as a saved settings file may hold it, applied.
		static void ApplyDisplay(double WindowMode, double Monitor)
		{
			FYelkSettings& Settings = FYelkSettings::Get();
			Settings.Values.Add(TEXT("windowMode"), WindowMode);
			Settings.Values.Add(TEXT("resolution"), 8000600.0);
			Settings.Values.Add(TEXT("monitor"), Monitor);
			Settings.ApplyDisplayMode();
		}
	};
}

TEST_F(MonitorPlacementTest, TheWindowMovesOntoTheDisplayTheSettingsNameAndStaysForOneThatIsNotThere)
{
	ChooseCarAndLanguage("ZUBR");
	Boot(TEXT(""));
	RunSeconds(0.1f);
	ASSERT_NE(GEngine, nullptr);
	ASSERT_NE(GEngine->GameViewport, nullptr);

	// Headless there is no window to place, and the settings apply as before.
	EXPECT_FALSE(GEngine->GameViewport->GetWindow().IsValid());
	ApplyDisplay(0.0, 1.0);
	EXPECT_EQ(UGameUserSettings::GetGameUserSettings()->GetScreenResolution(), FIntPoint(800, 600));

	FString Error;
	ASSERT_TRUE(FYelkStandinWindow::Open(&Error)) << Error.ToUtf8();
	const TSharedPtr<SWindow> Window = GEngine->GameViewport->GetWindow();
	ASSERT_TRUE(Window.IsValid()) << "the open window is the viewport's";
	FDisplayMetrics Metrics;
	FDisplayMetrics::RebuildDisplayMetrics(Metrics);
	ASSERT_EQ(Metrics.MonitorInfo.Num(), 1) << "the dummy driver has one display";
	const FPlatformRect Work = Metrics.MonitorInfo[0].WorkArea;
	const FIntPoint Placed(Work.Left + 40, Work.Top + 40);

	// Display 1 (the settings count from 1; "Current" is 0), windowed: just
	// inside its work area.
	Window->MoveWindowTo(FVector2D(300.0, 200.0));
	ASSERT_EQ(FYelkStandinWindow::GetWindowPosition(), FIntPoint(300, 200));
	ApplyDisplay(0.0, 1.0);
	EXPECT_EQ(FYelkStandinWindow::GetWindowPosition(), Placed);
	EXPECT_EQ(FYelkStandinWindow::GetWindowMode(), EWindowMode::Windowed);

	// Full screen there: the window goes windowed onto the display first,
	// and the next frame shown takes the mode on it.
	Window->MoveWindowTo(FVector2D(300.0, 200.0));
	ApplyDisplay(2.0, 1.0);
	EXPECT_EQ(FYelkStandinWindow::GetWindowPosition(), Placed);
	EXPECT_EQ(FYelkStandinWindow::GetWindowMode(), EWindowMode::Windowed);
	FYelkStandinWindow::Present(Loop.GetWorld());
	EXPECT_EQ(FYelkStandinWindow::GetWindowMode(), EWindowMode::Fullscreen);
	ApplyDisplay(0.0, 0.0);
	FYelkStandinWindow::Present(Loop.GetWorld());
	ASSERT_EQ(FYelkStandinWindow::GetWindowMode(), EWindowMode::Windowed);

	// "Current", and a display that is not there (a saved choice of a
	// monitor since unplugged): the window stays; the second says so.
	TArray<FString> Lines;
	const int32 Sink = FYelkLog::AddSink([&Lines](const TCHAR* Category, ELogVerbosity::Type, const FString& Message) {
		if (FString(Category) == TEXT("LogYelkSettings"))
		{
			Lines.Add(Message);
		}
	});
	for (const double Monitor : { 0.0, 3.0 })
	{
		Window->MoveWindowTo(FVector2D(300.0, 200.0));
		ApplyDisplay(0.0, Monitor);
		EXPECT_EQ(FYelkStandinWindow::GetWindowPosition(), FIntPoint(300, 200)) << Monitor;
	}
	FYelkLog::RemoveSink(Sink);
	EXPECT_EQ(Lines, TArray<FString>{ TEXT("display 3 of 1 is not there: the primary display, the window stays where it is") });
	EXPECT_EQ(UGameUserSettings::GetGameUserSettings()->GetScreenResolution(), FIntPoint(800, 600));

	FYelkStandinWindow::Close();
	EXPECT_FALSE(GEngine->GameViewport->GetWindow().IsValid()) << "a closed window is no longer the viewport's";
}

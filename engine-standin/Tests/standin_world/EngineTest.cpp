/*
 * Boots the race level for each test and drives the engine's services through the loop: on-screen
 * messages, screenshots, quitting, exit codes, pause and the viewport. A test makes a request,
 * ticks the loop so that the frame acts on it, then reads back what the engine recorded. The
 * result of a tick also matters, since false means the engine was asked to leave.
 */
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Misc/Paths.h"
#include "Standin/StandinLoop.h"
#include "Standin/StandinRenderer.h"
#include "UnrealClient.h"
#include "WorldFixture.h"

#include <filesystem>

class EngineTest : public WorldTest
{
protected:
	void SetUp() override
	{
		// The level has to be registered before the loop can boot it by name.
		WorldTest::SetUp();
		RegisterRaceLevel();
		ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	}
	void TearDown() override
	{
		// Reverse order of the set-up: the loop ends before the base fixture is torn down.
		Loop.Shutdown();
		WorldTest::TearDown();
	}
	// The texts on screen after the last tick, in the engine's order, ready to be joined and
	// compared.
	TArray<FString> Shown() const
	{
		TArray<FString> Texts;
		for (const FYelkScreenMessage& Message : GEngine->GetStandinShownMessages())
		{
			Texts.Add(Message.Text);
		}
		return Texts;
	}

	FYelkStandinLoop Loop;
};

TEST_F(EngineTest, OnScreenMessagesShowForTheirTimeAndKeysReplace)
{
	GEngine->AddOnScreenDebugMessage(1, 0.0f, FColor::White, TEXT("status 1"));
	GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor::Red, TEXT("error"));
	Loop.Tick(0.5f);
	EXPECT_EQ(Joined(Shown()), "status 1 | error");

	// Key 1 is used again, so only the new text may show. It comes after the error, which has been
	// on screen since the first frame.
	GEngine->AddOnScreenDebugMessage(1, 0.0f, FColor::White, TEXT("status 2"));
	Loop.Tick(0.5f);
	EXPECT_EQ(Joined(Shown()), "error | status 2") << "a time of 0 shows a message for one frame";
	Loop.Tick(0.5f);
	EXPECT_TRUE(Shown().IsEmpty()) << "the error's second is up";

	GEngine->bEnableOnScreenDebugMessages = false;
	GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor::Green, TEXT("hidden"));
	Loop.Tick(0.5f);
	EXPECT_TRUE(Shown().IsEmpty());
	// Four messages were added but three logged: one sent while messages are off is not even
	// recorded. The last entry has frame 1 because it was added after the first tick.
	ASSERT_EQ(GEngine->GetStandinMessageLog().Num(), 3);
	EXPECT_EQ(GEngine->GetStandinMessageLog()[1].DisplayColor, FColor::Red);
	EXPECT_EQ(GEngine->GetStandinMessageLog()[2].Frame, 1u);
}

TEST_F(EngineTest, ScreenshotRequestsAreTakenAtTheFramesEndAndWrittenAsPictures)
{
	char Folder[] = "/tmp/yelk_shots_XXXXXX";
	// The call writes the unique name into the array itself, so the array must be writable.
	ASSERT_NE(mkdtemp(Folder), nullptr);
	FPaths::SetProjectDir(FString(Folder));
	GEngine->GameViewport->SetStandinViewportSize(FVector2D(64.0, 36.0));
	const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Screenshots"), TEXT("yelk_3.png"));
	Loop.Tick(0.05f);
	FScreenshotRequest::RequestScreenshot(Path, false, false);
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	// The request is made after frame 1 and served within this tick, which is why the shot below
	// carries frame 2.
	Loop.Tick(0.05f);
	EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
	FScreenshotRequest::RequestScreenshot(TEXT("shots/menu"), true, true);
	Loop.Tick(0.05f);

	const TArray<FYelkScreenshot>& Taken = FScreenshotRequest::GetStandinScreenshots();
	ASSERT_EQ(Taken.Num(), 2);
	EXPECT_EQ(Taken[0].Filename, Path);
	EXPECT_FALSE(Taken[0].bShowUI);
	EXPECT_EQ(Taken[0].Frame, 2u);
	// Asking for a unique suffix adds the number, and a name without an extension gets .png.
	EXPECT_EQ(Taken[1].Filename, TEXT("shots/menu00000.png"));
	EXPECT_TRUE(Taken[1].bShowUI);

	// Both became pictures of the viewport's size; the relative name went
	// into the screenshot folder.
	EXPECT_TRUE(Taken[0].bWritten) << Taken[0].Error.ToUtf8();
	EXPECT_EQ(Taken[0].WrittenPath, Path);
	EXPECT_EQ(Taken[1].WrittenPath, FPaths::Combine(FPaths::ScreenShotDir(), TEXT("shots/menu00000.png")));
	for (const FYelkScreenshot& Shot : Taken)
	{
		FYelkStandinImage Image;
		ASSERT_TRUE(YelkReadStandinPng(Shot.WrittenPath, Image)) << Shot.WrittenPath.ToUtf8();
		EXPECT_EQ(Image.Width, 64);
		EXPECT_EQ(Image.Height, 36);
	}
	FPaths::SetProjectDir(FString());
	std::filesystem::remove_all(Folder);
}

TEST_F(EngineTest, QuitGameAsksThePlayerToQuit)
{
	APlayerController* Player = UGameplayStatics::GetPlayerController(Loop.GetWorld(), 0);
	ASSERT_NE(Player, nullptr);
	EXPECT_EQ(UGameplayStatics::GetPlayerController(Loop.GetWorld(), 1), nullptr);
	// With no player given nothing is asked to quit, so the next tick still returns true.
	UKismetSystemLibrary::QuitGame(Loop.GetWorld(), nullptr, EQuitPreference::Background, false);
	EXPECT_TRUE(Loop.Tick(0.05f));
	UKismetSystemLibrary::QuitGame(Loop.GetWorld(), Player, EQuitPreference::Quit, false);
	EXPECT_EQ(Player->GetStandinConsoleCommands(), (TArray<FString>{ TEXT("quit") }));
	EXPECT_FALSE(Loop.Tick(0.05f));
}

TEST_F(EngineTest, AnExitWithStatusEndsTheLoopAndKeepsItsCodeUntilReset)
{
	EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), 0);
	FPlatformMisc::RequestExitWithStatus(false, 2);
	EXPECT_FALSE(Loop.Tick(0.05f));
	EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), 2);
	// A plain exit request afterwards leaves the status as it was.
	FPlatformMisc::RequestExit(false);
	EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), 2);
	// Clears both the exit request and the status, which would otherwise last beyond this test.
	ResetEngineExitRequest();
	EXPECT_FALSE(IsEngineExitRequested());
	EXPECT_EQ(FPlatformMisc::GetRequestedExitCode(), 0);
}

TEST_F(EngineTest, PauseAndTheViewportFromGameCode)
{
	UWorld* World = Loop.GetWorld();
	EXPECT_TRUE(UGameplayStatics::SetGamePaused(World, true));
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(World));
	// Half a second passes for the loop, but the paused world's clock stays at 0.
	Loop.Tick(0.5f);
	EXPECT_EQ(World->GetTimeSeconds(), 0.0);
	UGameplayStatics::SetGamePaused(World, false);

	FVector2D Size;
	GEngine->GameViewport->GetViewportSize(Size);
	EXPECT_EQ(Size, FVector2D(1920, 1080));
	EXPECT_EQ(GEngine->GetFirstLocalPlayerController(World), World->GetFirstPlayerController());
	EXPECT_EQ(GEngine->GetWorldFromContextObject(World->GetFirstPlayerController(), EGetWorldErrorMode::ReturnNull), World);
}

// The language page's screenshot run (YelkScreen=language): a function on
// the core ticker shows the page, presses the listed keys, takes the shots
// and asks the engine to leave, logging each step to the automation log.
#include "Pages/YelkLanguagePage.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "UnrealClient.h"
#include "UObject/WeakObjectPtr.h"
#include "Common/YelkAutoTestLog.h"
#include "Pages/YelkLanguageAutomation.h"
#include "Loc/YelkLoc.h"
#include "Common/YelkRaceSwitches.h"

namespace
{
	constexpr int32 LanguagePageZOrder = 1000;
	// The first runs let the level settle before the page comes.
	constexpr int32 SettleTicks = 2;

	const TCHAR* YesNo(bool bValue) { return bValue ? TEXT("ano") : TEXT("ne"); }

	// The game viewport owns the page; the run only finds it again, so a page
	// still up when the engine shuts down goes with the viewport.
	struct FLanguageRun
	{
		TWeakObjectPtr<UWorld> World;
		TWeakPtr<SYelkLanguagePage> Page;
		bool bOpened = false;
		FYelkLanguageAutomationPlan Plan;
		int32 Ticks = 0;
		bool bDone = false;
	};

	// The page's completion: log, take the page away, and stop showing it.
	void FinishRun(const TSharedRef<FLanguageRun>& Run)
	{
		const FString Current = FYelkLoc::CurrentLanguage();
		AutoTestLog(FString::Printf(TEXT("jazyk: HOTOVO, jazyk %s (%s), první spuštění %s"), *Current, *FYelkLoc::LanguageName(Current),
			YesNo(FYelkLoc::NeedsLanguageChoice())));
		const TSharedPtr<SYelkLanguagePage> Page = Run->Page.Pin();
		if (Page.IsValid() && GEngine != nullptr && GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->RemoveViewportWidgetContent(Page.ToSharedRef());
		}
		Run->Page.Reset();
		Run->bDone = true;
	}

	void OpenPage(const TSharedRef<FLanguageRun>& Run, UWorld* World)
	{
		const TArray<FString> Codes = FYelkLoc::AvailableLanguages();
		AutoTestLog(FString::Printf(TEXT("jazyk: stránka volby, jazyky %s, aktuální %s, první spuštění %s <- %s"), *FString::Join(Codes, TEXT(",")),
			*FYelkLoc::CurrentLanguage(), YesNo(FYelkLoc::NeedsLanguageChoice()), *FYelkLoc::LanguageFolder()));
		const TWeakPtr<FLanguageRun> WeakRun = Run;
		const TSharedRef<SYelkLanguagePage> Page = MakeLanguagePage(World, FSimpleDelegate::CreateLambda([WeakRun]() {
			if (const TSharedPtr<FLanguageRun> Pinned = WeakRun.Pin())
			{
				FinishRun(Pinned.ToSharedRef());
			}
		}));
		Run->Page = Page;
		Run->bOpened = true;
		GEngine->GameViewport->AddViewportWidgetContent(Page, LanguagePageZOrder);
		GEngine->bEnableOnScreenDebugMessages = false;
		if (APlayerController* Player = World->GetFirstPlayerController())
		{
			FInputModeUIOnly Mode;
			Mode.SetWidgetToFocus(Page);
			Player->SetInputMode(Mode);
			Player->bShowMouseCursor = true;
		}
	}

	void PressDueKey(FLanguageRun& Run)
	{
		// Held here: a key that ends the page takes it off the viewport.
		const TSharedPtr<SYelkLanguagePage> Page = Run.Page.Pin();
		if (!Page.IsValid() || Run.Plan.Keys.IsEmpty())
		{
			return;
		}
		const FString Name = Run.Plan.TakeDueKey();
		if (Name.IsEmpty())
		{
			return;
		}
		const FKey Key(*Name);
		if (!Key.IsValid())
		{
			AutoTestLog(TEXT("jazyk: neznámá klávesa ") + Name);
			return;
		}
		AutoTestLog(FString::Printf(TEXT("jazyk: klávesa %s"), *Name));
		Page->OnKeyDown(Page->GetCachedGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false));
	}

	void TakeDueShot(FLanguageRun& Run)
	{
		const int32 Shot = Run.Plan.FindDueShot(FScreenshotRequest::IsScreenshotRequested());
		if (Shot < 0)
		{
			return;
		}
		const FString Name = GetLanguageShotFileName(Run.Plan.ShotTimes[Shot]);
		FScreenshotRequest::RequestScreenshot(FPaths::ScreenShotDir() + Name, true, false);
		const TSharedPtr<SYelkLanguagePage> Page = Run.Page.Pin();
		const bool bFocused = Page.IsValid() && Page->HasKeyboardFocus();
		AutoTestLog(FString::Printf(TEXT("jazyk: snímek %s v čase %.1f s (fokus klávesnice: %s)"), *Name, Run.Plan.Elapsed, YesNo(bFocused)));
		Run.Plan.ShotTimes.RemoveAt(Shot);
	}

	bool TickRun(const TSharedRef<FLanguageRun>& Run, float DeltaTime)
	{
		UWorld* World = Run->World.Get();
		if (World == nullptr || GEngine == nullptr || GEngine->GameViewport == nullptr)
		{
			return false;
		}
		if (++Run->Ticks <= SettleTicks)
		{
			return true;
		}
		if (!Run->bOpened && !Run->bDone)
		{
			OpenPage(Run, World);
		}
		Run->Plan.Elapsed += DeltaTime;
		PressDueKey(*Run);
		TakeDueShot(*Run);
		if (Run->Plan.TakeQuit())
		{
			FPlatformMisc::RequestExit(false);
		}
		return true;
	}
}

void RunLanguagePageAutomation(UWorld* World)
{
	FString Screen;
	if (!YelkSwitchValue(TEXT("YelkScreen="), Screen) || !Screen.Equals(TEXT("language"), ESearchCase::IgnoreCase))
	{
		return;
	}
	TSharedRef<FLanguageRun> Run = MakeShared<FLanguageRun>();
	Run->World = World;
	Run->Plan = FYelkLanguageAutomationPlan::FromCommandLine(FCommandLine::Get());
	FTSTicker::GetCoreTicker().AddTicker(TEXT("YelkLanguagePage"), 0.0f, [Run](float DeltaTime) { return TickRun(Run, DeltaTime); });
}

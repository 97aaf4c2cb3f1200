/*
 * Runs one selector page unattended from command-line switches, on a core ticker that calls
 * TickRun. StartSelectorAutomation gathers the switches into one FSelectorRun, which the ticker's
 * lambda keeps alive. TickRun lets the level settle, opens the page once, then advances the plan's
 * clock and handles a due key, a due shot and the exit, in that order. Picks and cancels are only
 * logged, so the page stays open for the steps that follow.
 */
#include "Selectors/YelkSelectorAutomation.h"

#include "Car/YelkCarPaints.h"
#include "Car/YelkWheelChoices.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameData/YelkCatalog.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Pages/YelkLanguageAutomation.h"
#include "Common/YelkAutoTestLog.h"
#include "Common/YelkRaceSwitches.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkTrackSelect.h"
#include "Settings/YelkSettings.h"
#include "UnrealClient.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	constexpr int32 SelectorPageZOrder = 1000;
	// The level gets two frames to settle before the page comes.
	constexpr int32 SettleTicks = 2;

	// The run's timing is the language run's: keys from 3.0 s every 0.4 s,
	// a shot 0.2 s after its time, the exit 2 s after the quit time.
	struct FSelectorRun
	{
		// Weak, so the run does not hold a level that is being torn down; TickRun ends the run
		// once it is gone.
		TWeakObjectPtr<UWorld> World;
		FString Screen;
		FString CurrentId;
		TSharedPtr<SYelkSelectorPage> Page;
		FYelkLanguageAutomationPlan Plan;
		int32 Ticks = 0;
	};

	// The selector run's lines always append, whether or not the pawn's
	// automation-log switch is on: the run asks for them by its screen alone.
	void SelectorLog(const FString& Text)
	{
		RewindTestLog(Text);
	}

	FString ShotFileName(const FString& Screen, float ShotTime)
	{
		// Rounds half up to whole seconds: tracksel at 3.4 s gives yelk_tracksel_3.png, at 3.5 s
		// yelk_tracksel_4.png.
		return FString::Printf(TEXT("yelk_%s_%d.png"), *Screen, static_cast<int32>(FMath::FloorToDouble(static_cast<double>(ShotTime) + 0.5)));
	}

	void LogCatalogue(const FString& Screen)
	{
		const FYelkCatalog& Catalog = FYelkCatalog::Get();
		int32 Tracks = 0;
		int32 Cars = 0;
		for (const FYelkTrackInfo& Track : Catalog.Tracks)
		{
			Tracks += Track.bPlayable ? 1 : 0;
		}
		for (const FYelkCarInfo& Car : Catalog.Cars)
		{
			Cars += Car.bDrivable ? 1 : 0;
		}
		SelectorLog(FString::Printf(TEXT("výběr %s: katalog %d tratí (%d lze jet), %d aut (%d lze jet) <- %s"), *Screen, Catalog.Tracks.Num(), Tracks,
			Catalog.Cars.Num(), Cars, *Catalog.Source));
	}

	void OpenPage(FSelectorRun& Run, UWorld* World)
	{
		LogCatalogue(Run.Screen);
		const FString Screen = Run.Screen;
		const bool bTrack = Screen == TEXT("tracksel");
		// The delegates only log; the page stays on screen.
		auto Picked = [Screen, bTrack](const FString& Id) {
			if (bTrack)
			{
				SelectorLog(FString::Printf(TEXT("výběr %s: VYBRÁNO %s (lak %d)"), *Screen, *Id, GetCarPaintChoice()));
			}
			else
			{
				const FYelkWheelChoice Wheels = GetWheelChoice(Id);
				SelectorLog(FString::Printf(TEXT("výběr %s: VYBRÁNO %s (lak %d, kola %s / %s)"), *Screen, *Id, GetCarPaintChoice(), *Wheels.Design,
					*Wheels.Finish));
			}
		};
		auto Cancelled = [Screen]() { SelectorLog(FString::Printf(TEXT("výběr %s: ZRUŠENO"), *Screen)); };
		// The makers return different page types; the casts give both branches the common base,
		// which the conditional needs.
		Run.Page = bTrack ? StaticCastSharedRef<SYelkSelectorPage>(MakeTrackSelect(Run.CurrentId, Picked, Cancelled))
						  : StaticCastSharedRef<SYelkSelectorPage>(MakeCarSelect(Run.CurrentId, Picked, Cancelled, World));
		GEngine->GameViewport->AddViewportWidgetContent(Run.Page.ToSharedRef(), SelectorPageZOrder);
		GEngine->bEnableOnScreenDebugMessages = false;
		if (APlayerController* Player = World->GetFirstPlayerController())
		{
			// UI-only input with the page focused sends real keys to it instead of the game.
			// Without a player controller this is skipped, and the scripted keys still arrive
			// because PressDueKey calls the page itself.
			FInputModeUIOnly Mode;
			Mode.SetWidgetToFocus(Run.Page);
			Player->SetInputMode(Mode);
			Player->bShowMouseCursor = true;
		}
	}

	void PressDueKey(FSelectorRun& Run)
	{
		if (Run.Plan.Keys.IsEmpty())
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
			SelectorLog(TEXT("neznámá klávesa ") + Name);
			return;
		}
		SelectorLog(FString::Printf(TEXT("výběr %s: klávesa %s"), *Run.Screen, *Name));
		// Calls the handler directly, so the key arrives whichever widget has the focus. The event
		// is not marked as a repeat, since OnKeyDown would then swallow Accept, Back and Info.
		Run.Page->OnKeyDown(Run.Page->GetCachedGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false));
	}

	void TakeDueShot(FSelectorRun& Run)
	{
		// The plan is told whether an earlier screenshot request is still pending; a negative
		// index means nothing to take on this tick.
		const int32 Shot = Run.Plan.FindDueShot(FScreenshotRequest::IsScreenshotRequested());
		if (Shot < 0)
		{
			return;
		}
		const FString Path = FPaths::ScreenShotDir() + ShotFileName(Run.Screen, Run.Plan.ShotTimes[Shot]);
		FScreenshotRequest::RequestScreenshot(Path, true, false);
		SelectorLog(FString::Printf(TEXT("snímek %s v čase %.1f s (fokus klávesnice: %s)"), *Path, Run.Plan.Elapsed,
			Run.Page->HasKeyboardFocus() ? TEXT("ano") : TEXT("ne")));
		// Removed so that the next tick does not find the same shot again; its time has already
		// gone into the file name.
		Run.Plan.ShotTimes.RemoveAt(Shot);
	}

	bool TickRun(FSelectorRun& Run, float DeltaTime)
	{
		UWorld* World = Run.World.Get();
		if (World == nullptr || GEngine == nullptr || GEngine->GameViewport == nullptr)
		{
			// Returning false takes the ticker out, and with it the lambda's reference to the run.
			return false;
		}
		// Ticks 1 and 2 return here and the page opens on tick 3. Elapsed starts there too, so the
		// plan's times count from the page's opening, not from the level's start.
		if (++Run.Ticks <= SettleTicks)
		{
			return true;
		}
		if (!Run.Page.IsValid())
		{
			OpenPage(Run, World);
		}
		Run.Plan.Elapsed += DeltaTime;
		PressDueKey(Run);
		TakeDueShot(Run);
		if (Run.Plan.TakeQuit())
		{
			FPlatformMisc::RequestExit(false);
		}
		return true;
	}
}

void StartSelectorAutomation(UWorld* World)
{
	FString Screen;
	if (World == nullptr || !YelkSwitchValue(TEXT("YelkScreen="), Screen))
	{
		return;
	}
	Screen = Screen.ToLower();
	if (Screen != TEXT("tracksel") && Screen != TEXT("carsel"))
	{
		return;
	}
	TSharedRef<FSelectorRun> Run = MakeShared<FSelectorRun>();
	Run->World = World;
	Run->Screen = Screen;
	// Shots and the quit time as the language run reads them; the keys come
	// from this run's own switch.
	Run->Plan = FYelkLanguageAutomationPlan::FromCommandLine(FCommandLine::Get());
	// Drops the keys read for the language run; without YelkSelSim= this run presses none.
	Run->Plan.Keys.Reset();
	FString Keys;
	if (YelkSwitchValue(TEXT("YelkSelSim="), Keys, true))
	{
		// Empty parts are culled, so "Down,,Enter" gives two keys.
		Keys.ParseIntoArray(Run->Plan.Keys, TEXT(","), true);
	}
	if (!YelkSwitchValue(TEXT("YelkSelCur="), Run->CurrentId))
	{
		// The page marks what the player has selected, as the menu's does.
		const FYelkSettings& Settings = FYelkSettings::Get();
		Run->CurrentId = Screen == TEXT("tracksel") ? Settings.TrackName : Settings.CarId;
	}
	FTSTicker::GetCoreTicker().AddTicker(TEXT("YelkSelectorAutomation"), 0.0f, [Run](float DeltaTime) { return TickRun(*Run, DeltaTime); });
}

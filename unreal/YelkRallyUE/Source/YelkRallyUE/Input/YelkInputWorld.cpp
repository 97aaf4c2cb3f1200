// The input's part of a level start.
#include "Input/YelkInputConfig.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Pages/YelkControls.h"
#include "Common/YelkRaceSwitches.h"
#include "Input/YelkTouchPad.h"

namespace
{
	constexpr int32 ControlsPageZOrder = 100;

	// The controls page opened by YelkScreen=controls, until it is left. The
	// viewport owns it; this reference only finds it again, so a page still
	// open at exit goes with the viewport, not with the process's statics.
	TWeakPtr<SYelkControlsPage>& GetOpenedControlsPage()
	{
		static TWeakPtr<SYelkControlsPage> Page;
		return Page;
	}

	void CloseOpenedControlsPage()
	{
		const TSharedPtr<SYelkControlsPage> Page = GetOpenedControlsPage().Pin();
		if (Page.IsValid() && GEngine != nullptr && GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->RemoveViewportWidgetContent(Page.ToSharedRef());
		}
		GetOpenedControlsPage().Reset();
	}

	void OpenControlsPage(UWorld* World)
	{
		// A page left open by the previous level goes first.
		CloseOpenedControlsPage();
		const TSharedRef<SYelkControlsPage> Page = MakeControlsPage(World, FSimpleDelegate::CreateStatic(&CloseOpenedControlsPage));
		GetOpenedControlsPage() = Page;
		GEngine->GameViewport->AddViewportWidgetContent(Page, ControlsPageZOrder);
		FSlateApplication::Get().SetKeyboardFocus(Page, EFocusCause::SetDirectly);
	}
}

void InitInputForWorld(UWorld* World)
{
	FYelkInputConfig& Config = FYelkInputConfig::Get();
	// The saved bindings are read once per process, over the defaults; a
	// missing or unreadable file leaves the defaults.
	if (!Config.bFileReadForWorld)
	{
		Config.bFileReadForWorld = true;
		Config.SetDefaultKeys();
		Config.LoadFile();
	}
	// A tap the last race did not step any more belongs to that race.
	Config.ForgetTaps();
	if (World == nullptr || !World->IsGameWorld() || GEngine == nullptr || GEngine->GameViewport == nullptr || !FSlateApplication::IsInitialized())
	{
		return;
	}
	if (FParse::Param(FCommandLine::Get(), TEXT("YelkTouch")) || Config.Touch == 1)
	{
		ShowTouchPad(World, true);
	}
	FString Screen;
	if (YelkSwitchValue(TEXT("YelkScreen="), Screen) && Screen.Equals(TEXT("controls"), ESearchCase::IgnoreCase))
	{
		OpenControlsPage(World);
	}
}

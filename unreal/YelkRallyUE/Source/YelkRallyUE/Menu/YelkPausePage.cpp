// The pause page and the race-end page: one builder, shown over the paused
// race. They read what the flow recorded when it paused the game: the race
// time, the race-end state and the opponent's result line.
#include "Debug/YelkDebugActor.h"
#include "Engine/World.h"
#include "Flow/YelkEarlyAccess.h"
#include "Flow/YelkFlowActor.h"
#include "Loc/YelkLoc.h"
#include "Menu/YelkMenu.h"
#include "Common/YelkMenuStyle.h"
#include "Menu/YelkRowButton.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplaySelection.h"
#include "Replay/YelkReplayToast.h"
#include "Settings/YelkSettingsServices.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// The race-end state is the telemetry's crash value: 3 is the finish.
	constexpr int32 CrashFinished = 3;

	// Hands the operation to the menu instead of calling it here. The lambda holds only the member
	// function pointer and is given the actor when it runs, so a button needs no actor pointer
	// that could go stale.
	void QueueFlow(SYelkMenu& Menu, void (AYelkFlowActor::*Operation)())
	{
		Menu.QueueAction([Operation](AYelkFlowActor& Actor) { (Actor.*Operation)(); });
	}
}

FString FormatMenuRaceTime(float Seconds)
{
	// Whole hundredths first, then minutes and seconds: splitting before
	// rounding would show 59.999 s as "0:60.00".
	const double Clamped = FMath::Clamp(static_cast<double>(Seconds), 0.0, 5999999.0);
	// Adding 0.5 before the floor rounds to the nearest hundredth: 59.999 s becomes 6000, shown as
	// "1:00.00".
	const int32 Hundredths = FMath::FloorToInt(Clamped * 100.0 + 0.5);
	// For 83.456 s there are 8346 hundredths: 8346 / 6000 = 1 minute, 83 % 60 = 23 seconds and 46
	// left, so "1:23.46". Minutes do not roll over into hours; 3600 s reads "60:00.00".
	return FString::Printf(TEXT("%d:%02d.%02d"), Hundredths / 6000, Hundredths / 100 % 60, Hundredths % 100);
}

// Adds the row first and then its button, as the button needs the row's index. The order of the
// calls is thus both the order on screen and the keyboard order.
void SYelkMenu::AddPauseButton(SVerticalBox& Box, const FString& Label, TFunction<void()> Activation)
{
	const FYelkMenuStyle& Style = GetMenuStyle();
	const int32 Row = AddRow(MoveTemp(Activation));
	Box.AddSlot().AutoHeight().Padding(FMargin(0.0f, 3.0f, 0.0f, 3.0f))[MakeRowButton(
		*this, Row, &Style.ButtonBrush, &Style.ButtonFocusBrush, FMargin(16.0f, 11.0f, 16.0f, 11.0f), MakeMenuText(Label, 13.0f, Style.TextColor, TEXT("Bold")))];
}

// The texts are read once while building and are not bound, unlike the values on the options page,
// so a changed state shows only after a rebuild.
TSharedRef<SWidget> SYelkMenu::BuildPausePage()
{
	const FYelkMenuStyle& Style = GetMenuStyle();
	// May be null. The page is then still built, with the title "Paused", an empty time line and
	// no opponent line.
	const AYelkFlowActor* Actor = Flow.Get();
	const bool bEnd = Page == EYelkMenuPage::RaceEnd;
	const bool bReplayLoaded = Actor != nullptr && HasLoadedReplay(Actor->Car);

	FString Title = FYelkLoc::Text(TEXT("pause.title"), TEXT("Paused"));
	FString TimeLine;
	FString OpponentLine;
	if (Actor != nullptr)
	{
		if (bEnd)
		{
			// State 3 is the finish, any other value but 0 a crash, and 0 a race that ended
			// without either.
			Title = Actor->RaceCrash == CrashFinished ? FYelkLoc::Text(TEXT("pause.end.finish"), TEXT("Finish"))
					: Actor->RaceCrash != 0			  ? FYelkLoc::Text(TEXT("pause.end.crash"), TEXT("Crashed"))
													  : FYelkLoc::Text(TEXT("pause.end.over"), TEXT("Race over"));
			OpponentLine = Actor->OpponentResult;
		}
		TimeLine = FYelkLoc::Text(TEXT("pause.time"), TEXT("Time")) + TEXT("  ") + FormatMenuRaceTime(Actor->RaceTime);
	}

	TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
	Box->AddSlot().AutoHeight().Padding(FMargin(6.0f, 2.0f, 6.0f, 4.0f))[MakeMenuText(Title, 20.0f, Style.TitleColor, TEXT("Black"))];
	Box->AddSlot().AutoHeight().Padding(FMargin(6.0f, 0.0f, 6.0f, 10.0f))[MakeMenuText(TimeLine, 12.0f, Style.MutedColor, TEXT("Bold"))];
	// Left out when empty, since the slot's padding would otherwise leave a gap.
	if (!OpponentLine.IsEmpty())
	{
		Box->AddSlot().AutoHeight().Padding(FMargin(6.0f, 0.0f, 6.0f, 10.0f))[MakeMenuText(OpponentLine, 13.0f, Style.TextColor, TEXT("Bold"))];
	}

	// "Save replay" rebuilds the page so that the replay toast shows below
	// the buttons.
	auto SaveReplay = [this]() {
		// Saving comes before the rebuild, because the toast text is read only once while the page
		// is built.
		SaveCurrentReplay(GetMenuWorld());
		MarkDirty();
	};
	if (bEnd)
	{
		// The race-end page has no way back into the race, so it offers no "Continue" and none of
		// the tools below.
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.again"), TEXT("Drive again")), [this]() { QueueFlow(*this, &AYelkFlowActor::RestartRace); });
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.replay"), TEXT("View replay")), [this]() { QueueFlow(*this, &AYelkFlowActor::ViewLastRaceReplay); });
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.save_replay"), TEXT("Save replay")), SaveReplay);
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.mainmenu"), TEXT("Main menu")), [this]() { QueueFlow(*this, &AYelkFlowActor::ReturnToMainMenu); });
	}
	else
	{
		// Only the label depends on the loaded replay; the operation is Resume either way.
		AddPauseButton(*Box,
			bReplayLoaded ? FYelkLoc::Text(TEXT("pause.continue_replay"), TEXT("Continue replay")) : FYelkLoc::Text(TEXT("pause.continue"), TEXT("Continue driving")),
			[this]() { QueueFlow(*this, &AYelkFlowActor::Resume); });
		// Here too both labels lead to the same operation, RestartRace.
		AddPauseButton(*Box, bReplayLoaded ? FYelkLoc::Text(TEXT("pause.again"), TEXT("Drive again")) : FYelkLoc::Text(TEXT("pause.restart"), TEXT("Restart")),
			[this]() { QueueFlow(*this, &AYelkFlowActor::RestartRace); });
		// Without this button the rows after it move up by one index, so code elsewhere must not
		// count on fixed row numbers for this page.
		if (!bReplayLoaded)
		{
			AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.replay"), TEXT("View replay")), [this]() { QueueFlow(*this, &AYelkFlowActor::ViewLastRaceReplay); });
		}
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.save_replay"), TEXT("Save replay")), SaveReplay);
		// This button and the next two act on the menu or the world directly, while the buttons
		// that drive the race go through QueueFlow.
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.load_replay"), TEXT("Load replay…")), [this]() { ShowReplayList(GetMenuWorld()); });
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.options"), TEXT("Options")), [this]() { SetPage(EYelkMenuPage::Options); });
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.debug"), TEXT("Debug")), [this]() { ToggleDebugPanel(GetMenuWorld()); });
		AddPauseButton(*Box, FYelkLoc::Text(TEXT("pause.mainmenu"), TEXT("Main menu")), [this]() { QueueFlow(*this, &AYelkFlowActor::ReturnToMainMenu); });
	}

	const FString Toast = GetReplayToast();
	if (!Toast.IsEmpty())
	{
		Box->AddSlot().AutoHeight().Padding(FMargin(6.0f, 6.0f, 6.0f, 0.0f))[MakeMenuText(Toast, 9.0f, Style.AccentColor, TEXT("Regular"))];
	}
	// The race-end hint leaves out Esc, as there is no race to continue.
	Box->AddSlot().AutoHeight().Padding(FMargin(6.0f, 8.0f, 6.0f, 0.0f))[MakeMenuText(
		bEnd ? FYelkLoc::Text(TEXT("pause.hint.end"), TEXT("↑ ↓ move · Enter select")) : FYelkLoc::Text(TEXT("pause.hint"), TEXT("↑ ↓ move · Enter select · Esc continue")),
		9.0f, MenuColor(TEXT("8f877a")), TEXT("Regular"))];
	Box->AddSlot().AutoHeight().Padding(FMargin(6.0f, 6.0f, 6.0f, 0.0f))[MakeEarlyAccessLine()];

	// Only a minimum width, so longer translated labels widen the panel instead of being cut off.
	return SNew(SBox).MinDesiredWidth(360.0f)[SNew(SBorder).BorderImage(&Style.PanelBrush).Padding(FMargin(14.0f, 14.0f, 14.0f, 12.0f))[Box]];
}

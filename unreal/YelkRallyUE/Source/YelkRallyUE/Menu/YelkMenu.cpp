#include "Menu/YelkMenu.h"

#include "Flow/YelkFlowActor.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/YelkPageKeys.h"
#include "InputCoreTypes.h"
#include "Loc/YelkLoc.h"
#include "Common/YelkMenuStyle.h"
#include "Net/YelkNetPage.h"
#include "Pages/YelkLanguagePage.h"
#include "Replay/YelkReplayList.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkTrackSelect.h"
#include "Settings/YelkSettings.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	int32 TabCount()
	{
		return FMath::Max(1, GetOptionTabs().Num());
	}

	// The menu's keys are the input's (its page table); these name the
	// commands as the pages use them.
	bool IsUp(EYelkPageCommand Command) { return Command == EYelkPageCommand::Up; }
	bool IsDown(EYelkPageCommand Command) { return Command == EYelkPageCommand::Down; }
	bool IsLeft(EYelkPageCommand Command) { return Command == EYelkPageCommand::Left; }
	bool IsRight(EYelkPageCommand Command) { return Command == EYelkPageCommand::Right; }
	// Accept and Back act once per press: a held key's repeats do nothing.
	// The platform's virtual accept and back keys are the pad's bottom and
	// right face buttons here.
	bool IsAccept(const FKeyEvent& Event)
	{
		return !Event.IsRepeat() && GetPageCommand(Event, EYelkPageKeys::Menu) == EYelkPageCommand::Accept;
	}
	bool IsBack(const FKeyEvent& Event)
	{
		return !Event.IsRepeat() && GetPageCommand(Event, EYelkPageKeys::Menu) == EYelkPageCommand::Back;
	}
}

void SYelkMenu::Construct(const FArguments& InArgs, AYelkFlowActor* InFlow, EYelkMenuPage InPage, int32 InOptionsTab)
{
	Flow = InFlow;
	Page = InPage;
	ReturnPage = EYelkMenuPage::Main;
	OptionsTab = FMath::Clamp(InOptionsTab, 0, TabCount() - 1);
	RebuildPage();
}

void SYelkMenu::SetPage(EYelkMenuPage NewPage)
{
	if (NewPage == EYelkMenuPage::Options && Page != EYelkMenuPage::Options)
	{
		ReturnPage = Page;
	}
	ShowPage(NewPage);
}

void SYelkMenu::ShowPage(EYelkMenuPage NewPage)
{
	Page = NewPage;
	FocusedRow = -1;
	bDirty = true;
}

void SYelkMenu::CloseOptions()
{
	ShowPage(ReturnPage == EYelkMenuPage::Pause ? EYelkMenuPage::Pause : EYelkMenuPage::Main);
}

void SYelkMenu::SelectOptionsTab(int32 Tab)
{
	const int32 Count = TabCount();
	FocusedRow = 0;
	OptionsTab = (Count + Tab % Count) % Count;
	bDirty = true;
}

void SYelkMenu::QueueAction(TFunction<void(AYelkFlowActor&)> Operation)
{
	TWeakObjectPtr<AYelkFlowActor> WeakFlow = Flow;
	PendingAction = [WeakFlow, Operation = MoveTemp(Operation)]() {
		if (AYelkFlowActor* Actor = WeakFlow.Get())
		{
			Operation(*Actor);
		}
	};
}

TFunction<void()> SYelkMenu::TakePendingAction()
{
	TFunction<void()> Action = MoveTemp(PendingAction);
	PendingAction = nullptr;
	return Action;
}

int32 SYelkMenu::AddRow(TFunction<void()> Activate, bool bEnabled, TFunction<void(int32)> Adjust)
{
	FYelkMenuRow& Row = Rows.AddDefaulted_GetRef();
	Row.Activate = MoveTemp(Activate);
	Row.Adjust = MoveTemp(Adjust);
	Row.bEnabled = bEnabled;
	return Rows.Num() - 1;
}

void SYelkMenu::FocusRowIfEnabled(int32 Index)
{
	if (Rows.IsValidIndex(Index) && Rows[Index].bEnabled)
	{
		FocusedRow = Index;
	}
}

void SYelkMenu::SetRowWidget(int32 Index, const TSharedPtr<SWidget>& Widget)
{
	if (Rows.IsValidIndex(Index))
	{
		Rows[Index].Widget = Widget;
	}
}

void SYelkMenu::ActivateRow(int32 Index)
{
	if (Rows.IsValidIndex(Index) && Rows[Index].bEnabled && Rows[Index].Activate)
	{
		// The row may rebuild the page and so drop itself; run a copy.
		const TFunction<void()> Activate = Rows[Index].Activate;
		Activate();
	}
}

void SYelkMenu::MoveFocus(int32 Step)
{
	const int32 Count = Rows.Num();
	if (Count == 0)
	{
		FocusedRow = -1;
		return;
	}
	int32 Index = FocusedRow;
	for (int32 Try = 0; Try < Count; ++Try)
	{
		Index = Index < 0 ? (Step < 1 ? Count - 1 : 0) : (Count + Index + Step) % Count;
		if (Rows[Index].bEnabled)
		{
			FocusedRow = Index;
			break;
		}
	}
	ScrollFocusedIntoView();
}

void SYelkMenu::ScrollFocusedIntoView()
{
	if (!OptionsList.IsValid() || !Rows.IsValidIndex(FocusedRow) || !Rows[FocusedRow].Widget.IsValid())
	{
		return;
	}
	// The first option row sits under the tab strip: show the list's top.
	if (FocusedRow <= 1)
	{
		OptionsList->ScrollToStart();
	}
	else
	{
		OptionsList->ScrollDescendantIntoView(Rows[FocusedRow].Widget, true, EDescendantScrollDestination::IntoView, 0.0f);
	}
}

void SYelkMenu::FocusSelf()
{
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(AsShared(), EFocusCause::SetDirectly);
	}
}

UWorld* SYelkMenu::GetMenuWorld() const
{
	const AYelkFlowActor* Actor = Flow.Get();
	return Actor != nullptr ? Actor->GetWorld() : nullptr;
}

void SYelkMenu::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// The counter moves when the interface language changes.
	if (SeenSettingsCounter != FYelkSettings::Get().ChangeCounter)
	{
		bDirty = true;
	}
	if (bDirty)
	{
		bDirty = false;
		RebuildPage();
	}
	// The replay list is a modal page on the viewport, not a child of the
	// menu: while it is open the keyboard and the pad stay on it, and its
	// closing gives the focus back to the page it was opened from.
	if (GetOpenReplayList().IsValid())
	{
		return;
	}
	if (FocusTarget.IsValid() && bFocusPending)
	{
		bFocusPending = false;
		FSlateApplication::Get().SetKeyboardFocus(FocusTarget, EFocusCause::SetDirectly);
		return;
	}
	// The menu keeps the keyboard while it is shown, also after a click elsewhere.
	if (!HasKeyboardFocus() && !HasFocusedDescendants())
	{
		FocusSelf();
	}
}

FReply SYelkMenu::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const EYelkPageCommand Command = GetPageCommand(InKeyEvent, EYelkPageKeys::Menu);
	// The function keys reach the game's own handling (debug keys).
	if (Command == EYelkPageCommand::FunctionKey)
	{
		return FReply::Unhandled();
	}
	// A pad press meant for another program.
	if (IsPadKeyEvent(InKeyEvent) && FSlateApplication::IsInitialized() && !FSlateApplication::Get().IsActive())
	{
		return FReply::Handled();
	}
	// The online page's fields and buttons are reached by focus navigation:
	// the arrows and Tab it leaves go on to move the focus.
	if (Page == EYelkMenuPage::Online && (IsUp(Command) || IsDown(Command) || IsLeft(Command) || IsRight(Command) || Command == EYelkPageCommand::Next))
	{
		return FReply::Unhandled();
	}
	HandlePageKey(InKeyEvent);
	// Every other key stops here, used or not.
	return FReply::Handled();
}

bool SYelkMenu::HandlePageKey(const FKeyEvent& InKeyEvent)
{
	const EYelkPageCommand Command = GetPageCommand(InKeyEvent, EYelkPageKeys::Menu);
	switch (Page)
	{
	case EYelkMenuPage::Main:
		if (IsRight(Command) || IsDown(Command))
		{
			MoveFocus(1);
		}
		else if (IsLeft(Command) || IsUp(Command))
		{
			MoveFocus(-1);
		}
		else if (IsAccept(InKeyEvent))
		{
			ActivateRow(FocusedRow);
		}
		// Letter shortcuts follow the main page's row order.
		else if (Command == EYelkPageCommand::Drive)
		{
			ActivateRow(0);
		}
		else if (Command == EYelkPageCommand::Car)
		{
			ActivateRow(1);
		}
		else if (Command == EYelkPageCommand::Track)
		{
			ActivateRow(3);
		}
		else if (Command == EYelkPageCommand::Options)
		{
			ActivateRow(4);
		}
		else if (Command == EYelkPageCommand::Online)
		{
			ShowPage(EYelkMenuPage::Online);
		}
		else
		{
			return false;
		}
		return true;
	case EYelkMenuPage::TrackSelect:
	case EYelkMenuPage::CarSelect:
		if (IsBack(InKeyEvent))
		{
			ShowPage(EYelkMenuPage::Main);
			return true;
		}
		// The least form of the selectors: a list of rows.
		if (IsDown(Command) || IsUp(Command))
		{
			MoveFocus(IsDown(Command) ? 1 : -1);
			return true;
		}
		if (IsAccept(InKeyEvent))
		{
			ActivateRow(FocusedRow);
			return true;
		}
		return false;
	case EYelkMenuPage::Options:
		if (IsBack(InKeyEvent))
		{
			CloseOptions();
		}
		else if (Command == EYelkPageCommand::Next)
		{
			SelectOptionsTab(OptionsTab + (InKeyEvent.IsShiftDown() ? -1 : 1));
		}
		else if (Command == EYelkPageCommand::PrevTab || Command == EYelkPageCommand::NextTab)
		{
			SelectOptionsTab(OptionsTab + (Command == EYelkPageCommand::PrevTab ? -1 : 1));
		}
		else if ((IsDown(Command) || IsAccept(InKeyEvent)) && FocusedRow == 0 && FocusTarget.IsValid())
		{
			FSlateApplication::Get().SetKeyboardFocus(FocusTarget, EFocusCause::Navigation);
		}
		else if (IsDown(Command))
		{
			MoveFocus(1);
		}
		else if (IsUp(Command))
		{
			MoveFocus(-1);
		}
		else if (IsLeft(Command) || IsRight(Command))
		{
			const int32 Step = IsLeft(Command) ? -1 : 1;
			if (Rows.IsValidIndex(FocusedRow) && Rows[FocusedRow].Adjust)
			{
				const TFunction<void(int32)> Adjust = Rows[FocusedRow].Adjust;
				Adjust(Step);
			}
			else
			{
				SelectOptionsTab(OptionsTab + Step);
			}
		}
		else if (IsAccept(InKeyEvent))
		{
			if (FocusedRow == 0)
			{
				MoveFocus(1);
			}
			else
			{
				ActivateRow(FocusedRow);
			}
		}
		else
		{
			return false;
		}
		return true;
	case EYelkMenuPage::Pause:
	case EYelkMenuPage::RaceEnd:
		if (IsDown(Command) || IsRight(Command) || Command == EYelkPageCommand::Next)
		{
			MoveFocus(1);
		}
		else if (IsUp(Command) || IsLeft(Command))
		{
			MoveFocus(-1);
		}
		else if (IsAccept(InKeyEvent))
		{
			ActivateRow(FocusedRow);
		}
		// Back on the race-end page does nothing: the race is over.
		else if (Page == EYelkMenuPage::Pause && (IsBack(InKeyEvent) || (Command == EYelkPageCommand::Resume && !InKeyEvent.IsRepeat())))
		{
			QueueAction([](AYelkFlowActor& Actor) { Actor.Resume(); });
		}
		else
		{
			return false;
		}
		return true;
	case EYelkMenuPage::Online:
		// The page takes Back while the focus is inside it; this is for a
		// focus left on the menu (a click on the page's empty space).
		if (IsBack(InKeyEvent))
		{
			ShowPage(EYelkMenuPage::Main);
			return true;
		}
		return false;
	default:
		// Hosted pages handle their own keys; what they leave stops here.
		return false;
	}
}

TSharedRef<SWidget> SYelkMenu::BuildSelectorPage()
{
	// The page hands its pick to ApplySelectorChoice and its cancel back to
	// the main page; it holds the keys itself, so it takes the focus.
	const bool bTrack = Page == EYelkMenuPage::TrackSelect;
	const TWeakPtr<SYelkMenu> WeakMenu = StaticCastSharedRef<SYelkMenu>(AsShared());
	auto Picked = [WeakMenu, bTrack](const FString& Id) {
		if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
		{
			ApplySelectorChoice(*Pinned, bTrack, Id);
		}
	};
	auto Back = [WeakMenu]() {
		if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
		{
			Pinned->ShowPage(EYelkMenuPage::Main);
		}
	};
	const FYelkSettings& Settings = FYelkSettings::Get();
	TSharedRef<SYelkSelectorPage> Selector = bTrack ? StaticCastSharedRef<SYelkSelectorPage>(MakeTrackSelect(Settings.TrackName, Picked, Back))
													: StaticCastSharedRef<SYelkSelectorPage>(MakeCarSelect(Settings.CarId, Picked, Back, GetMenuWorld()));
	FocusTarget = Selector;
	bFocusPending = true;
	return Selector;
}

void SYelkMenu::RebuildPage()
{
	Rows.Reset();
	SeenSettingsCounter = FYelkSettings::Get().ChangeCounter;
	OptionsList.Reset();
	FocusTarget.Reset();
	bFocusPending = false;

	TSharedPtr<SWidget> Content;
	switch (Page)
	{
	case EYelkMenuPage::Main:
		Content = BuildMainPage();
		break;
	case EYelkMenuPage::TrackSelect:
	case EYelkMenuPage::CarSelect:
		Content = BuildSelectorPage();
		break;
	case EYelkMenuPage::Options:
		Content = BuildOptionsPage();
		break;
	case EYelkMenuPage::Pause:
	case EYelkMenuPage::RaceEnd:
		Content = BuildPausePage();
		break;
	case EYelkMenuPage::Language:
	{
		const TWeakPtr<SYelkMenu> WeakMenu = StaticCastSharedRef<SYelkMenu>(AsShared());
		TSharedRef<SYelkLanguagePage> Language = MakeLanguagePage(GetMenuWorld(), FSimpleDelegate::CreateLambda([WeakMenu]() {
			if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
			{
				++FYelkSettings::Get().ChangeCounter;
				Pinned->ShowPage(EYelkMenuPage::Main);
			}
		}));
		Content = Language;
		FocusTarget = Language;
		bFocusPending = true;
		break;
	}
	case EYelkMenuPage::Online:
	{
		// Back returns to the main page and leaves the connection as it is.
		const TWeakPtr<SYelkMenu> WeakMenu = StaticCastSharedRef<SYelkMenu>(AsShared());
		TSharedRef<SYelkNetPage> Online = CreateNetPage(FSimpleDelegate::CreateLambda([WeakMenu]() {
			if (const TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
			{
				Pinned->ShowPage(EYelkMenuPage::Main);
			}
		}));
		Content = Online;
		FocusTarget = Online;
		bFocusPending = true;
		break;
	}
	default:
		Content = SNullWidget::NullWidget;
		break;
	}

	// Focus fix-up: a focus that still names an enabled row survives (a
	// stepped option or cycled picker keeps it); else the first enabled row.
	if (!Rows.IsValidIndex(FocusedRow) || !Rows[FocusedRow].bEnabled)
	{
		FocusedRow = -1;
		for (int32 Index = 0; Index < Rows.Num(); ++Index)
		{
			if (Rows[Index].bEnabled)
			{
				FocusedRow = Index;
				break;
			}
		}
	}
	ScrollFocusedIntoView();

	const FYelkMenuStyle& Style = GetMenuStyle();
	const bool bMain = Page == EYelkMenuPage::Main;
	// The selectors and the language page are whole-screen pages.
	const bool bFullScreen = Page == EYelkMenuPage::TrackSelect || Page == EYelkMenuPage::CarSelect || Page == EYelkMenuPage::Language;
	ChildSlot[SNew(SOverlay)
		+ SOverlay::Slot()[SNew(SBorder).BorderImage(bMain ? &Style.MenuBackdropLight : &Style.MenuBackdrop).Padding(FMargin(0.0f))[SNullWidget::NullWidget]]
		+ SOverlay::Slot()
			  .HAlign(bFullScreen ? HAlign_Fill : HAlign_Center)
			  .VAlign(bFullScreen ? VAlign_Fill : (bMain ? VAlign_Bottom : VAlign_Center))
			  .Padding(bFullScreen ? FMargin(0.0f) : (bMain ? FMargin(16.0f, 16.0f, 16.0f, 36.0f) : FMargin(16.0f)))[Content.ToSharedRef()]];
}

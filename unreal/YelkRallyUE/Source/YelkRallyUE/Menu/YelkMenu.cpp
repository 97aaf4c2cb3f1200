#include "Menu/YelkMenu.h"

#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Flow/YelkFlowActor.h"
#include "Flow/YelkRaceStart.h"
#include "Framework/Application/SlateApplication.h"
#include "GameData/YelkLapTime.h"
#include "InputCoreTypes.h"
#include "Loc/YelkLoc.h"
#include "Pages/YelkLanguagePage.h"
#include "Settings/YelkSettings.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// The backdrop keeps the level visible behind the page: lighter on Main.
	const FSlateColorBrush& BackdropBrush(EYelkMenuPage Page)
	{
		static const FSlateColorBrush Light(FLinearColor(0.0f, 0.0f, 0.0f, 0.18f));
		static const FSlateColorBrush Dark(FLinearColor(0.0f, 0.0f, 0.0f, 0.38f));
		return Page == EYelkMenuPage::Main ? Light : Dark;
	}

	const FSlateBrush& PanelBrush()
	{
		static const FSlateRoundedBoxBrush Brush(FLinearColor(0.02f, 0.02f, 0.025f, 0.86f), 10.0f);
		return Brush;
	}

	FSlateFontInfo Font(const TCHAR* Typeface, float Size)
	{
		return FCoreStyle::GetDefaultFontStyle(Typeface, Size);
	}

	FString PageTitle(EYelkMenuPage Page, int32 Crash)
	{
		switch (Page)
		{
		case EYelkMenuPage::Main:
			return TEXT("YELK RALLY");
		case EYelkMenuPage::TrackSelect:
			return FYelkLoc::Text(TEXT("menu.track"), TEXT("Track"));
		case EYelkMenuPage::CarSelect:
			return FYelkLoc::Text(TEXT("menu.car"), TEXT("Car"));
		case EYelkMenuPage::Options:
			return FYelkLoc::Text(TEXT("options.title"), TEXT("Options"));
		case EYelkMenuPage::Pause:
			return FYelkLoc::Text(TEXT("pause.title"), TEXT("Paused"));
		case EYelkMenuPage::RaceEnd:
			if (Crash == 3)
			{
				return FYelkLoc::Text(TEXT("pause.end.finish"), TEXT("Finish"));
			}
			return Crash != 0 ? FYelkLoc::Text(TEXT("pause.end.crash"), TEXT("Crashed")) : FYelkLoc::Text(TEXT("pause.end.over"), TEXT("Race over"));
		case EYelkMenuPage::Online:
			return FYelkLoc::Text(TEXT("menu.net"), TEXT("Online"));
		default:
			return FString();
		}
	}
}

void SYelkMenu::Construct(const FArguments& InArgs, AYelkFlowActor* InFlow, EYelkMenuPage InPage, int32 InOptionsTab)
{
	Flow = InFlow;
	Page = InPage;
	ReturnPage = EYelkMenuPage::Main;
	OptionsTab = FMath::Clamp(InOptionsTab, 0, GetOptionTabs().Num() - 1);
	RebuildPage();
}

void SYelkMenu::SetPage(EYelkMenuPage NewPage)
{
	if (NewPage == EYelkMenuPage::Options && Page != EYelkMenuPage::Options)
	{
		ReturnPage = Page;
	}
	Page = NewPage;
	FocusedRow = -1;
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

int32 SYelkMenu::AddRow(const FString& Label, TFunction<void()> Activate, bool bEnabled)
{
	FYelkMenuRow& Row = Rows.AddDefaulted_GetRef();
	Row.Label = Label;
	Row.Activate = MoveTemp(Activate);
	Row.bEnabled = bEnabled;
	return Rows.Num() - 1;
}

void SYelkMenu::AddFlowRow(const FString& Label, void (AYelkFlowActor::*Operation)())
{
	AddRow(Label, [this, Operation]() { QueueAction([Operation](AYelkFlowActor& Actor) { (Actor.*Operation)(); }); });
}

void SYelkMenu::ActivateRow(int32 Index)
{
	if (Rows.IsValidIndex(Index) && Rows[Index].bEnabled && Rows[Index].Activate)
	{
		// The row may rebuild the page; run a copy.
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
			return;
		}
	}
}

UWorld* SYelkMenu::GetMenuWorld() const
{
	const AYelkFlowActor* Actor = Flow.Get();
	return Actor != nullptr ? Actor->GetWorld() : nullptr;
}

void SYelkMenu::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	if (bDirty || SeenSettingsCounter != FYelkSettings::Get().ChangeCounter)
	{
		bDirty = false;
		RebuildPage();
	}
	if (bFocusPending && FocusTarget.IsValid())
	{
		bFocusPending = false;
		FSlateApplication::Get().SetKeyboardFocus(FocusTarget, EFocusCause::SetDirectly);
	}
}

FReply SYelkMenu::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	if (Key == EKeys::Up || Key == EKeys::Down)
	{
		MoveFocus(Key == EKeys::Up ? -1 : 1);
		bDirty = true;
		return FReply::Handled();
	}
	if (Key == EKeys::Enter || Key == EKeys::SpaceBar)
	{
		ActivateRow(FocusedRow);
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

TSharedRef<SWidget> SYelkMenu::BuildPanel(const FString& Title, const FString& Detail)
{
	TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
	Box->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 0.0f, 0.0f, 14.0f)[SNew(STextBlock)
			.Text(FText::FromString(Title))
			.Font(Font(TEXT("Bold"), 28.0f))
			.ColorAndOpacity(FSlateColor(FLinearColor(1.0f, 0.55f, 0.12f, 1.0f)))];
	if (!Detail.IsEmpty())
	{
		Box->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 0.0f, 0.0f, 10.0f)[SNew(STextBlock)
				.Text(FText::FromString(Detail))
				.Font(Font(TEXT("Regular"), 13.0f))
				.AutoWrapText(true)
				.WrapTextAt(560.0f)
				.ColorAndOpacity(FSlateColor(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f)))];
	}
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		const FYelkMenuRow& Row = Rows[Index];
		const bool bFocused = Index == FocusedRow;
		const FLinearColor Colour = !Row.bEnabled ? FLinearColor(0.4f, 0.4f, 0.4f, 1.0f)
									: bFocused    ? FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)
												  : FLinearColor(0.75f, 0.75f, 0.75f, 1.0f);
		Box->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 3.0f, 0.0f, 3.0f)[SNew(STextBlock)
				.Text(FText::FromString(bFocused ? TEXT("› ") + Row.Label + TEXT(" ‹") : Row.Label))
				.Font(Font(bFocused ? TEXT("Bold") : TEXT("Regular"), 18.0f))
				.ColorAndOpacity(FSlateColor(Colour))];
	}
	return SNew(SBorder).BorderImage(&PanelBrush()).Padding(FMargin(40.0f, 26.0f))[Box];
}

void SYelkMenu::RebuildPage()
{
	Rows.Reset();
	SeenSettingsCounter = FYelkSettings::Get().ChangeCounter;
	FocusTarget.Reset();
	bFocusPending = false;

	const AYelkFlowActor* Actor = Flow.Get();
	TSharedPtr<SWidget> Content;
	FString Detail;
	switch (Page)
	{
	case EYelkMenuPage::Main:
	{
		const FYelkSettings& Settings = FYelkSettings::Get();
		const bool bCanStart = CanStartRace(Settings.TrackName, Settings.CarId);
		Detail = FYelkLoc::Text(TEXT("menu.track"), TEXT("Track")) + TEXT(": ") + Settings.TrackName + FYelkLoc::Text(TEXT("common.sep"), TEXT("  ·  ")) +
				 FYelkLoc::Text(TEXT("menu.car"), TEXT("Car")) + TEXT(": ") + GetCarDisplayName(Settings.CarId);
		if (!bCanStart)
		{
			Detail += TEXT("\n") + FYelkLoc::Format(TEXT("menu.nosnapshot"), { Settings.TrackName, Settings.CarId, Settings.TrackName + TEXT("_") + Settings.CarId + TEXT(".mem") },
									 TEXT("Track {0} cannot be driven with {1} yet: the physics core needs a start snapshot ({2}). Pick another car or track."));
		}
		AddRow(FYelkLoc::Text(TEXT("menu.start"), TEXT("Start race")),
			[this]() { QueueAction([](AYelkFlowActor& Flow) { Flow.StartRace(); }); }, bCanStart);
		AddRow(FYelkLoc::Text(TEXT("menu.options"), TEXT("Options")), [this]() { SetPage(EYelkMenuPage::Options); });
		AddFlowRow(FYelkLoc::Text(TEXT("menu.quit"), TEXT("Quit")), &AYelkFlowActor::QuitGame);
		break;
	}
	case EYelkMenuPage::Options:
		Detail = GetOptionTabName(OptionsTab);
		AddRow(FYelkLoc::Text(TEXT("options.done"), TEXT("Done")), [this]() { SetPage(ReturnPage); });
		break;
	case EYelkMenuPage::Pause:
		Detail = FYelkLoc::Text(TEXT("pause.time"), TEXT("Time")) + TEXT(" ") + FormatLapTime(Actor ? FMath::RoundToInt(Actor->RaceTime * 20.0f) : 0);
		AddFlowRow(FYelkLoc::Text(TEXT("pause.continue"), TEXT("Continue driving")), &AYelkFlowActor::Resume);
		AddFlowRow(FYelkLoc::Text(TEXT("pause.restart"), TEXT("Restart")), &AYelkFlowActor::RestartRace);
		AddFlowRow(FYelkLoc::Text(TEXT("pause.mainmenu"), TEXT("Main menu")), &AYelkFlowActor::ReturnToMainMenu);
		break;
	case EYelkMenuPage::RaceEnd:
		Detail = FYelkLoc::Text(TEXT("pause.time"), TEXT("Time")) + TEXT(" ") + FormatLapTime(Actor ? FMath::RoundToInt(Actor->RaceTime * 20.0f) : 0);
		if (Actor != nullptr && !Actor->OpponentResult.IsEmpty())
		{
			Detail += TEXT("\n") + Actor->OpponentResult;
		}
		AddFlowRow(FYelkLoc::Text(TEXT("pause.again"), TEXT("Drive again")), &AYelkFlowActor::RestartRace);
		AddFlowRow(FYelkLoc::Text(TEXT("pause.replay"), TEXT("View replay")), &AYelkFlowActor::ViewLastRaceReplay);
		AddFlowRow(FYelkLoc::Text(TEXT("pause.mainmenu"), TEXT("Main menu")), &AYelkFlowActor::ReturnToMainMenu);
		break;
	case EYelkMenuPage::TrackSelect:
	case EYelkMenuPage::CarSelect:
	case EYelkMenuPage::Online:
		AddRow(FYelkLoc::Text(TEXT("common.cancel"), TEXT("Back")), [this]() { SetPage(EYelkMenuPage::Main); });
		break;
	case EYelkMenuPage::Language:
	{
		TWeakPtr<SYelkMenu> WeakMenu = StaticCastSharedRef<SYelkMenu>(AsShared());
		TSharedRef<SYelkLanguagePage> Language = MakeLanguagePage(GetMenuWorld(), FSimpleDelegate::CreateLambda([WeakMenu]() {
			if (TSharedPtr<SYelkMenu> Pinned = WeakMenu.Pin())
			{
				++FYelkSettings::Get().ChangeCounter;
				Pinned->SetPage(EYelkMenuPage::Main);
			}
		}));
		Content = Language;
		FocusTarget = Language;
		bFocusPending = true;
		break;
	}
	default:
		break;
	}

	if (FocusedRow < 0 || !Rows.IsValidIndex(FocusedRow) || !Rows[FocusedRow].bEnabled)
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
	if (!Content.IsValid())
	{
		const FString Title = PageTitle(Page, Actor ? Actor->RaceCrash : 0);
		Content = Title.IsEmpty() && Rows.Num() == 0 ? SNullWidget::NullWidget : BuildPanel(Title, Detail);
	}

	const bool bMain = Page == EYelkMenuPage::Main;
	const bool bFullScreen = Page == EYelkMenuPage::Language;
	ChildSlot[SNew(SOverlay)
		+ SOverlay::Slot()[SNew(SBorder).BorderImage(&BackdropBrush(Page)).Padding(FMargin(0.0f))[SNullWidget::NullWidget]]
		+ SOverlay::Slot()
			  .HAlign(bFullScreen ? HAlign_Fill : HAlign_Center)
			  .VAlign(bFullScreen ? VAlign_Fill : (bMain ? VAlign_Bottom : VAlign_Center))
			  .Padding(bFullScreen ? FMargin(0.0f) : (bMain ? FMargin(16.0f, 16.0f, 16.0f, 36.0f) : FMargin(16.0f)))[Content.ToSharedRef()]];
}

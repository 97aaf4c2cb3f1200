/*
 * Builds the texts shown over an online race and the widget that displays them. The YelkNetHudText
 * functions derive each text from the subsystem and the race and store nothing; the getters bound
 * in Construct call them when Slate asks, so nobody has to push updates. Net() returns null once
 * the owning race is gone, and the text getters test that before they touch Owner. Chat commits
 * and the Back key are passed on to the race's chat entry, which holds the open state and receives
 * its text box at the end of Construct.
 */
#include "Net/YelkNetHud.h"
#include "Input/YelkPageKeys.h"
#include "Net/YelkNetRace.h"
#include "Net/YelkNetSubsystem.h"

#include "GameData/YelkHexColor.h"
#include "HAL/PlatformTime.h"
#include "Loc/YelkLoc.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Text/STextBlock.h"
#include "Framework/Application/SlateApplication.h"

#include <cmath>

namespace
{
	FLinearColor Srgb(const TCHAR* Hex)
	{
		return FLinearColor(ParseHexColor(Hex));
	}

	FString Loc(const TCHAR* Key, const TCHAR* Default)
	{
		return FYelkLoc::Text(Key, Default);
	}

	struct FStanding
	{
		FString Name;
		double TimeMs = 0.0;
		bool bFinished = false;
		bool bOwn = false;
	};
}

FString NetRaceTimeText(double Ms)
{
	// 83450 ms is 83.45 s, shown as 1:23.45. A negative time shows as 0:00.00, and seconds below
	// ten get a leading zero from the width of five. The cap on the minutes keeps the conversion
	// to int32 in range.
	const double Seconds = FMath::Max(0.0, Ms) / 1000.0;
	const double Minutes = std::floor(Seconds / 60.0);
	return FString::Printf(TEXT("%d:%05.2f"), static_cast<int32>(FMath::Min(Minutes, 99999.0)), Seconds - 60.0 * Minutes);
}

FString YelkNetHudText::Center(const UYelkNetSubsystem& Net, const AYelkNetRace& Race)
{
	// The tests run from the strongest message down: a lost connection hides all others, a sent
	// finish hides GO! and the crash hint, and the countdown appears only before the release.
	if (Net.ConnectionState != ConnectionState::LoggedIn)
	{
		return Loc(TEXT("net.race.offline"), TEXT("Connection lost"));
	}
	if (Race.bReleased)
	{
		if (Race.bFinishSent)
		{
			return Loc(TEXT("net.race.finish"), TEXT("Finish")) + TEXT("  ") + NetRaceTimeText(Race.OwnFinishMs);
		}
		// GO! only for a release close to the start.
		if (Race.GetTimeSinceStartMs() - Race.LateStartMs < GoShownMs && Race.LateStartMs < GoShownMs)
		{
			// LateStartMs is taken off the clock, so a car with a LateStartMs of 300 still sees
			// this for a full GoShownMs after that moment. With a LateStartMs of GoShownMs or more
			// it is not shown at all.
			return Loc(TEXT("net.race.go"), TEXT("GO!"));
		}
		return Race.LastStatus == 1 || Race.LastStatus == 2 ? Loc(TEXT("net.race.crash"), TEXT("Crashed \u2013 R = back 5 s")) : FString();
	}
	// Counted against the server's clock, the one GoAtMs is compared with. Rounding up makes 2100
	// ms show 3 and the last full second show 1; at zero the text is empty until the car is
	// released. The cap again protects the integer conversion.
	const double RemainingMs = Net.Race.GoAtMs - Net.GetServerNowMs();
	return RemainingMs > 0.0 ? FString::Printf(TEXT("%d"), static_cast<int32>(FMath::Min(std::ceil(RemainingMs / 1000.0), 1e6))) : FString();
}

FString YelkNetHudText::Standings(const UYelkNetSubsystem& Net, const AYelkNetRace& Race)
{
	TArray<FStanding> Entries;
	for (const NetLobbyMember& Member : Net.Lobby.Members)
	{
		FStanding& Entry = Entries.AddDefaulted_GetRef();
		Entry.Name = Member.Name;
		// Null when no finish time is recorded for this member.
		const double* Time = Net.Race.FinishTimes.Find(Member.Id);
		// A spectator keeps a row, but counts neither as finished nor as the own entry, even if a
		// time is recorded under that id.
		Entry.bFinished = Time && !Member.bSpectator;
		Entry.TimeMs = Time ? *Time : 0.0;
		Entry.bOwn = Member.Id == Net.OwnId && !Member.bSpectator;
	}
	// Finished cars come first, by time; those without a finish compare as equal, so the stable
	// sort keeps them in lobby order and their rows do not swap between refreshes. With A
	// unfinished, B at 90000 and C at 85000 the order is C, B, A.
	Entries.StableSort([](const FStanding& A, const FStanding& B)
	{
		if (A.bFinished != B.bFinished)
		{
			return A.bFinished;
		}
		return A.bFinished && A.TimeMs < B.TimeMs;
	});
	// The clock stands at zero before the start and freezes at the own finish time once that has
	// been sent.
	const double RaceMs = Race.bFinishSent ? Race.OwnFinishMs : FMath::Max(0.0, Race.GetTimeSinceStartMs());
	FString Text = Loc(TEXT("net.race.time"), TEXT("Race time")) + TEXT("  ") + NetRaceTimeText(RaceMs) + TEXT("\n");
	int32 Number = 1;
	for (const FStanding& Entry : Entries)
	{
		Text += FString::Printf(TEXT("%s%d. %s  %s\n"), Entry.bOwn ? TEXT("\u203a ") : TEXT("   "), Number++, *Entry.Name.Left(NameChars),
			Entry.bFinished ? *NetRaceTimeText(Entry.TimeMs) : *Loc(TEXT("net.race.racing"), TEXT("racing")));
	}
	return Text + FString::Printf(TEXT("ping %.0f ms"), Net.PingMs);
}

bool YelkNetHudText::ResultsShown(const UYelkNetSubsystem& Net, const AYelkNetRace& Race)
{
	// The subsystem may hold the results of another race, so the race number has to match as well.
	return Net.Race.bHasResults && Net.Race.ResultsRaceNo == Race.RaceNo;
}

FString YelkNetHudText::Results(const UYelkNetSubsystem& Net, const AYelkNetRace& Race)
{
	FString Text = Loc(TEXT("net.results"), TEXT("Results")) + FString::Printf(TEXT("  (%s)\n\n"), *Net.Race.ResultsWhy);
	for (const NetRaceResult& Result : Net.Race.Results)
	{
		// Cut or padded to exactly NameChars characters, so the car begins at the same character
		// position in each row.
		FString Name = Result.Name.Left(NameChars);
		while (Name.Len() < NameChars)
		{
			Name.AppendChar(TEXT(' '));
		}
		Text += FString::Printf(TEXT("%d.  %s  %s  %s\n"), Result.Place, *Name, *Result.Car,
			Result.bDnf ? TEXT("DNF") : *NetRaceTimeText(Result.TimeMs));
	}
	return Text + TEXT("\n") + Race.BackText;
}

FString YelkNetHudText::Chat(const UYelkNetSubsystem& Net, bool bChatOpen, double NowSeconds)
{
	TArray<FString> Lines;
	// Walks back from the end of the list and inserts each line at the front, so the lines picked
	// last stand on top and the newest stays at the bottom.
	for (int32 Index = Net.ChatLines.Num() - 1; Index >= 0 && Lines.Num() < ChatLinesShown; --Index)
	{
		const NetChatLine& Line = Net.ChatLines[Index];
		// An open chat shows old lines too, though still no more than ChatLinesShown. A closed one
		// stops at the first expired line, which relies on the list being in order of time.
		if (!bChatOpen && NowSeconds - Line.TimeSeconds > ChatLineSeconds)
		{
			break;
		}
		// A line without a name is a notice, not a player's message: it is marked "! " for the
		// scope err and "* " for any other.
		if (!Line.Name.IsEmpty())
		{
			Lines.Insert(FString::Printf(TEXT("%s%s: %s"), Line.Scope == TEXT("server") ? TEXT("[server] ") : TEXT(""), *Line.Name, *Line.Text), 0);
		}
		else
		{
			Lines.Insert((Line.Scope == TEXT("err") ? TEXT("! ") : TEXT("* ")) + Line.Text, 0);
		}
	}
	return FString::Join(Lines, TEXT("\n"));
}

// The widget

UYelkNetSubsystem* SYelkNetHud::Net() const
{
	return Owner.IsValid() ? UYelkNetSubsystem::GetForWorld(Owner.Get()) : nullptr;
}

FText SYelkNetHud::GetCenterText() const
{
	const UYelkNetSubsystem* Subsystem = Net();
	return FText::FromString(Subsystem ? YelkNetHudText::Center(*Subsystem, *Owner.Get()) : FString());
}

FText SYelkNetHud::GetStandingsText() const
{
	const UYelkNetSubsystem* Subsystem = Net();
	return FText::FromString(Subsystem ? YelkNetHudText::Standings(*Subsystem, *Owner.Get()) : FString());
}

FText SYelkNetHud::GetResultsText() const
{
	const UYelkNetSubsystem* Subsystem = Net();
	return FText::FromString(Subsystem ? YelkNetHudText::Results(*Subsystem, *Owner.Get()) : FString());
}

EVisibility SYelkNetHud::GetResultsVisibility() const
{
	const UYelkNetSubsystem* Subsystem = Net();
	// HitTestInvisible draws the panel but lets the mouse through to what lies below; Collapsed
	// also takes it out of the layout.
	return Subsystem && YelkNetHudText::ResultsShown(*Subsystem, *Owner.Get()) ? EVisibility::HitTestInvisible : EVisibility::Collapsed;
}

FText SYelkNetHud::GetChatText() const
{
	const UYelkNetSubsystem* Subsystem = Net();
	return FText::FromString(Subsystem ? YelkNetHudText::Chat(*Subsystem, Owner.IsValid() && Owner->Chat.bOpen, FPlatformTime::Seconds()) : FString());
}

void SYelkNetHud::Construct(const FArguments& InArgs, AYelkNetRace* InOwner)
{
	Owner = InOwner;
	ChatBox.Reset();
	const FLinearColor Light = Srgb(TEXT("e8e4dc"));
	// Texts given as a getter are asked for again as the widget updates, while the two hint texts
	// are looked up once, here. Later overlay slots draw over earlier ones, so the results panel
	// covers the centre text and the standings where they overlap.
	ChildSlot[SNew(SOverlay)
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0.0f, 90.0f, 0.0f, 0.0f))
		[SNew(STextBlock)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Black"), 46.0f))
			.ColorAndOpacity(FSlateColor(Srgb(TEXT("ffd29a"))))
			.ShadowOffset(FVector2D(2.0, 2.0))
			.ShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.8f))
			.Text(this, &SYelkNetHud::GetCenterText)]
		+ SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0.0f, 120.0f, 16.0f, 0.0f))
		[SNew(SBorder)
			.BorderImage(FCoreStyle::Get().GetBrush(TEXT("GenericWhiteBox")))
			.BorderBackgroundColor(FLinearColor(0.0f, 0.0f, 0.0f, 0.45f))
			.Padding(FMargin(12.0f, 8.0f, 12.0f, 8.0f))
			[SNew(STextBlock)
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 12.0f))
				.ColorAndOpacity(FSlateColor(Light))
				.Text(this, &SYelkNetHud::GetStandingsText)]]
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
		[SNew(SBorder)
			.BorderImage(FCoreStyle::Get().GetBrush(TEXT("GenericWhiteBox")))
			.BorderBackgroundColor(FLinearColor(0.08f, 0.07f, 0.06f, 0.92f))
			.Padding(FMargin(24.0f, 16.0f, 24.0f, 16.0f))
			.Visibility(this, &SYelkNetHud::GetResultsVisibility)
			[SNew(STextBlock)
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 16.0f))
				.ColorAndOpacity(FSlateColor(Light))
				.Text(this, &SYelkNetHud::GetResultsText)]]
		+ SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(FMargin(16.0f, 0.0f, 0.0f, 150.0f))
		[SNew(SBox).WidthOverride(560.0f)
			[SNew(SVerticalBox)
				+ SVerticalBox::Slot().AutoHeight()[SNew(STextBlock)
					.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 12.0f))
					.ColorAndOpacity(FSlateColor(Light))
					.AutoWrapText(true)
					.ShadowOffset(FVector2D(1.0, 1.0))
					.ShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.9f))
					.Text(this, &SYelkNetHud::GetChatText)]
				+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SAssignNew(ChatBox, SEditableTextBox)
					.Visibility(this, &SYelkNetHud::GetChatBoxVisibility)
					.HintText(FYelkLoc::TextAsFText(TEXT("net.chat.hint"), TEXT("Message to the lobby – Enter send, Esc close")))
					.OnTextCommitted(this, &SYelkNetHud::OnChatCommitted)]]]
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Bottom).Padding(FMargin(0.0f, 0.0f, 0.0f, 10.0f))
		[SNew(STextBlock)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
			.ColorAndOpacity(FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, 0.7f)))
			.ShadowOffset(FVector2D(1.0, 1.0))
			.ShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.9f))
			.Text(FYelkLoc::TextAsFText(TEXT("net.race.hint"),
				TEXT("Online race \u00b7 cars are ghosts (no collisions) \u00b7 T chat \u00b7 R back 5 s \u00b7 Esc menu")))]];
	if (AYelkNetRace* Race = Owner.Get())
	{
		// Until this is set the chat cannot open, since TickKey and Open both return without a
		// valid box.
		Race->Chat.Box = ChatBox;
	}
}

EVisibility SYelkNetHud::GetChatBoxVisibility() const
{
	const AYelkNetRace* Race = Owner.Get();
	return Race != nullptr && Race->Chat.bOpen ? EVisibility::Visible : EVisibility::Collapsed;
}

void SYelkNetHud::OnChatCommitted(const FText& Text, ETextCommit::Type How)
{
	// The committed text is not passed on: the entry reads it from its own box when it sends.
	// Without a race the commit is dropped.
	if (AYelkNetRace* Race = Owner.Get())
	{
		Race->Chat.OnCommitted(Net(), How);
	}
}

FReply SYelkNetHud::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const AYelkNetRace* Race = Owner.Get();
	// Back is taken only while the chat is open. Clearing the focus leads through OnChatCommitted
	// to a close that does not send, so the state is not changed here directly.
	if (GetPageCommand(InKeyEvent, EYelkPageKeys::Chat) == EYelkPageCommand::Back && Race != nullptr && Race->Chat.bOpen && FSlateApplication::IsInitialized())
	{
		// The box commits as cleared when its focus is cleared.
		FSlateApplication::Get().ClearKeyboardFocus(EFocusCause::Cleared);
		return FReply::Handled();
	}
	// Any other key stays unhandled, so that it can travel on to the parent widgets.
	return FReply::Unhandled();
}

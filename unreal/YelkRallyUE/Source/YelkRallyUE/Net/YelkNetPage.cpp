/*
 * Draws the multiplayer page in one of three views, a connect form, a lobby browser or a lobby
 * room, chosen from the state of the net subsystem. Tick polls that state: a changed mode makes
 * Rebuild replace the whole widget tree, while a changed change counter only refills the rows of
 * the current view. Labels with lambdas read the subsystem live and need neither. Input goes the
 * other way: buttons and text boxes call the subsystem, and the page shows the outcome once the
 * subsystem's state has changed. The text rules in YelkNetPageText hold no page state.
 */
#include "Net/YelkNetPage.h"

#include "Input/YelkPageKeys.h"
#include "Car/YelkCarPaints.h"
#include "Flow/YelkRaceStart.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "GameData/YelkCatalog.h"
#include "HAL/PlatformTime.h"
#include "Loc/YelkLoc.h"
#include "Misc/ConfigCacheIni.h"
#include "Net/YelkClientFile.h"
#include "Net/YelkNetHud.h"
#include "Net/YelkNetStyle.h"
#include "Net/YelkNetSubsystem.h"
#include "Net/YelkServerText.h"
#include "Settings/YelkSettings.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"
#include "YelkCarIds.h"

namespace
{
	FString Loc(const TCHAR* Key, const TCHAR* Default)
	{
		return FYelkLoc::Text(Key, Default);
	}

	// Ignores case, so "Waiting" and "waiting" count as the same state. The lobby states and the
	// chat scopes are both compared through this.
	bool IsState(const FString& State, const TCHAR* Word)
	{
		return State.Equals(Word, ESearchCase::IgnoreCase);
	}

	// Null both without a subsystem and when the subsystem finds no entry for this player, so
	// callers need a single check before they use the subsystem or the member.
	const NetLobbyMember* OwnMember(const UYelkNetSubsystem* Net)
	{
		return Net != nullptr ? Net->FindOwnMember() : nullptr;
	}

	bool IsLobbyAdmin(const UYelkNetSubsystem* Net)
	{
		return Net != nullptr && Net->Lobby.AdminId == Net->OwnId;
	}

	// Adds the null check to AllowsChoices so that the lambdas of the room view can pass the
	// subsystem pointer straight in.
	bool LobbyAllowsChoices(const UYelkNetSubsystem* Net)
	{
		return Net != nullptr && YelkNetPageText::AllowsChoices(Net->Lobby.State);
	}

	// The race flags of the room: a race announced by a countdown is current
	// and the player's car is in its grid.
	bool HasOwnRace(const UYelkNetSubsystem* Net)
	{
		return Net != nullptr && Net->Race.bActive && Net->Race.bOwnDrives;
	}

	// Fills {0} with the host from PublicListHost. The text is only shown: nothing here contacts
	// that host.
	FString PublicNotice()
	{
		return FYelkLoc::Format(TEXT("net.public.none"), { YelkNetPageText::PublicListHost() },
			TEXT("The public server list ({0}) is not running yet \u2013 enter the address of a server directly. Anyone can run a server: download "
				 "Yelk Rally Server, start it and share its address (it listens on this computer only until its operator opens it in "
				 "server.properties). The game talks to the server over encrypted UDP; the server sees your IP address, player name and key "
				 "fingerprint."));
	}
}

// Text rules

int32 YelkNetPageText::Mode(const UYelkNetSubsystem* Net)
{
	// The login is tested before bInLobby, so a lobby flag that is still set cannot open the room
	// view without a logged-in connection. The results are 0 for connect, 1 for the browser and 2
	// for the room, and Rebuild, Tick and RefreshLists rely on these numbers.
	if (Net == nullptr || Net->ConnectionState != ConnectionState::LoggedIn)
	{
		return 0;
	}
	return Net->bInLobby ? 2 : 1;
}

FString YelkNetPageText::PublicListHost()
{
	constexpr int32 HostNameChars = 253;
	FString Configured;
	// Without a config system, or without the entry, Configured stays empty and the built-in host
	// at the end is returned.
	if (GConfig != nullptr)
	{
		GConfig->GetString(TEXT("Yelk.Net"), TEXT("PublicListHost"), Configured, GGameIni);
	}
	// A local file, but shown like a server's text: the same cleaning.
	FString Host = YelkCleanServerText(Configured, HostNameChars);
	// Trimmed before the empty test, so an entry of nothing but spaces also falls back to the
	// built-in host.
	Host.TrimStartAndEndInline();
	return Host.IsEmpty() ? FString(TEXT("list.yelkrally.net")) : Host;
}

// The outer spaces must go before the inner ones are replaced, or they would turn into
// underscores: " Fast Fox " becomes "Fast_Fox". Only the upper length is enforced here; an empty
// or one-letter name passes through unchanged.
FString YelkNetPageText::SanitizePlayerName(const FString& Typed)
{
	FString Name = Typed.TrimStartAndEnd();
	Name.ReplaceCharInline(TEXT(' '), TEXT('_'));
	return Name.Left(NameChars);
}

FString YelkNetPageText::IdentityLine(UYelkNetSubsystem* Net)
{
	if (Net == nullptr)
	{
		return FString();
	}
	FString Line = Loc(TEXT("net.identity"), TEXT("Your key")) + TEXT(" ") + Net->GetIdentityFingerprint();
	// The server part is added only when logged in; before that the line is just the player's own
	// key. The ping is rounded to whole milliseconds, so 41.6 is shown as 42.
	if (Net->ConnectionState == ConnectionState::LoggedIn)
	{
		Line += FString::Printf(TEXT("   \u00B7   %s (%s)   \u00B7   %s %s   \u00B7   ping %.0f ms"), *Net->ServerName, *Net->ServerAddress,
			*Loc(TEXT("net.serverkey"), TEXT("server key")), *Net->ServerKeyFingerprint, Net->PingMs);
	}
	return Line;
}

// Tests three states by name and gives the results word to everything else, an empty or unknown
// state included. AllowsChoices is stricter: it needs the literal "results", so an unknown state
// reads as results here while the choices stay locked.
FString YelkNetPageText::LobbyHeader(const UYelkNetSubsystem* Net)
{
	if (Net == nullptr)
	{
		return FString();
	}
	const FString& State = Net->Lobby.State;
	FString Word;
	if (IsState(State, TEXT("waiting")))
	{
		Word = Loc(TEXT("net.state.waiting"), TEXT("waiting"));
	}
	else if (IsState(State, TEXT("countdown")))
	{
		Word = Loc(TEXT("net.state.countdown"), TEXT("starting"));
	}
	else if (IsState(State, TEXT("racing")))
	{
		Word = Loc(TEXT("net.state.racing"), TEXT("racing"));
	}
	else
	{
		Word = Loc(TEXT("net.state.results"), TEXT("results"));
	}
	return FString::Printf(TEXT("%s%s  \u00B7  %s"), *Net->Lobby.Name, Net->Lobby.bPw ? TEXT(" [pw]") : TEXT(""), *Word);
}

// State and track appear as they stand in the lobby info, without the translation that LobbyHeader
// applies. A locked lobby with 3 of 8 players starts "Name [pw]   ·   3/8".
FString YelkNetPageText::LobbyRow(const NetLobbyInfo& Lobby)
{
	return FString::Printf(TEXT("%s%s   \u00B7   %d/%d   \u00B7   %s   \u00B7   %s"), *Lobby.Name, Lobby.bPw ? TEXT(" [pw]") : TEXT(""), Lobby.Players,
		Lobby.Max, *Lobby.State, *Lobby.Track);
}

// The two marks are independent, so the admin sees "Fox  (admin)  (you)" on the own row. They are
// appended to a copy, and the member's stored name stays as it is.
FString YelkNetPageText::MemberName(const UYelkNetSubsystem& Net, const NetLobbyMember& Member)
{
	FString Name = Member.Name;
	if (Member.Id == Net.Lobby.AdminId)
	{
		Name += TEXT("  (admin)");
	}
	if (Member.Id == Net.OwnId)
	{
		Name += TEXT("  (you)");
	}
	return Name;
}

// Spectating wins over the ready flag: a spectator is never listed as ready or not ready.
FString YelkNetPageText::MemberStatus(const NetLobbyMember& Member)
{
	if (Member.bSpectator)
	{
		return Loc(TEXT("net.spectator"), TEXT("spectator"));
	}
	return Member.bReady ? Loc(TEXT("net.isready"), TEXT("ready")) : Loc(TEXT("net.notready"), TEXT("not ready"));
}

FString YelkNetPageText::LastRaceHeader(const UYelkNetSubsystem& Net)
{
	return FString::Printf(TEXT("%s %d  (%s)"), *Loc(TEXT("net.lastrace"), TEXT("LAST RACE")), Net.Race.ResultsRaceNo, *Net.Race.ResultsWhy);
}

// For a driver who did not finish, the time is not read at all and "DNF" takes its place.
// Otherwise a line reads like "2.  Fox  ·  car name  ·  time".
FString YelkNetPageText::ResultLine(const NetRaceResult& Result)
{
	const FString Time = Result.bDnf ? FString(TEXT("DNF")) : NetRaceTimeText(Result.TimeMs);
	return FString::Printf(TEXT("%d.  %s  \u00B7  %s  \u00B7  %s"), Result.Place, *Result.Name, *GetCarDisplayName(Result.Car), *Time);
}

// Whether a line has a name decides its form. With one, server scope and operator flag become
// prefixes, as in "[server] @Fox: hello". Without one, the line gets "! " for the scope "err" and
// "* " for all other scopes.
FString YelkNetPageText::ChatLine(const NetChatLine& Line)
{
	if (!Line.Name.IsEmpty())
	{
		return FString::Printf(TEXT("%s%s%s: %s"), IsState(Line.Scope, TEXT("server")) ? TEXT("[server] ") : TEXT(""), Line.bOp ? TEXT("@") : TEXT(""),
			*Line.Name, *Line.Text);
	}
	return (IsState(Line.Scope, TEXT("err")) ? FString(TEXT("! ")) : FString(TEXT("* "))) + Line.Text;
}

FString YelkNetPageText::ChatText(const UYelkNetSubsystem* Net)
{
	if (Net == nullptr)
	{
		return FString();
	}
	FString Text;
	// Starts at the last ChatLinesShown lines. The Max keeps the start at 0 while the log is
	// shorter than that, where the difference would be a negative index.
	for (int32 Index = FMath::Max(0, Net->ChatLines.Num() - ChatLinesShown); Index < Net->ChatLines.Num(); ++Index)
	{
		Text += ChatLine(Net->ChatLines[Index]) + TEXT("\n");
	}
	return Text;
}

// The single rule for when car, track, ready state and race start may be changed: before a race or
// after it, not during the countdown or the race.
bool YelkNetPageText::AllowsChoices(const FString& State)
{
	return IsState(State, TEXT("waiting")) || IsState(State, TEXT("results"));
}

// Steps through the list with wrap-around. A current value that is not in the list counts as index
// 0, so +1 then gives the second entry and -1 the last. An empty list returns the current value,
// which also keeps the modulo from dividing by zero. With five entries, -1 from index 0 gives (-1
// % 5 + 5) % 5 = 4; the added count is needed because C++ keeps the minus sign in the remainder.
FString YelkNetPageText::StepChoice(const TArray<FString>& List, const FString& Current, int32 Delta)
{
	const int32 Count = List.Num();
	if (Count == 0)
	{
		return Current;
	}
	int32 Index = 0;
	for (int32 Candidate = 0; Candidate < Count; ++Candidate)
	{
		if (List[Candidate].Equals(Current, ESearchCase::IgnoreCase))
		{
			Index = Candidate;
			break;
		}
	}
	// Delta is -1 or +1; the modulo keeps larger steps inside the list too.
	return List[((Index + Delta) % Count + Count) % Count];
}

// The result holds at least one id: if the catalog has no drivable car, the default car is added,
// so StepChoice always has something to pick.
TArray<FString> YelkNetPageText::DrivableCars()
{
	TArray<FString> Cars;
	for (const FYelkCarInfo& Car : FYelkCatalog::Get().Cars)
	{
		if (Car.bDrivable)
		{
			Cars.Add(Car.Id);
		}
	}
	if (Cars.IsEmpty())
	{
		Cars.Add(YelkDefaultCarId());
	}
	return Cars;
}

// The page

TSharedRef<SYelkNetPage> CreateNetPage(FSimpleDelegate OnBack)
{
	return SNew(SYelkNetPage, MoveTemp(OnBack));
}

void SYelkNetPage::Construct(const FArguments& InArgs, FSimpleDelegate InOnBack)
{
	OnBack = MoveTemp(InOnBack);
	const FYelkClientSettings Settings = LoadClientSettings();
	// Both values must be set before Rebuild, because the connect view fills its text boxes from
	// them.
	Address = Settings.Address;
	PlayerName = Settings.Name;
	Rebuild();
}

// Replaces the whole view for the current mode. All widget pointers are dropped first, since each
// view fills only the ones it owns; one left over from the old view would make Tick or a refresh
// work on a widget that is no longer shown. Text typed into the old boxes is lost, except for the
// address and name that SaveAndConnect has stored.
void SYelkNetPage::Rebuild()
{
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	Mode = YelkNetPageText::Mode(Net);
	// The value -1 stands for "nothing seen yet", here and for the chat lines below, so that the
	// next Tick refreshes the lists and scrolls a new chat column to its end even when the log is
	// empty.
	SeenChangeCounter = -1;
	bFocusDone = false;
	ListBox.Reset();
	ResultsBox.Reset();
	ChatBox.Reset();
	ChatScroll.Reset();
	SeenChatLines = -1;
	AddressBox.Reset();
	NameBox.Reset();
	ServerPasswordBox.Reset();
	LobbyPasswordBox.Reset();
	NewLobbyNameBox.Reset();

	// The build methods also set the members for their boxes as a side effect, so this must come
	// after the resets above and before RefreshLists below.
	const TSharedRef<SWidget> View = Mode == 0 ? BuildConnectView() : (Mode == 1 ? BuildLobbyBrowser() : BuildLobbyRoom());
	const FYelkNetStyle& Style = GetNetStyle();
	// The button keeps this lambda, and the page owns the button. A shared pointer in the capture
	// would close a cycle and keep the page alive for good, hence the weak one.
	const TWeakPtr<SYelkNetPage> Weak = StaticCastSharedRef<SYelkNetPage>(AsShared());
	auto Back = [Weak]() {
		if (const TSharedPtr<SYelkNetPage> Page = Weak.Pin())
		{
			Page->OnBack.ExecuteIfBound();
		}
	};
	// Logged in, the identity line outgrows the title row: it wraps.
	const TSharedRef<STextBlock> IdentityLine =
		MakeNetText([]() { return YelkNetPageText::IdentityLine(UYelkNetSubsystem::Get()); }, 10.0f, Style.DimColor, TEXT("Regular"));
	IdentityLine->SetAutoWrapText(true);
	// Assigning the slot releases the previous view. The size is fixed at 1080 by 640, so the page
	// does not jump when the mode changes.
	ChildSlot[SNew(SBox).WidthOverride(1080.0f).HeightOverride(640.0f)[SNew(SBorder).BorderImage(&Style.PanelBrush).Padding(FMargin(18.0f))
			[SNew(SVerticalBox)
				+ SVerticalBox::Slot().AutoHeight()[SNew(SHorizontalBox)
					+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom)[MakeNetText(Loc(TEXT("net.title"), TEXT("MULTIPLAYER")), 22.0f,
						Style.HighlightColor, TEXT("Black"))]
					+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Bottom).Padding(FMargin(14.0f, 0.0f, 0.0f, 4.0f))[IdentityLine]
					+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[MakeNetButton(Loc(TEXT("net.back"), TEXT("Back")), Back, false, true)]]
				+ SVerticalBox::Slot().FillHeight(1.0f).Padding(FMargin(0.0f, 14.0f, 0.0f, 0.0f))[View]]]];
	// Fills the new list boxes at once, so that the view does not appear with empty lists before
	// the next Tick.
	RefreshLists();
}

// Works in a fixed order: mode first, then rows, chat position and focus. The later steps use
// widgets that must belong to the current mode.
void SYelkNetPage::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (YelkNetPageText::Mode(Net) != Mode)
	{
		Rebuild();
		// The remaining steps wait for the next Tick, which runs them on the new widgets.
		return;
	}
	if (Net != nullptr && Net->ChangeCounter != SeenChangeCounter)
	{
		// Stored before the refresh, so one change causes one refill however many frames follow.
		SeenChangeCounter = Net->ChangeCounter;
		RefreshLists();
	}
	// A new chat line brings the column's end into view.
	const int32 ChatLines = Net != nullptr ? Net->ChatLines.Num() : 0;
	// The connect view has no chat column. The count is then not recorded, and the first column
	// built later still scrolls to its end.
	if (ChatScroll.IsValid() && ChatLines != SeenChatLines)
	{
		SeenChatLines = ChatLines;
		ChatScroll->ScrollToEnd();
	}
	// Focus is set here and not in Rebuild because Slate can only focus a widget that is already
	// part of a window, and during Construct the page is not. The flag is set before the attempt,
	// so it happens once for each rebuild and does not pull the focus back from a box the player
	// has picked.
	if (!bFocusDone && FSlateApplication::IsInitialized())
	{
		bFocusDone = true;
		const TSharedPtr<SEditableTextBox> Target = Mode == 0 ? AddressBox : ChatBox;
		if (Target.IsValid())
		{
			FSlateApplication::Get().SetKeyboardFocus(Target, EFocusCause::SetDirectly);
		}
	}
}

// Keys that the focused child has not handled arrive here. Any key other than the back command is
// returned as unhandled, so that it travels on to the parent widgets.
FReply SYelkNetPage::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (GetPageCommand(InKeyEvent, EYelkPageKeys::NetPage) == EYelkPageCommand::Back)
	{
		OnBack.ExecuteIfBound();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

// The box keeps a pointer to the style instead of a copy, so the object behind GetNetStyle must
// outlive the box.
TSharedRef<SEditableTextBox> SYelkNetPage::MakeTextBox(const FString& Start, const FString& Hint, bool bPassword)
{
	return SNew(SEditableTextBox)
		.Style(&GetNetStyle().TextBoxStyle)
		.Text(FText::FromString(Start))
		.HintText(FText::FromString(Hint))
		.IsPassword(bPassword);
}

// Connection view

void SYelkNetPage::SaveAndConnect()
{
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (Net == nullptr)
	{
		return;
	}
	if (AddressBox.IsValid())
	{
		Address = AddressBox->GetText().ToString().TrimStartAndEnd();
	}
	if (NameBox.IsValid())
	{
		// The cleaned name goes to the settings file and the server; the box itself keeps showing
		// what was typed until the view is built again.
		PlayerName = YelkNetPageText::SanitizePlayerName(NameBox->GetText().ToString());
	}
	// A file that cannot be written does not stop the connection.
	SaveClientSettings(Address, PlayerName);
	// The password goes as typed and is never stored.
	Net->Connect(Address, PlayerName, ServerPasswordBox.IsValid() ? ServerPasswordBox->GetText().ToString() : FString());
}

TSharedRef<SWidget> SYelkNetPage::BuildConnectView()
{
	const FYelkNetStyle& Style = GetNetStyle();
	const TWeakPtr<SYelkNetPage> Weak = StaticCastSharedRef<SYelkNetPage>(AsShared());
	auto ConnectOnEnter = [Weak](const FText&, ETextCommit::Type How) {
		const TSharedPtr<SYelkNetPage> Page = Weak.Pin();
		// Slate also reports a commit when a box loses the focus. Without the Enter test, clicking
		// from the address into the name box would already connect.
		if (Page.IsValid() && How == ETextCommit::OnEnter)
		{
			Page->SaveAndConnect();
		}
	};
	const FString AddressHint = TEXT("host or IP[:port] \u2013 default port 26262");
	const FString NameHint = TEXT("2\u201324 characters, no spaces");
	const FString PasswordHint = TEXT("only if the server has one \u2013 it is never sent, only proven");
	AddressBox = MakeTextBox(Address, AddressHint, false);
	AddressBox->SetOnTextCommitted(FOnTextCommitted::CreateLambda(ConnectOnEnter));
	NameBox = MakeTextBox(PlayerName, NameHint, false);
	// Starts empty on each build, because the page keeps no password in its members.
	ServerPasswordBox = MakeTextBox(FString(), PasswordHint, true);
	ServerPasswordBox->SetOnTextCommitted(FOnTextCommitted::CreateLambda(ConnectOnEnter));

	auto Connect = [Weak]() {
		if (const TSharedPtr<SYelkNetPage> Page = Weak.Pin())
		{
			Page->SaveAndConnect();
		}
	};
	auto Cancel = []() {
		if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
		{
			Net->Disconnect(TEXT("cancelled"));
		}
	};
	// The three boxes share one width, 320 or what the longest hint needs,
	// so that none is cut off and the column stays straight (the focus moves
	// straight down it too).
	const TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	// The minimum width; the loop can only raise it. If the widest hint measures 371.4 with a
	// padding of 4 on each side, it needs 371.4 + 4 + 4 + 2 = 381.4, and the width becomes 382.
	// Rounding up keeps the last letter from being cut.
	float FieldWidth = 320.0f;
	for (const FString* Hint : { &AddressHint, &NameHint, &PasswordHint })
	{
		const float Needed = static_cast<float>(Measure->Measure(*Hint, Style.TextBoxStyle.TextStyle_Font).X) + Style.TextBoxStyle.Padding.Left
			+ Style.TextBoxStyle.Padding.Right + 2.0f;
		FieldWidth = FMath::Max(FieldWidth, FMath::CeilToFloat(Needed));
	}
	// The colours are copied because the colour lambda below runs whenever the text is drawn, long
	// after this method has returned.
	const FLinearColor ErrorColor = Style.ErrorColor;
	const FLinearColor TextColor = Style.TextColor;
	return SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[MakeNetText(Loc(TEXT("net.direct"), TEXT("DIRECT CONNECT")), 10.0f, Style.AccentColor, TEXT("Bold"))]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 8.0f, 0.0f, 4.0f))[MakeNetFieldRow(Loc(TEXT("net.address"), TEXT("Server address")),
			AddressBox.ToSharedRef(), FieldWidth)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 4.0f, 0.0f, 4.0f))[MakeNetFieldRow(Loc(TEXT("net.name"), TEXT("Player name")),
			NameBox.ToSharedRef(), FieldWidth)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 4.0f, 0.0f, 4.0f))[MakeNetFieldRow(Loc(TEXT("net.password"), TEXT("Server password")),
			ServerPasswordBox.ToSharedRef(), FieldWidth)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(150.0f, 10.0f, 0.0f, 6.0f))[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().AutoWidth()[MakeNetButton(Loc(TEXT("net.connect"), TEXT("Connect")), Connect, true, true)]
			+ SHorizontalBox::Slot().AutoWidth().Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[MakeNetButton(Loc(TEXT("net.cancel"), TEXT("Cancel")), Cancel,
				false, true)]]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(150.0f, 4.0f, 0.0f, 0.0f))[SNew(STextBlock)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 11.0f))
			.AutoWrapText(true)
			.Text_Lambda([]() {
				// Read live, since the mode stays 0 while a connection is being made or has
				// failed. No rebuild happens then that could bring in a new status text.
				const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
				return FText::FromString(Net != nullptr ? Net->StatusText : FString());
			})
			.ColorAndOpacity_Lambda([ErrorColor, TextColor]() {
				const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
				return FSlateColor(Net != nullptr && Net->ConnectionState == ConnectionState::ConnectFailed ? ErrorColor : TextColor);
			})]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 22.0f, 0.0f, 0.0f))[MakeNetText(Loc(TEXT("net.public"), TEXT("PUBLIC SERVERS")), 10.0f,
			Style.AccentColor, TEXT("Bold"))]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SNew(STextBlock)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
			.ColorAndOpacity(FSlateColor(Style.DimColor))
			.AutoWrapText(true)
			.Text(FText::FromString(PublicNotice()))]
		+ SVerticalBox::Slot().FillHeight(1.0f)[SNullWidget::NullWidget];
}

// Lobby views

void SYelkNetPage::OnJoinLobby(int32 LobbyId)
{
	if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
	{
		Net->JoinLobby(LobbyId, LobbyPasswordBox.IsValid() ? LobbyPasswordBox->GetText().ToString() : FString(), false);
	}
}

// Uses the same password box as joining, here to set the password of the new lobby. The new lobby
// starts with the track from the player's own settings.
void SYelkNetPage::OnCreateLobby()
{
	if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
	{
		Net->CreateLobby(NewLobbyNameBox.IsValid() ? NewLobbyNameBox->GetText().ToString() : FString(),
			LobbyPasswordBox.IsValid() ? LobbyPasswordBox->GetText().ToString() : FString(), FYelkSettings::Get().TrackName);
	}
}

void SYelkNetPage::CycleLobbyTrack(int32 Delta)
{
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (Net == nullptr)
	{
		return;
	}
	// The page does not change the shown track itself. The label reads Lobby.Track, so it moves
	// when the subsystem updates that value.
	Net->SetLobbyTrack(YelkNetPageText::StepChoice(GetManifestTracks(), Net->Lobby.Track, Delta));
}

void SYelkNetPage::CycleOwnCar(int32 Delta)
{
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	// Also covers a missing subsystem, for which OwnMember returns null, so Net can be used below
	// without another check.
	const NetLobbyMember* Own = OwnMember(Net);
	if (Own == nullptr)
	{
		return;
	}
	const FString Car = YelkNetPageText::StepChoice(YelkNetPageText::DrivableCars(), Own->Car, Delta);
	// The menu's selection follows; the settings file is not written here.
	FYelkSettings::Get().CarId = Car;
	Net->SendCarChoice(Car, GetCarPaintChoice());
}

TSharedRef<SWidget> SYelkNetPage::BuildLobbyBrowser()
{
	const FYelkNetStyle& Style = GetNetStyle();
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	const TWeakPtr<SYelkNetPage> Weak = StaticCastSharedRef<SYelkNetPage>(AsShared());
	LobbyPasswordBox = MakeTextBox(FString(), TEXT("for locked lobbies [pw] and for a new lobby"), true);
	// Only a suggestion that can be edited, such as "Fox's lobby". The name stored by the page
	// serves as a fallback without a subsystem.
	NewLobbyNameBox = MakeTextBox((Net != nullptr ? Net->PlayerName : PlayerName) + TEXT("'s lobby"), FString(), false);
	// An operator may create a lobby even where the server does not let players do so. The value
	// is taken once when the view is built; the button does not follow later changes.
	const bool bCanCreate = Net == nullptr || Net->bServerLobbyCreate || Net->bIsOp;
	auto Refresh = []() {
		if (UYelkNetSubsystem* Subsystem = UYelkNetSubsystem::Get())
		{
			Subsystem->RequestLobbyList();
		}
	};
	auto Create = [Weak]() {
		if (const TSharedPtr<SYelkNetPage> Page = Weak.Pin())
		{
			Page->OnCreateLobby();
		}
	};
	auto Disconnect = []() {
		if (UYelkNetSubsystem* Subsystem = UYelkNetSubsystem::Get())
		{
			Subsystem->Disconnect(TEXT("left"));
		}
	};
	TSharedRef<STextBlock> Motd = MakeNetText(Net != nullptr ? Net->ServerMotd : FString(), 11.0f, Style.TextColor, TEXT("Regular"));
	Motd->SetAutoWrapText(true);
	// SAssignNew sets ListBox while this tree is built. The box stays empty here; RefreshLobbyRows
	// fills it when Rebuild calls RefreshLists.
	const TSharedRef<SWidget> Left = SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[Motd]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 8.0f, 0.0f, 4.0f))[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeNetText(Loc(TEXT("net.lobbies"), TEXT("LOBBIES")), 10.0f, Style.AccentColor,
				TEXT("Bold"))]
			+ SHorizontalBox::Slot().AutoWidth()[MakeNetButton(Loc(TEXT("net.refresh"), TEXT("Refresh")), Refresh, false, true)]]
		+ SVerticalBox::Slot().FillHeight(1.0f)[SNew(SBorder).BorderImage(&Style.ListBrush).Padding(FMargin(6.0f))
			[SNew(SScrollBox) + SScrollBox::Slot()[SAssignNew(ListBox, SVerticalBox)]]]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 8.0f, 0.0f, 0.0f))[MakeNetFieldRow(Loc(TEXT("net.lobbypw"), TEXT("Lobby password")),
			LobbyPasswordBox.ToSharedRef(), 300.0f)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(150.0f)[MakeNetText(Loc(TEXT("net.newlobby"),
				TEXT("New lobby")), 11.0f, Style.DimColor, TEXT("Bold"))]]
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(200.0f)[NewLobbyNameBox.ToSharedRef()]]
			+ SHorizontalBox::Slot().AutoWidth().Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[MakeNetButton(Loc(TEXT("net.create"), TEXT("Create")), Create,
				true, bCanCreate)]]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f)).HAlign(HAlign_Left)[MakeNetButton(Loc(TEXT("net.disconnect"),
			TEXT("Disconnect")), Disconnect, false, true)];
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.1f).Padding(FMargin(0.0f, 0.0f, 14.0f, 0.0f))[Left]
		+ SHorizontalBox::Slot().FillWidth(1.0f)[BuildChatView()];
}

// Header, track, car and button states are read through lambdas and follow the subsystem by
// themselves. The player rows and the results are real child widgets, so they need RefreshLists
// after a change.
TSharedRef<SWidget> SYelkNetPage::BuildLobbyRoom()
{
	const FYelkNetStyle& Style = GetNetStyle();
	const TWeakPtr<SYelkNetPage> Weak = StaticCastSharedRef<SYelkNetPage>(AsShared());
	auto TrackValue = []() {
		const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
		return Net != nullptr ? Net->Lobby.Track : FString();
	};
	auto CarValue = []() {
		const NetLobbyMember* Own = OwnMember(UYelkNetSubsystem::Get());
		return Own != nullptr ? GetCarDisplayName(Own->Car) : FString();
	};
	auto StepTrack = [Weak](int32 Delta) {
		if (const TSharedPtr<SYelkNetPage> Page = Weak.Pin())
		{
			Page->CycleLobbyTrack(Delta);
		}
	};
	auto StepCar = [Weak](int32 Delta) {
		if (const TSharedPtr<SYelkNetPage> Page = Weak.Pin())
		{
			Page->CycleOwnCar(Delta);
		}
	};
	// Guards both the track stepper and the start button: only the admin may use them, and only
	// while the lobby state allows choices.
	auto AdminMayChange = []() {
		const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
		return IsLobbyAdmin(Net) && LobbyAllowsChoices(Net);
	};
	auto MayChange = []() { return LobbyAllowsChoices(UYelkNetSubsystem::Get()); };
	auto ToggleReady = []() {
		UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
		if (const NetLobbyMember* Own = OwnMember(Net))
		{
			// Sends the opposite of the ready flag currently known for this player; the flag
			// itself is not changed here.
			Net->SetReady(!Own->bReady);
		}
	};
	auto Start = []() {
		if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
		{
			Net->StartRace(true);
		}
	};
	// Back into a race that still runs: the pending start makes the
	// subsystem open the race world again.
	auto Rejoin = []() {
		UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
		// Tested again at the click, although the button is visible only during an own race: the
		// race may have ended since the button was last drawn.
		if (HasOwnRace(Net))
		{
			Net->PendingRaceStart = FPlatformTime::Seconds();
		}
	};
	auto Leave = []() {
		if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
		{
			Net->LeaveLobby();
		}
	};
	// The buttons themselves are created enabled; the boxes around them do the locking, because
	// Slate disables everything inside a disabled widget. That way the state follows the lobby
	// without a rebuild. The rejoin button is collapsed, not hidden, so it takes up no room when
	// there is no race to return to.
	const TSharedRef<SWidget> Buttons = SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth()[SNew(SBox).IsEnabled_Lambda(MayChange)[MakeNetButton(Loc(TEXT("net.ready"), TEXT("Ready / not ready")),
			ToggleReady, true, true)]]
		+ SHorizontalBox::Slot().AutoWidth().Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[SNew(SBox).IsEnabled_Lambda(AdminMayChange)[MakeNetButton(
			Loc(TEXT("net.start"), TEXT("Start race")), Start, true, true)]]
		+ SHorizontalBox::Slot().AutoWidth().Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[SNew(SBox)
			.Visibility_Lambda([]() { return HasOwnRace(UYelkNetSubsystem::Get()) ? EVisibility::Visible : EVisibility::Collapsed; })
				[MakeNetButton(Loc(TEXT("net.rejoin"), TEXT("Back to the race")), Rejoin, true, true)]]
		+ SHorizontalBox::Slot().FillWidth(1.0f)[SNullWidget::NullWidget]
		+ SHorizontalBox::Slot().AutoWidth()[MakeNetButton(Loc(TEXT("net.leave"), TEXT("Leave lobby")), Leave, false, true)];
	// Sets ListBox, now for the player rows, and ResultsBox, which has no height of its own until
	// RefreshResults adds lines.
	const TSharedRef<SWidget> Left = SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[MakeNetText([]() { return YelkNetPageText::LobbyHeader(UYelkNetSubsystem::Get()); }, 16.0f,
			Style.HighlightColor, TEXT("Black"))]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[MakeNetStepperRow(Loc(TEXT("net.track"), TEXT("Track")), TrackValue,
			StepTrack, AdminMayChange)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[MakeNetStepperRow(Loc(TEXT("net.car"), TEXT("Your car")), CarValue,
			StepCar, MayChange)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 4.0f))[MakeNetText(Loc(TEXT("net.players"), TEXT("PLAYERS")), 10.0f,
			Style.AccentColor, TEXT("Bold"))]
		+ SVerticalBox::Slot().FillHeight(1.0f)[SNew(SBorder).BorderImage(&Style.ListBrush).Padding(FMargin(6.0f))
			[SNew(SScrollBox) + SScrollBox::Slot()[SAssignNew(ListBox, SVerticalBox)]]]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SAssignNew(ResultsBox, SVerticalBox)]
		+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[Buttons];
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.1f).Padding(FMargin(0.0f, 0.0f, 14.0f, 0.0f))[Left]
		+ SHorizontalBox::Slot().FillWidth(1.0f)[BuildChatView()];
}

// Goes by the page's own Mode and not by the subsystem's current state, because ListBox belongs to
// the view that was built for that mode. The connect view has no lists to fill.
void SYelkNetPage::RefreshLists()
{
	if (Mode == 1)
	{
		RefreshLobbyRows();
	}
	else if (Mode == 2)
	{
		RefreshPlayerRows();
		RefreshResults();
	}
}

void SYelkNetPage::RefreshLobbyRows()
{
	if (!ListBox.IsValid())
	{
		return;
	}
	// The rows are built anew each time, so the old ones must go first or every refresh would add
	// the whole list again.
	ListBox->ClearChildren();
	const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	const FYelkNetStyle& Style = GetNetStyle();
	if (Net == nullptr || Net->Lobbies.IsEmpty())
	{
		ListBox->AddSlot().AutoHeight().Padding(FMargin(6.0f))[MakeNetText(Loc(TEXT("net.nolobby"), TEXT("No lobby yet \u2013 create one.")), 11.0f,
			Style.DimColor, TEXT("Regular"))];
		return;
	}
	const TWeakPtr<SYelkNetPage> Weak = StaticCastSharedRef<SYelkNetPage>(AsShared());
	for (const NetLobbyInfo& Lobby : Net->Lobbies)
	{
		// The id is copied for the lambda. A reference to the lobby entry could dangle by the time
		// of the click, since the array may have changed by then.
		const int32 Id = Lobby.Id;
		ListBox->AddSlot().AutoHeight().Padding(FMargin(0.0f, 2.0f, 0.0f, 2.0f))[MakeNetButton(YelkNetPageText::LobbyRow(Lobby),
			[Weak, Id]() {
				if (const TSharedPtr<SYelkNetPage> Page = Weak.Pin())
				{
					Page->OnJoinLobby(Id);
				}
			},
			false, true)];
	}
}

void SYelkNetPage::RefreshPlayerRows()
{
	if (!ListBox.IsValid())
	{
		return;
	}
	// Cleared before the subsystem is checked, so that a missing subsystem leaves an empty list
	// and not the old players.
	ListBox->ClearChildren();
	const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (Net == nullptr)
	{
		return;
	}
	const FYelkNetStyle& Style = GetNetStyle();
	for (const NetLobbyMember& Member : Net->Lobby.Members)
	{
		const bool bOwn = Member.Id == Net->OwnId;
		// The name and car cells cut what does not fit with "…"; the fixed
		// cells leave the client's name little room: it wraps. The status
		// cell grows for a longer word than the English ones.
		const TSharedRef<STextBlock> ClientText = MakeNetText(Member.Client, 10.0f, Style.DimColor, TEXT("Regular"));
		ClientText->SetAutoWrapText(true);
		// The cut texts get 6 units less than their cells, 184 of 190 and 144 of 150, which leaves
		// a gap to the next column. Change each pair together.
		ListBox->AddSlot().AutoHeight().Padding(FMargin(4.0f, 3.0f, 4.0f, 3.0f))[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(28.0f)[MakeNetText(FString::Printf(TEXT("%d"), Member.Slot),
				11.0f, Style.DimColor, TEXT("Bold"))]]
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(190.0f)[MakeNetText(
				FitNetText(YelkNetPageText::MemberName(*Net, Member), 12.0f, TEXT("Bold"), 184.0f), 12.0f, bOwn ? Style.HighlightColor : Style.TextColor,
				TEXT("Bold"))]]
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).WidthOverride(150.0f)[MakeNetText(
				FitNetText(GetCarDisplayName(Member.Car), 11.0f, TEXT("Regular"), 144.0f), 11.0f, Style.TextColor, TEXT("Regular"))]]
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).MinDesiredWidth(90.0f)[MakeNetText(YelkNetPageText::MemberStatus(Member),
				11.0f, Member.bReady ? Style.ReadyColor : Style.DimColor, TEXT("Bold"))]]
			+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[ClientText]];
	}
}

void SYelkNetPage::RefreshResults()
{
	if (!ResultsBox.IsValid())
	{
		return;
	}
	// Cleared before the tests below, so the results of an earlier race vanish when there are none
	// to show. The header is added only together with at least one result line.
	ResultsBox->ClearChildren();
	const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (Net == nullptr || !Net->Race.bHasResults || Net->Race.Results.IsEmpty())
	{
		return;
	}
	const FYelkNetStyle& Style = GetNetStyle();
	ResultsBox->AddSlot().AutoHeight()[MakeNetText(YelkNetPageText::LastRaceHeader(*Net), 10.0f, Style.AccentColor, TEXT("Bold"))];
	for (const NetRaceResult& Result : Net->Race.Results)
	{
		// A line of long names wraps.
		const TSharedRef<STextBlock> Line =
			MakeNetText(YelkNetPageText::ResultLine(Result), 11.0f, Result.Id == Net->OwnId ? Style.HighlightColor : Style.TextColor, TEXT("Regular"));
		Line->SetAutoWrapText(true);
		ResultsBox->AddSlot().AutoHeight()[Line];
	}
}

// Chat column

void SYelkNetPage::OnChatCommitted(const FText& Text, ETextCommit::Type How)
{
	// A commit through a lost focus is ignored, which keeps a half-written message in the box when
	// the player clicks elsewhere.
	if (How != ETextCommit::OnEnter)
	{
		return;
	}
	if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
	{
		// The subsystem trims, caps and drops an empty text.
		Net->SendChat(Text.ToString(), Net->bInLobby ? TEXT("lobby") : TEXT("server"));
	}
	// After Enter the box is emptied in any case, even if there was no subsystem to take the
	// message.
	if (ChatBox.IsValid())
	{
		ChatBox->SetText(FText::GetEmpty());
	}
}

// Used by both the browser and the room. Each rebuild creates a new box and scroll area and stores
// them in ChatBox and ChatScroll, which Tick uses for focus and scrolling.
TSharedRef<SWidget> SYelkNetPage::BuildChatView()
{
	const FYelkNetStyle& Style = GetNetStyle();
	// Keeping the focus after a commit lets the player type the next message right after Enter.
	// The handler is bound to this page through a weak reference, so the box does not keep the
	// page alive.
	SAssignNew(ChatBox, SEditableTextBox)
		.Style(&Style.TextBoxStyle)
		.HintText(FText::FromString(Loc(TEXT("net.chat.type"), TEXT("Type a message, Enter sends"))))
		.ClearKeyboardFocusOnCommit(false)
		.OnTextCommitted(this, &SYelkNetPage::OnChatCommitted);
	// The whole log is one text block whose lambda puts the text together again whenever Slate
	// asks for it. New lines thus appear without a refresh, and the line limit in ChatText bounds
	// the work.
	return SNew(SBorder).BorderImage(&Style.ListBrush).Padding(FMargin(10.0f, 8.0f, 10.0f, 8.0f))[SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[MakeNetText(Loc(TEXT("net.chat"), TEXT("CHAT")), 10.0f, Style.AccentColor, TEXT("Bold"))]
		+ SVerticalBox::Slot().FillHeight(1.0f).Padding(FMargin(0.0f, 4.0f, 0.0f, 4.0f))[SAssignNew(ChatScroll, SScrollBox)
			+ SScrollBox::Slot()[SNew(STextBlock)
					.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 11.0f))
					.ColorAndOpacity(FSlateColor(Style.TextColor))
					.AutoWrapText(true)
					.Text_Lambda([]() { return FText::FromString(YelkNetPageText::ChatText(UYelkNetSubsystem::Get())); })]]
		+ SVerticalBox::Slot().AutoHeight()[ChatBox.ToSharedRef()]];
}

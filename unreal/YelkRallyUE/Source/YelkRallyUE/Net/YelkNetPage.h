// SYelkNetPage: the menu's online page. It shows one of three views chosen
// from the net subsystem's state every frame:
//   0  connection view: not logged in (offline, connecting, failed) or no
//      subsystem: server address, player name, server password, Connect,
//      Cancel, the status line and the public-server notice;
//   1  lobby browser: logged in and not in a lobby: the message of the day,
//      the lobby list, the lobby password, a new lobby, Disconnect;
//   2  lobby room: in a lobby: the header, the track and car choices, the
//      players, the last race, Ready, Start race, Back to the race, Leave.
// Both lobby views carry the chat column on the right.
//
// The page never touches the network: every button calls one operation of
// UYelkNetSubsystem. Bound texts, colours and enabled states follow the
// subsystem every frame; the lists are refilled when its ChangeCounter
// moves; the page rebuilds itself only when the view changes, which
// discards whatever was typed into the old view.
//
// The text rules are functions of their own so that they can be held
// against cases.
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SEditableTextBox;
class SScrollBox;
class SVerticalBox;
class UYelkNetSubsystem;
struct NetChatLine;
struct NetLobbyInfo;
struct NetLobbyMember;
struct NetRaceResult;

namespace YelkNetPageText
{
	constexpr int32 NameChars = 24;
	constexpr int32 ChatLinesShown = 14;
	// The public server list's host, shown in the notice about public
	// servers (no list is fetched): the game settings' [Yelk.Net]
	// PublicListHost, else "list.yelkrally.net"; cleaned as a server's text
	// is, at most 253 characters, the length of a host name.
	YELKRALLYUE_API FString PublicListHost();

	// The view of the subsystem's state (0, 1 or 2, above).
	YELKRALLYUE_API int32 Mode(const UYelkNetSubsystem* Net);
	// Trimmed, every space made "_", cut to its first 24 characters.
	YELKRALLYUE_API FString SanitizePlayerName(const FString& Typed);
	// "Your key <fingerprint>", and while logged in the server, its address,
	// its key and the ping.
	YELKRALLYUE_API FString IdentityLine(UYelkNetSubsystem* Net);
	// "name [pw]  ·  state word".
	YELKRALLYUE_API FString LobbyHeader(const UYelkNetSubsystem* Net);
	YELKRALLYUE_API FString LobbyRow(const NetLobbyInfo& Lobby);
	// The name with "  (admin)" and "  (you)" as they apply.
	YELKRALLYUE_API FString MemberName(const UYelkNetSubsystem& Net, const NetLobbyMember& Member);
	YELKRALLYUE_API FString MemberStatus(const NetLobbyMember& Member);
	YELKRALLYUE_API FString LastRaceHeader(const UYelkNetSubsystem& Net);
	YELKRALLYUE_API FString ResultLine(const NetRaceResult& Result);
	// One line of the chat column, without its line break.
	YELKRALLYUE_API FString ChatLine(const NetChatLine& Line);
	// The last 14 lines of the chat log, oldest first, each ended by "\n".
	YELKRALLYUE_API FString ChatText(const UYelkNetSubsystem* Net);
	// Whether the lobby state lets players change their choices ("waiting"
	// or "results", any case).
	YELKRALLYUE_API bool AllowsChoices(const FString& State);
	// The entry Delta steps from Current in List (found without regard to
	// case; from the first entry when it is not there), wrapping round;
	// Current itself when the list is empty.
	YELKRALLYUE_API FString StepChoice(const TArray<FString>& List, const FString& Current, int32 Delta);
	// The catalogue's drivable cars in its order, or the default car alone.
	YELKRALLYUE_API TArray<FString> DrivableCars();
}

class YELKRALLYUE_API SYelkNetPage : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkNetPage) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, FSimpleDelegate InOnBack);

	void Rebuild();
	void RefreshLists();
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

	// Actions
	void SaveAndConnect();
	void OnJoinLobby(int32 LobbyId);
	void OnCreateLobby();
	void OnChatCommitted(const FText& Text, ETextCommit::Type How);
	void CycleLobbyTrack(int32 Delta);
	void CycleOwnCar(int32 Delta);

	// Fields, in this order.
	FSimpleDelegate OnBack;
	int32 Mode = -1;
	int32 SeenChangeCounter = -1;
	bool bFocusDone = false;
	FString Address;
	FString PlayerName;
	TSharedPtr<SEditableTextBox> AddressBox;
	TSharedPtr<SEditableTextBox> NameBox;
	TSharedPtr<SEditableTextBox> ServerPasswordBox;
	TSharedPtr<SEditableTextBox> LobbyPasswordBox;
	TSharedPtr<SEditableTextBox> NewLobbyNameBox;
	TSharedPtr<SEditableTextBox> ChatBox;
	TSharedPtr<SVerticalBox> ListBox;
	TSharedPtr<SVerticalBox> ResultsBox;

private:
	TSharedRef<SWidget> BuildConnectView();
	TSharedRef<SWidget> BuildLobbyBrowser();
	TSharedRef<SWidget> BuildLobbyRoom();
	TSharedRef<SWidget> BuildChatView();
	TSharedRef<SEditableTextBox> MakeTextBox(const FString& Start, const FString& Hint, bool bPassword);
	void RefreshLobbyRows();
	void RefreshPlayerRows();
	void RefreshResults();

	// The chat column's scroll box and the log length it last showed, to
	// keep the newest line in view.
	TSharedPtr<SScrollBox> ChatScroll;
	int32 SeenChatLines = -1;
};

// A new online page with the menu's back action.
YELKRALLYUE_API TSharedRef<SYelkNetPage> CreateNetPage(FSimpleDelegate OnBack);

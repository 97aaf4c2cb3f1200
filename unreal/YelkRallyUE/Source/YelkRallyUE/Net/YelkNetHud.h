// SYelkNetHud: the overlay of an online race: the start countdown and the
// big race messages, the race time with the live standings and the ping,
// the results with the countdown back to the lobby, the recent chat lines
// with the box to write to the lobby (its owner's chat entry), and the key
// hint. Every text is read each frame from the race actor and
// the net subsystem; the widget keeps no race state of its own. The text
// rules are functions of their own so that they can be held against cases.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"
#include "UObject/WeakObjectPtr.h"

class AYelkNetRace;
class SEditableTextBox;
class UYelkNetSubsystem;

// "%d:%05.2f" of whole minutes and the seconds within them, from
// max(0, Ms): 83456 ms is 1:23.46.
YELKRALLYUE_API FString NetRaceTimeText(double Ms);

namespace YelkNetHudText
{
	constexpr double GoShownMs = 1500.0;
	constexpr int32 NameChars = 16;
	constexpr int32 ChatLinesShown = 6;
	constexpr double ChatLineSeconds = 12.0;

	// The banner: the countdown in whole seconds rounded up, GO! for 1.5 s
	// after a timely release, the crash hint, the finish time.
	YELKRALLYUE_API FString Center(const UYelkNetSubsystem& Net, const AYelkNetRace& Race);
	// The race time, the members (finished first by time, the others in
	// lobby order, the own line marked) and the ping.
	YELKRALLYUE_API FString Standings(const UYelkNetSubsystem& Net, const AYelkNetRace& Race);
	YELKRALLYUE_API FString Results(const UYelkNetSubsystem& Net, const AYelkNetRace& Race);
	YELKRALLYUE_API bool ResultsShown(const UYelkNetSubsystem& Net, const AYelkNetRace& Race);
	// The newest chat lines, oldest at the top; with the chat closed only
	// those of the last 12 s.
	YELKRALLYUE_API FString Chat(const UYelkNetSubsystem& Net, bool bChatOpen, double NowSeconds);
}

class YELKRALLYUE_API SYelkNetHud : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkNetHud) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, AYelkNetRace* InOwner);
	// Escape while the chat is open closes it without sending.
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	TSharedPtr<SEditableTextBox> GetChatBox() const { return ChatBox; }

private:
	TWeakObjectPtr<AYelkNetRace> Owner;
	TSharedPtr<SEditableTextBox> ChatBox;

	UYelkNetSubsystem* Net() const;
	FText GetCenterText() const;
	FText GetStandingsText() const;
	FText GetResultsText() const;
	EVisibility GetResultsVisibility() const;
	FText GetChatText() const;
	EVisibility GetChatBoxVisibility() const;
	void OnChatCommitted(const FText& Text, ETextCommit::Type How);
};

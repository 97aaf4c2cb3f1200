// The replay list: a modal page over the game viewport with every replay the
// game can find (the player's in <Saved>/Replays, newest first, then the
// supplied ones in data/replays by name), which of them the installed data
// can play, and the start of the chosen one through the screen flow, which
// reopens the level in race mode. At most one list is open per process.
#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SScrollBox;
class SWidget;
class UObject;
class UWorld;

struct ReplayListEntry
{
	FString Path;   // folder + "/" + file name of the .RPL
	FString Stem;   // file name without folder and extension
	FString Track;  // from the header
	FString Car;
	FString OppCar; // empty without an opponent
	FString Source; // "Saved/Replays" or "data/replays"
	int32 Frames = 0;
	int32 Opponent = 0;
	bool bManual = false;
	// The track data, the car's description and the .RPX all exist.
	bool bPlayable = false;
	// The file is no replay (too short or too large for the format, or a
	// header that names no track or car): listed, never played.
	bool bDamaged = false;
	FDateTime TimeStamp; // the .RPL's modification time, UTC
};

// The rows of one folder, newest first or by stem ignoring letter case; a
// file whose header cannot be read is a damaged row.
YELKRALLYUE_API TArray<ReplayListEntry> ScanReplayFolder(const FString& Folder, const FString& Label, bool bNewestFirst);
YELKRALLYUE_API TArray<ReplayListEntry> BuildReplayList();
// The car column: the car's name, " (M)" for the manual gearbox, and the
// opponent's driver and car.
YELKRALLYUE_API FString ReplayCarText(const ReplayListEntry& Entry);

class YELKRALLYUE_API SYelkReplayList : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkReplayList) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	TFunction<void(const FString&)> OnPlay;
	TFunction<void()> OnClose;
	TArray<ReplayListEntry> Rows;
	TArray<TSharedRef<SWidget>> RowWidgets;
	TSharedPtr<SScrollBox> ScrollBox;
	int32 Selected = -1;

	// Runs OnClose once; a second call does nothing.
	void Close();
	// Plays the selected row, or toasts why it cannot play.
	void PlaySelected();
	void ScrollToSelected();

	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	// Clicks stop here, so they never reach the game below.
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	bool SupportsKeyboardFocus() const override { return true; }
};

// The open list, while there is one.
YELKRALLYUE_API TSharedPtr<SYelkReplayList> GetOpenReplayList();
// Removes an open list when its level ends.
YELKRALLYUE_API void CloseReplayListForLevelEnd();

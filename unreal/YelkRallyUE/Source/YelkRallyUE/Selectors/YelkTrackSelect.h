// SYelkTrackSelect: the full-screen track selection page. Every track of the
// catalogue is a tile with its top-down thumbnail, the classic tracks in a
// group before the others; one tile is highlighted (keys or the mouse), the
// side panel shows its scenery, state and best times, and a pick of a track
// that can be raced hands its id to the page's owner. The page writes
// nothing itself.
#pragma once

#include "CoreMinimal.h"
#include "GameData/YelkCatalogTypes.h"
#include "Selectors/YelkSelectorPage.h"

class SScrollBox;
class SVerticalBox;
class UWorld;

class YELKRALLYUE_API SYelkTrackSelect : public SYelkSelectorPage
{
public:
	SLATE_BEGIN_ARGS(SYelkTrackSelect) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, const FString& InInitialId, FPicked InOnPicked, TFunction<void()> InOnCancel);

	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	void HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex) override;

	void SetHighlight(int32 Index, bool bScroll);
	// The tile above or below the highlighted one whose centre is nearest;
	// the highlighted index when there is no such row.
	int32 FindVerticalNeighbour(bool bDown) const;
	// A track that cannot be raced is highlighted and explained instead.
	void TryConfirm(int32 Index);
	// The best-time rows of the highlighted track, made anew.
	void RefreshBestTimes();
	void HoverTile(int32 Index);

	const TArray<FYelkTrackInfo>& GetItems() const { return Items; }
	int32 GetHighlighted() const { return Highlighted; }
	bool IsKeyboardMode() const { return bKeyboardMode; }
	TSharedPtr<SYelkClick> GetTile(int32 Index) const { return Tiles.IsValidIndex(Index) ? Tiles[Index] : nullptr; }
	TSharedPtr<SWidget> GetSidePanel() const { return SidePanel; }
	TSharedPtr<SVerticalBox> GetBestList() const { return BestList; }
	float GetThumbSize() const { return ThumbSize; }

private:
	TSharedRef<SWidget> BuildGroup(const FString& Title, const TArray<int32>& Members);
	TSharedRef<SYelkClick> BuildTile(int32 Index);
	TSharedRef<SWidget> BuildSidePanel();

	TArray<FYelkTrackInfo> Items;
	TArray<TSharedPtr<SYelkClick>> Tiles;
	TSharedPtr<SScrollBox> Scroll;
	TSharedPtr<SVerticalBox> BestList;
	TSharedPtr<SWidget> SidePanel;
	int32 Highlighted = 0;
	int32 ShownBestFor = INDEX_NONE;
	// The side panel's thumbnail: 404 square where the screen has the room.
	float ThumbSize = 404.0f;
	static constexpr float PanelWidth = 436.0f;
	int32 ScrollFrames = 0;
	bool bKeyboardMode = true;
	bool bScrollPending = true;
};

YELKRALLYUE_API TSharedRef<SYelkTrackSelect> MakeTrackSelect(const FString& InitialId, SYelkSelectorPage::FPicked OnPicked, TFunction<void()> OnCancel);

// The localised name of one of the five sceneries ("DESERT" → the text of
// "scenery.desert"); any other is shown as it is, an empty one as "?".
YELKRALLYUE_API FString SceneryDisplayName(const FString& Scenery);
// The side panel's status line of the highlighted track: no data, no start,
// ready with any car, or the car of its own start snapshot; empty without a
// highlighted track.
YELKRALLYUE_API FString TrackStatusText(const SYelkTrackSelect& Page);
// The side panel's info line: the scenery, then whether it is a classic
// track and whether it is the current one.
YELKRALLYUE_API FString TrackInfoLine(const SYelkTrackSelect& Page);
// Whether a pick of the track is refused (cannot be raced, and picking any
// item is not allowed by yelk.PickAny).
YELKRALLYUE_API bool IsSelectorPickRefused(bool bDrivable);

/*
 * Shows the catalogue's tracks as tiles in up to two groups, beside a panel about the highlighted
 * one, and reports a pick or a cancel through callbacks. Construct fills Items and builds the
 * widgets; one index names the same track in Items, in Tiles and in the tile callbacks. Keys
 * arrive through HandleCommand, the mouse through HoverTile and TryConfirm, and both meet in
 * Highlighted, which the brush and text lambdas read whenever they are evaluated. Tick does what
 * needs time or a finished layout: focus, thumbnails, the panel picture's size and the first
 * scroll.
 */
#include "Selectors/YelkTrackSelect.h"

#include "GameData/YelkCatalog.h"
#include "GameData/YelkLapTime.h"
#include "HAL/IConsoleManager.h"
#include "Loc/YelkLoc.h"
#include "Selectors/YelkSelectorStyle.h"
#include "Track/YelkTrackThumbs.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Layout/SWrapBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

// Names are matched without regard to case, so "desert" finds Desert. An unknown scenery comes
// back as stored, which keeps a new catalogue value readable until it gets an entry here.
FString SceneryDisplayName(const FString& Scenery)
{
	struct FScenery
	{
		const TCHAR* Name;
		const TCHAR* Key;
	};
	static const FScenery Sceneries[] = { { TEXT("Desert"), TEXT("scenery.desert") }, { TEXT("Tropical"), TEXT("scenery.tropical") },
		{ TEXT("Alpine"), TEXT("scenery.alpine") }, { TEXT("City"), TEXT("scenery.city") }, { TEXT("Country"), TEXT("scenery.country") } };
	if (Scenery.IsEmpty())
	{
		return TEXT("?");
	}
	for (const FScenery& Entry : Sceneries)
	{
		if (Scenery.Equals(Entry.Name, ESearchCase::IgnoreCase))
		{
			return FYelkLoc::Text(Entry.Key);
		}
	}
	return Scenery;
}

// The checks run from most to least restrictive: a track that cannot be played gives its reason,
// one open to any car says it is ready, and the rest name their fixed car. An invalid highlight,
// as with an empty catalogue, gives an empty text.
FString TrackStatusText(const SYelkTrackSelect& Page)
{
	if (!Page.GetItems().IsValidIndex(Page.GetHighlighted()))
	{
		return FString();
	}
	const FYelkTrackInfo& Item = Page.GetItems()[Page.GetHighlighted()];
	if (!Item.bPlayable)
	{
		return FYelkLoc::Text(Item.bHasTrackFile ? TEXT("tracksel.status_no_start") : TEXT("tracksel.status_no_data"));
	}
	if (Item.bFreeCar)
	{
		return FYelkLoc::Text(TEXT("tracksel.status_ready"));
	}
	// Only its own snapshot starts it: name that snapshot's car, or its id
	// as stored when the catalogue does not know it.
	const FYelkCarInfo* Car = FYelkCatalog::Get().FindCar(Item.FixedCar);
	return FYelkLoc::Format(TEXT("tracksel.status_ok"), { Car != nullptr ? Car->Name : Item.FixedCar });
}

// Joins up to three parts: the scenery, the original mark and the current mark, each of the last
// two behind a separator.
FString TrackInfoLine(const SYelkTrackSelect& Page)
{
	if (!Page.GetItems().IsValidIndex(Page.GetHighlighted()))
	{
		return FString();
	}
	const FYelkTrackInfo& Item = Page.GetItems()[Page.GetHighlighted()];
	FString Line = FYelkLoc::Format(TEXT("tracksel.scenery"), { SceneryDisplayName(Item.Scenery) });
	if (Item.bOrig)
	{
		Line += FYelkLoc::Text(TEXT("common.sep")) + FYelkLoc::Text(TEXT("tracksel.original"));
	}
	if (Item.Id.Equals(Page.GetInitialId(), ESearchCase::IgnoreCase))
	{
		Line += FYelkLoc::Text(TEXT("common.sep")) + FYelkLoc::Text(TEXT("tracksel.current"));
	}
	return Line;
}

// An item that is not drivable is refused unless the console variable yelk.PickAny exists and is
// not 0. It is looked up on every call, so a change applies to the next click and to the select
// button's look without a rebuild.
bool IsSelectorPickRefused(bool bDrivable)
{
	if (bDrivable)
	{
		return false;
	}
	const IConsoleVariable* PickAny = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.PickAny"));
	return PickAny == nullptr || PickAny->GetInt() == 0;
}

TSharedRef<SYelkTrackSelect> MakeTrackSelect(const FString& InitialId, SYelkSelectorPage::FPicked OnPicked, TFunction<void()> OnCancel)
{
	return SNew(SYelkTrackSelect, InitialId, MoveTemp(OnPicked), MoveTemp(OnCancel));
}

void SYelkTrackSelect::Construct(const FArguments& InArgs, const FString& InInitialId, FPicked InOnPicked, TFunction<void()> InOnCancel)
{
	InitialId = InInitialId.ToUpper();
	OnPicked = MoveTemp(InOnPicked);
	OnCancel = MoveTemp(InOnCancel);
	Items = FYelkCatalog::Get().Tracks;
	// Stays at the first track when the id matches none. With no tracks, 0 is not a valid index,
	// which is why the users of Highlighted check it.
	Highlighted = 0;
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		if (Items[Index].Id.Equals(InitialId, ESearchCase::IgnoreCase))
		{
			Highlighted = Index;
			break;
		}
	}
	if (Items.IsValidIndex(Highlighted))
	{
		// Asked first, so the current track's picture is rendered first.
		FYelkTrackThumbs::Get().GetBrush(Items[Highlighted].Id);
	}

	// Sized before the groups are built: BuildTile stores each tile at its Items index, and the
	// groups may ask for them in another order.
	Tiles.SetNum(Items.Num());
	// Holds indices, not tracks: bOrig values of true, false, true give Classic {0, 2} and Others
	// {1}.
	TArray<int32> Classic;
	TArray<int32> Others;
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		(Items[Index].bOrig ? Classic : Others).Add(Index);
	}
	Scroll = SNew(SScrollBox);
	if (!Classic.IsEmpty())
	{
		Scroll->AddSlot()[BuildGroup(FYelkLoc::Text(TEXT("tracksel.group_original")), Classic)];
	}
	if (!Others.IsEmpty())
	{
		// With no original group above it, this group is titled as all tracks instead of as
		// further ones.
		Scroll->AddSlot()[BuildGroup(FYelkLoc::Text(Classic.IsEmpty() ? TEXT("tracksel.group_all") : TEXT("tracksel.group_more")), Others)];
	}

	const FYelkSelectorStyle& Style = GetSelectorStyle();
	// The page owns the widgets that hold these lambdas, so a strong pointer would keep the page
	// alive through its own children. AsShared works here because SNew makes the shared pointer
	// before it calls Construct.
	const TWeakPtr<SYelkTrackSelect> Weak = StaticCastSharedRef<SYelkTrackSelect>(AsShared());
	TSharedRef<SHorizontalBox> TitleRow = SNew(SHorizontalBox);
	TitleRow->AddSlot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeSelectorText(FYelkLoc::Text(TEXT("tracksel.title")), 20, 0xffb35c, TEXT("Bold"))];
	TitleRow->AddSlot().AutoWidth().VAlign(VAlign_Center)[MakeClickItem(FYelkLoc::Text(TEXT("common.cancel")), false, [Weak]() {
		if (const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin())
		{
			Pinned->Cancel();
		}
	}, AsFocusTarget())];

	TSharedRef<SHorizontalBox> Body = SNew(SHorizontalBox);
	Body->AddSlot().FillWidth(1.0f)[Scroll.ToSharedRef()];
	Body->AddSlot().AutoWidth().Padding(FMargin(14.0f, 0.0f, 0.0f, 0.0f))[BuildSidePanel()];

	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 0.0f, 10.0f))[TitleRow];
	Rows->AddSlot().AutoHeight()[SNew(SBox).HeightOverride(1.0f)[SNew(SImage).Image(&Style.Line)]];
	Rows->AddSlot().FillHeight(1.0f).Padding(FMargin(0.0f, 10.0f, 0.0f, 8.0f))[Body];
	Rows->AddSlot().AutoHeight()[MakeSelectorHint(StaticCastSharedRef<SYelkSelectorPage>(AsShared()), FYelkLoc::Text(TEXT("tracksel.hint")))];

	ChildSlot[SNew(SBorder).BorderImage(&Style.PageBackground).Padding(FMargin(28.0f, 18.0f, 28.0f, 12.0f))[Rows]];
	// Needs BestList, which BuildSidePanel has made above.
	RefreshBestTimes();
}

// Puts the member count behind the title, then one tile per member; BuildTile also enters each
// tile in Tiles.
TSharedRef<SWidget> SYelkTrackSelect::BuildGroup(const FString& Title, const TArray<int32>& Members)
{
	TSharedRef<SVerticalBox> Group = SNew(SVerticalBox);
	TSharedRef<SHorizontalBox> Header = SNew(SHorizontalBox);
	Header->AddSlot().AutoWidth().VAlign(VAlign_Bottom)[MakeSelectorText(Title, 10, 0xffb35c, TEXT("Bold"))];
	Header->AddSlot().AutoWidth().VAlign(VAlign_Bottom).Padding(FMargin(8.0f, 0.0f, 0.0f, 0.0f))[MakeSelectorText(
		FString::Printf(TEXT("(%d)"), Members.Num()), 9, 0x8d877c, TEXT("Bold"))];
	Group->AddSlot().AutoHeight().Padding(FMargin(4.0f, 6.0f, 0.0f, 6.0f))[Header];

	// The tiles wrap at the width the page gives the group, spaced 10 both
	// ways; inside a group they keep catalogue order.
	TSharedRef<SWrapBox> Grid = SNew(SWrapBox).UseAllottedSize(true).InnerSlotPadding(FVector2D(10.0, 10.0));
	for (const int32 Member : Members)
	{
		Grid->AddSlot()[BuildTile(Member)];
	}
	Group->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 10.0f, 12.0f))[Grid];
	return Group;
}

TSharedRef<SYelkClick> SYelkTrackSelect::BuildTile(int32 Index)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const FYelkTrackInfo& Item = Items[Index];
	// Settled once: the current mark follows the id the page was opened with, not the highlight.
	const bool bCurrent = Item.Id.Equals(InitialId, ESearchCase::IgnoreCase);
	const TWeakPtr<SYelkTrackSelect> Weak = StaticCastSharedRef<SYelkTrackSelect>(AsShared());

	TSharedRef<SOverlay> Picture = SNew(SOverlay);
	Picture->AddSlot()[SNew(SImage).Image(&Style.ImageWell)];
	Picture->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center)[MakeSelectorText(
		Item.bHasTrackFile ? FString(TEXT("\u2026")) : FYelkLoc::Text(TEXT("tracksel.no_preview")), 9, 0x6f685d, TEXT("Regular"))];
	// The thumbnail draws nothing until its picture is ready, so the text
	// under it shows through.
	Picture->AddSlot()[SNew(SImage)
			.Image(FYelkTrackThumbs::Get().GetBrush(Item.Id))
			.ColorAndOpacity(FSlateColor(Item.bPlayable ? FLinearColor::White : FLinearColor(0.62f, 0.62f, 0.62f, 1.0f)))];
	if (bCurrent)
	{
		Picture->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(5.0f))[MakeSelectorBadge(FYelkLoc::Text(TEXT("common.current")), true)];
	}
	// Sits in the corner opposite the current badge, so a tile that is both shows both.
	if (!Item.bPlayable)
	{
		Picture->AddSlot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(FMargin(5.0f))[MakeSelectorBadge(
			FYelkLoc::Text(TEXT("common.preview_only")), false)];
	}

	TSharedRef<SHorizontalBox> Foot = SNew(SHorizontalBox);
	Foot->AddSlot().FillWidth(1.0f)[MakeSelectorText(SceneryDisplayName(Item.Scenery), 9, 0xa59d8f, TEXT("Regular"))];
	// The first entry stands for the track's best, the same one RefreshBestTimes ranks 1.
	Foot->AddSlot().AutoWidth()[Item.Best.IsEmpty() ? MakeSelectorText(FYelkLoc::Text(TEXT("tracksel.no_time")), 9, 0x6f685d, TEXT("Bold"))
													: MakeSelectorText(FormatLapTime(Item.Best[0].Frames), 9, 0xffb35c, TEXT("Bold"))];

	TSharedRef<SVerticalBox> Content = SNew(SVerticalBox);
	Content->AddSlot().AutoHeight()[SNew(SBox).WidthOverride(168.0f).HeightOverride(168.0f)[Picture]];
	Content->AddSlot().AutoHeight().Padding(FMargin(2.0f, 5.0f, 2.0f, 1.0f))[MakeSelectorText(Item.Id, 11, 0xffffff, TEXT("Bold"))];
	Content->AddSlot().AutoHeight().Padding(FMargin(2.0f, 0.0f, 2.0f, 0.0f))[Foot];

	TSharedRef<SBorder> Frame = SNew(SBorder)
		.Padding(FMargin(7.0f, 7.0f, 7.0f, 8.0f))
		.BorderImage_Lambda([Weak, Index, bCurrent, &Style]() -> const FSlateBrush* {
			// Evaluated whenever the border asks for its brush, so moving the highlight rebuilds
			// no tile. On the highlighted tile the current look comes first; otherwise
			// bKeyboardMode chooses between the white focus outline and the hover look.
			const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin();
			if (!Pinned.IsValid() || Pinned->Highlighted != Index)
			{
				return bCurrent ? &Style.TileCurrent : &Style.TileNormal;
			}
			if (bCurrent)
			{
				return &Style.TileCurrentFocus;
			}
			return Pinned->bKeyboardMode ? &Style.TileFocus : &Style.TileHover;
		})[Content];

	TSharedRef<SYelkClick> Tile = SNew(SYelkClick)
		.Content(Frame)
		.OnClick([Weak, Index]() {
			if (const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin())
			{
				// A single click picks the track at once; it need not be highlighted before.
				Pinned->TryConfirm(Index);
			}
		})
		.OnHover([Weak, Index]() {
			if (const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin())
			{
				Pinned->HoverTile(Index);
			}
		});
	Tile->FocusTarget = AsFocusTarget();
	// Kept for its laid-out geometry, which scrolling and the vertical key moves use.
	Tiles[Index] = Tile;
	return Tile;
}

TSharedRef<SWidget> SYelkTrackSelect::BuildSidePanel()
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const TWeakPtr<SYelkTrackSelect> Weak = StaticCastSharedRef<SYelkTrackSelect>(AsShared());
	// Makes a line that calls Make on the page at each evaluation, so the panel's texts follow
	// Highlighted by themselves; of the panel, only the best-time rows are rebuilt.
	auto Text = [Weak](TFunction<FString(const SYelkTrackSelect&)> Make, int32 Size, int32 Rgb, const TCHAR* Typeface) {
		return SNew(STextBlock)
			.Text_Lambda([Weak, Make]() {
				const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin();
				return FText::FromString(Pinned.IsValid() ? Make(*Pinned) : FString());
			})
			.Font(FCoreStyle::GetDefaultFontStyle(Typeface, static_cast<float>(Size)))
			.ColorAndOpacity(FSlateColor(SelectorColor(Rgb)));
	};
	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	// The thumbnail; it gives up height where the screen is too low for the
	// whole column (ThumbSize, from the last layout).
	TSharedRef<SOverlay> Picture = SNew(SOverlay);
	Picture->AddSlot()[SNew(SImage).Image(&Style.ImageWell)];
	Picture->AddSlot()[SNew(SImage).Image_Lambda([Weak]() -> const FSlateBrush* {
		const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin();
		if (!Pinned.IsValid() || !Pinned->Items.IsValidIndex(Pinned->Highlighted))
		{
			// Returned by address, so it has to outlive the lambda; a local brush would leave the
			// image with a dangling pointer.
			static const FSlateBrush Empty = [] {
				FSlateBrush Brush;
				Brush.DrawAs = ESlateBrushDrawType::NoDrawType;
				return Brush;
			}();
			return &Empty;
		}
		return FYelkTrackThumbs::Get().GetBrush(Pinned->Items[Pinned->Highlighted].Id);
	})];
	// Width and height read the same ThumbSize, which keeps the picture square; 404 serves only
	// when the page is gone.
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center)[SNew(SBox)
			.WidthOverride_Lambda([Weak]() { return FOptionalSize(Weak.IsValid() ? Weak.Pin()->ThumbSize : 404.0f); })
			.HeightOverride_Lambda([Weak]() { return FOptionalSize(Weak.IsValid() ? Weak.Pin()->ThumbSize : 404.0f); })[Picture]];
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 12.0f, 0.0f, 0.0f))[Text(
		[](const SYelkTrackSelect& Page) { return Page.Items.IsValidIndex(Page.Highlighted) ? Page.Items[Page.Highlighted].Id : FString(); }, 18, 0xffffff,
		TEXT("Bold"))];
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 2.0f, 0.0f, 0.0f))[Text(&TrackInfoLine, 11, 0xffb35c, TEXT("Regular"))];
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SNew(STextBlock)
			.Text_Lambda([Weak]() {
				const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin();
				return FText::FromString(Pinned.IsValid() ? TrackStatusText(*Pinned) : FString());
			})
			.AutoWrapText(true)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
			.ColorAndOpacity_Lambda([Weak]() {
				const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin();
				// The colour follows bPlayable alone, while the select button follows
				// IsSelectorPickRefused. With yelk.PickAny set, an unplayable track thus keeps the
				// warning colour beside an enabled button.
				const bool bDrivable = Pinned.IsValid() && Pinned->Items.IsValidIndex(Pinned->Highlighted) && Pinned->Items[Pinned->Highlighted].bPlayable;
				return FSlateColor(SelectorColor(bDrivable ? 0x9fd08a : 0xe09a6a));
			})];
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 14.0f, 0.0f, 4.0f))[MakeSelectorText(FYelkLoc::Text(TEXT("tracksel.best_times")), 10, 0xffb35c,
		TEXT("Bold"))];
	// Left empty for RefreshBestTimes to fill. Its slot takes the column's spare height, which
	// holds the button at the bottom.
	BestList = SNew(SVerticalBox);
	Rows->AddSlot().FillHeight(1.0f)[BestList.ToSharedRef()];
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[MakeClickItem(FYelkLoc::Text(TEXT("tracksel.select")), true,
		[Weak]() {
			if (const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin())
			{
				Pinned->TryConfirm(Pinned->Highlighted);
			}
		},
		AsFocusTarget(),
		[Weak]() {
			const TSharedPtr<SYelkTrackSelect> Pinned = Weak.Pin();
			// Governs the look only: a click on the disabled button still reaches TryConfirm,
			// which shows why the track is refused.
			return Pinned.IsValid() && Pinned->Items.IsValidIndex(Pinned->Highlighted) && !IsSelectorPickRefused(Pinned->Items[Pinned->Highlighted].bPlayable);
		})];
	// Kept as a member so that Tick can measure its laid-out height.
	SidePanel = SNew(SBox).WidthOverride(PanelWidth)[SNew(SBorder).BorderImage(&Style.PanelFrame).Padding(FMargin(16.0f))[Rows]];
	return SidePanel.ToSharedRef();
}

void SYelkTrackSelect::RefreshBestTimes()
{
	if (!BestList.IsValid())
	{
		return;
	}
	BestList->ClearChildren();
	// Recorded before the early returns below; otherwise Tick would rebuild the list on every
	// frame for an empty catalogue.
	ShownBestFor = Highlighted;
	if (!Items.IsValidIndex(Highlighted))
	{
		return;
	}
	const FYelkTrackInfo& Item = Items[Highlighted];
	if (Item.Best.IsEmpty())
	{
		BestList->AddSlot().AutoHeight()[MakeSelectorText(FYelkLoc::Text(TEXT("tracksel.no_times_yet")), 10, 0x8d877c, TEXT("Regular"))];
		return;
	}
	for (int32 Rank = 0; Rank < Item.Best.Num(); ++Rank)
	{
		const FYelkBestTime& Best = Item.Best[Rank];
		TSharedRef<SHorizontalBox> Line = SNew(SHorizontalBox);
		Line->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(22.0f)[MakeSelectorText(FString::Printf(TEXT("%d."), Rank + 1), 10, 0x9a9488, TEXT("Regular"))]];
		// Name and car share the width left by rank and time at 0.9 to 1.3: of 220, the name gets
		// 90 and the car 130. Longer texts end in an ellipsis, so the times stay in view.
		Line->AddSlot().FillWidth(0.9f)[SNew(STextBlock)
				.Text(FText::FromString(Best.Name))
				.OverflowPolicy(ETextOverflowPolicy::Ellipsis)
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
				.ColorAndOpacity(FSlateColor(SelectorColor(0xe8e4dc)))];
		Line->AddSlot().FillWidth(1.3f).Padding(FMargin(6.0f, 0.0f, 6.0f, 0.0f))[SNew(STextBlock)
				.Text(FText::FromString(Best.Car))
				.OverflowPolicy(ETextOverflowPolicy::Ellipsis)
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
				.ColorAndOpacity(FSlateColor(SelectorColor(0x9a9488)))];
		Line->AddSlot().AutoWidth()[MakeSelectorText(FormatLapTime(Best.Frames), 10, 0xffffff, TEXT("Bold"))];
		BestList->AddSlot().AutoHeight().Padding(FMargin(0.0f, 1.0f, 0.0f, 1.0f))[Line];
	}
}

void SYelkTrackSelect::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// Called on every tick; it stops asking by itself.
	GrabFocus();
	FYelkTrackThumbs::Get().Tick();
	// Catches a highlight changed without a refresh; SetHighlight, TryConfirm and HoverTile
	// refresh on their own.
	if (ShownBestFor != Highlighted)
	{
		RefreshBestTimes();
	}
	// The thumbnail takes what the column's other rows leave of the panel's
	// height (their texts, the best times and the button), at most 404.
	if (SidePanel.IsValid())
	{
		const double PanelHeight = SidePanel->GetCachedGeometry().GetLocalSize().Y;
		// A track without times still takes one row, for the message saying so.
		const int32 Rows = Items.IsValidIndex(Highlighted) ? FMath::Max(Items[Highlighted].Best.Num(), 1) : 1;
		// Before the first layout the cached height is 0, and ThumbSize keeps the value it has.
		if (PanelHeight > 1.0)
		{
			// With five times, a height of 700 gives 700 - 221 - 95 = 384, a height of 900 gives
			// 584 and is cut to 404, and one of 400 gives 84 and is raised to 120. The height is
			// from the last layout, so the picture follows a resize one pass later.
			ThumbSize = static_cast<float>(FMath::Clamp(FMath::FloorToDouble(PanelHeight - 221.0 - 19.0 * Rows), 120.0, 404.0));
		}
	}
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	// Brings the track the page opened on into view, once and without animation. Frames in which
	// the page has no size do not count.
	if (bScrollPending && Tiles.IsValidIndex(Highlighted) && Tiles[Highlighted].IsValid() && (Size.X > 0.0001 || Size.Y > 0.0001))
	{
		// The second laid-out frame: the rows have settled.
		if (++ScrollFrames >= 2)
		{
			Scroll->ScrollDescendantIntoView(Tiles[Highlighted], false, EDescendantScrollDestination::IntoView, 12.0f);
			bScrollPending = false;
		}
	}
}

void SYelkTrackSelect::HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex)
{
	const int32 Count = Items.Num();
	// With no tracks, Back is the one command that acts; past this point Last is at least 0.
	if (Count == 0)
	{
		if (Command == EYelkSelectorCommand::Back)
		{
			Cancel();
		}
		return;
	}
	const int32 Last = Count - 1;
	const int32 H = Highlighted;
	int32 Target = INDEX_NONE;
	switch (Command)
	{
	// Left and Right step through Items by index. These and the longer jumps stop at the ends
	// instead of wrapping: with 25 tracks, Right on 24 stays there and PageDown from 18 gives 24,
	// not 28.
	case EYelkSelectorCommand::Left:
		Target = FMath::Max(0, H - 1);
		break;
	case EYelkSelectorCommand::Right:
		Target = FMath::Min(Last, H + 1);
		break;
	case EYelkSelectorCommand::Up:
		Target = FindVerticalNeighbour(false);
		break;
	case EYelkSelectorCommand::Down:
		Target = FindVerticalNeighbour(true);
		break;
	case EYelkSelectorCommand::PageUp:
	// The group commands share the jump of ten; they do not look at the two groups.
	case EYelkSelectorCommand::PrevGroup:
		Target = FMath::Max(0, H - 10);
		break;
	case EYelkSelectorCommand::PageDown:
	case EYelkSelectorCommand::NextGroup:
		Target = FMath::Min(Last, H + 10);
		break;
	case EYelkSelectorCommand::Home:
		Target = 0;
		break;
	case EYelkSelectorCommand::End:
		Target = Last;
		break;
	case EYelkSelectorCommand::Accept:
		// Accept and Back return before bKeyboardMode is set, so they leave the highlight's look
		// as it is.
		TryConfirm(H);
		return;
	case EYelkSelectorCommand::Back:
		Cancel();
		return;
	// Commands without a use here, such as Info, end without effect, though OnKeyDown still
	// reports the key as handled.
	default:
		return;
	}
	// Gives the highlight its keyboard look until HoverTile clears the flag, even when the target
	// is the tile already highlighted.
	bKeyboardMode = true;
	SetHighlight(Target, true);
}

void SYelkTrackSelect::SetHighlight(int32 Index, bool bScroll)
{
	if (!Items.IsValidIndex(Index))
	{
		return;
	}
	const int32 Old = Highlighted;
	Highlighted = Index;
	if (bScroll && Tiles[Index].IsValid())
	{
		// The tile is in the top row if no other lies more than 4 higher. Positions come from the
		// last layout, and scrolling shifts all tiles alike, so the test holds wherever the list
		// stands.
		const float Top = Tiles[Index]->GetCachedGeometry().GetAbsolutePosition().Y;
		bool bAbove = false;
		for (const TSharedPtr<SYelkClick>& Tile : Tiles)
		{
			bAbove = bAbove || (Tile.IsValid() && Tile->GetCachedGeometry().GetAbsolutePosition().Y < Top - 4.0f);
		}
		if (bAbove)
		{
			Scroll->ScrollDescendantIntoView(Tiles[Index], true, EDescendantScrollDestination::IntoView, 12.0f);
		}
		else
		{
			// The first row: the group's title shows too.
			Scroll->ScrollToStart();
		}
	}
	// The scroll above runs even for an unchanged index, which brings back a highlight that was
	// scrolled out of sight; the rows need no rebuild then.
	if (Index != Old)
	{
		RefreshBestTimes();
	}
}

// Works on the laid-out tiles in two passes: the first finds the nearest row above or below, the
// second the tile in that row whose centre is horizontally closest. Index arithmetic would not do,
// as the column count depends on the width and each group may end in a short row. With no further
// row the highlight stays.
int32 SYelkTrackSelect::FindVerticalNeighbour(bool bDown) const
{
	const int32 H = Highlighted;
	if (!Tiles.IsValidIndex(H) || !Tiles[H].IsValid())
	{
		return H;
	}
	const FGeometry& Geometry = Tiles[H]->GetCachedGeometry();
	const float Top = Geometry.GetAbsolutePosition().Y;
	const float Centre = Geometry.GetAbsolutePosition().X + Geometry.GetAbsoluteSize().X * 0.5f;
	bool bFound = false;
	float RowTop = 0.0f;
	for (const TSharedPtr<SYelkClick>& Tile : Tiles)
	{
		if (!Tile.IsValid())
		{
			continue;
		}
		const float T = Tile->GetCachedGeometry().GetAbsolutePosition().Y;
		// Down keeps the smallest top below the current row, Up the largest above it; the margin
		// of 4 leaves out tiles of the same row. With tops at 100, 290 and 480, Down from 100 and
		// Up from 480 both give 290.
		if (bDown ? T > Top + 4.0f && (!bFound || T < RowTop) : T < Top - 4.0f && (!bFound || T > RowTop))
		{
			RowTop = T;
			bFound = true;
		}
	}
	if (!bFound)
	{
		return H;
	}
	int32 Best = H;
	double BestDistance = 1.0e12;
	for (int32 Index = 0; Index < Tiles.Num(); ++Index)
	{
		if (!Tiles[Index].IsValid())
		{
			continue;
		}
		const FGeometry& Other = Tiles[Index]->GetCachedGeometry();
		if (FMath::Abs(Other.GetAbsolutePosition().Y - RowTop) < 4.0f)
		{
			const double Distance = FMath::Abs(Other.GetAbsolutePosition().X + Other.GetAbsoluteSize().X * 0.5f - Centre);
			// Strictly nearer, so on a tie the lower index wins: from centre 195, tiles centred at
			// 100 and 290 are both 95 away and the first is taken.
			if (Distance < BestDistance)
			{
				BestDistance = Distance;
				Best = Index;
			}
		}
	}
	return Best;
}

// Shared by the tiles, the select button and the Accept key, so the refusal rule is applied in one
// place.
void SYelkTrackSelect::TryConfirm(int32 Index)
{
	if (!Items.IsValidIndex(Index))
	{
		return;
	}
	const FYelkTrackInfo& Item = Items[Index];
	if (IsSelectorPickRefused(Item.bPlayable))
	{
		// A refused click still moves the highlight, so that the panel describes the same track as
		// the message.
		if (Index != Highlighted)
		{
			Highlighted = Index;
			RefreshBestTimes();
		}
		const FString Reason = FYelkLoc::Text(Item.bHasTrackFile ? TEXT("tracksel.reason_no_start") : TEXT("tracksel.reason_no_data"));
		SetSelectorMessage(FYelkLoc::Format(TEXT("tracksel.cannot_drive"), { Item.Id, Reason }));
		return;
	}
	if (OnPicked)
	{
		// The callback may close the page and free OnPicked and Items with it, so both the
		// function and the id are passed on as copies.
		const FPicked Picked = OnPicked;
		Picked(FString(Item.Id));
	}
}

// Moves the highlight without scrolling, so the tile stays under the pointer. The flag is cleared
// even on the tile already highlighted, which turns its keyboard outline into the hover look
// unless it is the current track.
void SYelkTrackSelect::HoverTile(int32 Index)
{
	bKeyboardMode = false;
	if (Items.IsValidIndex(Index) && Index != Highlighted)
	{
		Highlighted = Index;
		RefreshBestTimes();
	}
}

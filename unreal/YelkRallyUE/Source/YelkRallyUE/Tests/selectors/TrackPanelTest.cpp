// The track page's side panel: the status line of each kind of track, the
// info line's parts, the best-time rows made anew only when the highlight
// moves to another track; both pages with an empty catalogue.
#include "../menu/MenuFixture.h"

#include "GameData/YelkCatalog.h"
#include "GameData/YelkLapTime.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkTrackSelect.h"
#include "Widgets/SBoxPanel.h"

namespace
{
	FYelkTrackInfo MakeTrack(const TCHAR* Id, bool bData, bool bFree, const TCHAR* FixedCar)
	{
		FYelkTrackInfo Track;
		Track.Id = Id;
		Track.Scenery = TEXT("Alpine");
		Track.bHasTrackFile = bData;
		Track.bFreeCar = bFree;
		Track.FixedCar = FixedCar;
		Track.bPlayable = bData && (bFree || !Track.FixedCar.IsEmpty());
		return Track;
	}

	TSharedRef<SWidget> FirstRow(const SVerticalBox& Box)
	{
		TArray<TSharedRef<SWidget>> Children;
		Box.GetChildWidgets(Children);
		return Children[0];
	}
}

TEST_F(MenuTest, TheStatusLineTellsHowEachTrackCanBeRaced)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	const FString Zubr = Catalog.FindCar(TEXT("ZUBR"))->Name;
	Catalog.Tracks = { MakeTrack(TEXT("NODATA"), false, false, TEXT("")), MakeTrack(TEXT("NOSTART"), true, false, TEXT("")),
		MakeTrack(TEXT("ANYCAR"), true, true, TEXT("")), MakeTrack(TEXT("SNAP"), true, false, TEXT("ZUBR")),
		MakeTrack(TEXT("UNREAD"), true, false, TEXT("?")) };
	const struct
	{
		const TCHAR* Id;
		FString Status;
	} Cases[] = {
		{ TEXT("NODATA"), FYelkLoc::Text(TEXT("tracksel.status_no_data")) },
		{ TEXT("NOSTART"), FYelkLoc::Text(TEXT("tracksel.status_no_start")) },
		{ TEXT("ANYCAR"), FYelkLoc::Text(TEXT("tracksel.status_ready")) },
		// Only its snapshot's car: that car's name, or the id as stored.
		{ TEXT("SNAP"), FYelkLoc::Format(TEXT("tracksel.status_ok"), { Zubr }) },
		{ TEXT("UNREAD"), FYelkLoc::Format(TEXT("tracksel.status_ok"), { TEXT("?") }) },
	};
	FYelkSettings::Get().TrackName = TEXT("NODATA");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	for (const auto& Case : Cases)
	{
		const int32 Index = Page->GetItems().IndexOfByPredicate([&Case](const FYelkTrackInfo& T) { return T.Id == Case.Id; });
		ASSERT_NE(Index, INDEX_NONE);
		Page->SetHighlight(Index, false);
		Harness->Frames(2);
		EXPECT_EQ(TrackStatusText(*Page), Case.Status) << FString(Case.Id).ToUtf8();
		EXPECT_EQ(Harness->FindTexts(Case.Status).Num(), 1) << FString(Case.Id).ToUtf8() << ": shown";
	}
}

TEST_F(MenuTest, TheInfoLineNamesTheSceneryAClassicTrackAndTheCurrentOne)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	FYelkTrackInfo Classic = MakeTrack(TEXT("KLASIK"), true, true, TEXT(""));
	Classic.bOrig = true;
	FYelkTrackInfo Other = MakeTrack(TEXT("JINA"), true, true, TEXT(""));
	Other.Scenery = TEXT("Moon");
	Catalog.Tracks = { Classic, Other };
	FYelkSettings::Get().TrackName = TEXT("klasik");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const FString Sep = FYelkLoc::Text(TEXT("common.sep"));
	EXPECT_EQ(TrackInfoLine(*Page), FYelkLoc::Format(TEXT("tracksel.scenery"), { FYelkLoc::Text(TEXT("scenery.alpine")) }) + Sep +
										FYelkLoc::Text(TEXT("tracksel.original")) + Sep + FYelkLoc::Text(TEXT("tracksel.current")));
	Page->SetHighlight(1, false);
	EXPECT_EQ(TrackInfoLine(*Page), FYelkLoc::Format(TEXT("tracksel.scenery"), { TEXT("Moon") }));
}

TEST_F(MenuTest, BestTimesAreRebuiltOnlyWhenTheHighlightMovesToAnotherTrack)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	FYelkTrackInfo Timed = MakeTrack(TEXT("CASY"), true, true, TEXT(""));
	for (int32 Rank = 0; Rank < 12; ++Rank)
	{
		Timed.Best.Add(FYelkBestTime{ FString::Printf(TEXT("Jezdec %d"), Rank + 1), TEXT("SRNA"), 700 + Rank });
	}
	Catalog.Tracks = { Timed, MakeTrack(TEXT("PRAZDNA"), true, true, TEXT("")) };
	FYelkSettings::Get().TrackName = TEXT("CASY");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const TSharedPtr<SVerticalBox> List = Page->GetBestList();
	ASSERT_TRUE(List.IsValid());
	EXPECT_EQ(List->NumSlots(), 12) << "every run, no limit of the list's own";
	EXPECT_EQ(Harness->FindTexts(TEXT("12.")).Num(), 1);
	EXPECT_EQ(Harness->FindTexts(FormatLapTime(711)).Num(), 1);
	const TSharedRef<SWidget> First = FirstRow(*List);
	Page->HoverTile(0);
	EXPECT_EQ(FirstRow(*List), First) << "the same track: the rows stay";
	Page->HoverTile(1);
	Harness->Frames(2);
	ASSERT_EQ(List->NumSlots(), 1);
	EXPECT_EQ(Harness->FindTexts(FYelkLoc::Text(TEXT("tracksel.no_times_yet"))).Num(), 1);
}

TEST_F(MenuTest, AnEmptyCatalogueShowsAnEmptyPanelAndPicksNothing)
{
	FYelkCatalog::Get().Tracks.Reset();
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	EXPECT_TRUE(TrackStatusText(*Page).IsEmpty());
	EXPECT_TRUE(TrackInfoLine(*Page).IsEmpty());
	EXPECT_EQ(Page->GetBestList()->NumSlots(), 0);
	Press(EKeys::Enter);
	Press(EKeys::Right);
	EXPECT_FALSE(Shown.HasPendingAction());
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main) << "the way back still works";
}

TEST_F(MenuTest, AnEmptyCarListShowsNoChoicesAndPicksNothing)
{
	FYelkCatalog::Get().Cars.Reset();
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	EXPECT_EQ(Page->GetSwatchRow()->NumSlots(), 0);
	EXPECT_EQ(Page->GetDataPanel()->NumSlots(), 0);
	EXPECT_EQ(Page->GetPendingWheelChoice(), FYelkWheelChoice());
	for (const FKey& Key : { EKeys::Enter, EKeys::Down, FKey(TEXT("W")), FKey(TEXT("G")), FKey(TEXT("Three")) })
	{
		Press(Key);
	}
	EXPECT_FALSE(Shown.HasPendingAction());
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);
}

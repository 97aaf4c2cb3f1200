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
	// bPlayable is derived, so a case can't set it apart from its causes: it needs a track file
	// and either a free car or a fixed one. NOSTART has the file but neither, so it is not
	// playable; UNREAD is, because a FixedCar of "?" is not empty.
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

	// Reads the first slot without a check, so the box must hold at least one row. The result is
	// the widget itself, which lets a caller compare identity rather than content.
	TSharedRef<SWidget> FirstRow(const SVerticalBox& Box)
	{
		TArray<TSharedRef<SWidget>> Children;
		Box.GetChildWidgets(Children);
		return Children[0];
	}
}

TEST_F(MenuTest, TheStatusLineTellsHowEachTrackCanBeRaced)
{
	// The catalogue is one shared object that the page reads, so each test puts its own tracks in
	// before it opens the menu.
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	const FString Zubr = Catalog.FindCar(TEXT("ZUBR"))->Name;
	Catalog.Tracks = { MakeTrack(TEXT("NODATA"), false, false, TEXT("")), MakeTrack(TEXT("NOSTART"), true, false, TEXT("")),
		MakeTrack(TEXT("ANYCAR"), true, true, TEXT("")), MakeTrack(TEXT("SNAP"), true, false, TEXT("ZUBR")),
		MakeTrack(TEXT("UNREAD"), true, false, TEXT("?")) };
	// The expected texts come from the same language lookup as the page's, so the cases test which
	// text is chosen and not its wording.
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
		// The tile is found by id, so the test doesn't depend on the order in which the page lists
		// the tracks.
		const int32 Index = Page->GetItems().IndexOfByPredicate([&Case](const FYelkTrackInfo& T) { return T.Id == Case.Id; });
		ASSERT_NE(Index, INDEX_NONE);
		Page->SetHighlight(Index, false);
		// TrackStatusText answers from the page's state, but FindTexts looks at what was drawn, so
		// frames have to pass before the second check.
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
	// Lower case on purpose: the track's id is KLASIK, and the line must still mark it as the
	// current one.
	FYelkSettings::Get().TrackName = TEXT("klasik");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const FString Sep = FYelkLoc::Text(TEXT("common.sep"));
	// The order is fixed: scenery, classic mark, current mark, with a separator only between
	// parts. "Alpine" has a text in the language table, so its localised name is expected.
	EXPECT_EQ(TrackInfoLine(*Page), FYelkLoc::Format(TEXT("tracksel.scenery"), { FYelkLoc::Text(TEXT("scenery.alpine")) }) + Sep +
										FYelkLoc::Text(TEXT("tracksel.original")) + Sep + FYelkLoc::Text(TEXT("tracksel.current")));
	Page->SetHighlight(1, false);
	// JINA is neither classic nor current, so no separator may trail. "Moon" is expected just as
	// stored.
	EXPECT_EQ(TrackInfoLine(*Page), FYelkLoc::Format(TEXT("tracksel.scenery"), { TEXT("Moon") }));
}

TEST_F(MenuTest, BestTimesAreRebuiltOnlyWhenTheHighlightMovesToAnotherTrack)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	FYelkTrackInfo Timed = MakeTrack(TEXT("CASY"), true, true, TEXT(""));
	// The times run from 700 to 711. Looking for "12." and for the time of 711 below therefore
	// proves that the last run got a row too.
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
	// Holding the reference keeps the old row alive, so a rebuilt row could not reuse its address
	// and pass for the same widget.
	const TSharedRef<SWidget> First = FirstRow(*List);
	// Tile 0 is already highlighted, since the page opened on the current track. Hovering it must
	// leave the rows alone.
	Page->HoverTile(0);
	EXPECT_EQ(FirstRow(*List), First) << "the same track: the rows stay";
	Page->HoverTile(1);
	Harness->Frames(2);
	// A track without runs still gets one row, which carries the "no times yet" text; the twelve
	// old rows must be gone.
	ASSERT_EQ(List->NumSlots(), 1);
	EXPECT_EQ(Harness->FindTexts(FYelkLoc::Text(TEXT("tracksel.no_times_yet"))).Num(), 1);
}

TEST_F(MenuTest, LongNamesInTheBestTimesEndInAnEllipsisAndTheTimeStaysWhole)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	FYelkTrackInfo Timed = MakeTrack(TEXT("CASY"), true, true, TEXT(""));
	const FString LongName(TEXT("Bohumila Nepřekonatelná z Dlouhé Vsi"));
	const FString LongCar(TEXT("YKREF_STAVBA_ZUBR_CHASSIS_SIM"));
	Timed.Best.Add(FYelkBestTime{ LongName, LongCar, 700 });
	Timed.Best.Add(FYelkBestTime{ TEXT("Bára"), TEXT("ZUBR"), 720 });
	Catalog.Tracks = { Timed };
	FYelkSettings::Get().TrackName = TEXT("CASY");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	ASSERT_TRUE(StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget()).IsValid());
	// A shortened text is drawn in place of the full one, so searching for the whole name or car
	// finds nothing.
	EXPECT_TRUE(Harness->FindTexts(LongName).IsEmpty());
	EXPECT_TRUE(Harness->FindTexts(LongCar).IsEmpty());
	int32 Cut = 0;
	for (const FSlateDrawElement& Element : Harness->GetDrawElements())
	{
		if (Element.Kind != EYelkDrawElementKind::Text || !Element.Text.EndsWith(TEXT("\u2026")))
		{
			continue;
		}
		// Without its ellipsis and any space before it, a cut text must be the beginning of the
		// original: "Bohumila…" gives "Bohumila", which LongName starts with.
		const FString Start = Element.Text.LeftChop(1).TrimEnd();
		// A lone ellipsis leaves an empty start and is not counted, nor is a cut text from
		// elsewhere on the page.
		if (!Start.IsEmpty() && (LongName.StartsWith(Start) || LongCar.StartsWith(Start)))
		{
			++Cut;
			// Half a unit of slack allows for rounding in the text's measured width.
			EXPECT_LE(Element.Position.X + Element.Size.X, Element.OwnerRect.Right + 0.5) << "inside its cell: " << Element.Text.ToUtf8();
		}
	}
	EXPECT_EQ(Cut, 2) << "the name and the car";
	EXPECT_FALSE(Harness->FindTexts(FormatLapTime(700)).IsEmpty()) << "the time whole";
	EXPECT_EQ(Harness->FindTexts(TEXT("Bára")).Num(), 1) << "a name that fits is not cut";
}

TEST_F(MenuTest, TrackTilesWrapAtTheWidthTheGroupIsGiven)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	TArray<FYelkTrackInfo> Tracks;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		// Two digits keep the ids T00 to T11 in the same order as text and as numbers.
		Tracks.Add(MakeTrack(*FString::Printf(TEXT("T%02d"), Index), true, true, TEXT("")));
	}
	Catalog.Tracks = Tracks;
	// Tiles counted in the top row, one entry for each window size. Inside this test the name
	// hides the helper function above.
	int32 FirstRow[2] = { 0, 0 };
	const std::pair<int32, int32> Sizes[] = { { 1920, 1080 }, { 1280, 720 } };
	for (int32 Size = 0; Size < 2; ++Size)
	{
		SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect, Sizes[Size].first, Sizes[Size].second);
		const TSharedPtr<SYelkTrackSelect> Page = StaticCastSharedPtr<SYelkTrackSelect>(Shown.GetFocusTarget());
		ASSERT_TRUE(Page.IsValid());
		const FSlateRect First = Harness->GetRect(Page->GetTile(0));
		// The left edge of the side panel is the limit that no tile may cross.
		const float Side = Harness->GetRect(Page->GetSidePanel()).Left;
		for (int32 Index = 0; Index < 12; ++Index)
		{
			const FSlateRect Tile = Harness->GetRect(Page->GetTile(Index));
			// Tiles of one row share the same top, so an equal top marks the first row. Tile 3,
			// for example, must then start three tile widths and three gaps of 10 from the first.
			if (Tile.Top == First.Top)
			{
				++FirstRow[Size];
				EXPECT_NEAR(Tile.Left, First.Left + Index * (First.GetSize().X + 10.0f), 0.01f) << "10 between tiles";
			}
			EXPECT_LE(Tile.Right, Side) << Sizes[Size].first << " tile " << Index;
		}
		// The count of the first row is also the index of the tile that opens the second. This
		// needs fewer than twelve tiles in a row, or there would be no such tile.
		const FSlateRect Next = Harness->GetRect(Page->GetTile(FirstRow[Size]));
		EXPECT_NEAR(Next.Left, First.Left, 0.01f) << "the next row starts at the left";
		EXPECT_NEAR(Next.Top, First.Bottom + 10.0f, 0.01f) << "10 between rows";
		// No room was left for one more tile in the first row.
		EXPECT_GT(First.Left + FirstRow[Size] * (First.GetSize().X + 10.0f) + First.GetSize().X, Side - 14.0f - 10.0f) << Sizes[Size].first;
	}
	EXPECT_GT(FirstRow[0], FirstRow[1]) << "a wider window holds more tiles in a row";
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
	// With nothing highlighted, neither confirming nor moving may pick a track or leave an action
	// waiting.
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
	// Without a car the pending wheels are a default-constructed choice.
	EXPECT_EQ(Page->GetPendingWheelChoice(), FYelkWheelChoice());
	// The keys cover confirming, moving, and the wheel, gearbox and paint choices; with no car in
	// the list none of them may queue an action.
	for (const FKey& Key : { EKeys::Enter, EKeys::Down, FKey(TEXT("W")), FKey(TEXT("G")), FKey(TEXT("Three")) })
	{
		Press(Key);
	}
	EXPECT_FALSE(Shown.HasPendingAction());
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);
}

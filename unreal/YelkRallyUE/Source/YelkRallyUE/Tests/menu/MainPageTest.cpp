// The main page: its ten rows in key order, the pickers and presets, the
// selector pick, and the mini-map's sampling and runs.
#include "MenuFixture.h"

#include "Car/YelkOpponentRoster.h"
#include "Flow/YelkRaceStart.h"
#include "Menu/YelkMainPage.h"
#include "Menu/YelkMiniMap.h"
#include "Track/YelkTrackLayout.h"

namespace
{
	// Indexes into GetRows(), also passed to ActivateRow and FocusRowIfEnabled. They must follow
	// the order in which the main page lists its rows; a row inserted in the middle shifts the
	// numbers after it.
	enum EMainRow
	{
		StartRow = 0,
		CarRow = 1,
		OpponentRow = 2,
		TrackRow = 3,
		OptionsRow = 4,
		QuitRow = 5,
		TimeRow = 6,
		WeatherRow = 7,
		OpponentCarRow = 8,
		OnlineRow = 9,
	};
}

TEST_F(MenuTest, MainPageHasTenRowsAndFocusesTheStartWhenTheRaceCanStart)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = TEXT("TEST");
	Settings.CarId = TEXT("ZUBR");
	// The rest of the test compares against a startable race, so it stops here if the data cannot
	// provide one.
	ASSERT_TRUE(CanStartRace(Settings.TrackName, Settings.CarId)) << "TEST's start snapshot holds ZUBR";
	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	ASSERT_EQ(Shown.GetRows().Num(), 10);
	EXPECT_EQ(Shown.GetFocusedRow(), StartRow);
	EXPECT_FALSE(Shown.GetRows()[OpponentCarRow].bEnabled) << "no opponent: its car cannot be picked";

	// A car the data set lacks: the start is off and skipped, and the page
	// names the file that is missing.
	Settings.CarId = TEXT("ZZZZ");
	// The setting was written directly, so the page is set again to rebuild its rows from the new
	// car id. The frames after it lay out the texts that are searched below.
	Shown.SetPage(EYelkMenuPage::Main);
	Harness->Frames(2);
	ASSERT_FALSE(CanStartRace(Settings.TrackName, Settings.CarId));
	EXPECT_FALSE(Shown.GetRows()[StartRow].bEnabled);
	EXPECT_EQ(Shown.GetFocusedRow(), CarRow);
	Press(EKeys::D);
	EXPECT_FALSE(Shown.HasPendingAction()) << "D does nothing while the start row is off";
	EXPECT_EQ(Harness->FindTexts(FYelkLoc::Text(TEXT("menu.car.nodata"))).Num(), 1);
	// The expected warning is built from the same localised pattern and display name as the
	// page's, so rewording a translation does not break the check.
	const FString Warning = FYelkLoc::Format(TEXT("menu.nostart.missing"), { TEXT("TEST"), GetCarDisplayName(TEXT("ZZZZ")), TEXT("data/cars/CARZZZZ.RES") });
	EXPECT_EQ(Harness->FindTexts(Warning).Num(), 1);
}

TEST_F(MenuTest, LetterShortcutsFollowTheRowOrder)
{
	FYelkSettings::Get().TrackName = TEXT("TEST");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	struct FCase
	{
		const FKey* Key;
		EYelkMenuPage Page;
	};
	for (const FCase& Case : { FCase{ &EKeys::C, EYelkMenuPage::CarSelect }, FCase{ &EKeys::T, EYelkMenuPage::TrackSelect },
			 FCase{ &EKeys::O, EYelkMenuPage::Options }, FCase{ &EKeys::N, EYelkMenuPage::Online } })
	{
		// A shortcut leaves the main page, so each case opens a new menu. Open replaces the
		// fixture's menu, so a reference from an earlier call must not be used after it.
		SYelkMenu& Shown = Open(EYelkMenuPage::Main);
		Press(*Case.Key);
		EXPECT_EQ(Shown.GetPage(), Case.Page) << Case.Key->ToString().ToUtf8();
	}
	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	Press(EKeys::D);
	EXPECT_TRUE(Shown.HasPendingAction()) << "D queues the race start";
	// Back from a selector to the main page.
	Shown.SetPage(EYelkMenuPage::TrackSelect);
	Harness->Frames(2);
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);
}

// Opponent 0 means the stopwatch and 1 to 6 are drivers. Starting at 5 covers both an ordinary
// step, 5 to 6, and the wrap from 6 to 0.
TEST_F(MenuTest, OpponentCardCyclesAndTheOpponentsCarFollows)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.Opponent = 5;
	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	EXPECT_TRUE(Shown.GetRows()[OpponentCarRow].bEnabled);
	// The picture is the roster's: the driver's colour under the initials.
	const TArray<const FSlateDrawElement*> Initials = Harness->FindTexts(OpponentDriverInitials(5));
	ASSERT_EQ(Initials.Num(), 1);
	const FSlateRect InitialsRect(Initials[0]->Position, Initials[0]->Position + Initials[0]->Size);
	EXPECT_EQ(CountBoxes(*Harness, InitialsRect, OpponentDriverColor(5)), 1) << "a square in the driver's colour behind the initials";
	Shown.ActivateRow(OpponentRow);
	Harness->Frames(2);
	EXPECT_EQ(Settings.Opponent, 6);
	Shown.ActivateRow(OpponentRow);
	Harness->Frames(2);
	EXPECT_EQ(Settings.Opponent, 0) << "after the sixth driver comes the stopwatch";
	EXPECT_FALSE(Shown.GetRows()[OpponentCarRow].bEnabled);
	// The collapsed row is still in GetRows(), so the indexes of the rows after it hold; it is
	// merely not painted.
	EXPECT_FALSE(Harness->WasPainted(Shown.GetRows()[OpponentCarRow].Widget)) << "the picker collapses";
	EXPECT_EQ(Harness->FindTexts(TEXT("race against the clock")).Num(), 1);
	EXPECT_NE(SettingsFile().Find(TEXT("opponent=0")), INDEX_NONE) << SettingsFile().ToUtf8();
}

TEST_F(MenuTest, WeatherPresetsAndTheCustomMix)
{
	struct FCase
	{
		double Rain;
		double Snow;
		int32 Preset;
		const char* Shown;
	};
	// A preset needs both percentages to match exactly: 30 and 0 is preset 1, while 30 and 1 is
	// already a custom mix, reported as -1. The picker test below takes rows 5 and 6 by index, so
	// the order of this table matters.
	const FCase Cases[] = {
		{ 0, 0, 0, "Clear" },
		{ 30, 0, 1, "Light rain" },
		{ 70, 0, 2, "Rain" },
		{ 100, 0, 3, "Downpour" },
		{ 0, 50, 4, "Snow" },
		{ 0, 100, 5, "Blizzard" },
		{ 50, 20, -1, "Rain 50 % · Snow 20 %" },
		{ 30, 1, -1, "Rain 30 % · Snow 1 %" },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FindWeatherPreset(Case.Rain, Case.Snow), Case.Preset) << Case.Shown;
		EXPECT_EQ(WeatherPickerValue(Case.Rain, Case.Snow).ToUtf8(), Case.Shown);
	}

	// The picker: a custom mix goes to "Clear", "Blizzard" wraps to "Clear".
	FYelkSettings& Settings = FYelkSettings::Get();
	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	Shown.FocusRowIfEnabled(WeatherRow);
	for (const FCase& Start : { Cases[6], Cases[5] })
	{
		Settings.SetValue(TEXT("rain"), Start.Rain, nullptr);
		Settings.SetValue(TEXT("snow"), Start.Snow, nullptr);
		Shown.ActivateRow(WeatherRow);
		Harness->Frames(2);
		EXPECT_EQ(Settings.GetValue(TEXT("rain")), 0.0) << Start.Shown;
		EXPECT_EQ(Settings.GetValue(TEXT("snow")), 0.0) << Start.Shown;
		EXPECT_EQ(Shown.GetFocusedRow(), WeatherRow) << "the rebuild keeps the focus on the picker";
	}
	// The loop left the weather at Clear, preset 0, so one more activation reaches preset 1 with
	// 30 % rain.
	Shown.ActivateRow(WeatherRow);
	Harness->Frames(2);
	EXPECT_EQ(Settings.GetValue(TEXT("rain")), 30.0);
	EXPECT_EQ(Harness->FindTexts(FString(TEXT("Weather:  Light rain  ›"))).Num(), 1);
}

TEST_F(MenuTest, NextOpponentCarWrapsAndIgnoresCase)
{
	const TArray<FString> Cars = { TEXT("ANSX"), TEXT("COUN"), TEXT("PORS") };
	struct FCase
	{
		const TCHAR* Current;
		const TCHAR* Next;
	};
	// The last entry wraps to the first, and an id that is not in the list, the empty one
	// included, also leads to the first.
	for (const FCase& Case : { FCase{ TEXT("ANSX"), TEXT("COUN") }, FCase{ TEXT("pors"), TEXT("ANSX") }, FCase{ TEXT("NONE"), TEXT("ANSX") },
			 FCase{ TEXT(""), TEXT("ANSX") } })
	{
		EXPECT_EQ(NextOpponentCar(Cars, Case.Current), FString(Case.Next)) << FString(Case.Current).ToUtf8();
	}
	// An empty list has no first car to fall back on, so the result is an empty id.
	EXPECT_TRUE(NextOpponentCar({}, TEXT("ANSX")).IsEmpty());
}

TEST_F(MenuTest, PickingTheSameTrackReturnsWithoutReopening)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.TrackName = TEXT("TEST");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	// The flag is true for a track and false for a car. "test" differs from the stored "TEST" only
	// in case and counts as the same track, so no action is queued.
	ApplySelectorChoice(Shown, true, TEXT("test"));
	Harness->Frames(2);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);
	EXPECT_FALSE(Shown.HasPendingAction());
	Shown.SetPage(EYelkMenuPage::TrackSelect);
	ApplySelectorChoice(Shown, true, TEXT("OKRUH"));
	EXPECT_TRUE(Shown.HasPendingAction()) << "another track re-opens the level";
	EXPECT_EQ(Settings.TrackName, FString(TEXT("OKRUH")));
	// Two empty ids are equal.
	Settings.CarId.Reset();
	// Removes the action queued by picking OKRUH; left in place, it would make the last
	// expectation fail.
	Shown.TakePendingAction();
	ApplySelectorChoice(Shown, false, FString());
	EXPECT_FALSE(Shown.HasPendingAction());
}

namespace
{
	// Builds a square raster stored row by row, so the pixel at a row and column sits at row *
	// Resolution + column.
	FYelkTrackLayout MakeLayout(int32 Resolution, uint8 Fill)
	{
		FYelkTrackLayout Layout;
		Layout.Resolution = Resolution;
		Layout.Occupancy.Init(Fill, Resolution * Resolution);
		return Layout;
	}

	// Road boxes are recognised by the menu's text colour, so Rect should hold no other boxes of
	// that colour. The centre is tested, not the whole box, because runs are painted half a unit
	// larger than their cells and may stick out at the edge.
	int32 CountMapBoxes(const FYelkSlateHarness& Harness, const FSlateRect& Rect)
	{
		int32 Count = 0;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			const FSlateRect Box(Element.Position, Element.Position + Element.Size);
			if (Element.Kind == EYelkDrawElementKind::Box && Element.GetFillColor().Equals(GetMenuStyle().TextColor, 0.001f) && Rect.ContainsPoint(Box.GetTopLeft() + Box.GetSize() * 0.5))
			{
				++Count;
			}
		}
		return Count;
	}
}

TEST_F(MenuTest, MiniMapSamplesEveryThirdPixelOfEachCellsSpan)
{
	// 2048: cell r spans rows floor(r × 2048 / 90) .. floor((r + 1) × 2048 / 90) - 1
	// (22 or 23 pixels), sampled at its start and every third pixel on.
	FYelkTrackLayout Layout = MakeLayout(2048, 0);
	const int32 Start5 = 5 * 2048 / 90;  // 113
	const int32 Start7 = 7 * 2048 / 90;  // 159
	// Cell row 5 spans pixel rows 113 to 135, and the offsets 21 and 3 are multiples of three, so
	// this pixel is sampled. One lit sample among zeros must give the cell its full 255, which an
	// average would not.
	Layout.Occupancy[(Start5 + 21) * 2048 + Start7 + 3] = 255; // a sample of cell (5, 7)
	const int32 Start6 = 6 * 2048 / 90;  // 136
	const int32 Start8 = 8 * 2048 / 90;  // 182
	// The column is on a sample but the row offset 1 is not, so the cell must stay 0.
	Layout.Occupancy[(Start6 + 1) * 2048 + Start8] = 255;      // between samples of cell (6, 8)
	// 2046 - 2025 = 21, again a multiple of three, so the pixel is a sample in both directions.
	Layout.Occupancy[2046 * 2048 + 2046] = 127;                // the far corner: cell (89, 89) spans 2025 .. 2047
	const TSharedRef<SYelkMiniMap> Map = SNew(SYelkMiniMap);
	Map->SetLayout(&Layout);
	ASSERT_TRUE(Map->HasData());
	ASSERT_EQ(Map->GetCells().Num(), 8100);
	EXPECT_EQ(Map->GetCells()[5 * 90 + 7], 255);
	EXPECT_EQ(Map->GetCells()[6 * 90 + 8], 0);
	EXPECT_EQ(Map->GetCells()[89 * 90 + 89], 127) << "the raster's far edge shows in the last cells";

	// A raster of 45: spans of one pixel and one sample each.
	FYelkTrackLayout Small = MakeLayout(45, 0);
	Small.Occupancy[10 * 45 + 20] = 191;
	Small.Occupancy[44 * 45 + 44] = 63;
	Map->SetLayout(&Small);
	// Cell row 20 starts at 20 * 45 / 90 = 10, and row 21 starts at 10 as well. By the span rule
	// above, row 20 would end before it starts, so a cell must read at least one pixel.
	EXPECT_EQ(Map->GetCells()[20 * 90 + 40], 191) << "two cells share each pixel";
	EXPECT_EQ(Map->GetCells()[21 * 90 + 41], 191);
	EXPECT_EQ(Map->GetCells()[89 * 90 + 89], 63) << "the last cells read the last pixel";
	// Guards against using raster coordinates as cell coordinates: this cell reads pixel (5, 10),
	// which is empty.
	EXPECT_EQ(Map->GetCells()[10 * 90 + 20], 0);

	// A raster shorter than its size says: no data.
	FYelkTrackLayout Short = MakeLayout(64, 255);
	// 4032 values remain where 64 * 64 = 4096 are needed, so sampling by the stated resolution
	// would read past the end. The map held data before, so this also shows that a bad layout
	// clears the old result.
	Short.Occupancy.SetNum(64 * 63);
	Map->SetLayout(&Short);
	EXPECT_FALSE(Map->HasData());
	Map->SetLayout(nullptr);
	EXPECT_FALSE(Map->HasData());
}

TEST_F(MenuTest, MiniMapPaintsOneBoxPerRunOfRoadCells)
{
	const TSharedRef<SYelkMiniMap> Map = SNew(SYelkMiniMap);
	FYelkSlateHarness MapHarness(Map, 300, 180);
	// At a resolution of 90 each cell reads exactly one pixel, so raster values are cell values
	// and 89 lies just under the threshold.
	const FYelkTrackLayout Faint = MakeLayout(90, 89);
	Map->SetLayout(&Faint);
	MapHarness.Frame();
	ASSERT_TRUE(Map->HasData());
	EXPECT_EQ(CountMapBoxes(MapHarness, FSlateRect(0, 0, 300, 180)), 0) << "values below 90 draw nothing";

	// Two runs in row 0, one in row 89.
	FYelkTrackLayout Road = MakeLayout(90, 0);
	for (int32 Column : { 2, 3, 4, 10, 89 })
	{
		Road.Occupancy[Column] = 90;
	}
	// A run that reaches the last column has no empty cell after it, so the end of the row must
	// close it.
	Road.Occupancy[89 * 90 + 89] = 255;
	Map->SetLayout(&Road);
	MapHarness.Frame();
	// Row 0 gives three boxes, for columns 2 to 4, column 10 and column 89, and row 89 gives the
	// fourth.
	EXPECT_EQ(CountMapBoxes(MapHarness, FSlateRect(0, 0, 300, 180)), 4);
	// The square is centred in the wider allotment: cells of 2 units from x 60.
	bool bFoundRun = false;
	for (const FSlateDrawElement& Element : MapHarness.GetDrawElements())
	{
		// The square's side is 180, the smaller dimension, which leaves (300 - 180) / 2 = 60 on
		// the left. The run from column 2 therefore starts at x 64.
		if (Element.Kind == EYelkDrawElementKind::Box && FMath::Abs(Element.Position.X - (60.0 + 2 * 2.0)) < 0.01 && Element.Position.Y < 0.01)
		{
			bFoundRun = true;
			// Three cells of 2 units plus the extra half unit make a box 6.5 wide.
			EXPECT_NEAR(Element.Size.X, 3 * 2.0 + 0.5, 1e-6);
			EXPECT_NEAR(Element.Size.Y, 2.0 + 0.5, 1e-6);
		}
	}
	// The size checks sit inside the loop and would pass unnoticed if no box matched, so the match
	// itself is checked too.
	EXPECT_TRUE(bFoundRun);
}

TEST_F(MenuTest, MiniMapShowsTheSelectedTracksLayout)
{
	FYelkSettings::Get().TrackName = TEXT("TEST");
	const TSharedPtr<const FYelkTrackLayout> Layout = GetTrackLayout(TEXT("TEST"));
	ASSERT_TRUE(Layout.IsValid()) << "the generated data holds TEST's layout";
	// A separate map samples the same layout, to make sure that the track has enough road cells
	// before the page is judged.
	const TSharedRef<SYelkMiniMap> Expected = SNew(SYelkMiniMap);
	Expected->SetLayout(Layout.Get());
	int32 RoadCells = 0;
	for (uint8 Cell : Expected->GetCells())
	{
		RoadCells += Cell >= 90 ? 1 : 0;
	}
	ASSERT_GT(RoadCells, 20) << "the track shows as more than a dot";

	SYelkMenu& Shown = Open(EYelkMenuPage::Main);
	const FSlateRect Card = Harness->GetRect(Shown.GetRows()[TrackRow].Widget);
	// Boxes are runs, not cells, and one run can cover many road cells, so this bound is lower
	// than the one on cells.
	EXPECT_GT(CountMapBoxes(*Harness, Card), 10) << "the track card draws the road";
}

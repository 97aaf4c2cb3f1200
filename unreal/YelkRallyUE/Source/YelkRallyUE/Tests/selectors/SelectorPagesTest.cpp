// The track and car selection pages inside the menu: keys, the mouse, refused
// picks and the way a pick reaches the settings and the next race.
#include "../menu/MenuFixture.h"

#include "Car/YelkCarPaints.h"
#include "Flow/YelkRaceStart.h"
#include "GameData/YelkCatalog.h"
#include "HAL/IConsoleManager.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkSelectorPage.h"
#include "Selectors/YelkTrackSelect.h"
#include "Widgets/SBoxPanel.h"

#include <utility>

namespace
{
	// The cast is unchecked, so TPage must be the class of the page that was opened. The IsValid
	// asserts after each call catch only a null focus target, never a page of another type.
	template <typename TPage>
	TSharedPtr<TPage> FindPage(const TSharedPtr<SWidget>& Widget)
	{
		return StaticCastSharedPtr<TPage>(Widget);
	}

	// A linear search that ignores case and returns the first match. The result is a position in
	// the page's own list, the same numbering that GetTile, SelectCar and GetCurrentIndex use.
	// INDEX_NONE is -1, so callers have to rule it out before indexing with it.
	int32 IndexOfCar(const SYelkCarSelect& Page, const TCHAR* Id)
	{
		for (int32 Index = 0; Index < Page.GetCars().Num(); ++Index)
		{
			if (Page.GetCars()[Index].Id.Equals(Id, ESearchCase::IgnoreCase))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// Takes a condition instead of an id, because the tests look for any track that can or cannot
	// be raced. The first match wins; INDEX_NONE means the sample set holds no such track, and the
	// callers then skip.
	int32 IndexOfTrack(const SYelkTrackSelect& Page, TFunction<bool(const FYelkTrackInfo&)> Test)
	{
		for (int32 Index = 0; Index < Page.GetItems().Num(); ++Index)
		{
			if (Test(Page.GetItems()[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// Gives the mouse tests a point well away from the tile's edges: a rectangle from 10 to 30
	// across gives 20.
	FVector2D Centre(const FSlateRect& Rect)
	{
		return FVector2D((Rect.Left + Rect.Right) * 0.5, (Rect.Top + Rect.Bottom) * 0.5);
	}

	// A plain first press: no modifiers, user 0 and not a repeat. Building the FKey from its name
	// lets the table below list keys as text.
	FKeyEvent KeyEvent(const TCHAR* Name)
	{
		return FKeyEvent(FKey(Name), FModifierKeysState(), 0, false);
	}
}

TEST(SelectorKeysTest, EveryKeyOfTheTableGivesItsCommand)
{
	struct FCase
	{
		const TCHAR* Key;
		EYelkSelectorCommand Command;
		// The paint index counted from zero, so the key One gives 0 and NumPadSeven gives 6. It is
		// -1 for each command that carries no digit.
		int32 Digit;
	};
	const FCase Cases[] = {
		{ TEXT("Left"), EYelkSelectorCommand::Left, -1 },
		{ TEXT("Gamepad_LeftStick_Right"), EYelkSelectorCommand::Right, -1 },
		{ TEXT("Gamepad_DPad_Up"), EYelkSelectorCommand::Up, -1 },
		{ TEXT("Down"), EYelkSelectorCommand::Down, -1 },
		{ TEXT("SpaceBar"), EYelkSelectorCommand::Accept, -1 },
		{ TEXT("Gamepad_FaceButton_Bottom"), EYelkSelectorCommand::Accept, -1 },
		{ TEXT("BackSpace"), EYelkSelectorCommand::Back, -1 },
		{ TEXT("Gamepad_Special_Left"), EYelkSelectorCommand::Back, -1 },
		{ TEXT("I"), EYelkSelectorCommand::Info, -1 },
		{ TEXT("Gamepad_LeftTrigger"), EYelkSelectorCommand::PageUp, -1 },
		{ TEXT("PageDown"), EYelkSelectorCommand::PageDown, -1 },
		{ TEXT("Home"), EYelkSelectorCommand::Home, -1 },
		{ TEXT("End"), EYelkSelectorCommand::End, -1 },
		{ TEXT("Gamepad_LeftShoulder"), EYelkSelectorCommand::PrevGroup, -1 },
		{ TEXT("C"), EYelkSelectorCommand::NextGroup, -1 },
		{ TEXT("One"), EYelkSelectorCommand::Digit, 0 },
		{ TEXT("NumPadSeven"), EYelkSelectorCommand::Digit, 6 },
		// Only 1 to 7 choose paints.
		{ TEXT("Eight"), EYelkSelectorCommand::None, -1 },
		{ TEXT("Zero"), EYelkSelectorCommand::None, -1 },
		{ TEXT("A"), EYelkSelectorCommand::None, -1 },
		{ TEXT("Tab"), EYelkSelectorCommand::None, -1 },
	};
	for (const FCase& Case : Cases)
	{
		// Reset for every case, otherwise a digit left over from the previous key could hide a
		// wrong result.
		int32 Digit = -1;
		EXPECT_EQ(ClassifySelectorKey(KeyEvent(Case.Key), Digit), Case.Command) << FString(Case.Key).ToUtf8();
		EXPECT_EQ(Digit, Case.Digit) << FString(Case.Key).ToUtf8();
	}
}

// A fresh settings store's pair races at once; another car picked on the
// car page with keys races too.
TEST_F(MenuTest, AFreshStorePicksZubrWithKeysAndThenTheRaceCanStart)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	ASSERT_TRUE(CanStartRace(Settings.TrackName, Settings.CarId)) << "the default car is in the sample set";
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = FindPage<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const int32 Zubr = IndexOfCar(*Page, TEXT("ZUBR"));
	ASSERT_NE(Zubr, INDEX_NONE);
	// Start from index 0 whatever car the page opened on, so that exactly Zubr presses of Down
	// land on the wanted car.
	Press(EKeys::Home);
	for (int32 Step = 0; Step < Zubr; ++Step)
	{
		Press(EKeys::Down);
	}
	EXPECT_EQ(Page->GetCurrentIndex(), Zubr);
	// Held Enter picks once; the repeat events do nothing.
	Harness->KeyDown(EKeys::Enter);
	// The pick writes the settings at once on the key press; the race itself waits as the menu's
	// pending action.
	EXPECT_EQ(Settings.CarId, FString(TEXT("ZUBR")));
	EXPECT_TRUE(Shown.HasPendingAction()) << "another car re-opens the level";
	// Empties the pending action, so the check after the repeated Enter sees only what that repeat
	// did.
	Shown.TakePendingAction();
	// Sent as a repeat with no release in between, as a held key would do.
	Harness->KeyDown(EKeys::Enter, false, true);
	EXPECT_FALSE(Shown.HasPendingAction());
	// The pick has to reach the stored file too, not only the settings object in memory.
	EXPECT_TRUE(SettingsFile().Contains(TEXT("car=ZUBR")));
	EXPECT_TRUE(CanStartRace(Settings.TrackName, Settings.CarId));
}

TEST_F(MenuTest, ClickingSrnaAndOkPicksItAndPaintAndGearboxGoWithIt)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	// Set before the page opens, so the presses of G below start from a known gearbox and the
	// stored value can be told apart from the page's own choice.
	Settings.bManualGear = false;
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = FindPage<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const int32 Srna = IndexOfCar(*Page, TEXT("SRNA"));
	ASSERT_NE(Srna, INDEX_NONE);
	EXPECT_TRUE(Harness->ClickWidget(Page->GetTile(Srna)));
	Harness->Frames(2);
	EXPECT_EQ(Page->GetCurrentIndex(), Srna);
	EXPECT_FALSE(Shown.HasPendingAction()) << "a click on a tile highlights, it does not pick";
	const int32 Paints = Page->GetCars()[Srna].Colors.Num();
	// With a single paint, the wrap to the last one and the step to index 1 could not be told from
	// standing still.
	ASSERT_GE(Paints, 2);
	// Left from the first paint wraps to the last one.
	Press(EKeys::Left);
	EXPECT_EQ(Page->GetPaintIndex(), Paints - 1);
	// The text counts from 1 while the index counts from 0: with four paints, Left gives index 3
	// and the text shows 4 of 4.
	EXPECT_EQ(Page->GetColourText(), FYelkLoc::Format(TEXT("carsel.colour"), { FString::FromInt(Paints), FString::FromInt(Paints) }));
	Press(EKeys::Right);
	EXPECT_EQ(Page->GetPaintIndex(), 0);
	Press(EKeys::Right);
	EXPECT_EQ(Page->GetPaintIndex(), 1);
	// G twice leaves the gearbox; once more makes it manual.
	Press(FKey(TEXT("G")));
	Press(FKey(TEXT("G")));
	EXPECT_FALSE(Page->IsManualGear());
	Press(FKey(TEXT("G")));
	EXPECT_TRUE(Page->IsManualGear());
	EXPECT_FALSE(Settings.bManualGear) << "nothing is stored before the pick";
	EXPECT_TRUE(Harness->ClickWidget(Page->GetOkButton()));
	EXPECT_EQ(Settings.CarId, FString(TEXT("SRNA")));
	EXPECT_TRUE(Settings.bManualGear);
	// The paint travels through a console variable rather than the settings. It holds the
	// zero-based index, so 1 is the second paint, chosen by the last Right above.
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.CarPaint"))->GetInt(), 1);
	EXPECT_TRUE(SettingsFile().Contains(TEXT("car=SRNA")));
}

TEST_F(MenuTest, CarPageDigitsStepsAndCancel)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = FindPage<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const int32 Count = Page->GetCars().Num();
	const int32 Zubr = IndexOfCar(*Page, TEXT("ZUBR"));
	EXPECT_EQ(Page->GetCurrentIndex(), Zubr) << "the page opens on the current car";
	Press(EKeys::End);
	EXPECT_EQ(Page->GetCurrentIndex(), Count - 1);
	Press(EKeys::Down);
	EXPECT_EQ(Page->GetCurrentIndex(), 0) << "Down wraps to the first car";
	Press(EKeys::Up);
	EXPECT_EQ(Page->GetCurrentIndex(), Count - 1) << "Up wraps to the last car";
	Press(EKeys::PageUp);
	// A page is five cars and stops at the ends instead of wrapping. From the last of eight cars,
	// 7 - 5 gives 2; with four cars, 3 - 5 is held at 0.
	EXPECT_EQ(Page->GetCurrentIndex(), FMath::Max(Count - 6, 0));
	Press(EKeys::Home);
	Press(EKeys::PageDown);
	// The same step downwards from 0: index 5, or the last car when there are fewer than six.
	EXPECT_EQ(Page->GetCurrentIndex(), FMath::Min(5, Count - 1));
	// A digit beyond the car's paints does nothing.
	const int32 Paints = Page->GetCars()[Page->GetCurrentIndex()].Colors.Num();
	Press(EKeys::Seven);
	// Seven asks for index 6, which exists only with seven paints or more. With fewer, the paint
	// stays at 0, where this car started.
	EXPECT_EQ(Page->GetPaintIndex(), Paints >= 7 ? 6 : 0);
	Press(FKey(TEXT("Two")));
	EXPECT_EQ(Page->GetPaintIndex(), Paints >= 2 ? 1 : 0);
	// Escape leaves the choices untouched.
	Press(EKeys::Escape);
	EXPECT_EQ(Shown.GetPage(), EYelkMenuPage::Main);
	// The highlight has moved away from ZUBR by now, so this shows that moving it never wrote the
	// settings.
	EXPECT_EQ(Settings.CarId, FString(TEXT("ZUBR")));
	EXPECT_FALSE(Shown.HasPendingAction());
}

TEST_F(MenuTest, ACarThatCannotBeDrivenIsExplainedNotPicked)
{
	// A catalogue entry of a car without its data: listed, never drivable.
	FYelkCarInfo Missing;
	Missing.Id = TEXT("NOPE");
	Missing.Name = TEXT("Nope");
	// Added before the menu opens, so the page can list the entry from the start.
	FYelkCatalog::Get().Cars.Add(Missing);
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = FindPage<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const int32 Blocked = IndexOfCar(*Page, TEXT("NOPE"));
	ASSERT_NE(Blocked, INDEX_NONE);
	const FString Before = FYelkSettings::Get().CarId;
	// Only moves the highlight; the refusal is provoked by the Enter that follows.
	Page->SelectCar(Blocked);
	Harness->Frames(2);
	Press(EKeys::Enter);
	EXPECT_FALSE(Shown.HasPendingAction());
	EXPECT_EQ(FYelkSettings::Get().CarId, Before);
	EXPECT_TRUE(Page->IsMessageShown());
	// The message names the car by its display name, whereas the track page's message uses the id.
	EXPECT_EQ(Page->GetMessage(), FYelkLoc::Format(TEXT("carsel.cannot_drive"), { Page->GetCars()[Blocked].Name }));
	// yelk.PickAny lets it through.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.PickAny"))->Set(1);
	Press(EKeys::Enter);
	// Reset before the result is checked. Console variables are shared by the whole process, so a
	// value left at 1 would let later tests pick cars that cannot be driven.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.PickAny"))->Set(0);
	EXPECT_EQ(FYelkSettings::Get().CarId, Page->GetCars()[Blocked].Id);
}

TEST_F(MenuTest, TrackPageMovesThroughTheCatalogueAndPicksWithEnter)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	Settings.CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = FindPage<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const int32 Count = Page->GetItems().Num();
	ASSERT_GE(Count, 2);
	EXPECT_TRUE(Page->GetItems()[Page->GetHighlighted()].Id.Equals(Settings.TrackName, ESearchCase::IgnoreCase)) << "opens on the current track";
	struct FCase
	{
		FKey Key;
		int32 Expected;
	};
	// One continuous walk: each row starts where the row before left the highlight, so the order
	// matters. Left and Right stop at the ends here instead of wrapping. A page is ten tracks:
	// from Count - 1, PageUp reaches Count - 11, held at 0 for short lists. With eight tracks,
	// PageUp gives 0 and PageDown gives 7.
	const FCase Cases[] = {
		{ EKeys::Home, 0 },
		{ EKeys::Left, 0 },
		{ EKeys::Right, 1 },
		{ EKeys::End, Count - 1 },
		{ EKeys::Right, Count - 1 },
		{ EKeys::PageUp, FMath::Max(0, Count - 11) },
		{ EKeys::Home, 0 },
		{ EKeys::PageDown, FMath::Min(Count - 1, 10) },
	};
	for (const FCase& Case : Cases)
	{
		Press(Case.Key);
		EXPECT_EQ(Page->GetHighlighted(), Case.Expected) << Case.Key.GetFName().ToString().ToUtf8();
		// Holds after each key, including those that leave the highlight where it was, such as
		// Left on the first track.
		EXPECT_TRUE(Page->IsKeyboardMode());
	}
	// The current track is left out so that the pick really changes the setting. CanStartRace is
	// asked as well as bPlayable, because the race check at the end depends on the car too.
	const int32 Other = IndexOfTrack(*Page, [&Settings](const FYelkTrackInfo& Item) {
		return Item.bPlayable && !Item.Id.Equals(Settings.TrackName, ESearchCase::IgnoreCase) && CanStartRace(Item.Id, TEXT("ZUBR"));
	});
	if (Other == INDEX_NONE)
	{
		// The skip leaves the test here, after the movement checks above have already run.
		GTEST_SKIP() << "the sample set has one drivable track";
	}
	Page->SetHighlight(Other, true);
	Press(EKeys::Enter);
	EXPECT_EQ(Settings.TrackName, Page->GetItems()[Other].Id);
	EXPECT_TRUE(Shown.HasPendingAction());
	EXPECT_TRUE(CanStartRace(Settings.TrackName, Settings.CarId));
}

TEST_F(MenuTest, TrackTilesStayBesideTheSidePanelAndVerticalMovesKeepTheColumn)
{
	// Every tile lies left of the side panel, which stays inside the window.
	const std::pair<int32, int32> Sizes[] = { { 1920, 1080 }, { 1280, 720 } };
	for (const auto& [Width, Height] : Sizes)
	{
		// Each Open gives a menu of the new size, so the page and its rectangles are fetched again
		// and never carried over from the previous pass.
		SYelkMenu& Sized = Open(EYelkMenuPage::TrackSelect, Width, Height);
		const TSharedPtr<SYelkTrackSelect> Sizing = FindPage<SYelkTrackSelect>(Sized.GetFocusTarget());
		ASSERT_TRUE(Sizing.IsValid());
		const FSlateRect Side = Harness->GetRect(Sizing->GetSidePanel());
		EXPECT_LE(Side.Right, static_cast<float>(Width)) << Width;
		for (int32 Index = 0; Index < Sizing->GetItems().Num(); ++Index)
		{
			// Touching the panel's left edge is allowed; overlapping it is not.
			EXPECT_LE(Harness->GetRect(Sizing->GetTile(Index)).Right, Side.Left) << Width << " tile " << Index;
		}
	}
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = FindPage<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	Press(EKeys::Home);
	const int32 Count = Page->GetItems().Num();
	// Down from the first tile: the next row's tile nearest to its centre.
	const FSlateRect First = Harness->GetRect(Page->GetTile(0));
	Press(EKeys::Down);
	const int32 Below = Page->GetHighlighted();
	// A highlight still on 0 means that there was no row to go down to. The loop then proves it:
	// every tile's top must lie within 4 units of the first one's.
	if (Below == 0)
	{
		for (int32 Index = 1; Index < Count; ++Index)
		{
			EXPECT_LT(FMath::Abs(Harness->GetRect(Page->GetTile(Index)).Top - First.Top), 4.0f) << "a single row: Down stays";
		}
		// The remaining checks need a second row.
		return;
	}
	const FSlateRect Next = Harness->GetRect(Page->GetTile(Below));
	// The same 4 units separate rows here: tops of 100 and 103 would count as one row, 100 and 105
	// as two.
	EXPECT_GT(Next.Top, First.Top + 4.0f);
	EXPECT_LT(FMath::Abs(Next.Left - First.Left), 4.0f) << "the same column";
	Press(EKeys::Up);
	EXPECT_EQ(Page->GetHighlighted(), 0);
	Press(EKeys::Up);
	EXPECT_EQ(Page->GetHighlighted(), 0) << "no row above the first";
}

TEST_F(MenuTest, APressCarriedToAnotherTilePicksNothingAndHoverHighlights)
{
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = FindPage<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	ASSERT_GE(Page->GetItems().Num(), 2);
	const FString Before = FYelkSettings::Get().TrackName;
	const FVector2D A = Centre(Harness->GetRect(Page->GetTile(0)));
	const FVector2D B = Centre(Harness->GetRect(Page->GetTile(1)));
	// Two moves, so that the pointer really travels over the first tile: the second one arrives at
	// A with a movement of (-1, -1).
	Harness->MouseMove(A + FVector2D(1.0, 1.0));
	Harness->MouseMove(A);
	EXPECT_EQ(Page->GetHighlighted(), 0);
	EXPECT_FALSE(Page->IsKeyboardMode()) << "the mouse moved the highlight";
	// The first tile gets a press without a release and the second a release without a press, so
	// neither has seen a whole click.
	Harness->MouseDown(A);
	Harness->MouseMove(B);
	Harness->MouseUp(B);
	Harness->Frames(2);
	// The highlight follows the pointer to the second tile even though nothing is picked.
	EXPECT_EQ(Page->GetHighlighted(), 1);
	EXPECT_FALSE(Shown.HasPendingAction());
	EXPECT_EQ(FYelkSettings::Get().TrackName, Before);
	EXPECT_FALSE(Page->GetTile(0)->IsPressed()) << "leaving the first tile cleared its press";
}

TEST_F(MenuTest, AnUndrivableTrackIsHighlightedAndExplainedInsteadOfPicked)
{
	SYelkMenu& Shown = Open(EYelkMenuPage::TrackSelect);
	const TSharedPtr<SYelkTrackSelect> Page = FindPage<SYelkTrackSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	const int32 Blocked = IndexOfTrack(*Page, [](const FYelkTrackInfo& Item) { return !Item.bPlayable; });
	if (Blocked == INDEX_NONE)
	{
		GTEST_SKIP() << "every track of the sample set can be raced";
	}
	const FString Before = FYelkSettings::Get().TrackName;
	// No Enter follows: the click alone has to highlight the track and bring up the explanation.
	EXPECT_TRUE(Harness->ClickWidget(Page->GetTile(Blocked)));
	EXPECT_EQ(Page->GetHighlighted(), Blocked);
	EXPECT_FALSE(Shown.HasPendingAction());
	EXPECT_EQ(FYelkSettings::Get().TrackName, Before);
	const FYelkTrackInfo& Item = Page->GetItems()[Blocked];
	// Two different causes: a track file that is there but gives no start, or no track file at
	// all.
	const FString Reason = FYelkLoc::Text(Item.bHasTrackFile ? TEXT("tracksel.reason_no_start") : TEXT("tracksel.reason_no_data"));
	EXPECT_EQ(Page->GetMessage(), FYelkLoc::Format(TEXT("tracksel.cannot_drive"), { Item.Id, Reason }));
	EXPECT_TRUE(Page->IsMessageShown());
}

TEST_F(MenuTest, SceneryNamesComeFromTheTablesAndUnknownOnesStay)
{
	EXPECT_EQ(SceneryDisplayName(TEXT("Desert")), FYelkLoc::Text(TEXT("scenery.desert")));
	// Guards the check above: if the lookup merely handed back its key, both sides there would be
	// equal and the test would pass without a translation.
	EXPECT_NE(SceneryDisplayName(TEXT("Desert")), FString(TEXT("scenery.desert")));
	EXPECT_EQ(SceneryDisplayName(TEXT("DESERT")), FYelkLoc::Text(TEXT("scenery.desert")));
	EXPECT_EQ(SceneryDisplayName(TEXT("alpine")), FYelkLoc::Text(TEXT("scenery.alpine")));
	// A name with no entry in the tables comes back unchanged, not as a lookup key.
	EXPECT_EQ(SceneryDisplayName(TEXT("Moon")), FString(TEXT("Moon")));
	EXPECT_EQ(SceneryDisplayName(FString()), FString(TEXT("?")));
}

TEST_F(MenuTest, CarFigureUnitsAreConvertedAndRoundedHalfUp)
{
	struct FCase
	{
		int32 Hp;
		int32 Kw;
		int32 Mph;
		int32 Kmh;
	};
	// Mechanical horsepower is about 0.7457 kW: 100 hp is 74.57, shown as 75, and 200 hp is
	// 149.14, shown as 149. A mile is 1.609344 km: 150 mph is 241.4, shown as 241, and 124 mph is
	// 199.56, shown as 200.
	for (const FCase& Case : { FCase{ 100, 75, 150, 241 }, FCase{ 200, 149, 124, 200 } })
	{
		FYelkCarInfo Car;
		Car.Hp = Case.Hp;
		Car.TopMph = Case.Mph;
		const TArray<FYelkCarFigure> Rows = BuildCarFigureRows(Car);
		// Only figures that were set get a row, so power and top speed are the whole list here.
		ASSERT_EQ(Rows.Num(), 2);
		EXPECT_EQ(Rows[0].Value, FYelkLoc::Format(TEXT("carsel.power_value"), { FString::FromInt(Case.Hp), FString::FromInt(Case.Kw) }));
		EXPECT_EQ(Rows[1].Value, FYelkLoc::Format(TEXT("carsel.top_speed_value"), { FString::FromInt(Case.Kmh), FString::FromInt(Case.Mph) }));
	}
	// 0.375 front: 37.5 rounds up to 38, the rear gets the rest.
	FYelkCarInfo Car;
	// A float holds 0.375 exactly, so 37.5 is a true tie. The rear is 100 - 38 = 62; rounding its
	// own 62.5 up would give 63 and a sum of 101.
	Car.WdistFront = 0.375f;
	Car.T060 = 6.0f;
	Car.Grip = 7;
	const TArray<FYelkCarFigure> Rows = BuildCarFigureRows(Car);
	// Power and top speed are unset this time, so acceleration moves up to row 0. The rows keep
	// their own order, not the order of the assignments above.
	ASSERT_EQ(Rows.Num(), 3);
	EXPECT_EQ(Rows[0].Value, FYelkLoc::Format(TEXT("carsel.accel_value"), { TEXT("6.0") }));
	EXPECT_EQ(Rows[1].Value, FYelkLoc::Format(TEXT("carsel.weight_dist_value"), { TEXT("38"), TEXT("62") }));
	EXPECT_EQ(Rows[2].Label, FYelkLoc::Text(TEXT("carsel.grip_game")));
	EXPECT_EQ(Rows[2].Value, FString(TEXT("7")));
	EXPECT_TRUE(BuildCarFigureRows(FYelkCarInfo()).IsEmpty()) << "a car without figures has no rows";
}

TEST_F(MenuTest, CarFigureDecimalsAreShortestWithOneDigitAndTheLanguagePoint)
{
	// Whole numbers gain one decimal and others keep only the digits they need. The float 0.1 is
	// really about 0.1000000015, which must not show, and a third is cut to six decimals.
	const std::pair<float, const TCHAR*> Cases[] = { { 6.0f, TEXT("6.0") }, { 6.25f, TEXT("6.25") }, { 3.5f, TEXT("3.5") }, { 0.1f, TEXT("0.1") },
		{ 1.0f / 3.0f, TEXT("0.333333") } };
	for (const auto& [Value, Text] : Cases)
	{
		EXPECT_EQ(FormatSelectorDecimal(Value), FString(Text)) << Value;
	}
	// The language is shared state: Czech turns the decimal point into a comma. English is set
	// again at the end so that later tests do not inherit the comma; a failed EXPECT does not stop
	// the test, so that line is still reached.
	FYelkLoc::SetLanguage(TEXT("cs"));
	EXPECT_EQ(FormatSelectorDecimal(6.25f), FString(TEXT("6,25")));
	FYelkLoc::SetLanguage(TEXT("en"));
}

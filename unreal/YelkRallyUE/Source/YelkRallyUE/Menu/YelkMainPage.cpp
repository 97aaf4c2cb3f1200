// The main page: the title, three cards (car, opponent, track), three
// pickers (time of day, weather, opponent's car) and the buttons. Every value
// comes from the settings store; the page keeps nothing of its own and is
// built anew at every rebuild.
#include "Menu/YelkMainPage.h"

#include "Car/YelkOpponentCar.h"
#include "Car/YelkOpponentRoster.h"
#include "EngineUtils.h"
#include "Environment/YelkEnvironment.h"
#include "Flow/YelkEarlyAccess.h"
#include "Flow/YelkFlowActor.h"
#include "Flow/YelkRaceStart.h"
#include "Flow/YelkStartProblem.h"
#include "GameData/YelkCatalog.h"
#include "GameData/YelkLapTime.h"
#include "Loc/YelkLoc.h"
#include "Menu/YelkMenu.h"
#include "Common/YelkMenuStyle.h"
#include "Menu/YelkRowButton.h"
#include "Menu/YelkMiniMap.h"
#include "Net/YelkNetSubsystem.h"
#include "Selectors/YelkCarThumb.h"
#include "Settings/YelkSettings.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

// The weather picker steps through this list by index, so the order here is the order the player
// sees, and index 0 is where a custom mix goes next. Each pair of rain and snow must be unique:
// the search returns the first match, so a duplicate would throw the stepping back to the earlier
// entry.
const TArray<FYelkWeatherPreset>& GetMenuWeatherPresets()
{
	static const TArray<FYelkWeatherPreset> Presets = {
		{ TEXT("menu.wx.clear"), TEXT("Clear"), 0.0, 0.0 },
		{ TEXT("menu.wx.drizzle"), TEXT("Light rain"), 30.0, 0.0 },
		{ TEXT("menu.wx.rain"), TEXT("Rain"), 70.0, 0.0 },
		{ TEXT("menu.wx.storm"), TEXT("Downpour"), 100.0, 0.0 },
		{ TEXT("menu.wx.snow"), TEXT("Snow"), 0.0, 50.0 },
		{ TEXT("menu.wx.blizzard"), TEXT("Blizzard"), 0.0, 100.0 },
	};
	return Presets;
}

int32 FindWeatherPreset(double Rain, double Snow)
{
	const TArray<FYelkWeatherPreset>& Presets = GetMenuWeatherPresets();
	for (int32 Index = 0; Index < Presets.Num(); ++Index)
	{
		// Both values must match exactly: rain 30 with snow 0 gives index 1, while rain 31 gives
		// -1.
		if (Presets[Index].Rain == Rain && Presets[Index].Snow == Snow)
		{
			return Index;
		}
	}
	return -1;
}

// Shows the preset's name or, for a mix that is no preset, both amounts. The fractions are cut
// off, so rain 45.7 with snow 10 reads "Rain 45 % · Snow 10 %" in English.
FString WeatherPickerValue(double Rain, double Snow)
{
	const int32 Preset = FindWeatherPreset(Rain, Snow);
	if (Preset >= 0)
	{
		return FYelkLoc::Text(GetMenuWeatherPresets()[Preset].Key, GetMenuWeatherPresets()[Preset].English);
	}
	return FString::Printf(TEXT("%s %d %% · %s %d %%"), *FYelkLoc::Text(TEXT("options.rain"), TEXT("Rain")), static_cast<int32>(Rain),
		*FYelkLoc::Text(TEXT("options.snow"), TEXT("Snow")), static_cast<int32>(Snow));
}

// Steps through the list and wraps round: after the last of three cars, (2 + 1) % 3 leads back to
// the first. A current car that is not in the list also leads to the first, and an empty list
// gives an empty string, which the caller must not store.
FString NextOpponentCar(const TArray<FString>& Cars, const FString& Current)
{
	if (Cars.IsEmpty())
	{
		return FString();
	}
	for (int32 Index = 0; Index < Cars.Num(); ++Index)
	{
		if (Cars[Index].Equals(Current, ESearchCase::IgnoreCase))
		{
			return Cars[(Index + 1) % Cars.Num()];
		}
	}
	return Cars[0];
}

void ApplySelectorChoice(SYelkMenu& Menu, bool bTrack, const FString& Id)
{
	FYelkSettings& Settings = FYelkSettings::Get();
	FString& Field = bTrack ? Settings.TrackName : Settings.CarId;
	// Field refers to the live setting, so the comparison has to come before the assignment.
	const bool bSame = Field.Equals(Id, ESearchCase::IgnoreCase);
	// Stored even when only the letter case differs; that still counts as the same choice below.
	Field = Id;
	Settings.Save();
	if (bSame)
	{
		// Back to the main page without re-opening the level.
		Menu.ShowPage(EYelkMenuPage::Main);
	}
	else
	{
		// The level re-opens with the new choice on the main page.
		Menu.QueueAction([](AYelkFlowActor& Actor) { Actor.ReturnToMenuPage(EYelkMenuPage::Main); });
	}
}

namespace
{
	TSharedRef<SWidget> MakeMenuCard(SYelkMenu& Menu, int32 Row, const FString& Caption, const TSharedRef<SWidget>& Preview, const FString& Value,
		const FString& SubLine)
	{
		const FYelkMenuStyle& Style = GetMenuStyle();
		TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
		Box->AddSlot().AutoHeight()[MakeMenuText(Caption, 10.0f, Style.AccentColor, TEXT("Bold"))];
		// The fixed height gives every preview the same frame, so the value lines below start
		// level across the cards.
		Box->AddSlot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 6.0f))[SNew(SBox).HeightOverride(150.0f)[SNew(SBorder)
				.BorderImage(&Style.WellBrush)
				.Padding(FMargin(8.0f))
				.HAlign(HAlign_Center)
				.VAlign(VAlign_Center)[Preview]]];
		Box->AddSlot().AutoHeight()[MakeMenuText(Value, 13.0f, FLinearColor::White, TEXT("Bold"))];
		// A long sub-line (the missing start snapshot) wraps inside the card.
		Box->AddSlot().AutoHeight().Padding(FMargin(0.0f, 2.0f, 0.0f, 0.0f))[SNew(STextBlock)
				.Text(FText::FromString(SubLine))
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
				.ColorAndOpacity(FSlateColor(Style.MutedColor))
				.AutoWrapText(true)];
		// The whole card is the button of its row, so Row must be an index AddRow returned for
		// this page.
		return MakeRowButton(Menu, Row, &Style.CardBrush, &Style.CardFocusBrush, FMargin(10.0f), Box);
	}

	FString PickerLabel(const FString& Caption, const FString& Value)
	{
		return Caption + TEXT(":  ") + Value + TEXT("  ›");
	}

	// Lists the cars an opponent may drive, in catalogue order: drivable ones that are not bikes.
	// The list is empty when the catalogue offers none.
	TArray<FString> OpponentCarChoices()
	{
		TArray<FString> Cars;
		for (const FYelkCarInfo& Car : FYelkCatalog::Get().Cars)
		{
			if (Car.bDrivable && !Car.bBike)
			{
				Cars.Add(Car.Id);
			}
		}
		return Cars;
	}
}

// Works in three steps: it registers the rows with their actions, gathers the texts, then builds
// the widgets. The rows come first because every card, picker and button needs its row index. Row
// order and screen order are independent: the start row is added first but drawn at the bottom.
// Moving an AddRow call changes key navigation, not the layout.
TSharedRef<SWidget> SYelkMenu::BuildMainPage()
{
	const FYelkMenuStyle& Style = GetMenuStyle();
	FYelkSettings& Settings = FYelkSettings::Get();
	const FString Track = Settings.TrackName;
	const FString Car = Settings.CarId;
	// Decided once for the whole build, so the start row's state, its brushes, the car card's
	// sub-line and the warning agree.
	const bool bCanStart = CanStartRace(Track, Car);
	const int32 Opponent = Settings.Opponent;

	// The rows, in the order that fixes the keys and the letter shortcuts.
	const int32 StartRow = AddRow([this]() { QueueAction([](AYelkFlowActor& Actor) { Actor.StartRace(); }); }, bCanStart);
	const int32 CarRow = AddRow([this]() { SetPage(EYelkMenuPage::CarSelect); });
	const int32 OpponentRow = AddRow([this]() {
		FYelkSettings& Store = FYelkSettings::Get();
		// Runs through 0 to 6 and back to 0, where 0 is the stopwatch and 1 to 6 are drivers.
		Store.Opponent = (Store.Opponent + 1) % 7;
		Store.Save();
		// The widgets hold copies of the values, so a change shows only once the page is built
		// again.
		MarkDirty();
	});
	const int32 TrackRow = AddRow([this]() { SetPage(EYelkMenuPage::TrackSelect); });
	const int32 OptionsRow = AddRow([this]() { SetPage(EYelkMenuPage::Options); });
	const int32 QuitRow = AddRow([this]() { QueueAction([](AYelkFlowActor& Actor) { Actor.QuitGame(); }); });
	const int32 TimeRow = AddRow([this]() {
		UWorld* World = GetMenuWorld();
		FYelkSettings& Store = FYelkSettings::Get();
		Store.StepValue(TEXT("timeOfDay"), 1, true, World);
		// Without a world the setting still changes; only the scene update is left out.
		if (World != nullptr)
		{
			// The scene behind the menu follows at once.
			for (TActorIterator<AYelkEnvironment> It(World); It; ++It)
			{
				// Kept within 0 to 4 before the cast, so that a stored value outside the range
				// cannot become an undefined time of day.
				const int32 Kind = FMath::Clamp(static_cast<int32>(Store.GetValue(TEXT("timeOfDay"))), 0, 4);
				(*It)->SetTimeOfDay(static_cast<EYelkTimeOfDay>(Kind));
				// Only the first environment actor found is updated.
				break;
			}
		}
		MarkDirty();
	});
	// Finds the preset that matches the stored values and moves one on: Blizzard at index 5 gives
	// (5 + 1) % 6 = 0, which is Clear.
	const int32 WeatherRow = AddRow([this]() {
		UWorld* World = GetMenuWorld();
		FYelkSettings& Store = FYelkSettings::Get();
		// A mix of the player's own (-1) goes to the first preset.
		const int32 Next = (FindWeatherPreset(Store.GetValue(TEXT("rain")), Store.GetValue(TEXT("snow"))) + 1) % GetMenuWeatherPresets().Num();
		// Both values are written each time because a preset is a pair. Going from Downpour (100,
		// 0) to Snow (0, 50) by setting the snow alone would leave the rain at 100.
		Store.SetValue(TEXT("rain"), GetMenuWeatherPresets()[Next].Rain, World);
		Store.SetValue(TEXT("snow"), GetMenuWeatherPresets()[Next].Snow, World);
		MarkDirty();
	});
	// The row is added even without an opponent and merely disabled, so the online row after it
	// keeps its index.
	const int32 OpponentCarRow = AddRow(
		[this]() {
			FYelkSettings& Store = FYelkSettings::Get();
			const FString Next = NextOpponentCar(OpponentCarChoices(), Store.OppCar);
			// An empty result means there is no car to choose from; the stored one is kept then.
			if (!Next.IsEmpty())
			{
				Store.OppCar = Next;
				Store.Save();
			}
			MarkDirty();
		},
		Opponent > 0);
	const int32 OnlineRow = AddRow([this]() { ShowPage(EYelkMenuPage::Online); });

	// Values of the cards and pickers.
	const FString CarName = GetCarDisplayName(Car);
	FString CarSub = Settings.bManualGear ? FYelkLoc::Text(TEXT("menu.car.manual"), TEXT("manual gearbox"))
										  : FYelkLoc::Text(TEXT("menu.car.auto"), TEXT("automatic gearbox"));
	if (!bCanStart)
	{
		// Tells two causes apart: with no missing file to name, the start snapshot is what is
		// lacking; otherwise a data file is.
		CarSub = FindMissingStartFile(Track, Car).IsEmpty()
			? FYelkLoc::Text(TEXT("menu.car.nosnapshot"), TEXT("no start snapshot for this car on this track"))
			: FYelkLoc::Text(TEXT("menu.car.nodata"), TEXT("the data set lacks a file this race needs"));
	}
	FString OpponentValue;
	FString OpponentSub;
	// Both branches below must set this, because ToSharedRef further down requires a valid
	// pointer.
	TSharedPtr<SWidget> OpponentPicture;
	if (Opponent > 0)
	{
		OpponentValue = OpponentDriverName(Opponent);
		OpponentSub = FYelkLoc::Format(TEXT("menu.opponent.ai"), { GetCarDisplayName(Settings.OppCar) }, TEXT("Classic AI · {0}"));
		// The driver's colour and initials are the roster's, as the race's
		// HUD shows them.
		OpponentPicture = SNew(SBox).WidthOverride(96.0f).HeightOverride(96.0f)[SNew(SBorder)
				.BorderImage(FCoreStyle::Get().GetBrush(TEXT("GenericWhiteBox")))
				.BorderBackgroundColor(OpponentDriverColor(Opponent))
				.HAlign(HAlign_Center)
				.VAlign(VAlign_Center)[MakeMenuText(OpponentDriverInitials(Opponent), 34.0f, FLinearColor::White, TEXT("Black"))]];
	}
	else
	{
		OpponentValue = FYelkLoc::Text(TEXT("menu.opponent.clock"), TEXT("Stopwatch"));
		OpponentSub = FYelkLoc::Text(TEXT("menu.opponent.clock.sub"), TEXT("race against the clock"));
		OpponentPicture = MakeMenuText(TEXT("0:00.00"), 30.0f, MenuColor(TEXT("6a6152")), TEXT("Black"));
	}
	FString BestLine = FYelkLoc::Text(TEXT("menu.best.none"), TEXT("no time yet"));
	// The default line stays when the track is not in the catalogue or has no times yet; otherwise
	// the first entry supplies name and time.
	if (const FYelkTrackInfo* Info = FYelkCatalog::Get().FindTrack(Track); Info != nullptr && !Info->Best.IsEmpty())
	{
		BestLine = FYelkLoc::Text(TEXT("menu.best"), TEXT("Best:")) + FString::Printf(TEXT(" %s %s"), *Info->Best[0].Name, *FormatLapTime(Info->Best[0].Frames));
	}
	FString TimeValue;
	// If the option is not found, the picker shows its caption with an empty value.
	if (const FYelkOptionDef* TimeOption = Settings.FindOption(TEXT("timeOfDay")))
	{
		TimeValue = FYelkSettings::GetValueName(*TimeOption, TimeOption->ValueIndex(Settings.GetValue(TEXT("timeOfDay"))));
	}
	const FString WeatherValue = WeatherPickerValue(Settings.GetValue(TEXT("rain")), Settings.GetValue(TEXT("snow")));
	FString OnlineLabel = FYelkLoc::Text(TEXT("menu.net"), TEXT("Connect to server"));
	// The server's name appears only when logged in; with no subsystem or in any other state the
	// button keeps its invitation to connect.
	if (const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get(); Net != nullptr && Net->ConnectionState == ::ConnectionState::LoggedIn)
	{
		OnlineLabel = FYelkLoc::Text(TEXT("menu.net.online"), TEXT("Online")) + TEXT(": ") + Net->ServerName;
	}
	const FString Warning = bCanStart ? FString() : DescribeRaceStartProblem(Track, Car);

	// Title row.
	TSharedRef<SVerticalBox> Page = SNew(SVerticalBox);
	Page->AddSlot().AutoHeight()[SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[MakeMenuText(TEXT("YELK RALLY"), 30.0f, Style.TitleColor, TEXT("Black"))]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(16.0f, 4.0f, 0.0f, 0.0f))[MakeEarlyAccessBanner()]];

	// The cards.
	const TSharedRef<SYelkMiniMap> MiniMap = SNew(SYelkMiniMap);
	MiniMap->SetTrack(Track);
	// Equal fill shares make the three cards the same width; the gaps between them are the side
	// padding of the middle slot.
	Page->AddSlot().AutoHeight().Padding(FMargin(0.0f, 14.0f, 0.0f, 14.0f))[SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.0f)[MakeMenuCard(*this, CarRow, FYelkLoc::Text(TEXT("menu.car"), TEXT("CAR")),
			MakeCarThumb(GetMenuWorld(), Car), CarName, CarSub)]
		+ SHorizontalBox::Slot().FillWidth(1.0f).Padding(FMargin(14.0f, 0.0f, 14.0f, 0.0f))[MakeMenuCard(*this, OpponentRow,
			FYelkLoc::Text(TEXT("menu.opponent"), TEXT("OPPONENT")), OpponentPicture.ToSharedRef(), OpponentValue, OpponentSub)]
		+ SHorizontalBox::Slot().FillWidth(1.0f)[MakeMenuCard(*this, TrackRow, FYelkLoc::Text(TEXT("menu.track"), TEXT("TRACK")), MiniMap, Track, BestLine)]];

	// The pickers; the opponent's car takes no space without an opponent.
	auto Picker = [this, &Style](int32 Row, const FString& Label) {
		// Capturing Style by reference is fine because the lambda is used only while this function
		// runs.
		return MakeRowButton(*this, Row, &Style.ChipBrush, &Style.ChipFocusBrush, FMargin(12.0f, 5.0f, 12.0f, 5.0f), MakeMenuText(Label, 10.0f, Style.TextColor, TEXT("Bold")));
	};
	Page->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 0.0f, 12.0f))[SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[Picker(TimeRow, PickerLabel(FYelkLoc::Text(TEXT("menu.time"), TEXT("Time of day")), TimeValue))]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(12.0f, 0.0f, 0.0f, 0.0f))[Picker(
			WeatherRow, PickerLabel(FYelkLoc::Text(TEXT("menu.weather"), TEXT("Weather")), WeatherValue))]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(12.0f, 0.0f, 0.0f, 0.0f))[SNew(SBox).Visibility(
			Opponent < 1 ? EVisibility::Collapsed : EVisibility::Visible)[Picker(OpponentCarRow,
			PickerLabel(FYelkLoc::Text(TEXT("menu.opponent.car"), TEXT("Opponent's car")), GetCarDisplayName(Settings.OppCar)))]]];

	// The buttons: quit and online left, start centred, options right.
	auto Button = [this, &Style](int32 Row, const FString& Label) {
		return MakeRowButton(*this, Row, &Style.ButtonBrush, &Style.ButtonFocusBrush, FMargin(18.0f, 10.0f, 18.0f, 10.0f), MakeMenuText(Label, 12.0f, Style.TextColor, TEXT("Bold")));
	};
	const FSlateBrush* StartBrush = bCanStart ? &Style.PrimaryBrush : &Style.PrimaryDisabledBrush;
	// When the race cannot start, the focused brush equals the unfocused one, so the button does
	// not light up under the focus.
	const FSlateBrush* StartFocusBrush = bCanStart ? &Style.PrimaryFocusBrush : &Style.PrimaryDisabledBrush;
	// The overlay aligns the three groups independently, so the start button stays centred however
	// long the server name on the left is. In a single horizontal row it would shift with the
	// labels.
	Page->AddSlot().AutoHeight()[SNew(SOverlay)
		+ SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center)[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().AutoWidth()[Button(QuitRow, FYelkLoc::Text(TEXT("menu.quit"), TEXT("Quit")))]
			+ SHorizontalBox::Slot().AutoWidth().Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[Button(OnlineRow, OnlineLabel)]]
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[MakeRowButton(*this, StartRow, StartBrush, StartFocusBrush, FMargin(40.0f, 13.0f, 40.0f, 13.0f),
			MakeMenuText(FYelkLoc::Text(TEXT("menu.start"), TEXT("Let's Drive!")), 15.0f, bCanStart ? FLinearColor::White : Style.MutedColor, TEXT("Bold")))]
		+ SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Center)[Button(OptionsRow, FYelkLoc::Text(TEXT("menu.options"), TEXT("Options")))]];

	// The slot is there in both cases; without a warning its text is empty and its top padding
	// drops to zero.
	Page->AddSlot().AutoHeight().Padding(bCanStart ? FMargin(0.0f) : FMargin(0.0f, 10.0f, 0.0f, 0.0f))[SNew(STextBlock)
			.Text(FText::FromString(Warning))
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
			.ColorAndOpacity(FSlateColor(Style.WarningColor))
			.AutoWrapText(true)];

	// The fixed width is what the wrapping texts inside wrap against.
	return SNew(SBox).WidthOverride(980.0f)[SNew(SBorder).BorderImage(&Style.PanelBrush).Padding(FMargin(16.0f))[Page]];
}

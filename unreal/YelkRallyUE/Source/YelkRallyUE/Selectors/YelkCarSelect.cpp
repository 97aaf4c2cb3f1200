/*
 * Builds and runs the car selection page: a list of cars, a turning 3D preview with paint, wheel
 * and gearbox choices below it, and a panel of figures. Input handlers change CurrentIndex,
 * PaintIndex or PendingWheels and then call BuildCarDataPanel, which brings the preview, swatches
 * and wheel rows up to date and rebuilds the texts only for a new car. List highlights and gearbox
 * chips read the page's state through lambdas instead and need no rebuild. Choices stay on the
 * page until Confirm writes them out and calls OnPicked.
 */
#include "Selectors/YelkCarSelect.h"

#include "Audio/YelkSfxSampleBank.h"
#include "Car/YelkCarPaints.h"
#include "Car/YelkCarPreview.h"
#include "Car/YelkWheelChoices.h"
#include "Engine/Texture2D.h"
#include "ImageUtils.h"
#include "Logging/LogMacros.h"
#include "GameData/YelkCatalog.h"
#include "Input/Events.h"
#include "InputCoreTypes.h"
#include "Loc/YelkLoc.h"
#include "Selectors/YelkCarView.h"
#include "Selectors/YelkSelectorStyle.h"
#include "Selectors/YelkTrackSelect.h"
#include "Settings/YelkSettings.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

DEFINE_LOG_CATEGORY_STATIC(LogYelkCarSelect, Log, All);

namespace
{
	// Pairs a catalogue id with the localisation key of its display name. Both pointers refer to
	// string literals, so the tables own nothing.
	struct FWheelNameKey
	{
		const TCHAR* Id;
		const TCHAR* Key;
	};

	const FWheelNameKey DesignKeys[] = { { TEXT("orig"), TEXT("carsel.wheel_orig") }, { TEXT("star5"), TEXT("carsel.wheel_star5") },
		{ TEXT("dial"), TEXT("carsel.wheel_dial") }, { TEXT("mesh"), TEXT("carsel.wheel_mesh") }, { TEXT("fan"), TEXT("carsel.wheel_fan") },
		{ TEXT("rally"), TEXT("carsel.wheel_rally") }, { TEXT("split"), TEXT("carsel.wheel_split") }, { TEXT("steel"), TEXT("carsel.wheel_steel") },
		{ TEXT("indy"), TEXT("carsel.wheel_indy") } };
	const FWheelNameKey FinishKeys[] = { { TEXT("alu"), TEXT("carsel.finish_alu") }, { TEXT("chrome"), TEXT("carsel.finish_chrome") },
		{ TEXT("black"), TEXT("carsel.finish_black") }, { TEXT("white"), TEXT("carsel.finish_white") }, { TEXT("gold"), TEXT("carsel.finish_gold") } };

	// A known id's text with the catalogue's name as its default; any other
	// id shows the catalogue's name.
	template <int32 N>
	FString WheelDisplayName(const FWheelNameKey (&Keys)[N], const FString& Id, const FString& Name)
	{
		// The array size N is deduced, so one function serves both tables. A design or finish
		// added to the catalogue without an entry here still shows, under its catalogue name and
		// untranslated.
		for (const FWheelNameKey& Entry : Keys)
		{
			if (Id.Equals(Entry.Id, ESearchCase::IgnoreCase))
			{
				return FYelkLoc::Text(Entry.Key, *Name);
			}
		}
		return Name;
	}

	FString IconKey(const FString& DesignId, const FString& FinishId)
	{
		// Design and finish joined by a colon in lower case, such as "star5:chrome". The icon
		// cache, the texture map and the search through the catalogue's icons all use this form.
		return (DesignId + TEXT(":") + FinishId).ToLower();
	}

	// Halves upward.
	int32 RoundHalfUp(double Value)
	{
		return static_cast<int32>(FMath::FloorToDouble(Value + 0.5));
	}
}

// Gives the shortest text, with one to six decimals, that reads back as the same float, then swaps
// the point for the language's decimal sign. Example: 5.4 stops at "5.4", 6.25 needs the second
// pass for "6.25", and 4 becomes "4.0". The comparison must come before the swap, because Atod
// expects a point. A value that six decimals cannot reproduce keeps the six.
FString FormatSelectorDecimal(float Value)
{
	FString Text;
	for (int32 Digits = 1; Digits <= 6; ++Digits)
	{
		Text = FString::Printf(TEXT("%.*f"), Digits, static_cast<double>(Value));
		if (static_cast<float>(FCString::Atod(*Text)) == Value)
		{
			break;
		}
	}
	return Text.Replace(TEXT("."), *FYelkLoc::Text(TEXT("num.decimal")));
}

// Lists the figures in display order and leaves out those that are zero, which here count as not
// given. A car with sparse data therefore gets a shorter table instead of rows of zeros.
TArray<FYelkCarFigure> BuildCarFigureRows(const FYelkCarInfo& Car)
{
	TArray<FYelkCarFigure> Rows;
	auto Add = [&Rows](const TCHAR* Label, const FString& Value) { Rows.Add({ FYelkLoc::Text(Label), Value }); };
	if (Car.Hp != 0)
	{
		// Kilowatts are derived from the horsepower: 300 hp times 0.7457 is 223.71, shown as 224.
		Add(TEXT("carsel.power"), FYelkLoc::Format(TEXT("carsel.power_value"), { FString::FromInt(Car.Hp), FString::FromInt(RoundHalfUp(Car.Hp * 0.7457)) }));
	}
	if (Car.TopMph != 0)
	{
		// Kilometres per hour come first and the catalogue's miles per hour second: 130 mph gives
		// 209.2, shown as 209.
		Add(TEXT("carsel.top_speed"),
			FYelkLoc::Format(TEXT("carsel.top_speed_value"), { FString::FromInt(RoundHalfUp(Car.TopMph * 1.609344)), FString::FromInt(Car.TopMph) }));
	}
	if (Car.T060 > 0.0f)
	{
		Add(TEXT("carsel.accel"), FYelkLoc::Format(TEXT("carsel.accel_value"), { FormatSelectorDecimal(Car.T060) }));
	}
	if (Car.Gears != 0)
	{
		Add(TEXT("carsel.gears"), FYelkLoc::Plural(TEXT("carsel.gears_value"), Car.Gears));
	}
	if (Car.RealKg != 0)
	{
		Add(TEXT("carsel.weight"), FYelkLoc::Format(TEXT("carsel.weight_value"), { FString::FromInt(Car.RealKg) }));
	}
	if (Car.WdistFront > 0.0f)
	{
		// The rear share is the remainder, not a second rounding, so the pair adds up to 100.
		// Example: 0.625 gives 62.5, rounded up to 63, and leaves 37. Rounding 37.5 by itself
		// would give 38 and a sum of 101.
		const int32 Front = RoundHalfUp(static_cast<double>(Car.WdistFront) * 100.0);
		Add(TEXT("carsel.weight_dist"), FYelkLoc::Format(TEXT("carsel.weight_dist_value"), { FString::FromInt(Front), FString::FromInt(100 - Front) }));
	}
	if (Car.MaxRpm != 0)
	{
		Add(TEXT("carsel.max_rpm"), FYelkLoc::Format(TEXT("carsel.rpm_value"), { FString::FromInt(Car.MaxRpm) }));
	}
	if (Car.ShiftUpRpm != 0)
	{
		Add(TEXT("carsel.shift_up"), FYelkLoc::Format(TEXT("carsel.rpm_value"), { FString::FromInt(Car.ShiftUpRpm) }));
	}
	if (Car.Mass != 0)
	{
		Add(TEXT("carsel.mass_game"), FString::FromInt(Car.Mass));
	}
	if (Car.Brake != 0)
	{
		Add(TEXT("carsel.braking_game"), FString::FromInt(Car.Brake));
	}
	if (Car.Grip != 0)
	{
		Add(TEXT("carsel.grip_game"), FString::FromInt(Car.Grip));
	}
	return Rows;
}

// Returns five fills of 1, 0.5 or 0, one for each pip. A pip is half lit once the rating reaches
// its number less 0.5, so 3.5 gives 1, 1, 1, 0.5, 0, while 3.4 leaves the fourth pip dark.
TArray<float> RatingPipFills(float Rating)
{
	TArray<float> Fills;
	for (int32 Pip = 1; Pip <= 5; ++Pip)
	{
		Fills.Add(Rating >= static_cast<float>(Pip) ? 1.0f : (Rating >= static_cast<float>(Pip) - 0.5f ? 0.5f : 0.0f));
	}
	return Fills;
}

FString RatingLabel(float Rating)
{
	FString Text = FormatSelectorDecimal(Rating);
	// The tail is built with the language's decimal sign because FormatSelectorDecimal has already
	// put it in. Whole ratings lose it, so 4 reads "4/5" and 3.5 stays "3.5/5".
	const FString WholeTail = FYelkLoc::Text(TEXT("num.decimal")) + TEXT("0");
	if (Text.EndsWith(WholeTail))
	{
		Text.LeftChopInline(WholeTail.Len());
	}
	return Text + TEXT("/5");
}

TSharedRef<SWidget> MakeRatingPips(float Rating, bool bOnAccent)
{
	TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
	// Written as a negated comparison so that a NaN rating also ends here. Callers get an empty
	// row rather than null and can put it in a slot without a check.
	if (!(Rating > 0.0f))
	{
		return Row;
	}
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	for (const float Fill : RatingPipFills(Rating))
	{
		TSharedRef<SOverlay> Pip = SNew(SOverlay);
		Pip->AddSlot()[SNew(SImage).Image(&Style.PipOff)];
		// The lit image lies over the dark one from the left edge; a fill of 0.5 makes it 6.5 of
		// the 13 units wide. At fill 0 it is collapsed.
		Pip->AddSlot().HAlign(HAlign_Left)[SNew(SBox)
				.WidthOverride(13.0f * Fill)
				.Visibility(Fill > 0.0f ? EVisibility::HitTestInvisible : EVisibility::Collapsed)[SNew(SImage).Image(&Style.PipOn)]];
		Row->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0.0f, 0.0f, 2.0f, 0.0f))[SNew(SBox).WidthOverride(13.0f).HeightOverride(7.0f)[Pip]];
	}
	Row->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(6.0f, 0.0f, 0.0f, 0.0f))[MakeSelectorText(RatingLabel(Rating), 10,
		bOnAccent ? 0xffffff : 0xffb35c, TEXT("Bold"))];
	return Row;
}

TSharedRef<SYelkCarSelect> MakeCarSelect(const FString& InitialId, SYelkSelectorPage::FPicked OnPicked, TFunction<void()> OnCancel, UWorld* World)
{
	return SNew(SYelkCarSelect, InitialId, MoveTemp(OnPicked), MoveTemp(OnCancel), World);
}

AYelkCarPreview* SYelkCarSelect::GetPreview() const
{
	return Preview.Get();
}

// The page destroys the preview actor it spawned, which would otherwise stay in the world after
// the page closes. The pointer is weak because the world may have removed the actor first.
SYelkCarSelect::~SYelkCarSelect()
{
	if (AYelkCarPreview* Shown = Preview.Get())
	{
		Shown->Destroy();
	}
}

// Reads the stored choices, spawns the preview, builds the fixed layout and fills the changing
// parts last. InitialId and Cars have to be set before the tiles are built, since BuildTile reads
// both.
void SYelkCarSelect::Construct(const FArguments& InArgs, const FString& InInitialId, FPicked InOnPicked, TFunction<void()> InOnCancel, UWorld* InWorld)
{
	InitialId = InInitialId.ToUpper();
	OnPicked = MoveTemp(InOnPicked);
	OnCancel = MoveTemp(InOnCancel);
	// The page opens on what is stored: the car, its paint, the gearbox
	// (and each car's wheel look, through GetPendingWheelChoice).
	Cars = FYelkCatalog::Get().Cars;
	// An id that the catalogue does not list leaves the first car highlighted, and then no tile
	// carries the "current" badge.
	CurrentIndex = 0;
	for (int32 Index = 0; Index < Cars.Num(); ++Index)
	{
		if (Cars[Index].Id.Equals(InitialId, ESearchCase::IgnoreCase))
		{
			CurrentIndex = Index;
			break;
		}
	}
	// The stored paint may be higher than this car's last one. It is kept as it is and limited
	// where it is shown or saved.
	PaintIndex = GetCarPaintChoice();
	bManualGear = FYelkSettings::Get().bManualGear;
	bWheelLooks = FYelkCatalog::Get().Designs.Num() > 0;

	const FYelkSelectorStyle& Style = GetSelectorStyle();
	// The page's callbacks hold it weakly. The page owns its child widgets and they own their
	// callbacks, so a strong reference would form a ring that is never freed.
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	// The view orbits the page's preview while dragged.
	CarView = SNew(SYelkCarView, [Weak](float DeltaX, float DeltaY) {
		const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin();
		if (AYelkCarPreview* Shown = Pinned.IsValid() ? Pinned->Preview.Get() : nullptr)
		{
			Shown->Orbit(DeltaX * 0.012f, DeltaY * 0.008f);
		}
	});
	CarView->OwnerPage = AsShared();
	// The target has the same 14:9 shape that CarViewHeight gives the view (840 / 540 = 14 / 9),
	// so the picture is not stretched while the width sets the height. Change the two together.
	// Without a preview the page still works and shows a caption instead.
	Preview = AYelkCarPreview::SpawnPreview(InWorld, FIntPoint(840, 540));
	if (Preview.IsValid())
	{
		// A capture a turntable step of 5 degrees (about 6 a second), not
		// one a frame: the large capture costs several frames' time.
		Preview->CaptureStep = CarPageCaptureStep;
		CarView->SetRenderTarget(Preview->Target);
	}

	CarList = SNew(SScrollBox);
	// Sized before the loop because BuildTile stores its result at Tiles[Index] instead of
	// appending.
	Tiles.SetNum(Cars.Num());
	for (int32 Index = 0; Index < Cars.Num(); ++Index)
	{
		CarList->AddSlot().Padding(FMargin(0.0f, 0.0f, 8.0f, 5.0f))[BuildTile(Index)];
	}

	TSharedRef<SHorizontalBox> TitleRow = SNew(SHorizontalBox);
	TitleRow->AddSlot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeSelectorText(FYelkLoc::Text(TEXT("carsel.title")), 20, 0xffb35c, TEXT("Bold"))];
	TitleRow->AddSlot().AutoWidth().VAlign(VAlign_Center)[MakeClickItem(FYelkLoc::Text(TEXT("common.cancel")), false, [Weak]() {
		if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
		{
			Pinned->Cancel();
		}
	}, AsFocusTarget())];

	// Under the view: the paints and their line, the wheel rows and their
	// caption (only with wheel looks), the gearbox.
	SwatchRow = SNew(SHorizontalBox);
	DesignRow = SNew(SHorizontalBox);
	FinishRow = SNew(SHorizontalBox);
	const EVisibility WheelRows = bWheelLooks ? EVisibility::Visible : EVisibility::Collapsed;
	ChoicePanel = SNew(SVerticalBox);
	ChoicePanel->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(FMargin(0.0f, 12.0f, 0.0f, 0.0f))[SwatchRow.ToSharedRef()];
	ChoicePanel->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SNew(STextBlock)
			.Text_Lambda([Weak]() { return FText::FromString(Weak.IsValid() ? Weak.Pin()->GetColourText() : FString()); })
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
			.ColorAndOpacity(FSlateColor(SelectorColor(0xa59d8f)))];
	ChoicePanel->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(FMargin(0.0f, 12.0f, 0.0f, 0.0f))[SNew(SBox).Visibility(WheelRows)[DesignRow.ToSharedRef()]];
	ChoicePanel->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SNew(SBox).Visibility(WheelRows)[FinishRow.ToSharedRef()]];
	ChoicePanel->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(FMargin(0.0f, 6.0f, 0.0f, 0.0f))[SNew(STextBlock)
			.Visibility(bWheelLooks ? EVisibility::HitTestInvisible : EVisibility::Collapsed)
			.Text_Lambda([Weak]() { return FText::FromString(Weak.IsValid() ? Weak.Pin()->WheelCaption : FString()); })
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
			.ColorAndOpacity(FSlateColor(SelectorColor(0xa59d8f)))];
	ChoicePanel->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[BuildGearboxChoice()];

	TSharedRef<SVerticalBox> ViewAndChoices = SNew(SVerticalBox);
	// The height is asked for again at each layout, so the view follows a resized window. The
	// fallback applies when the page is already gone.
	ViewAndChoices->AddSlot().AutoHeight()[SNew(SBox).HeightOverride_Lambda([Weak]() {
		return FOptionalSize(Weak.IsValid() ? Weak.Pin()->GetViewHeight() : 450.0f);
	})[CarView.ToSharedRef()]];
	ViewAndChoices->AddSlot().AutoHeight()[ChoicePanel.ToSharedRef()];
	MiddleColumn = SNew(SVerticalBox);
	MiddleColumn->AddSlot().FillHeight(1.0f).VAlign(VAlign_Center)[ViewAndChoices];

	DataPanel = SNew(SVerticalBox);
	// The condition passed last uses the same IsSelectorPickRefused test as Confirm, read against
	// the car highlighted at the time of the call. Keep the two alike, or the button's look and
	// its effect will differ.
	OkButton = MakeClickItem(FYelkLoc::Text(TEXT("common.ok")), true, [Weak]() {
		if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
		{
			Pinned->Confirm();
		}
	}, AsFocusTarget(), [Weak]() {
		const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin();
		return Pinned.IsValid() && Pinned->Cars.IsValidIndex(Pinned->CurrentIndex) && !IsSelectorPickRefused(Pinned->Cars[Pinned->CurrentIndex].bDrivable);
	});
	TSharedRef<SHorizontalBox> OkRow = SNew(SHorizontalBox);
	OkRow->AddSlot().FillWidth(1.0f)[OkButton.ToSharedRef()];
	TSharedRef<SVerticalBox> Right = SNew(SVerticalBox);
	Right->AddSlot().FillHeight(1.0f)[DataPanel.ToSharedRef()];
	Right->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[OkRow];

	TSharedRef<SHorizontalBox> Body = SNew(SHorizontalBox);
	Body->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(350.0f)[CarList.ToSharedRef()]];
	Body->AddSlot().FillWidth(1.0f).Padding(FMargin(14.0f, 0.0f, 14.0f, 0.0f))[MiddleColumn.ToSharedRef()];
	Body->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(420.0f)[SNew(SBorder).BorderImage(&Style.PanelFrame).Padding(FMargin(18.0f))[Right]]];

	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 0.0f, 10.0f))[TitleRow];
	Rows->AddSlot().AutoHeight()[SNew(SBox).HeightOverride(1.0f)[SNew(SImage).Image(&Style.Line)]];
	Rows->AddSlot().FillHeight(1.0f).Padding(FMargin(0.0f, 12.0f, 0.0f, 8.0f))[Body];
	Rows->AddSlot().AutoHeight()[MakeSelectorHint(StaticCastSharedRef<SYelkSelectorPage>(AsShared()), FYelkLoc::Text(TEXT("carsel.hint")))];
	ChildSlot[SNew(SBorder).BorderImage(&Style.PageBackground).Padding(FMargin(28.0f, 18.0f, 28.0f, 12.0f))[Rows]];
	// Has to come last: it fills SwatchRow, DesignRow, FinishRow and DataPanel and sets CarView's
	// caption, and those widgets exist only from here on.
	BuildCarDataPanel(true);
}

// Finds the largest 14:9 view that fits the column's width and leaves room for the choice rows
// below. With wheel rows, a column of 700 by 700 gives the smaller of 450 and 474, so 450; at a
// height of 600 only 374 remain and the height decides. The result stays between 120 and 2000.
float CarViewHeight(const FVector2D& MiddleSize, bool bWheelLooks)
{
	// Before the first layout the column has no size yet, so a plausible height stands in; it
	// equals the result for a width of 700.
	if (MiddleSize.X <= 1.0)
	{
		return 450.0f;
	}
	const double Rows = bWheelLooks ? 226.0 : 96.0;
	return static_cast<float>(FMath::Max(FMath::Min(FMath::Min(MiddleSize.X * 9.0 / 14.0, MiddleSize.Y - Rows), 2000.0), 120.0));
}

float SYelkCarSelect::GetViewHeight() const
{
	// Uses the geometry cached by the last layout, so the view follows a size change one pass
	// later. The column's own size comes from the page and not from the view, which keeps this
	// from feeding back on itself.
	return CarViewHeight(MiddleColumn.IsValid() ? MiddleColumn->GetCachedGeometry().GetLocalSize() : FVector2D::ZeroVector, bWheelLooks);
}

namespace
{
	// A chip's or card's frame whose brush follows the item's state every
	// frame: chosen, else hovered, else normal.
	TSharedRef<SBorder> MakeStateFrame(const TSharedRef<SYelkClick>& Item, const FMargin& Padding, TFunction<bool()> IsChosen, const FSlateBrush* Chosen,
		const FSlateBrush* Hover, const FSlateBrush* Normal, const TSharedRef<SWidget>& Content)
	{
		// Weak because callers make this frame the content of Item itself; a strong pointer would
		// have the item keep itself alive.
		const TWeakPtr<SYelkClick> WeakItem = Item;
		return SNew(SBorder)
			.Padding(Padding)
			.BorderImage_Lambda([WeakItem, IsChosen, Chosen, Hover, Normal]() -> const FSlateBrush* {
				if (IsChosen())
				{
					return Chosen;
				}
				const TSharedPtr<SYelkClick> Pinned = WeakItem.Pin();
				return Pinned.IsValid() && Pinned->IsHovered() ? Hover : Normal;
			})[Content];
	}
}

TSharedRef<SYelkClick> SYelkCarSelect::BuildTile(int32 Index)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const FYelkCarInfo& Car = Cars[Index];
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	// Compares with CurrentIndex at each call, so a new selection moves the highlight without
	// rebuilding the list. Index stays right because the tiles are made once, in the order of
	// Cars.
	auto IsHighlighted = [Weak, Index]() {
		const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin();
		return Pinned.IsValid() && Pinned->CurrentIndex == Index;
	};
	TSharedRef<SVerticalBox> Content = SNew(SVerticalBox);
	Content->AddSlot().AutoHeight()[SNew(STextBlock)
			.Text(FText::FromString(Car.Name))
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 11.0f))
			.ColorAndOpacity_Lambda([IsHighlighted]() { return FSlateColor(SelectorColor(IsHighlighted() ? 0xffffff : 0xdddddd)); })];
	TSharedRef<SHorizontalBox> Marks = SNew(SHorizontalBox);
	Marks->AddSlot().AutoWidth().VAlign(VAlign_Center)[MakeRatingPips(Car.Rating, false)];
	// Marks the car the page was opened with, not the highlighted one, so the badge stays in place
	// while the user browses.
	if (Car.Id.Equals(InitialId, ESearchCase::IgnoreCase))
	{
		Marks->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[MakeSelectorBadge(
			FYelkLoc::Text(TEXT("common.current")), true)];
	}
	if (!Car.bDrivable)
	{
		Marks->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[MakeSelectorBadge(
			FYelkLoc::Text(TEXT("common.preview_only")), false)];
	}
	Content->AddSlot().AutoHeight().Padding(FMargin(0.0f, 3.0f, 0.0f, 0.0f))[Marks];
	TSharedRef<SYelkClick> Tile = SNew(SYelkClick)
									  .OnClick([Weak, Index]() {
										  if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
										  {
											  Pinned->SelectCar(Index);
										  }
									  })
									  .OnDoubleClick([Weak, Index]() {
										  if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
										  {
											  // Selects first so that Confirm acts on this tile's
											  // car. If the first click has already selected it,
											  // SelectCar returns without rebuilding.
											  Pinned->SelectCar(Index);
											  Pinned->Confirm();
										  }
									  });
	// Set after the tile exists, because the frame needs the tile to ask whether it is hovered.
	Tile->SetContent(MakeStateFrame(Tile, FMargin(12.0f, 7.0f, 12.0f, 7.0f), IsHighlighted, &Style.ChipSelected, &Style.ChipHover, &Style.ChipNormal, Content));
	Tile->FocusTarget = AsFocusTarget();
	Tiles[Index] = Tile;
	return Tile;
}

// Returns 0 for an empty list as well as for a car without paints; callers that use it as a
// modulus raise it to 1.
int32 SYelkCarSelect::PaintCount() const
{
	return Cars.IsValidIndex(CurrentIndex) ? Cars[CurrentIndex].Colors.Num() : 0;
}

FString SYelkCarSelect::GetColourText() const
{
	const int32 Count = PaintCount();
	if (Count == 0)
	{
		return FString();
	}
	// The text counts from 1 and uses the limited index: a kept PaintIndex of 6 on a car with 4
	// paints reads as colour 4 of 4.
	return FYelkLoc::Format(TEXT("carsel.colour"), { FString::FromInt(FMath::Min(PaintIndex, Count - 1) + 1), FString::FromInt(Count) });
}

// The single refresh after a change of car, paint or wheel look. Pass true when the car changed;
// false leaves the text panel alone, since paint and wheels do not affect it, and so keeps the
// scroll position of its figures.
void SYelkCarSelect::BuildCarDataPanel(bool bCarChanged)
{
	// Reached with an empty catalogue, where index 0 is not valid. The swatch widgets go before
	// the brushes they point to.
	if (!Cars.IsValidIndex(CurrentIndex))
	{
		SwatchRow->ClearChildren();
		SwatchBrushes.Reset();
		DataPanel->ClearChildren();
		return;
	}
	const FYelkCarInfo& Car = Cars[CurrentIndex];
	// PaintIndex 6 on a car with 4 paints shows paint 3, and a car without paints shows 0.
	// PaintIndex itself is not changed, so going back to a car with more paints brings the old
	// choice back.
	const int32 ShownPaint = FMath::Min(PaintIndex, FMath::Max(Car.Colors.Num() - 1, 0));

	// The preview car in the chosen paint and wheel look.
	if (AYelkCarPreview* Shown = Preview.Get())
	{
		const FYelkWheelChoice Look = GetPendingWheelChoice();
		const FString WheelLook = bWheelLooks ? Look.Design + TEXT(":") + Look.Finish : FString();
		// A car whose model cannot be built leaves the page usable: the result only decides
		// whether the view shows the "no model" caption.
		CarView->bHasModel = Shown->BuildPreviewCar(Car.Id, ShownPaint, WheelLook);
		CarView->Caption = CarView->bHasModel ? FString() : FYelkLoc::Text(TEXT("carsel.no_model"));
	}
	else
	{
		CarView->Caption = FYelkLoc::Text(TEXT("carsel.no_preview"));
	}
	BuildSwatches(Car, ShownPaint);
	BuildWheelChoice();
	if (bCarChanged)
	{
		BuildPanelTexts(Car);
	}
}

void SYelkCarSelect::BuildSwatches(const FYelkCarInfo& Car, int32 ShownPaint)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	// A brush of each paint's own colour (the style's chips are dark and
	// would tint it away), the chosen one outlined white and ringed.
	SwatchRow->ClearChildren();
	// Reset only after the row is cleared: the swatch images hold plain pointers to these brushes,
	// and SwatchBrushes is what keeps the brushes alive.
	SwatchBrushes.Reset();
	for (int32 Paint = 0; Paint < Car.Colors.Num(); ++Paint)
	{
		const bool bChosen = Paint == ShownPaint;
		const TSharedRef<FSlateRoundedBoxBrush> Brush = MakeShared<FSlateRoundedBoxBrush>(FLinearColor::FromSRGBColor(Car.Colors[Paint]), 15.0f,
			SelectorColor(bChosen ? 0xffffff : 0x555555), bChosen ? 3.0f : 2.0f);
		SwatchBrushes.Add(Brush);
		TSharedRef<SYelkClick> Swatch = SNew(SYelkClick)
			.Content(SNew(SBox).WidthOverride(30.0f).HeightOverride(30.0f)[SNew(SImage).Image(&Brush.Get())])
			.OnClick([Weak, Paint]() {
				if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
				{
					Pinned->SelectPaint(Paint);
				}
			});
		Swatch->FocusTarget = AsFocusTarget();
		SwatchRow->AddSlot().AutoWidth().Padding(FMargin(6.0f, 0.0f, 6.0f, 0.0f))[SNew(SBorder)
				.BorderImage(bChosen ? &Style.RingOn : &Style.RingOff)
				.Padding(FMargin(3.0f))[Swatch]];
	}
}

// Fills the right-hand panel from top to bottom: name, subtitle, rating, status, bullet lines and
// the table of figures. The subtitle and rating blocks are left out when the car has none, so no
// gap remains.
void SYelkCarSelect::BuildPanelTexts(const FYelkCarInfo& Car)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	// Wraps to the panel's fixed width, for texts whose length depends on the data or the
	// language, such as the status line with its list of tracks.
	auto Wrapped = [](const FString& Text, const TCHAR* Typeface, float Size, int32 Rgb) {
		return SNew(STextBlock)
			.Text(FText::FromString(Text))
			.AutoWrapText(true)
			.Font(FCoreStyle::GetDefaultFontStyle(Typeface, Size))
			.ColorAndOpacity(FSlateColor(SelectorColor(Rgb)));
	};
	DataPanel->ClearChildren();
	DataPanel->AddSlot().AutoHeight()[Wrapped(Car.Name, TEXT("Bold"), 18.0f, 0xffffff)];
	if (!Car.Sub.IsEmpty())
	{
		DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 2.0f, 0.0f, 0.0f))[MakeSelectorText(Car.Sub, 11, 0xffb35c, TEXT("Regular"))];
	}
	if (Car.Rating > 0.0f)
	{
		TSharedRef<SHorizontalBox> Rating = SNew(SHorizontalBox);
		Rating->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0.0f, 0.0f, 8.0f, 0.0f))[MakeSelectorText(FYelkLoc::Text(TEXT("carsel.performance")),
			10, 0xffb35c, TEXT("Bold"))];
		Rating->AddSlot().AutoWidth().VAlign(VAlign_Center)[MakeRatingPips(Car.Rating, false)];
		DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[Rating];
	}
	DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 8.0f, 0.0f, 0.0f))[Wrapped(CarStatusText(Car), TEXT("Regular"), 10.0f,
		Car.bDrivable ? 0x9fd08a : 0xe09a6a)];

	TSharedRef<SVerticalBox> Bullets = SNew(SVerticalBox);
	for (const FString& Line : Car.Spec)
	{
		Bullets->AddSlot().AutoHeight().Padding(FMargin(0.0f, 1.0f, 0.0f, 1.0f))[MakeSelectorText(TEXT("\u2022  ") + Line, 10, 0xcfc8bb, TEXT("Regular"))];
	}
	DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 10.0f))[Bullets];
	DataPanel->AddSlot().AutoHeight()[SNew(SBox).HeightOverride(1.0f)[SNew(SImage).Image(&Style.Line)]];

	TSharedRef<SVerticalBox> Figures = SNew(SVerticalBox);
	for (const FYelkCarFigure& Figure : BuildCarFigureRows(Car))
	{
		TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
		Row->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(168.0f)[MakeSelectorText(Figure.Label, 10, 0x9a9488, TEXT("Regular"))]];
		Row->AddSlot().FillWidth(1.0f)[Wrapped(Figure.Value, TEXT("Regular"), 10.0f, 0xe8e4dc)];
		Figures->AddSlot().AutoHeight().Padding(FMargin(0.0f, 2.0f, 0.0f, 2.0f))[Row];
	}
	TSharedRef<SScrollBox> FigureScroll = SNew(SScrollBox);
	FigureScroll->AddSlot()[Figures];
	// Takes the height left over by the texts above and scrolls inside it, so a long table cannot
	// push the OK button below it off the page.
	DataPanel->AddSlot().FillHeight(1.0f).Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[FigureScroll];
}

// The order of the tests matters. A car with bClassicStartable gets a track count even if it is
// also drivable; one that is only drivable has its tracks listed by name. For the rest,
// bHasCarFile picks between the "no start" and "no data" texts.
FString CarStatusText(const FYelkCarInfo& Car)
{
	const TArray<FString> Tracks = FYelkCatalog::Get().GetDrivableTracks(Car.Id);
	if (Car.bClassicStartable)
	{
		return FYelkLoc::Format(TEXT("carsel.status_ready_all"), { FString::FromInt(Tracks.Num()) });
	}
	if (Car.bDrivable)
	{
		return FYelkLoc::Format(TEXT("carsel.status_ok"), { FString::Join(Tracks, TEXT(", ")) });
	}
	return FYelkLoc::Text(Car.bHasCarFile ? TEXT("carsel.status_no_start") : TEXT("carsel.status_no_data"));
}

TSharedRef<SWidget> SYelkCarSelect::BuildGearboxChoice()
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	// Built once; the chips' looks follow the choice every frame.
	TSharedRef<SHorizontalBox> Gears = SNew(SHorizontalBox);
	Gears->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0.0f, 0.0f, 10.0f, 0.0f))[MakeSelectorText(FYelkLoc::Text(TEXT("carsel.gears")), 10,
		0xffb35c, TEXT("Bold"))];
	for (const bool bManual : { false, true })
	{
		auto IsChosen = [Weak, bManual]() {
			const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin();
			return Pinned.IsValid() && Pinned->bManualGear == bManual;
		};
		TSharedRef<SYelkClick> Chip = SNew(SYelkClick).OnClick([Weak, bManual]() {
			if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
			{
				// Changes only the page's copy. The chips read it when drawn, so nothing is
				// rebuilt, and the setting itself is written in Confirm.
				Pinned->bManualGear = bManual;
			}
		});
		const TSharedRef<STextBlock> Label = SNew(STextBlock)
												 .Text(FText::FromString(FYelkLoc::Text(bManual ? TEXT("carsel.gear_manual") : TEXT("carsel.gear_auto"))))
												 .Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 10.0f))
												 .ColorAndOpacity_Lambda([IsChosen]() { return FSlateColor(SelectorColor(IsChosen() ? 0xffffff : 0xbbbbbb)); });
		Chip->SetContent(MakeStateFrame(Chip, FMargin(12.0f, 4.0f, 12.0f, 4.0f), IsChosen, &Style.ChipSelected, &Style.ChipHover, &Style.ChipNormal, Label));
		Chip->FocusTarget = AsFocusTarget();
		Gears->AddSlot().AutoWidth().Padding(FMargin(3.0f, 0.0f, 3.0f, 0.0f))[Chip];
	}
	Gears->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[MakeSelectorText(FYelkLoc::Text(TEXT("carsel.hint_gear")), 9,
		0xa59d8f, TEXT("Regular"))];
	return Gears;
}

// Looks first among the choices made on this page, then in the stored ones. Reading the stored
// choice directly would show the old wheels after a change that is not confirmed yet.
FYelkWheelChoice SYelkCarSelect::GetPendingWheelChoice() const
{
	if (!Cars.IsValidIndex(CurrentIndex))
	{
		return FYelkWheelChoice();
	}
	const FString Id = Cars[CurrentIndex].Id.ToUpper();
	if (const FYelkWheelChoice* Pending = PendingWheels.Find(Id))
	{
		return *Pending;
	}
	return GetWheelChoice(Id);
}

// Records a look for the highlighted car and refreshes the page. An unchanged choice returns
// early, which saves rebuilding the preview. Choices are kept per car id, so they survive browsing
// to another car and back.
void SYelkCarSelect::SetWheelChoice(const FString& DesignId, const FString& FinishId)
{
	const FYelkWheelChoice Choice{ DesignId, FinishId };
	if (!Cars.IsValidIndex(CurrentIndex) || Choice == GetPendingWheelChoice())
	{
		return;
	}
	PendingWheels.Add(Cars[CurrentIndex].Id.ToUpper(), Choice);
	BuildCarDataPanel(false);
}

void SYelkCarSelect::StepWheelChoice(int32 DesignStep, int32 FinishStep)
{
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	const int32 Designs = Catalog.Designs.Num();
	const int32 Finishes = Catalog.Finishes.Num();
	if (Designs == 0 || Finishes == 0)
	{
		return;
	}
	// An id the catalogue does not list steps from the first entry.
	const FYelkWheelChoice Current = GetPendingWheelChoice();
	const int32 Design = FMath::Max(0, Catalog.Designs.IndexOfByPredicate(
										   [&Current](const FYelkWheelDesign& Entry) { return Entry.Id.Equals(Current.Design, ESearchCase::IgnoreCase); }));
	const int32 Finish = FMath::Max(0, Catalog.Finishes.IndexOfByPredicate(
										   [&Current](const FYelkWheelFinish& Entry) { return Entry.Id.Equals(Current.Finish, ESearchCase::IgnoreCase); }));
	// Wraps in both directions. With 9 designs, index 0 and step -1 give (9 + 0 - 1) % 9 = 8; the
	// second addition and modulus cover steps beyond one full round, where C++ leaves a negative
	// remainder. A step of 0 keeps a listed entry but replaces an unlisted one with the first.
	SetWheelChoice(Catalog.Designs[((Designs + Design + DesignStep) % Designs + Designs) % Designs].Id,
		Catalog.Finishes[((Finishes + Finish + FinishStep) % Finishes + Finishes) % Finishes].Id);
}

// Returns the icon's brush, or null when the catalogue has none or it does not decode. The result
// is cached either way. The pointer stays valid while IconBrushes holds the entry, even when the
// map grows, because the brush is a separate allocation.
const FSlateBrush* SYelkCarSelect::GetWheelIcon(const FString& DesignId, const FString& FinishId)
{
	const FString Key = IconKey(DesignId, FinishId);
	if (const TSharedPtr<FSlateBrush>* Known = IconBrushes.Find(Key))
	{
		return Known->Get();
	}
	TSharedPtr<FSlateBrush> Brush;
	const FString* Text = nullptr;
	for (const TPair<FString, FString>& Entry : FYelkCatalog::Get().Icons)
	{
		// Compares without regard to case and runs through all the entries, so of several matching
		// keys the last one wins.
		Text = Entry.Key.Equals(Key, ESearchCase::IgnoreCase) ? &Entry.Value : Text;
	}
	if (Text != nullptr)
	{
		std::vector<uint8> Bytes;
		UTexture2D* Texture = nullptr;
		if (DecodeBase64Strict(*Text, Bytes))
		{
			TArray<uint8> Buffer;
			Buffer.Append(Bytes.data(), static_cast<int32>(Bytes.size()));
			// An icon is drawn 38 pixels square: a larger side than this is a
			// damaged or hostile catalogue, refused from the PNG's header
			// before anything is decoded.
			constexpr int32 MaxWheelIconSide = 512;
			Texture = FImageUtils::ImportBufferAsTexture2D(Buffer, MaxWheelIconSide);
		}
		if (Texture != nullptr)
		{
			// This map is what AddReferencedObjects reports. Without the entry the garbage
			// collector could free the texture while the brush still draws it.
			IconTextures.Add(Key, Texture);
			Brush = MakeShared<FSlateBrush>();
			Brush->DrawAs = ESlateBrushDrawType::Image;
			Brush->SetResourceObject(Texture);
			Brush->SetImageSize(FVector2D(38.0, 38.0));
		}
		else
		{
			UE_LOG(LogYelkCarSelect, Warning, TEXT("wheel icon %s: not a Base64 image that decodes"), *Key);
		}
	}
	// A null brush is stored too, so a missing or damaged icon is not searched, decoded and logged
	// again at each rebuild of the rows.
	IconBrushes.Add(Key, Brush);
	return Brush.Get();
}

// Rebuilds the design and finish rows for the current look and composes the caption from the
// selected names. Both rows are remade on a change of either choice, because the design icons are
// drawn in the chosen finish and the click callbacks carry the other half of the pair.
void SYelkCarSelect::BuildWheelChoice()
{
	if (!bWheelLooks)
	{
		return;
	}
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	const FYelkWheelChoice Look = GetPendingWheelChoice();
	DesignRow->ClearChildren();
	FinishRow->ClearChildren();
	// Comes after FinishRow is cleared, since the finish images point into these brushes.
	FinishBrushes.Reset();
	// A look the catalogue does not list is captioned with its raw ids.
	FString DesignName = Look.Design;
	FString FinishName = Look.Finish;
	for (const FYelkWheelDesign& Design : Catalog.Designs)
	{
		const bool bSelected = Design.Id.Equals(Look.Design, ESearchCase::IgnoreCase);
		const FString Name = WheelDisplayName(DesignKeys, Design.Id, Design.Name);
		DesignName = bSelected ? Name : DesignName;
		const FSlateBrush* Icon = GetWheelIcon(Design.Id, Look.Finish);
		// Without an icon the card shows the first four letters of the design id, so the design
		// can still be told apart and picked.
		const TSharedRef<SWidget> Face = Icon != nullptr ? StaticCastSharedRef<SWidget>(SNew(SImage).Image(Icon))
														 : StaticCastSharedRef<SWidget>(MakeSelectorText(Design.Id.Left(4), 8, 0xcfc8bb, TEXT("Regular")));
		// Copied for the callback, which outlives this loop and the local Look. The captured
		// finish stays current because SetWheelChoice ends in a rebuild of this row.
		const FString DesignId = Design.Id;
		const FString FinishId = Look.Finish;
		TSharedRef<SYelkClick> Item = SNew(SYelkClick).OnClick([Weak, DesignId, FinishId]() {
			if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
			{
				Pinned->SetWheelChoice(DesignId, FinishId);
			}
		});
		Item->SetToolTipText(FText::FromString(Name));
		// The selected state is fixed when the card is built, unlike the tiles and gearbox chips,
		// which ask the page. The rebuild after a choice is what moves the marking.
		Item->SetContent(MakeStateFrame(Item, FMargin(3.0f), [bSelected]() { return bSelected; }, &Style.CardSelected, &Style.CardHover, &Style.CardNormal,
			SNew(SBox).WidthOverride(38.0f).HeightOverride(38.0f).HAlign(HAlign_Center).VAlign(VAlign_Center)[Face]));
		Item->FocusTarget = AsFocusTarget();
		DesignRow->AddSlot().AutoWidth().Padding(FMargin(2.0f, 0.0f, 2.0f, 0.0f))[Item];
	}
	for (const FYelkWheelFinish& Finish : Catalog.Finishes)
	{
		const bool bSelected = Finish.Id.Equals(Look.Finish, ESearchCase::IgnoreCase);
		const FString Name = WheelDisplayName(FinishKeys, Finish.Id, Finish.Name);
		FinishName = bSelected ? Name : FinishName;
		const TSharedRef<FSlateRoundedBoxBrush> Brush = MakeShared<FSlateRoundedBoxBrush>(FLinearColor::FromSRGBColor(Finish.Color), 11.0f,
			SelectorColor(bSelected ? 0xffffff : 0x555555), bSelected ? 2.5f : 1.5f);
		FinishBrushes.Add(Brush);
		// The reverse of the design cards: the design is held and the finish varies, so a click
		// changes only one half of the look.
		const FString DesignId = Look.Design;
		const FString FinishId = Finish.Id;
		TSharedRef<SYelkClick> Item = SNew(SYelkClick)
			.Content(SNew(SBox).WidthOverride(22.0f).HeightOverride(22.0f)[SNew(SImage).Image(&Brush.Get())])
			.OnClick([Weak, DesignId, FinishId]() {
				if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
				{
					Pinned->SetWheelChoice(DesignId, FinishId);
				}
			});
		Item->SetToolTipText(FText::FromString(Name));
		Item->FocusTarget = AsFocusTarget();
		FinishRow->AddSlot().AutoWidth().Padding(FMargin(5.0f, 0.0f, 5.0f, 0.0f))[SNew(SBorder)
				.BorderImage(bSelected ? &Style.RingOn14 : &Style.RingOff14)
				.Padding(FMargin(3.0f))[Item]];
	}
	WheelCaption = FYelkLoc::Format(TEXT("carsel.wheels"), { DesignName, FinishName });
}

// The page is not a UObject, so the collector cannot see its texture pointers by itself. Each icon
// texture is reported here for as long as the page keeps it.
void SYelkCarSelect::AddReferencedObjects(FReferenceCollector& Collector)
{
	for (TPair<FString, UTexture2D*>& Entry : IconTextures)
	{
		Collector.AddReferencedObject(Entry.Value);
	}
}

void SYelkCarSelect::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	GrabFocus();
	if (AYelkCarPreview* Shown = Preview.Get())
	{
		// The right stick orbits the view past its dead zone.
		if (FMath::Abs(StickX) > 0.2f || FMath::Abs(StickY) > 0.2f)
		{
			// Scaled by the frame time, so the speed does not depend on the frame rate: a stick
			// held at 1 for half a second adds up to 1.1 horizontally. The vertical factor is
			// negative and so reverses that axis.
			Shown->Orbit(StickX * InDeltaTime * 2.2f, StickY * InDeltaTime * -1.2f);
		}
		Shown->UpdateView(InDeltaTime);
	}
	// Scrolls to the initial car once, on the second tick at the earliest, when the tiles have had
	// a chance to be laid out. The counter stands last in the condition, so ticks without a valid
	// tile do not count. It jumps without animation, whereas SelectCar scrolls smoothly.
	if (bScrollPending && Tiles.IsValidIndex(CurrentIndex) && Tiles[CurrentIndex].IsValid() && ++ScrollTicks >= 2)
	{
		CarList->ScrollDescendantIntoView(Tiles[CurrentIndex], false, EDescendantScrollDestination::IntoView, 8.0f);
		bScrollPending = false;
	}
}

// Takes the keys that only this page has and leaves the rest to the base class. Shift reverses the
// direction of a wheel or finish step. Without wheel looks in the catalogue those two commands
// also go on to the base class.
FReply SYelkCarSelect::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const EYelkPageCommand Command = GetPageCommand(InKeyEvent, EYelkPageKeys::CarSelect);
	if (bWheelLooks)
	{
		const int32 Step = InKeyEvent.IsShiftDown() ? -1 : 1;
		if (Command == EYelkPageCommand::WheelLook)
		{
			StepWheelChoice(Step, 0);
			return FReply::Handled();
		}
		if (Command == EYelkPageCommand::PaintLook)
		{
			StepWheelChoice(0, Step);
			return FReply::Handled();
		}
	}
	if (Command == EYelkPageCommand::Gear)
	{
		bManualGear = !bManualGear;
		return FReply::Handled();
	}
	return SYelkSelectorPage::OnKeyDown(MyGeometry, InKeyEvent);
}

// Only stores the stick's position; Tick turns it into motion, so a stick held still keeps
// orbiting even if no further event arrives.
FReply SYelkCarSelect::OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent)
{
	const EYelkPageStick Stick = GetPageStick(InAnalogInputEvent);
	if (Stick == EYelkPageStick::RightX)
	{
		StickX = InAnalogInputEvent.GetAnalogValue();
		return FReply::Handled();
	}
	if (Stick == EYelkPageStick::RightY)
	{
		StickY = InAnalogInputEvent.GetAnalogValue();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

void SYelkCarSelect::StepPaint(int32 Step)
{
	// At least 1, because a car without paints would otherwise cause a modulus by zero.
	const int32 Modulus = FMath::Max(PaintCount(), 1);
	// Steps from the paint that is shown, not from the kept index. With PaintIndex 6 and 4 paints,
	// Current is 3 and a step of 1 gives (3 + 4 + 1) % 4 = 0.
	const int32 Current = FMath::Min(PaintIndex, FMath::Max(PaintCount() - 1, 0));
	SelectPaint((Current + Modulus + Step) % Modulus);
}

void SYelkCarSelect::HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex)
{
	const int32 Count = Cars.Num();
	// With no cars only Back does anything. The early return also protects the modulus by Count
	// further down.
	if (Count == 0)
	{
		if (Command == EYelkSelectorCommand::Back)
		{
			Cancel();
		}
		return;
	}
	switch (Command)
	{
	case EYelkSelectorCommand::Left:
	case EYelkSelectorCommand::PrevGroup:
		StepPaint(-1);
		break;
	case EYelkSelectorCommand::Right:
	case EYelkSelectorCommand::NextGroup:
		StepPaint(1);
		break;
	case EYelkSelectorCommand::Up:
		// Single steps wrap around, so Up on the first car goes to the last. The page steps of
		// five below stop at the ends instead.
		SelectCar((CurrentIndex + Count - 1) % Count);
		break;
	case EYelkSelectorCommand::Down:
		SelectCar((CurrentIndex + 1) % Count);
		break;
	case EYelkSelectorCommand::PageUp:
		SelectCar(FMath::Max(CurrentIndex - 5, 0));
		break;
	case EYelkSelectorCommand::PageDown:
		SelectCar(FMath::Min(CurrentIndex + 5, Count - 1));
		break;
	case EYelkSelectorCommand::Home:
		SelectCar(0);
		break;
	case EYelkSelectorCommand::End:
		SelectCar(Count - 1);
		break;
	case EYelkSelectorCommand::Digit:
		// DigitIndex counts from 0, and a digit beyond the car's last paint is ignored rather than
		// limited.
		if (DigitIndex < FMath::Max(PaintCount(), 1))
		{
			SelectPaint(DigitIndex);
		}
		break;
	case EYelkSelectorCommand::Accept:
		Confirm();
		break;
	case EYelkSelectorCommand::Back:
		Cancel();
		break;
	default:
		break;
	}
}

void SYelkCarSelect::SelectCar(int32 Index)
{
	if (!Cars.IsValidIndex(Index) || Index == CurrentIndex)
	{
		return;
	}
	// The paint index is kept across cars; it is clamped where it is used.
	CurrentIndex = Index;
	// The new tile is scrolled into view here because keyboard and gamepad steps can select one
	// outside the visible part of the list.
	if (Tiles[Index].IsValid())
	{
		CarList->ScrollDescendantIntoView(Tiles[Index], true, EDescendantScrollDestination::IntoView, 8.0f);
	}
	BuildCarDataPanel(true);
}

// Stores the index without a range check; the callers here pass one that fits the current car. An
// unchanged index skips the rebuild.
void SYelkCarSelect::SelectPaint(int32 Index)
{
	if (Index != PaintIndex)
	{
		PaintIndex = Index;
		BuildCarDataPanel(false);
	}
}

// Writes the page's choices out and reports the picked car. A refused car returns before anything
// is stored, so paint, gearbox and wheels stay as they were and the user sees a message.
void SYelkCarSelect::Confirm()
{
	if (!Cars.IsValidIndex(CurrentIndex))
	{
		return;
	}
	const FYelkCarInfo& Car = Cars[CurrentIndex];
	if (IsSelectorPickRefused(Car.bDrivable))
	{
		SetSelectorMessage(FYelkLoc::Format(TEXT("carsel.cannot_drive"), { Car.Name }));
		return;
	}
	// Limited to the car's own paints, because PaintIndex may still come from a car with more of
	// them.
	SetCarPaintChoice(FMath::Min(PaintIndex, FMath::Max(Car.Colors.Num() - 1, 0)));
	// Reaches the settings file with the car when the owner saves the pick.
	FYelkSettings::Get().bManualGear = bManualGear;
	// Every car's look chosen on the page, not only the picked one's.
	for (const TPair<FString, FYelkWheelChoice>& Entry : PendingWheels)
	{
		SaveWheelChoices(Entry.Key, Entry.Value);
	}
	if (OnPicked)
	{
		// The callback may close the page and with it destroy OnPicked and Cars. Calling a local
		// copy and passing a copy of the id keeps both alive until the call returns; nothing of
		// the page may be used after it.
		const FPicked Picked = OnPicked;
		Picked(FString(Car.Id));
	}
}

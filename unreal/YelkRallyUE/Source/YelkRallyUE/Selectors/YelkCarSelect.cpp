#include "Selectors/YelkCarSelect.h"

#include "Car/YelkCarPaints.h"
#include "GameData/YelkCatalog.h"
#include "Input/Events.h"
#include "InputCoreTypes.h"
#include "Loc/YelkLoc.h"
#include "Selectors/YelkSelectorStyle.h"
#include "Selectors/YelkTrackSelect.h"
#include "Settings/YelkSettings.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// Halves upward.
	int32 RoundHalfUp(double Value)
	{
		return static_cast<int32>(FMath::FloorToDouble(Value + 0.5));
	}
}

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

TArray<FYelkCarFigure> BuildCarFigureRows(const FYelkCarInfo& Car)
{
	TArray<FYelkCarFigure> Rows;
	auto Add = [&Rows](const TCHAR* Label, const FString& Value) { Rows.Add({ FYelkLoc::Text(Label), Value }); };
	if (Car.Hp != 0)
	{
		Add(TEXT("carsel.power"), FYelkLoc::Format(TEXT("carsel.power_value"), { FString::FromInt(Car.Hp), FString::FromInt(RoundHalfUp(Car.Hp * 0.7457)) }));
	}
	if (Car.TopMph != 0)
	{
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

TSharedRef<SYelkCarSelect> MakeCarSelect(const FString& InitialId, SYelkSelectorPage::FPicked OnPicked, TFunction<void()> OnCancel)
{
	return SNew(SYelkCarSelect, InitialId, MoveTemp(OnPicked), MoveTemp(OnCancel));
}

void SYelkCarSelect::Construct(const FArguments& InArgs, const FString& InInitialId, FPicked InOnPicked, TFunction<void()> InOnCancel)
{
	InitialId = InInitialId.ToUpper();
	OnPicked = MoveTemp(InOnPicked);
	OnCancel = MoveTemp(InOnCancel);
	Cars = FYelkCatalog::Get().Cars;
	bManualGear = FYelkSettings::Get().bManualGear;
	CurrentIndex = 0;
	for (int32 Index = 0; Index < Cars.Num(); ++Index)
	{
		if (Cars[Index].Id.Equals(InitialId, ESearchCase::IgnoreCase))
		{
			CurrentIndex = Index;
			break;
		}
	}

	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	CarList = SNew(SScrollBox);
	Tiles.SetNum(Cars.Num());
	for (int32 Index = 0; Index < Cars.Num(); ++Index)
	{
		CarList->AddSlot().Padding(FMargin(0.0f, 0.0f, 8.0f, 8.0f))[BuildTile(Index)];
	}

	TSharedRef<SHorizontalBox> TitleRow = SNew(SHorizontalBox);
	TitleRow->AddSlot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeSelectorText(FYelkLoc::Text(TEXT("carsel.title")), 20, 0xffb35c, TEXT("Bold"))];
	TitleRow->AddSlot().AutoWidth().VAlign(VAlign_Center)[MakeClickItem(FYelkLoc::Text(TEXT("common.cancel")), false, [Weak]() {
		if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
		{
			Pinned->Cancel();
		}
	}, AsFocusTarget())];

	DataPanel = SNew(SVerticalBox);
	OkButton = MakeClickItem(FYelkLoc::Text(TEXT("common.ok")), true, [Weak]() {
		if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
		{
			Pinned->Confirm();
		}
	}, AsFocusTarget(), [Weak]() {
		const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin();
		return Pinned.IsValid() && Pinned->Cars.IsValidIndex(Pinned->CurrentIndex) && !IsSelectorPickRefused(Pinned->Cars[Pinned->CurrentIndex].bDrivable);
	});
	TSharedRef<SVerticalBox> Right = SNew(SVerticalBox);
	Right->AddSlot().FillHeight(1.0f)[DataPanel.ToSharedRef()];
	Right->AddSlot().AutoHeight().Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[OkButton.ToSharedRef()];

	TSharedRef<SHorizontalBox> Body = SNew(SHorizontalBox);
	Body->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(300.0f)[CarList.ToSharedRef()]];
	Body->AddSlot().FillWidth(1.0f).Padding(FMargin(14.0f, 0.0f, 14.0f, 0.0f))[SNew(SBorder).BorderImage(&Style.ViewFrame)];
	Body->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(420.0f)[SNew(SBorder).BorderImage(&Style.PanelFrame).Padding(FMargin(18.0f))[Right]]];

	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 0.0f, 10.0f))[TitleRow];
	Rows->AddSlot().AutoHeight()[SNew(SBox).HeightOverride(1.0f)[SNew(SImage).Image(&Style.Line)]];
	Rows->AddSlot().FillHeight(1.0f).Padding(FMargin(0.0f, 10.0f, 0.0f, 8.0f))[Body];
	Rows->AddSlot().AutoHeight()[MakeSelectorHint(StaticCastSharedRef<SYelkSelectorPage>(AsShared()), FYelkLoc::Text(TEXT("carsel.hint")))];
	ChildSlot[SNew(SBorder).BorderImage(&Style.PageBackground).Padding(FMargin(28.0f, 18.0f, 28.0f, 12.0f))[Rows]];
	BuildCarDataPanel();
}

TSharedRef<SYelkClick> SYelkCarSelect::BuildTile(int32 Index)
{
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const FYelkCarInfo& Car = Cars[Index];
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	TSharedRef<SVerticalBox> Content = SNew(SVerticalBox);
	TSharedRef<SHorizontalBox> Head = SNew(SHorizontalBox);
	Head->AddSlot().FillWidth(1.0f)[MakeSelectorText(Car.Name, 12, 0xe8e4dc, TEXT("Bold"))];
	if (Car.Id.Equals(InitialId, ESearchCase::IgnoreCase))
	{
		Head->AddSlot().AutoWidth()[MakeSelectorBadge(FYelkLoc::Text(TEXT("common.current")), true)];
	}
	if (!Car.bDrivable)
	{
		Head->AddSlot().AutoWidth().Padding(FMargin(4.0f, 0.0f, 0.0f, 0.0f))[MakeSelectorBadge(FYelkLoc::Text(TEXT("common.preview_only")), false)];
	}
	Content->AddSlot().AutoHeight()[Head];
	Content->AddSlot().AutoHeight()[MakeSelectorText(Car.Sub.IsEmpty() ? Car.Id : Car.Sub, 9, 0xa59d8f, TEXT("Regular"))];
	TSharedRef<SBorder> Frame = SNew(SBorder)
		.Padding(FMargin(10.0f, 8.0f, 10.0f, 8.0f))
		.BorderImage_Lambda([Weak, Index, &Style]() -> const FSlateBrush* {
			const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin();
			return Pinned.IsValid() && Pinned->CurrentIndex == Index ? &Style.CardSelected : &Style.CardNormal;
		})[Content];
	TSharedRef<SYelkClick> Tile = SNew(SYelkClick).Content(Frame).OnClick([Weak, Index]() {
		if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin())
		{
			Pinned->SelectCar(Index);
		}
	});
	Tile->FocusTarget = AsFocusTarget();
	Tiles[Index] = Tile;
	return Tile;
}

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
	return FYelkLoc::Format(TEXT("carsel.colour"), { FString::FromInt(FMath::Min(PaintIndex, Count - 1) + 1), FString::FromInt(Count) });
}

void SYelkCarSelect::BuildCarDataPanel()
{
	DataPanel->ClearChildren();
	if (!Cars.IsValidIndex(CurrentIndex))
	{
		return;
	}
	const FYelkCarInfo& Car = Cars[CurrentIndex];
	const FYelkSelectorStyle& Style = GetSelectorStyle();
	const TWeakPtr<SYelkCarSelect> Weak = StaticCastSharedRef<SYelkCarSelect>(AsShared());
	DataPanel->AddSlot().AutoHeight()[MakeSelectorText(Car.Name, 18, 0xffffff, TEXT("Bold"))];
	if (!Car.Sub.IsEmpty())
	{
		DataPanel->AddSlot().AutoHeight()[MakeSelectorText(Car.Sub, 10, 0x9a9488, TEXT("Regular"))];
	}
	const FString Status = !Car.bHasCarFile ? FYelkLoc::Text(TEXT("carsel.status_no_data"))
											: (Car.bDrivable ? FYelkLoc::Format(TEXT("carsel.status_ok"), { FString::Join(FYelkCatalog::Get().GetDrivableTracks(Car.Id), TEXT(", ")) })
															 : FYelkLoc::Text(TEXT("carsel.status_no_start")));
	DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 6.0f, 0.0f, 10.0f))[SNew(STextBlock)
			.Text(FText::FromString(Status))
			.AutoWrapText(true)
			.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 10.0f))
			.ColorAndOpacity(FSlateColor(SelectorColor(Car.bDrivable ? 0x9fd08a : 0xe09a6a)))];

	// The paint swatches: a brush of each paint's own colour (the style's
	// chips are dark and would tint it away), the chosen one outlined white
	// and ringed, each one a click.
	TSharedRef<SHorizontalBox> Swatches = SNew(SHorizontalBox);
	SwatchBrushes.Reset();
	const int32 Chosen = FMath::Min(PaintIndex, FMath::Max(Car.Colors.Num() - 1, 0));
	for (int32 Paint = 0; Paint < Car.Colors.Num(); ++Paint)
	{
		const bool bChosen = Paint == Chosen;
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
		Swatches->AddSlot().AutoWidth().Padding(FMargin(Paint == 0 ? 0.0f : 6.0f, 0.0f, 6.0f, 0.0f))[SNew(SBorder)
				.BorderImage(bChosen ? &Style.RingOn : &Style.RingOff)
				.Padding(FMargin(3.0f))[Swatch]];
	}
	DataPanel->AddSlot().AutoHeight()[Swatches];
	DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 4.0f, 0.0f, 10.0f))[MakeSelectorText(GetColourText(), 9, 0xa59d8f, TEXT("Regular"))];

	// The gearbox chips.
	TSharedRef<SHorizontalBox> Gears = SNew(SHorizontalBox);
	Gears->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0.0f, 0.0f, 8.0f, 0.0f))[MakeSelectorText(FYelkLoc::Text(TEXT("carsel.gears")), 10,
		0xffb35c, TEXT("Bold"))];
	for (const bool bManual : { false, true })
	{
		TSharedRef<SYelkClick> Chip = SNew(SYelkClick)
			.Content(SNew(SBorder)
					.BorderImage(bManual == bManualGear ? &Style.ChipSelected : &Style.ChipNormal)
					.Padding(FMargin(10.0f, 5.0f, 10.0f, 5.0f))[MakeSelectorText(
						FYelkLoc::Text(bManual ? TEXT("carsel.gear_manual") : TEXT("carsel.gear_auto")), 10, 0xffffff, TEXT("Bold"))])
			.OnClick([Weak, bManual]() {
				if (const TSharedPtr<SYelkCarSelect> Pinned = Weak.Pin(); Pinned.IsValid() && Pinned->bManualGear != bManual)
				{
					Pinned->bManualGear = bManual;
					Pinned->BuildCarDataPanel();
				}
			});
		Chip->FocusTarget = AsFocusTarget();
		Gears->AddSlot().AutoWidth().Padding(FMargin(0.0f, 0.0f, 6.0f, 0.0f))[Chip];
	}
	DataPanel->AddSlot().AutoHeight()[Gears];
	for (const FString& Line : Car.Spec)
	{
		DataPanel->AddSlot().AutoHeight().Padding(FMargin(0.0f, 4.0f, 0.0f, 0.0f))[MakeSelectorText(TEXT("\u2022 ") + Line, 9, 0xe8e4dc, TEXT("Regular"))];
	}
	TSharedRef<SVerticalBox> Figures = SNew(SVerticalBox);
	for (const FYelkCarFigure& Figure : BuildCarFigureRows(Car))
	{
		TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
		Row->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(168.0f)[MakeSelectorText(Figure.Label, 10, 0x9a9488, TEXT("Regular"))]];
		Row->AddSlot().FillWidth(1.0f)[SNew(STextBlock)
				.Text(FText::FromString(Figure.Value))
				.AutoWrapText(true)
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10.0f))
				.ColorAndOpacity(FSlateColor(SelectorColor(0xe8e4dc)))];
		Figures->AddSlot().AutoHeight().Padding(FMargin(0.0f, 2.0f, 0.0f, 2.0f))[Row];
	}
	TSharedRef<SScrollBox> FigureScroll = SNew(SScrollBox);
	FigureScroll->AddSlot()[Figures];
	DataPanel->AddSlot().FillHeight(1.0f).Padding(FMargin(0.0f, 10.0f, 0.0f, 0.0f))[FigureScroll];
}

void SYelkCarSelect::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	GrabFocus();
	if (bScrollPending && Tiles.IsValidIndex(CurrentIndex) && Tiles[CurrentIndex].IsValid() && ++ScrollTicks >= 2)
	{
		CarList->ScrollDescendantIntoView(Tiles[CurrentIndex], false, EDescendantScrollDestination::IntoView, 8.0f);
		bScrollPending = false;
	}
}

FReply SYelkCarSelect::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	if (Key.GetFName() == FName(TEXT("G")) || Key == EKeys::Gamepad_LeftThumbstick)
	{
		bManualGear = !bManualGear;
		BuildCarDataPanel();
		return FReply::Handled();
	}
	return SYelkSelectorPage::OnKeyDown(MyGeometry, InKeyEvent);
}

void SYelkCarSelect::StepPaint(int32 Step)
{
	const int32 Modulus = FMath::Max(PaintCount(), 1);
	const int32 Current = FMath::Min(PaintIndex, FMath::Max(PaintCount() - 1, 0));
	SelectPaint((Current + Modulus + Step) % Modulus);
}

void SYelkCarSelect::HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex)
{
	const int32 Count = Cars.Num();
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
	if (Tiles[Index].IsValid())
	{
		CarList->ScrollDescendantIntoView(Tiles[Index], true, EDescendantScrollDestination::IntoView, 8.0f);
	}
	BuildCarDataPanel();
}

void SYelkCarSelect::SelectPaint(int32 Index)
{
	if (Index != PaintIndex)
	{
		PaintIndex = Index;
		BuildCarDataPanel();
	}
}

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
	SetCarPaintChoice(FMath::Min(PaintIndex, FMath::Max(Car.Colors.Num() - 1, 0)));
	// Reaches the settings file with the car when the owner saves the pick.
	FYelkSettings::Get().bManualGear = bManualGear;
	if (OnPicked)
	{
		const FPicked Picked = OnPicked;
		Picked(FString(Car.Id));
	}
}

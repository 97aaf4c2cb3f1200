// SYelkCarSelect: the full-screen car selection page. Every car of the
// catalogue is a tile in a scrolling column; the highlighted car's paints,
// gearbox and state are shown beside it. The choices stay in the page until
// Confirm, which writes the paint and gearbox and hands the car's id to the
// page's owner; Cancel drops them with the page.
#pragma once

#include "CoreMinimal.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "GameData/YelkCatalogTypes.h"
#include "Selectors/YelkSelectorPage.h"

class SScrollBox;
class SVerticalBox;

class YELKRALLYUE_API SYelkCarSelect : public SYelkSelectorPage
{
public:
	SLATE_BEGIN_ARGS(SYelkCarSelect) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, const FString& InInitialId, FPicked InOnPicked, TFunction<void()> InOnCancel);

	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	// G toggles the gearbox; the rest goes through the selector commands.
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	void HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex) override;

	void SelectCar(int32 Index);
	void SelectPaint(int32 Index);
	// A car that cannot be driven is explained instead of picked.
	void Confirm();

	const TArray<FYelkCarInfo>& GetCars() const { return Cars; }
	int32 GetCurrentIndex() const { return CurrentIndex; }
	int32 GetPaintIndex() const { return PaintIndex; }
	bool IsManualGear() const { return bManualGear; }
	TSharedPtr<SYelkClick> GetTile(int32 Index) const { return Tiles.IsValidIndex(Index) ? Tiles[Index] : nullptr; }
	TSharedPtr<SYelkClick> GetOkButton() const { return OkButton; }
	TSharedPtr<SVerticalBox> GetDataPanel() const { return DataPanel; }
	// The paint line: "carsel.colour" with the paint counted from 1 and the
	// number of paints, empty for a car without paints.
	FString GetColourText() const;

private:
	TSharedRef<SYelkClick> BuildTile(int32 Index);
	void BuildCarDataPanel();
	void StepPaint(int32 Step);
	int32 PaintCount() const;

	TArray<FYelkCarInfo> Cars;
	TArray<TSharedPtr<SYelkClick>> Tiles;
	// The paint swatches' brushes, kept while their images show them.
	TArray<TSharedPtr<FSlateRoundedBoxBrush>> SwatchBrushes;
	TSharedPtr<SScrollBox> CarList;
	TSharedPtr<SVerticalBox> DataPanel;
	TSharedPtr<SYelkClick> OkButton;
	int32 CurrentIndex = 0;
	int32 PaintIndex = 0;
	int32 ScrollTicks = 0;
	bool bManualGear = false;
	bool bScrollPending = true;
};

// One row of the car's figures: its label and its value, both localised.
struct FYelkCarFigure
{
	FString Label;
	FString Value;
};

// The figure rows a car has, in their fixed order (power, top speed, 0 to
// 60, gears, weight, weight distribution, max and shift-up rpm, then the
// game's mass, braking and grip); a figure that is not known has no row.
// Both unit systems go to the texts (hp and kW, km/h and mph).
YELKRALLYUE_API TArray<FYelkCarFigure> BuildCarFigureRows(const FYelkCarInfo& Car);
// The shortest decimal form with at least one fractional digit (6 → "6.0",
// 6.25 → "6.25", at most six decimals), with the language's decimal point.
YELKRALLYUE_API FString FormatSelectorDecimal(float Value);

YELKRALLYUE_API TSharedRef<SYelkCarSelect> MakeCarSelect(const FString& InitialId, SYelkSelectorPage::FPicked OnPicked, TFunction<void()> OnCancel);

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
#include "UObject/GCObject.h"
#include "UObject/WeakObjectPtr.h"

class AYelkCarPreview;
class SHorizontalBox;
class SScrollBox;
class SYelkCarView;
class UWorld;
class SVerticalBox;
class UTexture2D;

// The turntable step the page's preview shows and captures at, radians.
inline constexpr float CarPageCaptureStep = 3.14159265f / 36.0f;

class YELKRALLYUE_API SYelkCarSelect : public SYelkSelectorPage, public FGCObject
{
public:
	SLATE_BEGIN_ARGS(SYelkCarSelect) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, const FString& InInitialId, FPicked InOnPicked, TFunction<void()> InOnCancel, UWorld* InWorld);
	// The page's own preview goes with it.
	~SYelkCarSelect();

	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	// G toggles the gearbox; the rest goes through the selector commands.
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	// The right stick's axes are kept; the tick orbits the view by them.
	FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) override;
	void HandleCommand(EYelkSelectorCommand Command, int32 DigitIndex) override;

	void SelectCar(int32 Index);
	void SelectPaint(int32 Index);
	// A car that cannot be driven is explained instead of picked.
	void Confirm();

	// The highlighted car's wheel look: chosen on this page, else stored.
	FYelkWheelChoice GetPendingWheelChoice() const;
	// Remembers the look for the highlighted car (until Confirm saves it).
	void SetWheelChoice(const FString& DesignId, const FString& FinishId);
	// Steps the design and the finish through the catalogue's order, wrapping.
	void StepWheelChoice(int32 DesignStep, int32 FinishStep);
	// The icon of a look from the catalogue's Base64 image, or null; each
	// look is decoded once per page, a failure logged once.
	const FSlateBrush* GetWheelIcon(const FString& DesignId, const FString& FinishId);
	bool HasWheelLooks() const { return bWheelLooks; }
	const FString& GetWheelCaption() const { return WheelCaption; }
	TSharedPtr<SHorizontalBox> GetDesignRow() const { return DesignRow; }
	TSharedPtr<SHorizontalBox> GetFinishRow() const { return FinishRow; }
	TSharedPtr<SVerticalBox> GetChoicePanel() const { return ChoicePanel; }
	TSharedPtr<SHorizontalBox> GetSwatchRow() const { return SwatchRow; }
	// CarViewHeight of the middle column's last layout.
	float GetViewHeight() const;
	float GetStickX() const { return StickX; }
	float GetStickY() const { return StickY; }
	TSharedPtr<SYelkCarView> GetCarView() const { return CarView; }
	AYelkCarPreview* GetPreview() const;

	void AddReferencedObjects(FReferenceCollector& Collector) override;
	FString GetReferencerName() const override { return TEXT("SYelkCarSelect"); }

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
	// Preview, swatches and wheel rows always; the data panel's texts only
	// when the highlighted car changed, so a paint or look keeps its scroll.
	void BuildCarDataPanel(bool bCarChanged);
	void BuildSwatches(const FYelkCarInfo& Car, int32 ShownPaint);
	void BuildPanelTexts(const FYelkCarInfo& Car);
	TSharedRef<SWidget> BuildGearboxChoice();
	void BuildWheelChoice();
	void StepPaint(int32 Step);
	int32 PaintCount() const;

	TArray<FYelkCarInfo> Cars;
	TArray<TSharedPtr<SYelkClick>> Tiles;
	// The paint swatches' brushes, kept while their images show them.
	TArray<TSharedPtr<FSlateRoundedBoxBrush>> SwatchBrushes;
	TSharedPtr<SScrollBox> CarList;
	TSharedPtr<SVerticalBox> DataPanel;
	TSharedPtr<SHorizontalBox> SwatchRow;
	// Under the view: paints, wheel rows and their caption, the gearbox.
	TSharedPtr<SVerticalBox> ChoicePanel;
	// Its last laid-out size sets the view's height.
	TSharedPtr<SVerticalBox> MiddleColumn;
	TSharedPtr<SYelkCarView> CarView;
	TWeakObjectPtr<AYelkCarPreview> Preview;
	TSharedPtr<SHorizontalBox> DesignRow;
	TSharedPtr<SHorizontalBox> FinishRow;
	TArray<TSharedPtr<FSlateRoundedBoxBrush>> FinishBrushes;
	TMap<FString, UTexture2D*> IconTextures;
	TMap<FString, TSharedPtr<FSlateBrush>> IconBrushes;
	TMap<FString, FYelkWheelChoice> PendingWheels;
	FString WheelCaption;
	bool bWheelLooks = false;
	TSharedPtr<SYelkClick> OkButton;
	int32 CurrentIndex = 0;
	int32 PaintIndex = 0;
	int32 ScrollTicks = 0;
	float StickX = 0.0f;
	float StickY = 0.0f;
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

// The car view's height in a middle column of the given laid-out size: 450
// before any layout (width at most 1); else 9/14 of the width, at most the
// height less the rows under the view (226 with wheel looks, 96 without),
// then at most 2000 and at least 120.
YELKRALLYUE_API float CarViewHeight(const FVector2D& MiddleSize, bool bWheelLooks);

// The data panel's status line: ready (on how many tracks), drivable (on
// which), or why not (no model file, or no start).
YELKRALLYUE_API FString CarStatusText(const FYelkCarInfo& Car);

// The fill of each of the five rating pips: 1 when the rating reaches the
// pip, 0.5 when it reaches half a pip less, else 0.
YELKRALLYUE_API TArray<float> RatingPipFills(float Rating);
// The rating's label: its shortest decimal, a whole number without ".0",
// with the language's point and "/5" (4 → "4/5", 2.75 → "2.75/5").
YELKRALLYUE_API FString RatingLabel(float Rating);
// The five pips and the label; empty for a rating not above 0.
YELKRALLYUE_API TSharedRef<SWidget> MakeRatingPips(float Rating, bool bOnAccent);

// World spawns the page's turntable preview; without one the view says so.
YELKRALLYUE_API TSharedRef<SYelkCarSelect> MakeCarSelect(const FString& InitialId, SYelkSelectorPage::FPicked OnPicked, TFunction<void()> OnCancel,
	UWorld* World = nullptr);

// SYelkMiniMap: the small drawing of a track's road seen from above on the
// main page's track card: the layout raster sampled into 90 × 90 cells, each
// row's runs of occupied cells painted as one box.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

struct FYelkTrackLayout;

class YELKRALLYUE_API SYelkMiniMap : public SLeafWidget
{
public:
	static constexpr int32 CellsPerSide = 90;
	// A cell counts as road from this sampled occupancy on.
	static constexpr uint8 RoadThreshold = 90;

	SLATE_BEGIN_ARGS(SYelkMiniMap) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs) {}

	// Fills the cells from the track's layout; without one (or with a raster
	// shorter than its size says) the map stays empty.
	void SetTrack(const FString& TrackId);
	// The same from a layout at hand.
	void SetLayout(const FYelkTrackLayout* Layout);

	const TArray<uint8>& GetCells() const { return Cells; }
	bool HasData() const { return bHasData; }

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(170.0, 170.0); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
		int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	TArray<uint8> Cells; // row-major, row = vertical position
	bool bHasData = false;
};

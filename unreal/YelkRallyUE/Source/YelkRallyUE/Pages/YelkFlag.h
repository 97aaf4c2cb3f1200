// The flag of a language, drawn rather than loaded: each known flag code has
// a small built-in design of coloured polygons, bands, sectors and stars in
// a 3 : 2 rectangle, turned into triangles once and painted as one
// custom-vertex element with a thin dark outline. A code without a design
// is a grey rectangle with the code written on it. A flag may follow the
// interface language and redraw itself when that changes.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class SWidget;

// The triangles of one flag in flag space: x from 0 (left) to 1.5 (right),
// y from 0 (top) to 1 (bottom), one opaque sRGB colour per vertex.
struct YELKRALLYUE_API FYelkFlagShapes
{
	TArray<FVector2f> Vertices;
	TArray<FColor> Colors;
	TArray<int32> Indices;
	// False once a code without a design was painted.
	bool bKnown = true;

	void Reset();
};

// Appends the design of Code (compared without regard to case); an unknown
// code clears bKnown and appends the grey rectangle.
YELKRALLYUE_API void PaintFlag(const FString& Code, FYelkFlagShapes& Shapes);

// Where a flag sits in a slot of the given size: d high and 1.5 d wide,
// centred; Height is 0 when nothing is drawn.
struct FYelkFlagFrame
{
	double Left = 0.0;
	double Top = 0.0;
	double Height = 0.0;
};
YELKRALLYUE_API FYelkFlagFrame ComputeFlagFrame(double SlotWidth, double SlotHeight);
// The segments of a circle sector spanning that many degrees: one per 10
// degrees, at least 6.
YELKRALLYUE_API int32 FlagSectorSegments(double SpanDegrees);

class YELKRALLYUE_API SYelkFlag : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkFlag) : _Code(), _Height(24.0f), _bFollowCurrentLanguage(false) {}
	SLATE_ARGUMENT(FString, Code)
	SLATE_ARGUMENT(float, Height)
	SLATE_ARGUMENT(bool, bFollowCurrentLanguage)
	SLATE_END_ARGS()

	~SYelkFlag() override;
	void Construct(const FArguments& InArgs);

	const FString& GetCode() const { return Code; }
	const FYelkFlagShapes& GetShapes() const { return Shapes; }

protected:
	// 1.5 x Height wide, Height high.
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
		FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// A following flag repaints its shapes when the interface language changed.
	void FollowLanguage() const;

	// Painting may redraw a following flag, hence mutable.
	mutable FString Code;
	mutable FString CurrentLanguage;
	float Height = 24.0f;
	bool bFollowCurrentLanguage = false;
	mutable FYelkFlagShapes Shapes;
};

// The flag of a language (its file's flag code, else its first two letters).
YELKRALLYUE_API TSharedRef<SWidget> MakeLanguageFlag(const FString& LanguageCode, float Height);
// A flag that follows the interface language.
YELKRALLYUE_API TSharedRef<SWidget> MakeCurrentLanguageFlag(float Height);

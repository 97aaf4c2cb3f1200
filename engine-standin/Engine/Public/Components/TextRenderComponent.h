// UTextRenderComponent: a line of text placed in the world, such as a name
// tag over a car. The stand-in keeps the text and its look; the software
// renderer's frame draws it as a billboard over the scene
// (Standin/StandinTextRenderPainter.h).
#pragma once

#include "Components/PrimitiveComponent.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"

#include "TextRenderComponent.generated.h"

enum EHorizTextAligment
{
	EHTA_Left,
	EHTA_Center,
	EHTA_Right,
};

enum EVerticalTextAligment
{
	EVRTA_TextTop,
	EVRTA_TextCenter,
	EVRTA_TextBottom,
	EVRTA_QuadTop,
};

UCLASS()
class UTextRenderComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	void SetText(const FText& Value) { Text = Value; }
	void SetWorldSize(float Value) { WorldSize = Value; }
	void SetTextRenderColor(FColor Value) { TextRenderColor = Value; }
	void SetHorizontalAlignment(EHorizTextAligment Value) { HorizontalAlignment = Value; }
	void SetVerticalAlignment(EVerticalTextAligment Value) { VerticalAlignment = Value; }

	FText Text;
	// The height of the text in world units.
	float WorldSize = 26.0f;
	FColor TextRenderColor = FColor(255, 255, 255, 255);
	EHorizTextAligment HorizontalAlignment = EHTA_Left;
	EVerticalTextAligment VerticalAlignment = EVRTA_TextBottom;
};

// FSlateBrush: how a widget paints an image: its size, how it is drawn
// (nothing, a box, an image, a rounded box with an outline), its tint and the
// resource (a texture) it draws.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Layout/Margin.h"
#include "Styling/SlateColor.h"

class UObject;

namespace ESlateBrushDrawType
{
	enum Type : uint8
	{
		NoDrawType,
		Box,
		Border,
		Image,
		RoundedBox,
	};
}

namespace ESlateBrushTileType
{
	enum Type : uint8
	{
		NoTile,
		Horizontal,
		Vertical,
		Both,
	};
}

namespace ESlateBrushRoundingType
{
	enum Type : uint8
	{
		FixedRadius,
		HalfHeightRadius,
	};
}

// The rounded box's corners and its outline.
struct FSlateBrushOutlineSettings
{
	// Radii of the top-left, top-right, bottom-right and bottom-left corners.
	FVector4 CornerRadii = FVector4(0.0, 0.0, 0.0, 0.0);
	FSlateColor Color = FSlateColor(FLinearColor::Transparent);
	float Width = 0.0f;
	ESlateBrushRoundingType::Type RoundingType = ESlateBrushRoundingType::FixedRadius;

	FSlateBrushOutlineSettings() = default;
	explicit FSlateBrushOutlineSettings(float Radius) : CornerRadii(Radius, Radius, Radius, Radius) {}
	FSlateBrushOutlineSettings(float Radius, const FSlateColor& InColor, float InWidth)
		: CornerRadii(Radius, Radius, Radius, Radius), Color(InColor), Width(InWidth)
	{
	}
};

struct FSlateBrush
{
	FVector2D ImageSize = FVector2D(32.0, 32.0);
	ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
	ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
	FSlateColor TintColor = FSlateColor(FLinearColor::White);
	FMargin Margin;
	FSlateBrushOutlineSettings OutlineSettings;

	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	UObject* GetResourceObject() const { return ResourceObject; }
	void SetImageSize(const FVector2D& InImageSize) { ImageSize = InImageSize; }
	const FVector2D& GetImageSize() const { return ImageSize; }

private:
	UObject* ResourceObject = nullptr;
};

// FSlateBrush: how a widget paints an image: its size, how it is drawn and
// the resource (a texture) it draws.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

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

struct FSlateBrush
{
	FVector2D ImageSize = FVector2D(32.0, 32.0);
	ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
	ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
	FLinearColor TintColor = FLinearColor::White;

	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	UObject* GetResourceObject() const { return ResourceObject; }
	void SetImageSize(const FVector2D& InImageSize) { ImageSize = InImageSize; }
	const FVector2D& GetImageSize() const { return ImageSize; }

private:
	UObject* ResourceObject = nullptr;
};

// UCanvas: what a HUD draws over the scene in one frame, in pixels from the
// picture's top left: texts in the stand-in's fonts, plain tiles, textures
// stretched over a rectangle, and triangles with a colour (and alpha) per
// corner. The canvas keeps the items in call order; the software renderer's
// screenshot paints them over the scene, beneath the Slate user interface
// (Standin/StandinCanvasPainter.h), and tests read them back.
#pragma once

#include "CoreUObject.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

#include "Canvas.generated.h"

class UTexture2D;

// One triangle of DrawTriangles: corner positions in pixels, texture
// coordinates and a linear colour per corner (alpha included), blended
// across the triangle. The UVs pick the texel of a textured list; an
// untextured list ignores them.
struct FCanvasUVTri
{
	FVector2D V0_Pos = FVector2D::ZeroVector;
	FVector2D V0_UV = FVector2D::ZeroVector;
	FLinearColor V0_Color = FLinearColor::White;
	FVector2D V1_Pos = FVector2D::ZeroVector;
	FVector2D V1_UV = FVector2D::ZeroVector;
	FLinearColor V1_Color = FLinearColor::White;
	FVector2D V2_Pos = FVector2D::ZeroVector;
	FVector2D V2_UV = FVector2D::ZeroVector;
	FLinearColor V2_Color = FLinearColor::White;
};

enum class EYelkCanvasItemKind : uint8
{
	Text,
	Tile,
	Texture,
	Triangles,
};

struct FYelkCanvasItem
{
	EYelkCanvasItemKind Kind = EYelkCanvasItemKind::Tile;
	FVector2D Position = FVector2D::ZeroVector; // top left
	FVector2D Size = FVector2D::ZeroVector;     // tiles, textures; texts: measured
	FLinearColor Colour = FLinearColor::White;  // texts, tiles; textures: tint
	FString Text;
	FSlateFontInfo Font;
	const UTexture2D* Texture = nullptr;
	TArray<FCanvasUVTri> Triangles;
};

UCLASS()
class UCanvas : public UObject
{
	GENERATED_BODY()

public:
	// A fresh canvas of the picture's size (the items of before are dropped).
	void Init(int32 InSizeX, int32 InSizeY);

	// One line of text with its top left at (X, Y).
	void DrawText(const FSlateFontInfo& Font, const FString& Text, float X, float Y, const FLinearColor& Colour);
	// The width and height in pixels the text takes in the font.
	void TextSize(const FSlateFontInfo& Font, const FString& Text, float& OutWidth, float& OutHeight) const;
	void DrawTile(float X, float Y, float Width, float Height, const FLinearColor& Colour);
	// The texture stretched over the rectangle, times the tint; a texture
	// the painter cannot sample draws as the tint.
	void DrawTexture(const UTexture2D* Texture, float X, float Y, float Width, float Height, const FLinearColor& Tint = FLinearColor::White);
	// Triangles; with a texture each pixel takes the texel at its
	// interpolated UV (nearest, by the texture's addressing) times the
	// corners' blended colour. A texture the painter cannot sample draws
	// the triangles untextured.
	void DrawTriangles(const TArray<FCanvasUVTri>& Triangles, const UTexture2D* Texture = nullptr);

	const TArray<FYelkCanvasItem>& GetStandinItems() const { return Items; }

	int32 SizeX = 0;
	int32 SizeY = 0;
	float ClipX = 0.0f;
	float ClipY = 0.0f;

private:
	TArray<FYelkCanvasItem> Items;
};

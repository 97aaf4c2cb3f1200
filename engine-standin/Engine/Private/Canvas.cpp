/*
 * Records draw calls instead of painting them: each one appends an item to Items, in call order,
 * for later inspection. Init sets the size and must run between frames, or items pile up.
 */
#include "Engine/Canvas.h"

#include "Standin/StandinFonts.h"

void UCanvas::Init(int32 InSizeX, int32 InSizeY)
{
	// Negative sizes become zero: Init(-5, 720) gives a canvas of 0 by 720.
	SizeX = FMath::Max(InSizeX, 0);
	SizeY = FMath::Max(InSizeY, 0);
	ClipX = static_cast<float>(SizeX);
	ClipY = static_cast<float>(SizeY);
	Items.Reset();
}

void UCanvas::DrawText(const FSlateFontInfo& Font, const FString& Text, float X, float Y, const FLinearColor& Colour)
{
	FYelkCanvasItem& Item = Items.AddDefaulted_GetRef();
	Item.Kind = EYelkCanvasItemKind::Text;
	Item.Position = FVector2D(X, Y);
	float Width = 0.0f;
	float Height = 0.0f;
	// Measured with the same TextSize that callers use for layout, so the recorded size agrees
	// with theirs.
	TextSize(Font, Text, Width, Height);
	Item.Size = FVector2D(Width, Height);
	Item.Colour = Colour;
	Item.Text = Text;
	Item.Font = Font;
}

void UCanvas::TextSize(const FSlateFontInfo& Font, const FString& Text, float& OutWidth, float& OutHeight) const
{
	OutWidth = static_cast<float>(YelkStandinFonts::MeasureWidth(Text, Font));
	// The height is one line's, whatever the text holds, even when it is empty.
	OutHeight = static_cast<float>(YelkStandinFonts::GetMetrics(Font).LineHeight);
}

void UCanvas::DrawTile(float X, float Y, float Width, float Height, const FLinearColor& Colour)
{
	FYelkCanvasItem& Item = Items.AddDefaulted_GetRef();
	Item.Kind = EYelkCanvasItemKind::Tile;
	Item.Position = FVector2D(X, Y);
	Item.Size = FVector2D(Width, Height);
	Item.Colour = Colour;
}

void UCanvas::DrawTexture(const UTexture2D* Texture, float X, float Y, float Width, float Height, const FLinearColor& Tint)
{
	FYelkCanvasItem& Item = Items.AddDefaulted_GetRef();
	Item.Kind = EYelkCanvasItemKind::Texture;
	Item.Position = FVector2D(X, Y);
	Item.Size = FVector2D(Width, Height);
	Item.Colour = Tint;
	Item.Texture = Texture;
}

void UCanvas::DrawTriangles(const TArray<FCanvasUVTri>& Triangles, const UTexture2D* Texture)
{
	// An empty list leaves no item behind.
	if (Triangles.Num() == 0)
	{
		return;
	}
	FYelkCanvasItem& Item = Items.AddDefaulted_GetRef();
	// Position and Size stay at their defaults here; the placement is in the triangles.
	Item.Kind = EYelkCanvasItemKind::Triangles;
	Item.Triangles = Triangles;
	Item.Texture = Texture;
}

// UTextureRenderTarget2D: a texture that a scene capture draws into.
//
// Stand-in: the pixels live in memory as 8-bit sRGB colours, rows from the
// top (GetStandinPixels); a capture overwrites them, UpdateResourceImmediate
// with a clear fills them with the clear colour.
#pragma once

#include "Engine/Texture.h"
#include "Math/Color.h"

#include "TextureRenderTarget2D.generated.h"

enum ETextureRenderTargetFormat : uint8
{
	RTF_R8,
	RTF_RGBA8,
	RTF_RGBA8_SRGB,
	RTF_RGBA16f,
};

UCLASS()
class UTextureRenderTarget2D : public UTexture
{
	GENERATED_BODY()

public:
	int32 SizeX = 0;
	int32 SizeY = 0;
	ETextureRenderTargetFormat RenderTargetFormat = RTF_RGBA16f;
	FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
	bool bAutoGenerateMips = false;

	// Sizes are kept to 1 .. 16384 on a side.
	void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
	void InitCustomFormat(uint32 InSizeX, uint32 InSizeY, EPixelFormat InOverrideFormat, bool bInForceLinearGamma);
	void UpdateResourceImmediate(bool bClearRenderTarget = true);
	void UpdateResource() override;

	// Stand-in: the pixels (SizeX × SizeY, rows from the top) and how often
	// a capture drew into them.
	const TArray<FColor>& GetStandinPixels() const { return Pixels; }
	TArray<FColor>& GetStandinPixelsForWrite() { return Pixels; }
	int32 GetStandinCaptureCount() const { return CaptureCount; }
	void NoteStandinCapture() { ++CaptureCount; }

private:
	void ResizeTo(uint32 InSizeX, uint32 InSizeY);
	void Clear();

	TArray<FColor> Pixels;
	int32 CaptureCount = 0;
};

// UTexture: the common settings of textures: colour space, filtering and
// addressing.
#pragma once

#include "CoreUObject.h"
#include "PixelFormat.h"

#include "Texture.generated.h"

enum TextureFilter : uint8
{
	TF_Nearest,
	TF_Bilinear,
	TF_Trilinear,
	TF_Default,
};

enum TextureAddress : uint8
{
	TA_Wrap,
	TA_Clamp,
	TA_Mirror,
};

enum TextureCompressionSettings : uint8
{
	TC_Default,
	TC_VectorDisplacementmap,
	TC_EditorIcon,
};

UCLASS(Abstract)
class UTexture : public UObject
{
	GENERATED_BODY()

public:
	// The bytes are sRGB-encoded colours (true) or linear values.
	bool SRGB = true;
	TextureFilter Filter = TF_Default;
	TextureCompressionSettings CompressionSettings = TC_Default;

	// Hands the texture's current bytes to the renderer.
	virtual void UpdateResource() { ++ResourceUpdates; }
	// Stand-in: how often UpdateResource ran.
	int32 GetStandinResourceUpdates() const { return ResourceUpdates; }

private:
	int32 ResourceUpdates = 0;
};

// FImageUtils: image files turned into textures at run time.
#pragma once

#include "CoreMinimal.h"

class UTexture2D;

class FImageUtils
{
public:
	// A transient 8-bit BGRA texture of the picture in the bytes of an image
	// file (PNG here); null when they do not decode.
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer);
};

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
	// Stand-in only: the same, refusing a picture wider or taller than
	// MaxSide pixels from its header, before anything is decoded.
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer, int32 MaxSide);
};

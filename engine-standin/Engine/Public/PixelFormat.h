// Pixel formats of textures and render targets.
#pragma once

#include "CoreTypes.h"

enum EPixelFormat : uint8
{
	PF_Unknown,
	PF_B8G8R8A8,
	PF_R8G8B8A8,
	PF_FloatRGBA,
	PF_G8,
};

// Bytes per pixel of a format the stand-in keeps in memory (0 for others).
int32 YelkBytesPerPixel(EPixelFormat Format);

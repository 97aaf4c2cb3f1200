/*
 * Keeps the pixels of transient textures and render targets in ordinary memory. Textures expose
 * theirs through the lockable bulk data of a single mip, while render targets hold an array of
 * FColor that is resized and filled with the clear colour.
 */
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"

namespace
{
	// Also keeps the pixel count of a render target within int32: 16384 * 16384 is 268435456.
	constexpr int32 MaxTextureSide = 16384;
}

int32 YelkBytesPerPixel(EPixelFormat Format)
{
	switch (Format)
	{
	case PF_B8G8R8A8:
	case PF_R8G8B8A8:
		return 4;
	case PF_FloatRGBA:
		return 8;
	case PF_G8:
		return 1;
	default:
		// Zero marks a format without a known size, which CreateTransient refuses.
		return 0;
	}
}

void* FByteBulkData::Lock(uint32 LockFlags)
{
	(void)LockFlags;
	// The lock is a plain flag, not a wait: a second lock gets null until Unlock is called.
	if (bLocked)
	{
		return nullptr;
	}
	bLocked = true;
	return Bytes.GetData();
}

const void* FByteBulkData::LockReadOnly() const
{
	if (bLocked)
	{
		return nullptr;
	}
	// A read-only lock takes the same flag, so it shuts out readers and writers alike.
	bLocked = true;
	return Bytes.GetData();
}

void FByteBulkData::Unlock() const
{
	bLocked = false;
}

void FByteBulkData::SetStandinSize(int64 Size)
{
	Bytes.SetNumZeroed(static_cast<int32>(Size));
}

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, const FName InName)
{
	const int32 BytesPerPixel = YelkBytesPerPixel(InFormat);
	if (InSizeX < 1 || InSizeY < 1 || InSizeX > MaxTextureSide || InSizeY > MaxTextureSide || BytesPerPixel == 0)
	{
		return nullptr;
	}
	UTexture2D* Texture = NewObject<UTexture2D>(GetTransientPackage(), InName);
	Texture->SetFlags(RF_Transient);
	Texture->PlatformData = MakeUnique<FTexturePlatformData>();
	Texture->PlatformData->SizeX = InSizeX;
	Texture->PlatformData->SizeY = InSizeY;
	Texture->PlatformData->PixelFormat = InFormat;
	FTexture2DMipMap& Mip = Texture->PlatformData->Mips.AddDefaulted_GetRef();
	Mip.SizeX = InSizeX;
	Mip.SizeY = InSizeY;
	// Widened to 64 bits before multiplying, so the product itself can't overflow.
	Mip.BulkData.SetStandinSize(int64(InSizeX) * InSizeY * BytesPerPixel);
	return Texture;
}

void UTextureRenderTarget2D::ResizeTo(uint32 InSizeX, uint32 InSizeY)
{
	// A side of 0 becomes 1 and one of 20000 becomes 16384, so there is at least one pixel.
	SizeX = static_cast<int32>(FMath::Clamp<uint32>(InSizeX, 1u, uint32(MaxTextureSide)));
	SizeY = static_cast<int32>(FMath::Clamp<uint32>(InSizeY, 1u, uint32(MaxTextureSide)));
	Pixels.SetNumZeroed(SizeX * SizeY);
}

void UTextureRenderTarget2D::Clear()
{
	// Passing true converts the linear clear colour to sRGB. One conversion serves all pixels.
	const FColor Fill = ClearColor.ToFColor(true);
	for (FColor& Pixel : Pixels)
	{
		Pixel = Fill;
	}
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
	ResizeTo(InSizeX, InSizeY);
	UpdateResource();
}

void UTextureRenderTarget2D::InitCustomFormat(uint32 InSizeX, uint32 InSizeY, EPixelFormat InOverrideFormat, bool bInForceLinearGamma)
{
	(void)InOverrideFormat;
	// The requested format is ignored, as the pixels stay FColor; only the gamma choice is kept.
	SRGB = !bInForceLinearGamma;
	ResizeTo(InSizeX, InSizeY);
	UpdateResource();
}

void UTextureRenderTarget2D::UpdateResource()
{
	UTexture::UpdateResource();
	// Catches SizeX or SizeY having been changed directly. Only the count matters: going from 4 by
	// 2 to 2 by 4 needs no new array.
	if (Pixels.Num() != SizeX * SizeY)
	{
		ResizeTo(static_cast<uint32>(SizeX), static_cast<uint32>(SizeY));
	}
	Clear();
}

void UTextureRenderTarget2D::UpdateResourceImmediate(bool bClearRenderTarget)
{
	UTexture::UpdateResource();
	if (Pixels.Num() != SizeX * SizeY)
	{
		ResizeTo(static_cast<uint32>(SizeX), static_cast<uint32>(SizeY));
	}
	// Unlike UpdateResource, this can keep the pixels already drawn.
	if (bClearRenderTarget)
	{
		Clear();
	}
}

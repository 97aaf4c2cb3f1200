/*
 * Decodes PNG bytes into a new transient texture, returning null if decoding or creation fails.
 */
#include "ImageUtils.h"

#include "Engine/Texture2D.h"
#include "EngineLogs.h"
#include "Standin/StandinRenderer.h"

#include <cstring>

UTexture2D* FImageUtils::ImportBufferAsTexture2D(const TArray<uint8>& Buffer)
{
	return ImportBufferAsTexture2D(Buffer, YelkMaxStandinPngSide);
}

UTexture2D* FImageUtils::ImportBufferAsTexture2D(const TArray<uint8>& Buffer, int32 MaxSide)
{
	FYelkStandinImage Image;
	FString Error;
	if (!YelkDecodeStandinPng(Buffer, Image, &Error, MaxSide))
	{
		UE_LOG(LogEngine, Warning, TEXT("ImportBufferAsTexture2D: %s"), *Error);
		return nullptr;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Image.Width, Image.Height, PF_B8G8R8A8);
	if (Texture == nullptr)
	{
		return nullptr;
	}
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Index = 0; Index < Image.Pixels.Num(); ++Index)
	{
		const FColor& Pixel = Image.Pixels[Index];
		// Four bytes per pixel, in the B, G, R, A order of PF_B8G8R8A8. Widening Index first keeps
		// the multiplication out of int32 range limits.
		uint8* Out = Bytes + size_t(Index) * 4;
		Out[0] = Pixel.B;
		Out[1] = Pixel.G;
		Out[2] = Pixel.R;
		Out[3] = Pixel.A;
	}
	// The lock must be released before UpdateResource, which builds the render resource from the
	// finished mip data.
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

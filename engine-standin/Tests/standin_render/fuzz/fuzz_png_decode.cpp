// Fuzz target of the stand-in's PNG decoder: the first byte picks the
// caller's limit on a side (1 to 256 pixels), the rest is decoded as the
// bytes of a PNG file. Besides crashes and undefined behaviour it checks
// that a decoded picture keeps the limit and holds exactly its pixels, and
// that a refused one leaves no picture and a reason. The limit keeps every
// run small: a file's header may claim any size, and the decoder must refuse
// it before decoding, never after.
#include "Standin/StandinRenderer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > (1u << 20))
	{
		return 0;
	}
	const int32 MaxSide = 1 + Data[0];
	TArray<uint8> Bytes;
	Bytes.Append(Data + 1, static_cast<int32>(Size - 1));
	FYelkStandinImage Image;
	FString Error;
	if (YelkDecodeStandinPng(Bytes, Image, &Error, MaxSide))
	{
		if (Image.Width < 1 || Image.Height < 1 || Image.Width > MaxSide || Image.Height > MaxSide ||
			Image.Pixels.Num() != Image.Width * Image.Height)
		{
			std::abort();
		}
		return 0;
	}
	if (Image.Pixels.Num() != 0 || Error.IsEmpty())
	{
		std::abort();
	}
	return 0;
}

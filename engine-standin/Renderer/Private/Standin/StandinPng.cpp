/*
 * Writes pictures as 8-bit RGB PNG files and reads PNGs from a file or from memory into RGBA
 * pixels. Writing uses libpng's row-by-row interface, whose errors jump back into the function;
 * reading uses its simplified png_image interface, whose calls return failure instead. Both
 * readers only open the header and leave size check, decoding and release to FinishRead. Failures
 * return false and, where the caller passed a string, put the reason there.
 */
#include "Standin/StandinRenderer.h"

#include "HAL/YelkWritableFile.h"
#include "Misc/Paths.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <vector>

namespace
{
	// Closes the file on whichever return path is taken, so the early returns below need no fclose
	// of their own.
	struct FFile
	{
		std::FILE* Handle = nullptr;
		~FFile()
		{
			if (Handle != nullptr)
			{
				std::fclose(Handle);
			}
		}
	};

	void SetError(FString* OutError, const FString& Text)
	{
		if (OutError != nullptr)
		{
			*OutError = Text;
		}
	}
}

bool YelkWriteStandinPng(const FString& Path, const FYelkStandinImage& Image, FString* OutError)
{
	if (Image.Width < 1 || Image.Height < 1 || Image.Pixels.Num() != Image.Width * Image.Height)
	{
		SetError(OutError, TEXT("no picture to write"));
		return false;
	}
	FString Refused;
	// Checked before any folder is made, so a refused path leaves nothing behind on disk.
	if (!FYelkWritableFile::ResolvesInsideSaved(Path, Refused))
	{
		SetError(OutError, Refused);
		return false;
	}
	// The error code picks the overload that does not throw. A folder that could not be made is
	// not reported here; the null handle from Open below is.
	std::error_code Ignored;
	const std::filesystem::path File(Path.ToUtf8());
	if (File.has_parent_path())
	{
		std::filesystem::create_directories(File.parent_path(), Ignored);
	}
	FFile Out;
	Out.Handle = FYelkWritableFile::Open(Path, false, Refused);
	if (Out.Handle == nullptr)
	{
		SetError(OutError, FString::Printf(TEXT("cannot write %s"), *Refused));
		return false;
	}
	png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
	if (Info == nullptr)
	{
		// Png may itself be null here, which libpng accepts.
		png_destroy_write_struct(&Png, nullptr);
		SetError(OutError, TEXT("libpng could not start"));
		return false;
	}
	// Made before setjmp, so that the error return below still destroys it; a vector created after
	// that point would be skipped by the jump.
	std::vector<uint8> Row(size_t(Image.Width) * 3);
	// With no error handlers given, a libpng error in the calls below lands here a second time
	// with a non-zero value.
	if (setjmp(png_jmpbuf(Png)))
	{
		png_destroy_write_struct(&Png, &Info);
		SetError(OutError, FString::Printf(TEXT("libpng failed writing %s"), *Path));
		return false;
	}
	png_init_io(Png, Out.Handle);
	png_set_IHDR(Png, Info, static_cast<png_uint_32>(Image.Width), static_cast<png_uint_32>(Image.Height), 8, PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(Png, Info);
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		// Alpha is dropped: pixel X fills bytes X * 3 to X * 3 + 2, so pixel 2 takes bytes 6 to 8.
		for (int32 X = 0; X < Image.Width; ++X)
		{
			const FColor& Pixel = Image.At(X, Y);
			Row[size_t(X) * 3 + 0] = Pixel.R;
			Row[size_t(X) * 3 + 1] = Pixel.G;
			Row[size_t(X) * 3 + 2] = Pixel.B;
		}
		png_write_row(Png, Row.data());
	}
	png_write_end(Png, nullptr);
	png_destroy_write_struct(&Png, &Info);
	// Pushes out buffered bytes while a failure can still be reported; the closing destructor
	// ignores fclose's result.
	if (std::fflush(Out.Handle) != 0)
	{
		SetError(OutError, FString::Printf(TEXT("cannot write %s"), *Path));
		return false;
	}
	return true;
}

namespace
{
	// The decoding shared by files and memory: Reader has read the header
	// only. Its size is checked against the caller's limit before a pixel is
	// decoded or a byte allocated, so a small file that claims a huge picture
	// costs nothing.
	bool FinishRead(png_image& Reader, const FString& What, int32 MaxSide, FYelkStandinImage& OutImage, FString* OutError)
	{
		// Set before PNG_IMAGE_SIZE, which takes its bytes per pixel from the format: 2 x 3 pixels
		// need 24 bytes.
		Reader.format = PNG_FORMAT_RGBA;
		// A MaxSide of zero or less acts as 1, and one above YelkMaxStandinPngSide is lowered to
		// it.
		const png_uint_32 Limit = static_cast<png_uint_32>(FMath::Clamp(MaxSide, 1, YelkMaxStandinPngSide));
		if (Reader.width < 1 || Reader.height < 1)
		{
			png_image_free(&Reader);
			SetError(OutError, FString::Printf(TEXT("%s: %u x %u is no picture size"), *What, Reader.width, Reader.height));
			return false;
		}
		if (Reader.width > Limit || Reader.height > Limit)
		{
			png_image_free(&Reader);
			SetError(OutError, FString::Printf(TEXT("%s: %u x %u is larger than %u pixels a side; not decoded"), *What, Reader.width,
				Reader.height, Limit));
			return false;
		}
		std::vector<uint8> Bytes(PNG_IMAGE_SIZE(Reader));
		// A row stride of 0 means rows packed without gaps, so pixel Index starts at byte Index *
		// 4.
		if (!png_image_finish_read(&Reader, nullptr, Bytes.data(), 0, nullptr))
		{
			SetError(OutError, FString::Printf(TEXT("cannot read %s: %s"), *What, *FString(Reader.message)));
			png_image_free(&Reader);
			return false;
		}
		OutImage.Width = static_cast<int32>(Reader.width);
		OutImage.Height = static_cast<int32>(Reader.height);
		OutImage.Pixels.SetNum(OutImage.Width * OutImage.Height);
		for (int32 Index = 0; Index < OutImage.Pixels.Num(); ++Index)
		{
			const uint8* P = &Bytes[size_t(Index) * 4];
			OutImage.Pixels[Index] = FColor(P[0], P[1], P[2], P[3]);
		}
		return true;
	}
}

bool YelkReadStandinPng(const FString& Path, FYelkStandinImage& OutImage, FString* OutError, int32 MaxSide)
{
	// Emptied first and filled only after a full decode, so a failed read leaves no old or partial
	// picture.
	OutImage = FYelkStandinImage();
	png_image Reader;
	std::memset(&Reader, 0, sizeof(Reader));
	Reader.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&Reader, Path.ToUtf8().c_str()))
	{
		SetError(OutError, FString::Printf(TEXT("cannot read %s: %s"), *Path, *FString(Reader.message)));
		return false;
	}
	// Reader now holds libpng's state, which FinishRead must release on each path; a successful
	// finish frees it by itself.
	return FinishRead(Reader, Path, MaxSide, OutImage, OutError);
}

bool YelkDecodeStandinPng(const TArray<uint8>& Bytes, FYelkStandinImage& OutImage, FString* OutError, int32 MaxSide)
{
	OutImage = FYelkStandinImage();
	png_image Reader;
	std::memset(&Reader, 0, sizeof(Reader));
	Reader.version = PNG_IMAGE_VERSION;
	if (Bytes.Num() == 0 || !png_image_begin_read_from_memory(&Reader, Bytes.GetData(), size_t(Bytes.Num())))
	{
		SetError(OutError, FString::Printf(TEXT("no PNG in %d bytes: %s"), Bytes.Num(), Bytes.Num() == 0 ? TEXT("empty") : *FString(Reader.message)));
		return false;
	}
	return FinishRead(Reader, TEXT("PNG in memory"), MaxSide, OutImage, OutError);
}

// The PNG decoder's size limit: the side is read from the file's header and
// checked against the caller's limit before a pixel is decoded, so a file of
// a few dozen bytes that claims 16384 x 16384 pixels (a gigabyte once
// decoded) is refused at once.
#include "Engine/Texture2D.h"
#include "ImageUtils.h"
#include "Standin/StandinRenderer.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace
{
	uint32 Crc32(const uint8* Data, size_t Size)
	{
		uint32 Crc = 0xFFFFFFFFu;
		for (size_t Index = 0; Index < Size; ++Index)
		{
			Crc ^= Data[Index];
			for (int32 Bit = 0; Bit < 8; ++Bit)
			{
				Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
			}
		}
		return ~Crc;
	}

	void PutU32(TArray<uint8>& Out, uint32 V)
	{
		Out.Append({ uint8(V >> 24), uint8(V >> 16), uint8(V >> 8), uint8(V) });
	}

	void PutChunk(TArray<uint8>& Out, const char* Type, const std::vector<uint8>& Data)
	{
		PutU32(Out, uint32(Data.size()));
		std::vector<uint8> Crced(Type, Type + 4);
		Crced.insert(Crced.end(), Data.begin(), Data.end());
		Out.Append(Crced.data(), int32(Crced.size()));
		PutU32(Out, Crc32(Crced.data(), Crced.size()));
	}

	// A well-formed PNG header of an 8-bit RGB picture of Width x Height,
	// followed by a few bytes of compressed data (a stream of zero rows would
	// inflate to the whole picture) and the end chunk.
	TArray<uint8> ClaimedPicture(uint32 Width, uint32 Height)
	{
		TArray<uint8> Out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
		PutChunk(Out, "IHDR",
			{ uint8(Width >> 24), uint8(Width >> 16), uint8(Width >> 8), uint8(Width), uint8(Height >> 24), uint8(Height >> 16),
				uint8(Height >> 8), uint8(Height), 8, 2, 0, 0, 0 });
		PutChunk(Out, "IDAT", { 0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01 });
		PutChunk(Out, "IEND", {});
		return Out;
	}
}

TEST(StandinPngLimit, TheHeadersSizeIsCheckedBeforeDecoding)
{
	struct FCase
	{
		uint32 Width;
		uint32 Height;
		int32 MaxSide;
		const char* Reason;
	};
	const FCase Cases[] = {
		{ 16384, 16384, 4096, "larger than 4096" },
		{ 16384, 16384, 512, "larger than 512" },
		{ 100, 70000, 4096, "larger than 4096" },
		{ 20000, 20000, YelkMaxStandinPngSide, "larger than 16384" },
		{ 39, 38, 38, "larger than 38" },
	};
	for (const FCase& Case : Cases)
	{
		const auto Start = std::chrono::steady_clock::now();
		FYelkStandinImage Image;
		FString Error;
		EXPECT_FALSE(YelkDecodeStandinPng(ClaimedPicture(Case.Width, Case.Height), Image, &Error, Case.MaxSide)) << Case.Width;
		EXPECT_NE(Error.ToUtf8().find(Case.Reason), std::string::npos) << Error.ToUtf8();
		EXPECT_EQ(Image.Pixels.Num(), 0);
		EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5)) << "nothing may be decoded";
	}
	// The texture import refuses it the same way.
	EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D(ClaimedPicture(16384, 16384), 4096), nullptr);
}

TEST(StandinPngLimit, APictureAtTheLimitStillDecodes)
{
	FYelkStandinImage Image;
	Image.Width = 5;
	Image.Height = 3;
	Image.Pixels.Init(FColor(10, 20, 30), 15);
	const FString Path = FString(TEXT("/tmp")) / FString::Printf(TEXT("yelk_png_limit_%d.png"), int32(::getpid()));
	ASSERT_TRUE(YelkWriteStandinPng(Path, Image));
	FYelkStandinImage Back;
	FString Error;
	EXPECT_TRUE(YelkReadStandinPng(Path, Back, &Error, 5)) << Error.ToUtf8();
	EXPECT_EQ(Back.Width, 5);
	EXPECT_FALSE(YelkReadStandinPng(Path, Back, &Error, 4));
	EXPECT_NE(Error.ToUtf8().find("5 x 3 is larger than 4"), std::string::npos) << Error.ToUtf8();

	TArray<uint8> Bytes;
	FILE* File = std::fopen(Path.ToUtf8().c_str(), "rb");
	ASSERT_NE(File, nullptr);
	uint8 Buffer[4096];
	size_t Read = 0;
	while ((Read = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
	{
		Bytes.Append(Buffer, int32(Read));
	}
	std::fclose(File);
	std::remove(Path.ToUtf8().c_str());
	UTexture2D* Texture = FImageUtils::ImportBufferAsTexture2D(Bytes, 5);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 5);
	EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D(Bytes, 3), nullptr);
}

// Looking at pictures of cars the way a person does: which pixels show the
// sample cars' paint, and where the hashes of test pictures go for the
// compiler comparison of scripts/test.sh (render_out/hashes of the build).
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace CarPictures
{
	// The SRNA's yellow (F2C12E), lit or in shade: red strong, green a good
	// deal less, hardly any blue.
	inline bool IsCarYellow(const FColor& C)
	{
		return C.R >= 110 && C.G >= C.R * 0.55 && C.G <= C.R * 0.9 && C.B <= C.R * 0.45;
	}

	struct FFound
	{
		int32 Count = 0;
		double CentreX = 0.0; // share of the width
		double CentreY = 0.0; // share of the height
	};

	inline FFound Find(const FYelkStandinImage& Image, bool (*Test)(const FColor&))
	{
		FFound Found;
		double SumX = 0.0;
		double SumY = 0.0;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				if (Test(Image.At(X, Y)))
				{
					++Found.Count;
					SumX += X;
					SumY += Y;
				}
			}
		}
		if (Found.Count > 0)
		{
			Found.CentreX = SumX / Found.Count / Image.Width;
			Found.CentreY = SumY / Found.Count / Image.Height;
		}
		return Found;
	}

	inline std::filesystem::path OutputFolder()
	{
		const std::filesystem::path Folder = std::filesystem::path(YELK_BINARY_DIR) / "render_out";
		std::filesystem::create_directories(Folder / "hashes");
		return Folder;
	}

	inline void RecordHash(const char* Name, uint32 Hash)
	{
		char Text[16];
		std::snprintf(Text, sizeof(Text), "%08x", Hash);
		std::ofstream(OutputFolder() / "hashes" / (std::string(Name) + ".txt")) << Text << '\n';
	}
}

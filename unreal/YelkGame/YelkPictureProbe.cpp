// yelk_picture_probe: what a person would see in a screenshot, as numbers
// for the run checks: the picture's size, and inside a rectangle the count
// of text pixels (near white, or the menu's orange titles) and outside it
// the count of green scenery pixels.
//
//   yelk_picture_probe <file.png> <left> <top> <right> <bottom>
//   size 1920 1080
//   text 5120
//   green_outside 40211
//   yellow_inside 310
// (yellow: the physics view's road outlines, bright yellow, inside the
// rectangle)
#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv)
{
	if (Argc != 6)
	{
		std::fprintf(stderr, "usage: yelk_picture_probe <file.png> <left> <top> <right> <bottom>\n");
		return 2;
	}
	FYelkStandinImage Image;
	FString Error;
	if (!YelkReadStandinPng(FString(Argv[1]), Image, &Error))
	{
		std::fprintf(stderr, "yelk_picture_probe: %s\n", Error.ToUtf8().c_str());
		return 1;
	}
	const int32 Left = std::atoi(Argv[2]);
	const int32 Top = std::atoi(Argv[3]);
	const int32 Right = std::atoi(Argv[4]);
	const int32 Bottom = std::atoi(Argv[5]);
	int64 Text = 0;
	int64 GreenOutside = 0;
	int64 YellowInside = 0;
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		for (int32 X = 0; X < Image.Width; ++X)
		{
			const FColor& P = Image.At(X, Y);
			const bool bInside = X >= Left && X < Right && Y >= Top && Y < Bottom;
			const bool bWhite = P.R >= 200 && P.G >= 200 && P.B >= 200;
			const bool bOrange = P.R >= 200 && P.G >= 90 && P.G <= 200 && P.B <= 110;
			if (bInside && (bWhite || bOrange))
			{
				++Text;
			}
			if (bInside && P.R >= 200 && P.G >= 180 && P.B <= 140)
			{
				++YellowInside;
			}
			if (!bInside && P.G > P.R + 20 && P.G > P.B + 20)
			{
				++GreenOutside;
			}
		}
	}
	std::printf("size %d %d\ntext %lld\ngreen_outside %lld\n", Image.Width, Image.Height, static_cast<long long>(Text),
		static_cast<long long>(GreenOutside));
	std::printf("yellow_inside %lld\n", static_cast<long long>(YellowInside));
	return 0;
}

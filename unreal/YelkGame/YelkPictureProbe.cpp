// yelk_picture_probe: what a person would see in a screenshot, as numbers
// for the run checks: the picture's size, and inside a rectangle the count
// of text pixels (near white, or the menu's orange titles) and outside it
// the count of green scenery pixels.
//
//   yelk_picture_probe <file.png> <left> <top> <right> <bottom> [<rrggbb> <tolerance>]
//   size 1920 1080
//   text 5120
//   green_outside 40211
//   colour 96 1120 1127
// With a colour: how many pixels inside the rectangle are within the
// tolerance of it in every channel, and the leftmost and rightmost of them
// (-1 -1 for none), to find a drawn mark such as a playhead.
#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv)
{
	if (Argc != 6 && Argc != 8)
	{
		std::fprintf(stderr, "usage: yelk_picture_probe <file.png> <left> <top> <right> <bottom> [<rrggbb> <tolerance>]\n");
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
	const bool bColour = Argc == 8;
	const unsigned long Wanted = bColour ? std::strtoul(Argv[6], nullptr, 16) : 0;
	const int32 Tolerance = bColour ? std::atoi(Argv[7]) : 0;
	auto Near = [Tolerance](int32 A, unsigned long B) { return std::abs(A - static_cast<int32>(B & 0xff)) <= Tolerance; };
	int64 Text = 0;
	int64 GreenOutside = 0;
	int64 ColourCount = 0;
	int32 ColourLeft = -1;
	int32 ColourRight = -1;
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
			if (bColour && bInside && Near(P.R, Wanted >> 16) && Near(P.G, Wanted >> 8) && Near(P.B, Wanted))
			{
				++ColourCount;
				ColourLeft = ColourLeft < 0 ? X : std::min(ColourLeft, X);
				ColourRight = std::max(ColourRight, X);
			}
			if (!bInside && P.G > P.R + 20 && P.G > P.B + 20)
			{
				++GreenOutside;
			}
		}
	}
	std::printf("size %d %d\ntext %lld\ngreen_outside %lld\n", Image.Width, Image.Height, static_cast<long long>(Text),
		static_cast<long long>(GreenOutside));
	if (bColour)
	{
		std::printf("colour %lld %d %d\n", static_cast<long long>(ColourCount), ColourLeft, ColourRight);
	}
	return 0;
}

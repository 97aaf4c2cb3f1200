// yelk_picture_probe: what a person would see in a screenshot, as numbers
// for the run checks: the picture's size, and inside a rectangle the count
// of text pixels (near white, or the menu's orange titles) and outside it
// the count of green scenery pixels.
//
//   yelk_picture_probe <file.png> <left> <top> <right> <bottom> [<rrggbb> <tolerance>]
//   size 1920 1080
//   text 5120
//   green_outside 40211
//   yellow_inside 310
//   colour 96 1120 1127
// Yellow: the physics view's road outlines, bright yellow, inside the
// rectangle. With a colour: how many pixels inside the rectangle are within the
// tolerance of it in every channel, and the leftmost and rightmost of them
// (-1 -1 for none), to find a drawn mark such as a playhead.
//
// With "bike" for the rectangle, the sample motorbike instead: how many
// pixels show its paint or its rider's suit, their middle in thousandths of
// the width and height, and the tilt of their long axis from upright in
// tenths of a degree (positive leaning to the picture's right), whole
// numbers for the scripts' arithmetic.
//
//   yelk_picture_probe <file.png> bike
//   bike 5120 501 612 -123
//
// With "loop", a car inside a loop: how many pixels show the red car's
// paint and their middle in thousandths of the width and height, and of the
// pixels above the car's top in the band of a quarter of the picture's
// width round its middle, how many in a thousand are the road's grey.
//
//   yelk_picture_probe <file.png> loop
//   car 9000 498 921
//   road_above 734
#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
	// The bike's magenta paint and the rider's yellow suit, lit or in shade.
	// The suit keeps some blue (a sixth of its red and more), where the
	// start's pennants are a purer yellow (a tenth and less).
	bool IsBikeOrRider(const FColor& C)
	{
		const bool bMagenta = C.R >= 70 && C.B >= C.R * 0.5 && C.G * 2 <= C.B;
		const bool bYellow = C.R >= 110 && C.G >= C.R * 0.55 && C.G <= C.R * 0.9 && C.B <= C.R * 0.45 && C.B >= C.R * 0.13;
		return bMagenta || bYellow;
	}

	int ProbeBike(const FYelkStandinImage& Image)
	{
		double N = 0, SX = 0, SY = 0;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				if (IsBikeOrRider(Image.At(X, Y)))
				{
					++N;
					SX += X;
					SY += Y;
				}
			}
		}
		const double MX = N > 0 ? SX / N : 0.0;
		const double MY = N > 0 ? SY / N : 0.0;
		double XX = 0, YY = 0, XY = 0;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				if (IsBikeOrRider(Image.At(X, Y)))
				{
					XX += (X - MX) * (X - MX);
					YY += (Y - MY) * (Y - MY);
					XY += (X - MX) * (Y - MY);
				}
			}
		}
		// Up is -y: a top moved right gives a negative covariance.
		const double Tilt = 0.5 * std::atan2(-2.0 * XY, YY - XX) * 57.29577951308232;
		std::printf("size %d %d\nbike %lld %lld %lld %lld\n", Image.Width, Image.Height, static_cast<long long>(N),
			std::llround(1000.0 * MX / FMath::Max(Image.Width, 1)), std::llround(1000.0 * MY / FMath::Max(Image.Height, 1)),
			std::llround(10.0 * Tilt));
		return 0;
	}

	// The red paint of the sample car ZUBR, lit or in shade.
	bool IsRedPaint(const FColor& C) { return C.R >= 80 && C.R > 2.5 * C.G && C.R > 2.5 * C.B; }

	// The road's asphalt in light or shade: a grey, neither the sky's blue nor
	// the near-black of tyres and windows.
	bool IsRoadGrey(const FColor& C)
	{
		return C.R >= 30 && C.R <= 130 && std::abs(C.R - C.G) <= 10 && std::abs(C.B - C.G) <= 14;
	}

	int ProbeLoop(const FYelkStandinImage& Image)
	{
		double N = 0, SX = 0, SY = 0;
		int32 Top = Image.Height;
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				if (IsRedPaint(Image.At(X, Y)))
				{
					++N;
					SX += X;
					SY += Y;
					Top = std::min(Top, Y);
				}
			}
		}
		const double MX = N > 0 ? SX / N : 0.0;
		const double MY = N > 0 ? SY / N : 0.0;
		const int32 Left = std::max(0, static_cast<int32>(MX) - Image.Width / 8);
		const int32 Right = std::min(Image.Width, static_cast<int32>(MX) + Image.Width / 8);
		int64 Above = 0, Grey = 0;
		for (int32 Y = 0; Y < Top; ++Y)
		{
			for (int32 X = Left; X < Right; ++X)
			{
				++Above;
				Grey += IsRoadGrey(Image.At(X, Y)) ? 1 : 0;
			}
		}
		std::printf("size %d %d\ncar %lld %lld %lld\nroad_above %lld\n", Image.Width, Image.Height,
			static_cast<long long>(N), std::llround(1000.0 * MX / FMath::Max(Image.Width, 1)),
			std::llround(1000.0 * MY / FMath::Max(Image.Height, 1)), static_cast<long long>(Above > 0 ? 1000 * Grey / Above : 0));
		return 0;
	}
}

int main(int Argc, char** Argv)
{
	if (Argc == 3 && (std::strcmp(Argv[2], "bike") == 0 || std::strcmp(Argv[2], "loop") == 0))
	{
		FYelkStandinImage Image;
		FString Error;
		if (!YelkReadStandinPng(FString(Argv[1]), Image, &Error))
		{
			std::fprintf(stderr, "yelk_picture_probe: %s\n", Error.ToUtf8().c_str());
			return 1;
		}
		return std::strcmp(Argv[2], "bike") == 0 ? ProbeBike(Image) : ProbeLoop(Image);
	}
	if (Argc != 6 && Argc != 8)
	{
		std::fprintf(stderr, "usage: yelk_picture_probe <file.png> <left> <top> <right> <bottom> [<rrggbb> <tolerance>] | bike | loop\n");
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
			if (bColour && bInside && Near(P.R, Wanted >> 16) && Near(P.G, Wanted >> 8) && Near(P.B, Wanted))
			{
				++ColourCount;
				ColourLeft = ColourLeft < 0 ? X : std::min(ColourLeft, X);
				ColourRight = std::max(ColourRight, X);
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
	if (bColour)
	{
		std::printf("colour %lld %d %d\n", static_cast<long long>(ColourCount), ColourLeft, ColourRight);
	}
	return 0;
}

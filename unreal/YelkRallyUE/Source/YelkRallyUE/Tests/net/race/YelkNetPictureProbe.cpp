// yelk_net_picture_probe: the paint of a car where the online run's log says
// it stands on the screen, for the loopback race check. It counts, in a
// square around the point, the pixels of the car paint (red, the paint
// every car of the run has, also under a veil of dust), and the picture's
// size.
//
//   yelk_net_picture_probe <file.png> <x> <y> <half size>
//   size 1920 1080
//   paint 412
#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv)
{
	if (Argc != 5)
	{
		std::fprintf(stderr, "usage: yelk_net_picture_probe <file.png> <x> <y> <half size>\n");
		return 2;
	}
	FYelkStandinImage Image;
	FString Error;
	if (!YelkReadStandinPng(FString(Argv[1]), Image, &Error))
	{
		std::fprintf(stderr, "yelk_net_picture_probe: %s\n", Error.ToUtf8().c_str());
		return 1;
	}
	const int32 CentreX = std::atoi(Argv[2]);
	const int32 CentreY = std::atoi(Argv[3]);
	const int32 Half = std::atoi(Argv[4]);
	int64 Paint = 0;
	for (int32 Y = FMath::Max(0, CentreY - Half); Y < FMath::Min(Image.Height, CentreY + Half); ++Y)
	{
		for (int32 X = FMath::Max(0, CentreX - Half); X < FMath::Min(Image.Width, CentreX + Half); ++X)
		{
			const FColor& P = Image.At(X, Y);
			Paint += (P.R >= 70 && P.R >= P.G + 25 && P.R >= P.B + 25) ? 1 : 0;
		}
	}
	std::printf("size %d %d\npaint %lld\n", Image.Width, Image.Height, static_cast<long long>(Paint));
	return 0;
}

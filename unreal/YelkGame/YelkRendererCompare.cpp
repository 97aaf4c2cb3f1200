/*
 * Reads the window's last frame back, renders the same world in software at that frame's size, and
 * prints how far the two lie apart, saving both as PNGs on the way.
 */
#include "YelkRendererCompare.h"

#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Standin/StandinGlRenderer.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinWindow.h"

#include <cstdio>

namespace
{
	// A channel this far off is a different colour to the eye, not rounding.
	constexpr int32 DifferenceThreshold = 24;
}

double YelkRendererCompareSeconds()
{
	double Seconds = -1.0;
	// Without the switch the answer is a fixed negative, whatever the parse left in Seconds.
	if (!FParse::Value(FCommandLine::Get(), TEXT("YelkCompareRenderers="), Seconds))
	{
		return -1.0;
	}
	return Seconds;
}

bool YelkCompareWindowWithSoftware(const UWorld* World)
{
	FYelkStandinImage Shown;
	if (!FYelkStandinWindow::ReadFramePixels(Shown) || Shown.Width < 1 || Shown.Height < 1)
	{
		std::fprintf(stderr, "yelk_game: the window's frame could not be read back\n");
		return false;
	}
	FYelkStandinImage Software;
	// Taking the size from the frame read back keeps the two pictures comparable pixel by pixel.
	if (!YelkRenderStandinFrame(World, Shown.Width, Shown.Height, true, Software))
	{
		std::fprintf(stderr, "yelk_game: the software renderer drew no frame\n");
		return false;
	}
	FYelkImageDifference Difference;
	if (!YelkCompareStandinImages(Shown, Software, DifferenceThreshold, Difference))
	{
		std::fprintf(stderr, "yelk_game: the frames' sizes differ\n");
		return false;
	}
	const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("RendererCompare"));
	FString Error;
	// A failed first write skips the second; either failure is only reported, and the comparison
	// still prints and returns true.
	if (!YelkWriteStandinPng(FPaths::Combine(Folder, TEXT("window.png")), Shown, &Error) ||
		!YelkWriteStandinPng(FPaths::Combine(Folder, TEXT("software.png")), Software, &Error))
	{
		std::fprintf(stderr, "yelk_game: %s\n", Error.ToUtf8().c_str());
	}
	// The threshold is part of the label, so 24 prints as "over24".
	std::printf("renderer compare: %s mean %.2f %.2f %.2f over%d %.4f\n", FYelkStandinWindow::IsDrawingOnCard() ? "opengl" : "software",
		Difference.MeanAbsolute[0], Difference.MeanAbsolute[1], Difference.MeanAbsolute[2], DifferenceThreshold, Difference.ShareOver);
	std::fflush(stdout);
	return true;
}

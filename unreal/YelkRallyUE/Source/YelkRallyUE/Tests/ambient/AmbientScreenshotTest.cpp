// The headless game's race with the ambient demo, asked for on its command
// line as a player would: OKRUH from its start, pictures at 2 s and 3 s. The
// sky shows the banner plane with its red and white banner, saturated
// balloons and the flags' dark brand ink near the start piece; a second
// later the plane has moved across the picture.
#include "Standin/StandinRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
	// Above the horizon of this start view (the picture is 1920 x 1080).
	constexpr int32 SkyBottom = 500;

	bool IsPlaneRed(const FColor& C) { return C.R >= 140 && C.G <= 70 && C.B <= 70; }
	// The banner's off-white, lit or in shade: light, neutral, a touch warm
	// (the sky and the grey poles are bluish).
	bool IsBannerWhite(const FColor& C)
	{
		return C.R >= 150 && FMath::Abs(int32(C.R) - int32(C.G)) <= 6 && int32(C.R) - int32(C.B) >= 1 && int32(C.R) - int32(C.B) <= 12;
	}
	bool IsInk(const FColor& C) { return C.R <= 50 && C.G <= 50 && C.B <= 55; }
	// Balloon envelopes: strongly saturated, and not the plane's red.
	bool IsBalloon(const FColor& C)
	{
		const int32 Max = FMath::Max(C.R, FMath::Max(C.G, C.B));
		const int32 Min = FMath::Min(C.R, FMath::Min(C.G, C.B));
		return Max - Min >= 90 && !IsPlaneRed(C) && !(C.B > C.R + 25 && C.B > C.G);
	}

	struct FFound
	{
		int32 Count = 0;
		double X = 0.0;
		double Y = 0.0;
	};

	FFound FindInSky(const FYelkStandinImage& Image, bool (*Test)(const FColor&))
	{
		FFound Found;
		for (int32 Y = 0; Y < SkyBottom; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				if (Test(Image.At(X, Y)))
				{
					++Found.Count;
					Found.X += X;
					Found.Y += Y;
				}
			}
		}
		if (Found.Count > 0)
		{
			Found.X /= Found.Count;
			Found.Y /= Found.Count;
		}
		return Found;
	}
}

TEST(AmbientScreenshot, DemoShowsPlaneBannerBalloonsBirdsAndFlags)
{
	const std::filesystem::path Project = std::filesystem::path(YELK_BINARY_DIR) / "ambient_shots";
	std::filesystem::remove_all(Project);
	std::filesystem::create_directories(Project);
	const std::string Command = "cd '" + Project.string() + "' && YELK_REPO='" YELK_SOURCE_DIR "' YELK_PROJECT_DIR='" + Project.string() +
		"' '" YELK_GAME_PATH "' YelkTrack=OKRUH YelkDrive -YelkAmbientDemo YelkShots=2,3 YelkQuit=3.1 > game.txt 2>&1";
	const int Status = std::system(Command.c_str());
	FYelkStandinImage First, Second;
	ASSERT_TRUE(YelkReadStandinPng(FString((Project / "Saved" / "Screenshots" / "yelk_2.png").string().c_str()), First)) << Status;
	ASSERT_TRUE(YelkReadStandinPng(FString((Project / "Saved" / "Screenshots" / "yelk_3.png").string().c_str()), Second));
	ASSERT_EQ(First.Width, 1920);
	ASSERT_EQ(First.Height, 1080);

	const FFound Plane = FindInSky(First, &IsPlaneRed);
	const FFound Banner = FindInSky(First, &IsBannerWhite);
	const FFound Balloons = FindInSky(First, &IsBalloon);
	const FFound Ink = FindInSky(First, &IsInk);
	// The plane's fuselage and the banner's border and brand are red; the
	// banner's cloth a wide white band; the flags' brand and the birds dark.
	EXPECT_GT(Plane.Count, 200);
	EXPECT_GT(Banner.Count, 2000);
	EXPECT_GT(Balloons.Count, 100);
	EXPECT_GT(Ink.Count, 300);
	// The plane enters from the left, ahead of the camera.
	EXPECT_LT(Plane.X, 960.0);

	const FFound PlaneLater = FindInSky(Second, &IsPlaneRed);
	ASSERT_GT(PlaneLater.Count, 200);
	EXPECT_GT(PlaneLater.X - Plane.X, 40.0) << "the plane crosses to the right";
	std::ofstream(Project / "found.txt") << "plane " << Plane.Count << " banner " << Banner.Count << " balloons " << Balloons.Count << " ink "
										 << Ink.Count << "\n";
}

// The headless game's effects seen as a player would: the SRNA standing at
// VELKA's start under the damage inspection camera, its damage demo running,
// then the effects demo's wall hits. The second picture shows the sparks as
// warm, bright pixels beside the car that the first one does not have.
#include "../car/CarPictures.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace CarPictures;

namespace
{
	// Sparks start white-yellow and cool to orange; added to what lies behind.
	bool IsSpark(const FColor& C)
	{
		return C.R >= 235 && C.G >= 200 && C.B >= 90 && C.B + 15 < C.G;
	}
}

TEST(EffectsScreenshot, TheDemoWallHitsThrowSparksBesideTheCar)
{
	const std::filesystem::path Project = std::filesystem::path(YELK_BINARY_DIR) / "effects_shots";
	std::filesystem::remove_all(Project);
	std::filesystem::create_directories(Project);
	const std::string Command = "cd '" + Project.string() + "' && YELK_REPO='" YELK_SOURCE_DIR "' YELK_PROJECT_DIR='" +
		Project.string() + "' '" YELK_GAME_PATH "' YelkTrack=VELKA YelkCar=SRNA YelkDmgDemo=1.0 YelkFxDemo=1.5 "
						   "YelkDmgView=35,600,150 YelkShots=1.45,1.6 YelkQuit=1.8 > game.txt 2>&1";
	ASSERT_EQ(std::system(Command.c_str()), 0);
	FYelkStandinImage Before;
	FYelkStandinImage After;
	const std::filesystem::path Shots = Project / "Saved" / "Screenshots";
	ASSERT_TRUE(YelkReadStandinPng(FString((Shots / "yelk_1.png").string().c_str()), Before));
	ASSERT_TRUE(YelkReadStandinPng(FString((Shots / "yelk_2.png").string().c_str()), After));
	ASSERT_EQ(Before.Width, After.Width);
	ASSERT_EQ(Before.Height, After.Height);
	YelkWriteStandinPng(FString((OutputFolder() / "effects_demo.png").string().c_str()), After);

	const FFound Car = Find(After, &IsCarYellow);
	ASSERT_GT(Car.Count, 20000);
	int32 New = 0;
	double SumX = 0.0;
	for (int32 Y = 0; Y < After.Height; ++Y)
	{
		for (int32 X = 0; X < After.Width; ++X)
		{
			if (IsSpark(After.At(X, Y)) && !IsSpark(Before.At(X, Y)))
			{
				++New;
				SumX += double(X) / After.Width;
			}
		}
	}
	EXPECT_GT(New, 300) << "sparks";
	if (New > 0)
	{
		EXPECT_NEAR(SumX / New, Car.CentreX, 0.25) << "beside the car";
	}
	RecordHash("effects_demo", YelkHashStandinImage(After));
}

// The headless game's effects seen as a player would: the SRNA standing at
// VELKA's start under the damage inspection camera, its damage demo running,
// then the effects demo's wall hits. The second picture shows the sparks as
// warm, bright pixels beside the car that the first one does not have.
#include "../car/CarPictures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace
{
	// The race's picture after a scripted drive on OKRUH: full throttle for
	// 6 s, then a hard left turn into the first bend, which slides the car
	// on the road. The project's settings file turns the tyre smoke off,
	// which would hide the road behind the car, and the marks on or off.
	bool ShotOfTheSlide(const char* Name, bool bMarks, FYelkStandinImage& Out)
	{
		const std::filesystem::path Project = std::filesystem::path(YELK_BINARY_DIR) / Name;
		std::filesystem::remove_all(Project);
		std::filesystem::create_directories(Project / "Saved" / "Config");
		std::ofstream(Project / "Saved" / "Config" / "YelkSettings.ini")
			<< (bMarks ? "[Yelk]\r\nskidmarks=1\r\nparticles=0\r\n" : "[Yelk]\r\nskidmarks=0\r\nparticles=0\r\n");
		const std::string Command = "cd '" + Project.string() + "' && YELK_REPO='" YELK_SOURCE_DIR "' YELK_PROJECT_DIR='" + Project.string() +
			"' '" YELK_GAME_PATH "' YelkTrack=OKRUH YelkCar=ZUBR YelkGear=auto YelkHoldKeys=Up@0-12,Left@6-12 YelkShots=7.1 YelkQuit=7.3 "
			"> game.txt 2>&1";
		if (std::system(Command.c_str()) != 0)
		{
			ADD_FAILURE() << Name << ": yelk_game failed, see " << (Project / "game.txt").string();
			return false;
		}
		return YelkReadStandinPng(FString((Project / "Saved" / "Screenshots" / "yelk_7.png").string().c_str()), Out);
	}

	int32 Luma(const FColor& C)
	{
		return (299 * C.R + 587 * C.G + 114 * C.B) / 1000;
	}
}

// The same drive twice, once without marks: the camera and the car are where
// they were, so what the marks add is the difference. The
// tyre marks are dark streaks on the road below and behind the car, none on
// the upper half of the picture (the sky and the far track).
TEST(EffectsScreenshot, AHardTurnLeavesDarkMarksOnTheRoadBehindTheCar)
{
	FYelkStandinImage With;
	FYelkStandinImage Without;
	ASSERT_TRUE(ShotOfTheSlide("effects_slide", true, With));
	ASSERT_TRUE(ShotOfTheSlide("effects_slide_off", false, Without));
	ASSERT_EQ(With.Width, Without.Width);
	ASSERT_EQ(With.Height, Without.Height);
	YelkWriteStandinPng(FString((OutputFolder() / "effects_slide.png").string().c_str()), With);

	int32 Darker = 0;
	int32 DarkerAbove = 0;
	double SumY = 0.0;
	for (int32 Y = 0; Y < With.Height; ++Y)
	{
		for (int32 X = 0; X < With.Width; ++X)
		{
			if (Luma(With.At(X, Y)) + 20 < Luma(Without.At(X, Y)))
			{
				++Darker;
				SumY += double(Y) / With.Height;
				DarkerAbove += Y < With.Height * 2 / 5 ? 1 : 0;
			}
		}
	}
	EXPECT_GT(Darker, 400) << "dark tyre marks";
	if (Darker > 0)
	{
		EXPECT_GT(SumY / Darker, 0.5) << "on the road below the horizon, where the car has been";
	}
	EXPECT_LT(DarkerAbove, Darker / 20) << "nothing darkened far up the picture";
	RecordHash("effects_slide", YelkHashStandinImage(With));
}

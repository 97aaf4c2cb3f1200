// The headless game's damage demo seen as a player would: the SRNA standing
// at VELKA's start under the inspection camera, a picture before the demo's
// hits and one after. The car is still there in the same place, but its
// outline changed: dents, a hanging bonnet and bumper, a lost rear bumper.
// Smoke and sparks are switched off: the damage smoke would hide the outline.
#include "../car/CarPictures.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace CarPictures;

namespace
{
	std::vector<bool> Mask(const FYelkStandinImage& Image)
	{
		std::vector<bool> Out(size_t(Image.Width) * size_t(Image.Height));
		for (int32 Y = 0; Y < Image.Height; ++Y)
		{
			for (int32 X = 0; X < Image.Width; ++X)
			{
				Out[size_t(Y) * size_t(Image.Width) + size_t(X)] = IsCarYellow(Image.At(X, Y));
			}
		}
		return Out;
	}
}

TEST(DamageScreenshot, TheDemoCrashChangesTheCarsOutline)
{
	const std::filesystem::path Project = std::filesystem::path(YELK_BINARY_DIR) / "damage_shots";
	std::filesystem::remove_all(Project);
	std::filesystem::create_directories(Project);
	const std::string Command = "cd '" + Project.string() + "' && YELK_REPO='" YELK_SOURCE_DIR "' YELK_PROJECT_DIR='" +
		Project.string() + "' '" YELK_GAME_PATH "' YelkTrack=VELKA YelkCar=SRNA YelkDmgDemo=1.5 YelkDmgView=35,600,150 "
						   "YelkShots=1,4 YelkQuit=4.2 YelkSet=particles:0 > game.txt 2>&1";
	const int Status = std::system(Command.c_str());
	ASSERT_EQ(Status, 0);
	FYelkStandinImage Before;
	FYelkStandinImage After;
	const std::filesystem::path Shots = Project / "Saved" / "Screenshots";
	ASSERT_TRUE(YelkReadStandinPng(FString((Shots / "yelk_1.png").string().c_str()), Before));
	ASSERT_TRUE(YelkReadStandinPng(FString((Shots / "yelk_4.png").string().c_str()), After));
	ASSERT_EQ(Before.Width, After.Width);
	ASSERT_EQ(Before.Height, After.Height);
	YelkWriteStandinPng(FString((OutputFolder() / "damage_before.png").string().c_str()), Before);
	YelkWriteStandinPng(FString((OutputFolder() / "damage_after.png").string().c_str()), After);

	// The same car in the same place.
	const FFound Whole = Find(Before, &IsCarYellow);
	const FFound Crashed = Find(After, &IsCarYellow);
	ASSERT_GT(Whole.Count, 20000);
	EXPECT_GT(Crashed.Count, Whole.Count / 3) << "the opened bonnet shows its bare underside";
	EXPECT_NEAR(Crashed.CentreX, Whole.CentreX, 0.08);
	EXPECT_NEAR(Crashed.CentreY, Whole.CentreY, 0.08);

	// Its outline changed by a good share: paint where there was none, none where there was.
	const std::vector<bool> A = Mask(Before);
	const std::vector<bool> B = Mask(After);
	int32 Lost = 0;
	int32 Gained = 0;
	for (size_t I = 0; I < A.size(); ++I)
	{
		Lost += A[I] && !B[I] ? 1 : 0;
		Gained += !A[I] && B[I] ? 1 : 0;
	}
	EXPECT_GT(Lost, Whole.Count / 10) << "panels and dents took paint out of the outline";
	EXPECT_GT(Gained, 200) << "hanging panels show paint outside it";

	RecordHash("damage_before", YelkHashStandinImage(Before));
	RecordHash("damage_after", YelkHashStandinImage(After));
}

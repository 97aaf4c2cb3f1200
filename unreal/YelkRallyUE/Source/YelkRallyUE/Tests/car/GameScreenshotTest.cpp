// The headless game's race screenshots from every camera mode, asked for on
// its command line as a player would: the SRNA on the autopilot at VELKA,
// a picture at 3 s, ambient life off (its balloons and pennants can be as
// yellow as the paint). In modes 2 to 7 the car's paint sits near the middle of
// the picture; in mode 1 the view is from inside the car, which hides its
// own body, with the road ahead.
#include "CarPictures.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace CarPictures;

namespace
{
	bool IsRoadGrey(const FColor& C)
	{
		const int32 Max = FMath::Max(C.R, FMath::Max(C.G, C.B));
		const int32 Min = FMath::Min(C.R, FMath::Min(C.G, C.B));
		return Max - Min <= 14 && Max >= 45 && Max <= 130;
	}

	// The SRNA's yellow, not the start's yellow pennants: the pennants'
	// yellow (FAD11A) holds almost no blue, the car's (F2C12E) some.
	bool IsCarNotPennant(const FColor& C) { return IsCarYellow(C) && C.B >= C.R * 0.15; }

	// Runs yelk_game with the switches in a fresh project folder named Name;
	// its screenshot at 3 s, or an empty image.
	FYelkStandinImage GameShot(const std::string& Name, const std::string& Switches, std::string& OutLog)
	{
		const std::filesystem::path Project = std::filesystem::path(YELK_BINARY_DIR) / "car_shots" / Name;
		std::filesystem::remove_all(Project);
		std::filesystem::create_directories(Project);
		const std::string Command = "cd '" + Project.string() + "' && YELK_REPO='" YELK_SOURCE_DIR "' YELK_PROJECT_DIR='" +
									Project.string() + "' '" YELK_GAME_PATH "' " + Switches + " YelkAmbient=0 YelkShots=3 YelkQuit=3.1 > game.txt 2>&1";
		const int Status = std::system(Command.c_str());
		OutLog = "exit " + std::to_string(Status);
		FYelkStandinImage Image;
		YelkReadStandinPng(FString((Project / "Saved" / "Screenshots" / "yelk_3.png").string().c_str()), Image);
		return Image;
	}

	FYelkStandinImage RaceShot(int32 Mode, std::string& OutLog)
	{
		return GameShot("mode" + std::to_string(Mode), "YelkTrack=VELKA YelkCar=SRNA YelkDrive YelkCam=" + std::to_string(Mode), OutLog);
	}
}

TEST(GameScreenshot, EveryCameraModeShowsTheCarNearTheMiddle)
{
	for (int32 Mode = 1; Mode <= 7; ++Mode)
	{
		SCOPED_TRACE(testing::Message() << "mode " << Mode);
		std::string Log;
		const FYelkStandinImage Image = RaceShot(Mode, Log);
		ASSERT_EQ(Image.Width, 1920) << Log;
		ASSERT_EQ(Image.Height, 1080);
		YelkWriteStandinPng(FString((OutputFolder() / ("car_mode" + std::to_string(Mode) + ".png")).string().c_str()), Image);
		const FFound Car = Find(Image, &IsCarNotPennant);
		if (Mode == 1)
		{
			EXPECT_EQ(Car.Count, 0) << "the car's own body is hidden from its driver";
			int32 Grey = 0;
			for (int32 Y = 700; Y < 1080; ++Y)
			{
				for (int32 X = 660; X < 1260; ++X)
				{
					Grey += IsRoadGrey(Image.At(X, Y)) ? 1 : 0;
				}
			}
			EXPECT_GT(Grey, 380 * 600 * 0.9) << "the road ahead fills the bottom middle";
		}
		else
		{
			// The car is there, not tiny, and centred across and a little below the middle.
			EXPECT_GT(Car.Count, 400);
			EXPECT_NEAR(Car.CentreX, 0.5, 0.1);
			EXPECT_GT(Car.CentreY, 0.4);
			EXPECT_LT(Car.CentreY, 0.75);
		}
		RecordHash(("car_mode" + std::to_string(Mode)).c_str(), YelkHashStandinImage(Image));
	}
}

// A race with the computer opponent in SRNA while the player drives ZUBR
// (dark red, no yellow in it): with the camera on the opponent its yellow
// stands near the middle of the picture.
TEST(GameScreenshot, TheOpponentsCarIsOnTheRoadInARaceWithAnOpponent)
{
	std::string Log;
	const FYelkStandinImage Image =
		GameShot("opponent", "YelkTrack=OKRUH YelkCar=ZUBR YelkOpp=1 YelkOppCar=SRNA -YelkFollowOpp", Log);
	ASSERT_EQ(Image.Width, 1920) << Log;
	ASSERT_EQ(Image.Height, 1080);
	YelkWriteStandinPng(FString((OutputFolder() / "car_opponent.png").string().c_str()), Image);
	const FFound Opponent = Find(Image, &IsCarYellow);
	EXPECT_GT(Opponent.Count, 400);
	EXPECT_NEAR(Opponent.CentreX, 0.5, 0.1);
	EXPECT_GT(Opponent.CentreY, 0.4);
	EXPECT_LT(Opponent.CentreY, 0.75);
	RecordHash("car_opponent", YelkHashStandinImage(Image));
}

// The same race shot with the interface: the HUD over the scene. The race
// time's white inside its panel at the top, the arrow's blue in the radar,
// the needles' red in both gauges, and the opponent's yellow in the middle
// of the road (the radar's road is yellow too, so only the middle counts).
TEST(GameScreenshot, TheHudStandsOverARaceWithAnOpponent)
{
	std::string Log;
	const FYelkStandinImage Image =
		GameShot("opponent_hud", "YelkTrack=OKRUH YelkCar=ZUBR YelkOpp=1 YelkOppCar=SRNA -YelkFollowOpp -YelkShotUI YelkDash=1", Log);
	ASSERT_EQ(Image.Width, 1920) << Log;
	ASSERT_EQ(Image.Height, 1080);
	YelkWriteStandinPng(FString((OutputFolder() / "car_opponent_hud.png").string().c_str()), Image);
	auto Count = [&](int32 Left, int32 Top, int32 Right, int32 Bottom, auto Test) {
		int32 Found = 0;
		for (int32 Y = Top; Y < Bottom; ++Y)
		{
			for (int32 X = Left; X < Right; ++X)
			{
				Found += Test(Image.At(X, Y)) ? 1 : 0;
			}
		}
		return Found;
	};
	auto White = [](const FColor& C) { return C.R > 200 && C.G > 200 && C.B > 200; };
	auto Blue = [](const FColor& C) { return C.B > 200 && C.G > 120 && C.G < 210 && C.R < 120; };
	auto Red = [](const FColor& C) { return C.R > 200 && C.G < 120 && C.B < 90; };
	EXPECT_GT(Count(855, 18, 1065, 76, White), 150) << "the race time in its panel";
	EXPECT_GT(Count(130, 130, 158, 158, Blue), 100) << "the radar's arrow";
	EXPECT_GT(Count(1920 - 364 - 108, 1080 - 132 - 108, 1920 - 364 + 108, 1080 - 132 + 108, Red), 100) << "the speedometer";
	EXPECT_GT(Count(1920 - 132 - 108, 1080 - 132 - 108, 1920 - 132 + 108, 1080 - 132 + 108, Red), 100) << "the tachometer";
	EXPECT_GT(Count(672, 324, 1248, 864, &IsCarYellow), 400) << "the opponent on the road";
	RecordHash("car_opponent_hud", YelkHashStandinImage(Image));
}

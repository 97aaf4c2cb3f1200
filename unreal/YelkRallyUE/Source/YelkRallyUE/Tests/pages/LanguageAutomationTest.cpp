/*
 * Checks the plan that drives the language page from the command line: options are parsed once,
 * then the test sets the elapsed time by hand and asks which key, screenshot or quit is due.
 */
#include "Pages/YelkLanguageAutomation.h"

#include <gtest/gtest.h>

TEST(LanguageAutomation, ReadsItsOptionsAndPacesKeysShotsAndQuit)
{
	// The empty entry in "2,,4.5" is dropped, while the unknown key "Nope" keeps its place in the
	// queue.
	FYelkLanguageAutomationPlan Plan =
		FYelkLanguageAutomationPlan::FromCommandLine(TEXT("-YelkScreen=language YelkShots=2,,4.5 YelkLangSim=Down,Nope,Enter YelkQuit=6"));
	ASSERT_EQ(Plan.ShotTimes.Num(), 2);
	EXPECT_FLOAT_EQ(Plan.ShotTimes[1], 4.5f);
	ASSERT_EQ(Plan.Keys.Num(), 3);
	EXPECT_FLOAT_EQ(Plan.QuitTime, 6.0f);

	// Nothing before three seconds; then one key per 0.4 s.
	Plan.Elapsed = 2.9f;
	EXPECT_TRUE(Plan.TakeDueKey().IsEmpty());
	Plan.Elapsed = 3.0f;
	EXPECT_EQ(Plan.TakeDueKey(), TEXT("Down"));
	Plan.Elapsed = 3.3f;
	EXPECT_TRUE(Plan.TakeDueKey().IsEmpty());
	Plan.Elapsed = 3.5f;
	EXPECT_EQ(Plan.TakeDueKey(), TEXT("Nope"));

	// Shots 0.2 s after their time, the latest first, none while one is pending.
	Plan.Elapsed = 2.1f;
	EXPECT_EQ(Plan.FindDueShot(false), -1);
	Plan.Elapsed = 4.8f;
	// Both shots are due by now, at 2.2 and 4.7; the later one is index 1.
	EXPECT_EQ(Plan.FindDueShot(false), 1);
	EXPECT_EQ(Plan.FindDueShot(true), -1);
	Plan.ShotTimes.RemoveAt(1);
	EXPECT_EQ(Plan.FindDueShot(false), 0);

	// Quitting waits two seconds beyond the requested 6, and is reported once.
	Plan.Elapsed = 7.9f;
	EXPECT_FALSE(Plan.TakeQuit());
	Plan.Elapsed = 8.0f;
	EXPECT_TRUE(Plan.TakeQuit());
	EXPECT_FALSE(Plan.TakeQuit());
}

TEST(LanguageAutomation, ShotNamesRoundHalvesUp)
{
	EXPECT_EQ(GetLanguageShotFileName(4.5f), TEXT("yelk_language_5.png"));
	EXPECT_EQ(GetLanguageShotFileName(4.49f), TEXT("yelk_language_4.png"));
	EXPECT_EQ(GetLanguageShotFileName(2.0f), TEXT("yelk_language_2.png"));
}

/*
 * Checks the roster's driver names, initials and colours, then the race line and the result
 * sentence built from an opponent's state. The expected texts take the name from the roster
 * itself, so a renamed driver does not break them. One info struct is changed step by step through
 * the race-line checks, so their order matters. The result cases each start from a fresh struct.
 */
#include "Car/YelkOpponentCar.h"
#include "Car/YelkOpponentRoster.h"

#include "YelkRaceState.h"

#include <gtest/gtest.h>

TEST(OpponentRoster, SixDriversWithInitialsAndColours)
{
	for (int32 n = 1; n <= 6; ++n)
	{
		const FString Name = OpponentDriverName(n);
		ASSERT_FALSE(Name.IsEmpty()) << n;
		EXPECT_EQ(OpponentDriverInitials(n), Name.Left(1)) << "one-word names: one initial";
	}
	for (const int32 Outside : { 0, 7, -1 })
	{
		EXPECT_TRUE(OpponentDriverName(Outside).IsEmpty());
		EXPECT_TRUE(OpponentDriverInitials(Outside).IsEmpty());
		EXPECT_EQ(OpponentDriverColor(Outside), FLinearColor(0.4f, 0.4f, 0.4f, 1.0f));
	}
	// sRGB 255 is 1 and 0 is 0; driver 1 (255, 210, 63) is yellow in linear terms.
	const FLinearColor One = OpponentDriverColor(1);
	EXPECT_FLOAT_EQ(One.R, 1.0f);
	EXPECT_NEAR(One.G, 0.6445f, 1e-3);
	EXPECT_NEAR(One.B, 0.0497f, 1e-3);
	EXPECT_FLOAT_EQ(One.A, 1.0f);
	// 0.6724 is the linear value of sRGB 214.
	EXPECT_NEAR(OpponentDriverColor(6).R, 0.6724f, 1e-3);
}

TEST(OpponentRoster, HudLineAndResultSentence)
{
	FYelkOpponentInfo Info;
	Info.OpponentNumber = 2;
	const FString Name = OpponentDriverName(2);
	bool bGood = false;

	// Without opponent info the text is empty and the flag still gets written: it was false and
	// comes back true.
	EXPECT_TRUE(OpponentHudText(static_cast<const FYelkOpponentInfo*>(nullptr), 0, bGood).IsEmpty());
	EXPECT_TRUE(bGood);

	Info.bPlayerLeads = false;
	Info.bGapValid = true;
	Info.GapSeconds = 1.234f;
	EXPECT_EQ(OpponentHudText(&Info, 0, bGood), FString(TEXT("2/2  ")) + Name + TEXT("  +1.23 s"));
	EXPECT_FALSE(bGood);
	Info.bPlayerLeads = true;
	// The gap is negative while the player leads, and its sign is printed either way.
	Info.GapSeconds = -0.5f;
	EXPECT_EQ(OpponentHudText(&Info, 0, bGood), FString(TEXT("1/2  ")) + Name + TEXT("  -0.50 s"));
	EXPECT_TRUE(bGood);
	Info.bGapValid = false;
	EXPECT_EQ(OpponentHudText(&Info, 0, bGood), FString(TEXT("1/2  ")) + Name);

	// A crash replaces both place and gap, although the lead set above still stands.
	Info.OppState = 2;
	EXPECT_EQ(OpponentHudText(&Info, 0, bGood), Name + TEXT(" crashed"));
	EXPECT_TRUE(bGood);

	Info.OppState = 3;
	Info.bOppFinished = true;
	// Frames count from 0 at 20 per second: (1499 + 1) / 20 = 75 s, shown as 1:15.00.
	Info.OppFinishFrame = 1499; // 75 s
	EXPECT_EQ(OpponentHudText(&Info, 0, bGood), Name + TEXT(" finished \u00B7 1:15.00"));
	EXPECT_FALSE(bGood) << "the opponent is in and the player is not";
	OpponentHudText(&Info, 3, bGood);
	EXPECT_TRUE(bGood);

	struct FCase
	{
		int32 PlayerCrash, PlayerFrame, OppState, OppFrame;
		bool bOppFinished;
		FString Text;
	};
	// The earlier finish frame decides, so 1500 loses to 1499. Frame 119 is (119 + 1) / 20 = 6 s.
	const FCase Cases[] = {
		{ 3, 1499, 3, 1499, true, FString(TEXT("You beat ")) + Name + TEXT("!") }, // a tie goes to the player
		{ 3, 1400, 0, -1, false, FString(TEXT("You beat ")) + Name + TEXT("!") },
		{ 3, 1500, 3, 1499, true, Name + TEXT(" wins \u00B7 1:15.00") },
		{ 0, -1, 3, 119, true, Name + TEXT(" wins \u00B7 0:06.00") },
		{ 3, -1, 3, 119, true, Name + TEXT(" wins \u00B7 0:06.00") }, // a finish without its frame is none
		{ 0, -1, 1, -1, false, Name + TEXT(" crashed") },
		{ 0, -1, 0, -1, false, Name + TEXT(" is still racing") },
	};
	for (const FCase& Case : Cases)
	{
		FYelkOpponentInfo R;
		R.OpponentNumber = 2;
		R.PlayerFinishFrame = Case.PlayerFrame;
		R.OppState = Case.OppState;
		R.OppFinishFrame = Case.OppFrame;
		R.bOppFinished = Case.bOppFinished;
		EXPECT_EQ(OpponentResultText(&R, Case.PlayerCrash), Case.Text) << Case.Text.ToUtf8();
	}
	EXPECT_EQ(OpponentRaceTime(61.5), FString(TEXT("1:01.50")));
}

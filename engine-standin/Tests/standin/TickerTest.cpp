/*
 * Drives a ticker by hand with fixed time steps and checks, from the names the callbacks add to a
 * shared list, which of them ran in each step. A callback that returns true stays; one that
 * returns false is dropped.
 */
#include "CoreMinimal.h"
#include "Containers/Ticker.h"

#include <gtest/gtest.h>

TEST(TickerTest, DelaysRemovalAndAdditionsDuringATick)
{
	FTSTicker Ticker;
	TArray<FString> Calls;
	FTSTicker::FDelegateHandle Every = Ticker.AddTicker(FTickerDelegate::CreateLambda([&Calls](float) {
		Calls.Add(TEXT("every"));
		return true;
	}));
	Ticker.AddTicker(TEXT("slow"), 0.1f, [&Calls](float) {
		Calls.Add(TEXT("slow"));
		return true;
	});
	Ticker.AddTicker(TEXT("once"), 0.0f, [&Calls, &Ticker](float) {
		Calls.Add(TEXT("once"));
		// Added while Tick is running, this one first runs in the next Tick.
		Ticker.AddTicker(TEXT("later"), 0.0f, [&Calls](float) {
			Calls.Add(TEXT("later"));
			return false;
		});
		return false;
	});
	Ticker.Tick(0.05f);
	EXPECT_EQ(FString::Join(Calls, TEXT(",")).ToU16(), u"every,once");
	Calls.Reset();
	// 0.05 + 0.06 = 0.11 passes the 0.1 delay of "slow".
	Ticker.Tick(0.06f);
	EXPECT_EQ(FString::Join(Calls, TEXT(",")).ToU16(), u"every,slow,later");
	Calls.Reset();
	FTSTicker::RemoveTicker(Every);
	Ticker.Tick(0.05f);
	EXPECT_TRUE(Calls.IsEmpty());
	// The delay started again after the last call, so it takes both steps of 0.05 to reach 0.1.
	Ticker.Tick(0.05f);
	EXPECT_EQ(FString::Join(Calls, TEXT(",")).ToU16(), u"slow");
	EXPECT_EQ(Ticker.NumTickers(), 1);
}

/*
 * Checks FDateTime's calendar arithmetic, text formats and Unix time conversion against fixed
 * dates, and its UTC clock against the system's.
 */
#include "CoreMinimal.h"
#include "Misc/DateTime.h"

#include <ctime>
#include <gtest/gtest.h>

TEST(DateTimeTest, CalendarAndFormats)
{
	const FDateTime Leap(2024, 2, 29, 13, 5, 9, 7);
	// February 29 is day 60 of the year: 31 + 29.
	EXPECT_EQ(Leap.ToString(TEXT("%Y-%m-%d %H:%M:%S.%s|YK%H%M%S|%a %j|%%")).ToU16(), u"2024-02-29 13:05:09.007|YK130509|Thu 60|%");
	EXPECT_EQ(Leap.ToIso8601().ToU16(), u"2024-02-29T13:05:09.007Z");
	EXPECT_EQ(FDateTime(1970, 1, 1).ToUnixTimestamp(), 0);
	EXPECT_EQ(FDateTime::FromUnixTimestamp(951782400).ToString().ToU16(), u"2000.02.29-00.00.00");
	EXPECT_EQ(FDateTime::FromUnixTimestamp(-1).ToString().ToU16(), u"1969.12.31-23.59.59");
	EXPECT_EQ((FDateTime(2024, 3, 1) - FDateTime(2024, 2, 28)).GetTotalDays(), 2.0);
	EXPECT_TRUE(FDateTime::Validate(2000, 2, 29, 0, 0, 0, 0));
	// 1900 divides by 100 but not by 400, so it has no February 29; 2000 has one.
	EXPECT_FALSE(FDateTime::Validate(1900, 2, 29, 0, 0, 0, 0));
	// std::time drops the fraction of a second, hence the tolerance.
	EXPECT_LT(FMath::Abs((FDateTime::UtcNow() - FDateTime::FromUnixTimestamp(std::time(nullptr))).GetTotalSeconds()), 2.0);
}

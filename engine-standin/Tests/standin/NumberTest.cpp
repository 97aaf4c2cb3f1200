/*
 * Checks how text becomes numbers and back. The Ato functions read as much of a number as the text
 * starts with and give zero if there is none, while LexTryParseString accepts only a text that is
 * a number as a whole and reports failure. SanitizeFloat covers the opposite direction.
 */
#include "CoreMinimal.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(FCStringTest, AtoiReadsTheLeadingIntegerAndSaturates)
{
	struct FCase
	{
		const TCHAR* Text;
		int32 Expected;
	};
	// Reading stops at the first character that doesn't fit, so "0x10" gives the 0 before the x.
	// Values beyond int32 stop at its limits instead of wrapping. The minimum is written as a
	// subtraction because 2147483648 doesn't fit an int.
	const FCase Cases[] = {
		{ u"42", 42 }, { u"  -17xyz", -17 }, { u"+8", 8 }, { u"12.7", 12 }, { u"abc", 0 }, { u"", 0 },
		{ u"-", 0 }, { u"2147483647", 2147483647 }, { u"2147483648", 2147483647 },
		{ u"-2147483648", -2147483647 - 1 }, { u"-99999999999", -2147483647 - 1 }, { u"0x10", 0 },
		{ u"\u0661", 0 }, // an Arabic-Indic digit is no digit here
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCString::Atoi(Case.Text), Case.Expected) << FString(Case.Text).ToUtf8();
	}
	EXPECT_EQ(FCString::Atoi64(u"9223372036854775808"), MAX_int64);
}

TEST(FCStringTest, AtofReadsTheLeadingDecimal)
{
	EXPECT_DOUBLE_EQ(FCString::Atod(u"1.25kg"), 1.25);
	EXPECT_DOUBLE_EQ(FCString::Atod(u"  -3e2"), -300.0);
	EXPECT_DOUBLE_EQ(FCString::Atod(u".5"), 0.5);
	EXPECT_EQ(FCString::Atod(u"x1"), 0.0);
	EXPECT_EQ(FCString::Atod(u"1\u00B72"), 1.0) << "a non-ASCII unit ends the number";
	EXPECT_FLOAT_EQ(FCString::Atof(u"0.05"), 0.05f);
}

TEST(FStringTest, IsNumericAcceptsOneSignAndOnePoint)
{
	EXPECT_TRUE(FString(TEXT("12")).IsNumeric());
	EXPECT_TRUE(FString(TEXT("-12.5")).IsNumeric());
	EXPECT_TRUE(FString(TEXT("+.5")).IsNumeric());
	EXPECT_TRUE(FString(TEXT("-")).IsNumeric()) << "the engine's rule accepts a lone sign";
	EXPECT_FALSE(FString(TEXT("")).IsNumeric());
	EXPECT_FALSE(FString(TEXT("1.2.3")).IsNumeric());
	EXPECT_FALSE(FString(TEXT("1e5")).IsNumeric());
	EXPECT_FALSE(FString(TEXT(" 1")).IsNumeric());
}

TEST(LexTest, TryParseNeedsTheWholeText)
{
	int32 Int = 7;
	EXPECT_TRUE(LexTryParseString(Int, u" 12 "));
	EXPECT_EQ(Int, 12);
	EXPECT_FALSE(LexTryParseString(Int, u"12a"));
	// This is 2^32, which would wrap to 0 if the range weren't checked.
	EXPECT_FALSE(LexTryParseString(Int, u"4294967296"));
	EXPECT_FALSE(LexTryParseString(Int, u""));
	// The three failed calls left the earlier 12 untouched.
	EXPECT_EQ(Int, 12);
	double Double = 0;
	EXPECT_TRUE(LexTryParseString(Double, u"2.5"));
	EXPECT_EQ(Double, 2.5);
	EXPECT_FALSE(LexTryParseString(Double, u"2.5.1"));
}

TEST(FStringTest, SanitizeFloatIsTheShortestPercentFFormWithAFraction)
{
	EXPECT_EQ(FString::SanitizeFloat(2.0).ToU16(), u"2.0");
	EXPECT_EQ(FString::SanitizeFloat(1.25).ToU16(), u"1.25");
	EXPECT_EQ(FString::SanitizeFloat(-0.1).ToU16(), u"-0.1");
	// Six decimals make this 0.000000; the trailing zeros are then cut down to one.
	EXPECT_EQ(FString::SanitizeFloat(1e-7).ToU16(), u"0.0") << "%f keeps six decimals";
	// The second argument is the least number of fraction digits; with 0 the point goes too.
	EXPECT_EQ(FString::SanitizeFloat(1000.0, 0).ToU16(), u"1000");
	EXPECT_EQ(FString::SanitizeFloat(0.333333333).ToU16(), u"0.333333");
}

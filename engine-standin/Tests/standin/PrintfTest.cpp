/*
 * Runs FString::Printf over a table of formats and compares each result with exact UTF-16 text,
 * then checks how widths and long output are measured. The table also holds mismatches between
 * format and arguments, which C's printf leaves undefined but which have a fixed result here.
 */
#include "CoreMinimal.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(FStringPrintfTest, FormatsTheGameUses)
{
	const FString Name(TEXT("Zlín"));
	struct FCase
	{
		FString Actual;
		const char16_t* Expected;
	};
	// Rounding works on the stored binary value: 1.005 lies just below its decimal form and gives
	// 1.00, 0.05 just above and gives 0.1, while the exact tie 2.5 goes to the even 2. int8(-1)
	// under %u gives 255, so it is read at its own width of one byte.
	const FCase Cases[] = {
		{ FString::Printf(TEXT("%s/%s"), *Name, TEXT("x")), u"Zlín/x" },
		{ FString::Printf(TEXT("%d:%05.2f"), 1, 1.7), u"1:01.70" },
		{ FString::Printf(TEXT("%d:%02d.%02d"), 0, 1, 5), u"0:01.05" },
		{ FString::Printf(TEXT("%lld"), int64(-9000000000)), u"-9000000000" },
		{ FString::Printf(TEXT("%.0f|%.1f|%.2f|%.3f"), 2.5, 0.05, 1.005, 1.0), u"2|0.1|1.00|1.000" },
		{ FString::Printf(TEXT("%+.1f|%+.2f"), 5.0, -0.004), u"+5.0|-0.00" },
		{ FString::Printf(TEXT("%08x|%08X.GHO"), 0xBEEFu, 0xABCDEFu), u"0000beef|00ABCDEF.GHO" },
		{ FString::Printf(TEXT("%x"), -1), u"ffffffff" },
		{ FString::Printf(TEXT("%u"), int8(-1)), u"255" },
		{ FString::Printf(TEXT("%03d|%-6s|%6s|"), 7, TEXT("ab"), TEXT("cd")), u"007|ab    |    cd|" },
		{ FString::Printf(TEXT("%g|%g|%g"), 0.5, 1e20, 100.0), u"0.5|1e+20|100" },
		{ FString::Printf(TEXT("100%%")), u"100%" },
		{ FString::Printf(TEXT("%c%c"), TCHAR(0x10D), 'a'), u"\u010Da" },
		{ FString::Printf(TEXT("%.2s"), TEXT("abc")), u"ab" },
		{ FString::Printf(TEXT("%*d"), 4, 7), u"   7" },
		{ FString::Printf(TEXT("%s"), "UTF-8 \xC4\x8D"), u"UTF-8 \u010D" },
		{ FString::Printf(TEXT("%d %d"), 1), u"1 " },          // a missing argument prints nothing
		{ FString::Printf(TEXT("%d"), 3.9), u"3" },            // a double read as an integer truncates
		{ FString::Printf(TEXT("%d"), std::nan("")), u"0" },   // ... and a NaN reads as 0
		{ FString::Printf(TEXT("50%")), u"50%" },               // a trailing lone % stays
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Actual.ToU16(), std::u16string(Case.Expected)) << Case.Actual.ToUtf8();
	}
}

TEST(FStringPrintfTest, WidthsCountCodeUnits)
{
	// "č" is one code unit, so "%-3s" pads it with two blanks.
	EXPECT_EQ(FString::Printf(TEXT("%-3s|"), u"\u010D").ToU16(), u"\u010D  |");
	const FString Long = FString::ChrN(300, 'x');
	// "1." and 300 zeros make 302 characters after the 300 of the string, so neither part may be
	// cut to a fixed buffer size.
	EXPECT_EQ(FString::Printf(TEXT("%s%.300f"), *Long, 1.0).Len(), 300 + 302);
}

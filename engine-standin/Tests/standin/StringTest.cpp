/*
 * Pins down the string type as a sequence of UTF-16 code units, with UTF-8 converted on the way in
 * and out. Lengths, indices and ordering all count units, so a character outside the basic plane
 * takes two. Comparison with ==, Find, EndsWith and Replace ignore ASCII case unless told
 * otherwise, while Equals respects it by default. Each test builds its own strings and shares no
 * state with the others.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(FStringTest, LengthAndIndicesCountUtf16CodeUnits)
{
	// "č" is one code unit, U+1F600 a surrogate pair.
	const FString Text = FString::FromUtf8("\xC4\x8D\xF0\x9F\x98\x80");
	ASSERT_EQ(Text.Len(), 3);
	EXPECT_EQ(Text[0], 0x010D);
	// 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
	// give 0xDE00.
	EXPECT_EQ(Text[1], 0xD83D);
	EXPECT_EQ(Text[2], 0xDE00);
	EXPECT_EQ(Text.ToUtf8(), "\xC4\x8D\xF0\x9F\x98\x80");
	EXPECT_EQ(Text.Left(2).ToUtf8(), "\xC4\x8D\xEF\xBF\xBD") << "a cut pair becomes U+FFFD at the UTF-8 edge";
}

TEST(FStringTest, MalformedUtf8BecomesReplacementCharacters)
{
	struct FCase
	{
		std::string Bytes;
		std::u16string Expected;
	};
	// Each ill-formed sequence here gives one U+FFFD as a whole, not one per byte: the three bytes
	// ED A0 80 become a single character. The NUL row passes its length, because a string built
	// from the bare literal would end at the NUL.
	const FCase Cases[] = {
		{ "a\xC4", u"a\uFFFD" },                             // truncated two-byte sequence
		{ "\xC0\xAF", u"\uFFFD" },                           // overlong "/"
		{ "\xED\xA0\x80", u"\uFFFD" },                       // an encoded surrogate
		{ "\xF4\x90\x80\x80", u"\uFFFD" },                   // past U+10FFFF
		{ "\x80z", u"\uFFFDz" },                              // stray continuation byte
		{ std::string("x\0y", 3), std::u16string(u"x\0y", 3) }, // NUL is a character like any other
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FString::FromUtf8(Case.Bytes).ToU16(), Case.Expected) << Case.Bytes.size() << " bytes";
	}
}

TEST(FStringTest, EqualityOrderingAndHashIgnoreAsciiCaseOnly)
{
	EXPECT_TRUE(FString(TEXT("Pause.Title")) == FString(TEXT("pause.title")));
	EXPECT_FALSE(FString(TEXT("Pause")).Equals(TEXT("pause")));
	EXPECT_TRUE(FString(TEXT("Pause")).Equals(TEXT("pause"), ESearchCase::IgnoreCase));
	// Strings that compare equal must hash alike, or a hashed container would miss a key written
	// in another case.
	EXPECT_EQ(GetTypeHash(FString(TEXT("ABC"))), GetTypeHash(FString(TEXT("abc"))));
	// Non-ASCII letters are not folded: "\u010C" and "\u010D" differ.
	EXPECT_FALSE(FString(u"\u010C") == FString(u"\u010D"));
	// Ordering folds to lower case, then compares code units: "_" (0x5F) comes
	// before "a" (0x61) even when written "A" (0x41).
	EXPECT_TRUE(FString(TEXT("_x")) < FString(TEXT("Ax")));
	// Folded, 'b' comes before 'c'; by raw code units 'C' would come first, as the next check
	// shows.
	EXPECT_TRUE(FString(TEXT("b")) < FString(TEXT("C")));
	EXPECT_GT(FString(TEXT("b")).Compare(TEXT("C"), ESearchCase::CaseSensitive), 0) << "'b' 0x62 > 'C' 0x43";
	// Code units, not code points: U+FF5E sorts after a surrogate pair's 0xD83D.
	EXPECT_TRUE(FString(u"\U0001F600") < FString(u"\uFF5E"));
}

TEST(FStringTest, FindSplitAndPieces)
{
	const FString Text(TEXT("Key = a=b"));
	EXPECT_EQ(Text.Find(TEXT("=")), 4);
	EXPECT_EQ(Text.Find(TEXT("="), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 7);
	EXPECT_EQ(Text.Find(TEXT("KEY")), 0);
	EXPECT_EQ(Text.Find(TEXT("KEY"), ESearchCase::CaseSensitive), INDEX_NONE);
	// The search starts at index 5, past the first "=", yet the result still counts from the start
	// of the string: 7, not 2.
	EXPECT_EQ(Text.Find(TEXT("="), ESearchCase::IgnoreCase, ESearchDir::FromStart, 5), 7);

	FString Left, Right;
	ASSERT_TRUE(Text.Split(TEXT("="), &Left, &Right));
	EXPECT_EQ(Left.ToU16(), u"Key ");
	EXPECT_EQ(Right.ToU16(), u" a=b");
	FString Untouched(TEXT("keep"));
	// Without a separator Split returns false and writes to neither output; a null pointer is
	// accepted for a half that is not wanted.
	EXPECT_FALSE(FString(TEXT("none")).Split(TEXT("="), &Untouched, nullptr));
	EXPECT_EQ(Untouched.ToU16(), u"keep");

	// ".ref.json" is nine characters long. Chopping more than the string holds gives an empty
	// string, as below.
	EXPECT_EQ(FString(TEXT("abc.ref.json")).LeftChop(9).ToU16(), u"abc");
	EXPECT_EQ(FString(TEXT("ab")).LeftChop(9).ToU16(), u"");
	EXPECT_EQ(FString(TEXT("abcdef")).Mid(2, 3).ToU16(), u"cde");
	EXPECT_EQ(FString(TEXT("abcdef")).Mid(-2, 4).ToU16(), u"ab") << "the range [-2, 2) clamps to [0, 2)";
	EXPECT_EQ(FString(TEXT("abcdef")).Right(10).ToU16(), u"abcdef");
	EXPECT_TRUE(FString(TEXT("wheel:S")).EndsWith(TEXT(":s")));
	EXPECT_FALSE(FString(TEXT("wheel:S")).EndsWith(TEXT(":s"), ESearchCase::CaseSensitive));
}

TEST(FStringTest, ParseIntoArrayDropsOrKeepsEmptyItems)
{
	TArray<FString> Items;
	EXPECT_EQ(FString(TEXT(",a,,b,")).ParseIntoArray(Items, TEXT(","), true), 2);
	EXPECT_EQ(Items[1].ToU16(), u"b");
	// The five items are "", "a", "", "b" and "". The array still held two from the call before,
	// and an empty Items[0] shows that they were replaced, not added to.
	EXPECT_EQ(FString(TEXT(",a,,b,")).ParseIntoArray(Items, TEXT(","), false), 5);
	EXPECT_EQ(Items[0].ToU16(), u"");
	EXPECT_EQ(Items[4].ToU16(), u"");

	TArray<FString> Lines;
	// "\r\n" is one break, and a lone "\r" or "\n" is one too. The blank line after "c" is
	// dropped, which leaves a, b, c and d.
	EXPECT_EQ(FString(TEXT("a\r\nb\rc\n\nd\n")).ParseIntoArrayLines(Lines, true), 4);
	EXPECT_EQ(Lines[2].ToU16(), u"c");
	EXPECT_EQ(Lines[3].ToU16(), u"d");
}

TEST(FStringTest, TrimReplaceAndCase)
{
	EXPECT_EQ(FString(TEXT(" \t x y \r\n")).TrimStartAndEnd().ToU16(), u"x y");
	// Trimming goes beyond ASCII blanks: the no-break space and the ideographic space go as well.
	EXPECT_EQ(FString(u"\u00A0x\u3000").TrimStartAndEnd().ToU16(), u"x");
	EXPECT_EQ(FString(TEXT("a.b.c")).Replace(TEXT("."), TEXT(":")).ToU16(), u"a:b:c");
	EXPECT_EQ(FString(TEXT("aXa")).Replace(TEXT("x"), TEXT("y")).ToU16(), u"aya");
	EXPECT_EQ(FString(TEXT("aXa")).Replace(TEXT("x"), TEXT("y"), ESearchCase::CaseSensitive).ToU16(), u"aXa");
	EXPECT_EQ(FString(TEXT("aaa")).Replace(TEXT("aa"), TEXT("b")).ToU16(), u"ba") << "matches do not overlap";
	EXPECT_EQ(FString(u"Pt-Br\u010C").ToLower().ToU16(), u"pt-br\u010C");
	EXPECT_EQ(FString(TEXT("de")).ToUpper().ToU16(), u"DE");
}

#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(FStringTest, LengthCountsUtf16CodeUnits)
{
	// U+1F600 takes a surrogate pair; "č" one code unit.
	const FString Text = FString::FromUtf8("\xC4\x8D\xF0\x9F\x98\x80");
	EXPECT_EQ(Text.Len(), 3);
	EXPECT_EQ(Text[0], 0x010D);
	EXPECT_EQ(Text[1], 0xD83D);
	EXPECT_EQ(Text[2], 0xDE00);
	EXPECT_EQ(Text.ToUtf8(), "\xC4\x8D\xF0\x9F\x98\x80");
}

#include "YelkDataIndex.h"

#include <gtest/gtest.h>

TEST(DataIndexTest, ReadsEntriesInOrder)
{
	TArray<FYelkDataIndexEntry> Entries;
	ASSERT_TRUE(ReadDataIndex(TEXT("\r\nyelkdata 1 2024.1\r\n12\tdata/tracks/ZLIN.TRK\n\n0\tlang/en.json \r7\tweb/x\r\n"), Entries));
	ASSERT_EQ(Entries.Num(), 3);
	EXPECT_EQ(Entries[0].Size, 12);
	EXPECT_EQ(Entries[0].Path.ToU16(), u"data/tracks/ZLIN.TRK");
	EXPECT_EQ(Entries[1].Size, 0);
	EXPECT_EQ(Entries[1].Path.ToU16(), u"lang/en.json ") << "the path is taken unchanged";
	EXPECT_EQ(Entries[2].Path.ToU16(), u"web/x");
	ASSERT_TRUE(ReadDataIndex(TEXT("YELKDATA 1\n9223372036854775807\ta"), Entries));
	EXPECT_EQ(Entries[0].Size, MAX_int64);
}

TEST(DataIndexTest, OneBadLineRejectsTheWholeIndex)
{
	const TCHAR* const Bad[] = {
		TEXT("YELKDATA 1\n"),                  // no file
		TEXT("YELKDATA 2\n1\ta"),              // another format
		TEXT("1\ta\nYELKDATA 1"),              // not first
		TEXT("YELKDATA 1\n1 a"),               // no TAB
		TEXT("YELKDATA 1\n1\t"),               // empty path
		TEXT("YELKDATA 1\n1\ta..b"),           // two dots, also inside a name
		TEXT("YELKDATA 1\n1\t../x"),
		TEXT("YELKDATA 1\n1\tc:/x"),
		TEXT("YELKDATA 1\n1\tdata\\x"),
		TEXT("YELKDATA 1\n1\t/etc/x"),
		TEXT("YELKDATA 1\n1\tdata/x\x01"),      // a control character
		TEXT("YELKDATA 1\n12.7\ta"),           // sizes are digits only
		TEXT("YELKDATA 1\n+12\ta"),
		TEXT("YELKDATA 1\n-1\ta"),
		TEXT("YELKDATA 1\n-\ta"),
		TEXT("YELKDATA 1\n\ta"),
		TEXT("YELKDATA 1\n 12\ta"),
		TEXT("YELKDATA 1\n1e3\ta"),
		TEXT("YELKDATA 1\n9223372036854775808\ta"), // past int64
	};
	for (const TCHAR* Text : Bad)
	{
		TArray<FYelkDataIndexEntry> Entries;
		Entries.AddDefaulted();
		EXPECT_FALSE(ReadDataIndex(Text, Entries)) << FString(Text).ToUtf8();
		EXPECT_TRUE(Entries.IsEmpty());
	}
	TArray<FYelkDataIndexEntry> Entries;
	EXPECT_FALSE(ReadDataIndex(TEXT("YELKDATA 1\n1\tok\n1\tbad/../x"), Entries)) << "a good line before does not save it";
	// The NUL would cut the path short on its way to the file system.
	EXPECT_FALSE(IsSafeDataIndexPath(FString(std::u16string(u"a\0/../x", 7))));
}

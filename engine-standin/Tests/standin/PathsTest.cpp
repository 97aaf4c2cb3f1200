/*
 * Checks the path helpers and the command-line parser on fixed inputs, comparing the results as
 * UTF-16 literals. The path cases are plain string work, except for one test that sets the static
 * project folder and sets it to an empty string again at the end. The parser test first reads a
 * literal line, then one that FCommandLine puts together from an argument array, and it empties
 * that shared line when done.
 */
#include "CoreMinimal.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

TEST(FPathsTest, CombinePutsOneSlashBetweenParts)
{
	EXPECT_EQ(FPaths::Combine(TEXT("a"), TEXT("b")).ToU16(), u"a/b");
	EXPECT_EQ(FPaths::Combine(TEXT("a/"), TEXT("b")).ToU16(), u"a/b");
	// A trailing backslash already counts as a separator: no slash is added, and the backslash
	// itself is kept, not converted.
	EXPECT_EQ(FPaths::Combine(TEXT("a\\"), TEXT("b")).ToU16(), u"a\\b");
	// An empty first part adds no slash, which would otherwise turn a relative path into an
	// absolute one.
	EXPECT_EQ(FPaths::Combine(TEXT(""), TEXT("data/tracks/X.TRK")).ToU16(), u"data/tracks/X.TRK");
	EXPECT_EQ(FPaths::Combine(FString(TEXT("/r")), TEXT("lang"), TEXT("en.json")).ToU16(), u"/r/lang/en.json");
}

TEST(FPathsTest, FullPathsAndPieces)
{
	EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/a/b/../c/./d")).ToU16(), u"/a/c/d");
	EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/base"), TEXT("x\\y")).ToU16(), u"/base/x/y");
	FString Climb(TEXT("a/../../b"));
	// The first ".." cancels "a" and the second has nothing left to climb out of, so the call
	// returns false and leaves the string as it was.
	EXPECT_FALSE(FPaths::CollapseRelativeDirectories(Climb));
	EXPECT_EQ(Climb.ToU16(), u"a/../../b");
	EXPECT_TRUE(FPaths::IsUnderDirectory(TEXT("/s/p/YelkData/x"), TEXT("/s/p")));
	// "/s/pp" starts with the characters of "/s/p", so a bare prefix comparison would accept it;
	// the match has to end at a separator.
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("/s/pp"), TEXT("/s/p")));
	// The dots are resolved before comparing: "/s/p/../q" is "/s/q", which lies outside.
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("/s/p/../q"), TEXT("/s/p")));

	EXPECT_EQ(FPaths::GetBaseFilename(TEXT("lang/pt-br.json")).ToU16(), u"pt-br");
	EXPECT_EQ(FPaths::GetBaseFilename(TEXT("d/YKREF_A.ref.json")).ToU16(), u"YKREF_A.ref");
	// The only dot belongs to the folder name, so the file "c" has no extension.
	EXPECT_EQ(FPaths::GetExtension(TEXT("a.b/c")).ToU16(), u"");
	EXPECT_EQ(FPaths::GetExtension(TEXT("x/C.RPL"), true).ToU16(), u".RPL");
	EXPECT_EQ(FPaths::GetCleanFilename(TEXT("a/b/c.txt")).ToU16(), u"c.txt");
	EXPECT_EQ(FPaths::GetPath(TEXT("a/b/c.txt")).ToU16(), u"a/b");
	EXPECT_EQ(FPaths::ChangeExtension(TEXT("a/b.RPL"), TEXT("RPX")).ToU16(), u"a/b.RPX");
}

TEST(FPathsTest, ProjectFoldersFollowTheProjectDir)
{
	FPaths::SetProjectDir(TEXT("/tmp/proj"));
	EXPECT_EQ(FPaths::ProjectDir().ToU16(), u"/tmp/proj/");
	EXPECT_EQ(FPaths::ProjectContentDir().ToU16(), u"/tmp/proj/Content/");
	EXPECT_EQ(FPaths::ProjectSavedDir().ToU16(), u"/tmp/proj/Saved/");
	EXPECT_EQ(FPaths::ProjectPersistentDownloadDir().ToU16(), u"/tmp/proj/Saved/PersistentDownloadDir/");
	// The folder is static state that outlives this test, so it must not stay set for the tests
	// that run after it.
	FPaths::SetProjectDir(FString());
}

TEST(FParseTest, SwitchesAndValues)
{
	const TCHAR* Line = TEXT("-YelkDataExtract -YelkReplayFile=a.RPL YelkLang=DE,x YelkShots=1,2,3 ")
		TEXT("YelkNetName=\"Big Name\" -YelkSim=2 YelkVol=0.5 XYelkTrack=bad YelkTrack=ZLIN)");
	EXPECT_TRUE(FParse::Param(Line, TEXT("YelkDataExtract")));
	EXPECT_TRUE(FParse::Param(Line, TEXT("yelkdataextract")));
	EXPECT_FALSE(FParse::Param(Line, TEXT("YelkReplay"))) << "a prefix of a longer switch is no match";
	EXPECT_FALSE(FParse::Param(Line, TEXT("YelkSim"))) << "a switch with a value is not a bare switch";

	FString Value;
	ASSERT_TRUE(FParse::Value(Line, TEXT("YelkLang="), Value));
	EXPECT_EQ(Value.ToU16(), u"DE");
	// The last argument turns off stopping at separators. By default a comma ends the value, as
	// with "DE,x" above, and this call would give "1".
	ASSERT_TRUE(FParse::Value(Line, TEXT("YelkShots="), Value, false));
	EXPECT_EQ(Value.ToU16(), u"1,2,3");
	ASSERT_TRUE(FParse::Value(Line, TEXT("YelkNetName="), Value));
	EXPECT_EQ(Value.ToU16(), u"Big Name");
	ASSERT_TRUE(FParse::Value(Line, TEXT("YelkTrack="), Value));
	EXPECT_EQ(Value.ToU16(), u"ZLIN") << "not inside XYelkTrack=, and stopped at ')'";
	float Volume = 0;
	ASSERT_TRUE(FParse::Value(Line, TEXT("YelkVol="), Volume));
	EXPECT_FLOAT_EQ(Volume, 0.5f);
	EXPECT_FALSE(FParse::Value(Line, TEXT("YelkCar="), Value));

	const char* Args[] = { "game", "-YelkDataExtract", "YelkNetName=Big Name" };
	FCommandLine::SetFromArguments(3, Args);
	// The argument holds a blank but no quotes, so the built line has to keep it together for
	// Value to return more than "Big".
	ASSERT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("YelkNetName="), Value));
	EXPECT_EQ(Value.ToU16(), u"Big Name");
	FCommandLine::Set(TEXT(""));
}

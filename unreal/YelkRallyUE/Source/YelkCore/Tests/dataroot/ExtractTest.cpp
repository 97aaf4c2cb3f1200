/*
 * Checks ExtractPackagedData, which copies the files named in a package's index to a target folder
 * and describes the outcome in a Czech report, on success as well as on failure. The tests change
 * the index, the source files or the target and then look at both the report and the disk.
 * Together they pin the order of work: the index, the sizes and the target's place are checked
 * first, and only then is an old copy replaced. A refused call must therefore leave earlier files
 * as they were.
 */
#include "TempTree.h"
#include "YelkDataIndex.h"

#include <gtest/gtest.h>

namespace
{
	// A packaged data root with two files and its index.
	struct FPackage
	{
		FString Source;
		FString Target;
		// The index text as first written. WriteIndex changes only the file, so tests can still
		// compare a target with this text after the package has been given another index.
		FString Index;

		explicit FPackage(const FTempTree& Tree)
			: Source(Tree.Path(TEXT("proj/Content/YelkData")))
			, Target(FPaths::Combine(Tree.Downloads(), TEXT("YelkData")))
		{
			FTempTree::Write(FPaths::Combine(Source, TEXT("data/tracks/ZLIN.TRK")), TEXT("0123456789ab"));
			// Nine characters but ten bytes, since the letter U+010D takes two in UTF-8; the index
			// has to say 10.
			FTempTree::Write(FPaths::Combine(Source, TEXT("lang/cs.json")), TEXT("{\"a\":\"\u010D\"}"));
			Index = TEXT("YELKDATA 1 test\r\n12\tdata/tracks/ZLIN.TRK\r\n10\tlang/cs.json\r\n");
			WriteIndex(Index);
		}
		void WriteIndex(const FString& Text) const { FTempTree::Write(FPaths::Combine(Source, TEXT("yelkdata.index")), Text); }
		FString Src(const TCHAR* Relative) const { return FPaths::Combine(Source, Relative); }
		FString Dst(const TCHAR* Relative) const { return FPaths::Combine(Target, Relative); }
	};
}

TEST(ExtractTest, CopiesOnceThenFindsTheTargetUpToDate)
{
	FTempTree Tree;
	const FPackage Package(Tree);
	FString Report;
	ASSERT_TRUE(ExtractPackagedData(Package.Source, Package.Target, Report)) << Report.ToUtf8();
	// The report reads "extracted 2 files". Their 22 bytes round to 0.0 MB, and the time that
	// follows varies, so only the two ends of the text are compared.
	EXPECT_TRUE(Report.StartsWith(TEXT("rozbaleno 2 souborů, 0.0 MB za "))) << Report.ToUtf8();
	EXPECT_TRUE(Report.EndsWith(TEXT(" s do ") + Package.Target)) << Report.ToUtf8();
	EXPECT_EQ(FTempTree::Read(Package.Dst(TEXT("data/tracks/ZLIN.TRK"))).ToU16(), u"0123456789ab");
	EXPECT_EQ(FTempTree::Read(Package.Dst(TEXT("yelkdata.index"))).ToU16(), Package.Index.ToU16());

	// Same index in other letters, and a same-size edit in the target: the
	// test compares sizes only, so it still counts as up to date.
	FTempTree::Write(Package.Dst(TEXT("yelkdata.index")), Package.Index.ToUpper());
	// Twelve letters, the size the index gives for this file.
	FTempTree::Write(Package.Dst(TEXT("data/tracks/ZLIN.TRK")), TEXT("XXXXXXXXXXXX"));
	ASSERT_TRUE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_EQ(Report.ToU16(), (TEXT("aktuální (2 souborů) v ") + Package.Target).ToU16());
	EXPECT_EQ(FTempTree::Read(Package.Dst(TEXT("data/tracks/ZLIN.TRK"))).ToU16(), u"XXXXXXXXXXXX") << "nothing copied";

	// A missing target file fails the test and everything is copied afresh;
	// a stray file of the old copy goes with the old folder.
	IFileManager::Get().Delete(*Package.Dst(TEXT("lang/cs.json")));
	FTempTree::Write(Package.Dst(TEXT("stray.txt")), TEXT("old"));
	ASSERT_TRUE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_TRUE(Report.StartsWith(TEXT("rozbaleno 2 "))) << Report.ToUtf8();
	// The twelve X are gone too: one missing file renews the whole copy, not just that file.
	EXPECT_EQ(FTempTree::Read(Package.Dst(TEXT("data/tracks/ZLIN.TRK"))).ToU16(), u"0123456789ab");
	EXPECT_FALSE(IFileManager::Get().FileExists(*Package.Dst(TEXT("stray.txt"))));
}

TEST(ExtractTest, ReportsEachFailure)
{
	FTempTree Tree;
	const FPackage Package(Tree);
	FString Report;

	IFileManager::Get().Delete(*Package.Src(TEXT("yelkdata.index")));
	EXPECT_FALSE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_EQ(Report.ToU16(), (TEXT("chybí seznam ") + Package.Source + TEXT("/yelkdata.index")).ToU16());

	// A header with no entry after it counts as a bad index, not as an empty package.
	Package.WriteIndex(TEXT("YELKDATA 1\r\n"));
	EXPECT_FALSE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_EQ(Report.ToU16(), (TEXT("chybný seznam ") + Package.Source + TEXT("/yelkdata.index")).ToU16());

	// The size is compared before anything is copied, and printed in 64 bits.
	Package.WriteIndex(TEXT("YELKDATA 1\n12\tdata/tracks/ZLIN.TRK\n5000000000\tlang/cs.json\n"));
	// 5000000000 is beyond the 32-bit limit of 4294967295. The first entry is correct, so an empty
	// target shows that every size is checked before the first copy.
	EXPECT_FALSE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_EQ(Report.ToU16(), (Package.Src(TEXT("lang/cs.json")) + TEXT(": velikost 10, podle seznamu 5000000000")).ToU16());
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*Package.Target)) << "nothing was copied";

	Package.WriteIndex(TEXT("YELKDATA 1\n12\tdata/tracks/ZLIN.TRK\n3\tdata/missing.bin\n"));
	EXPECT_FALSE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_EQ(Report.ToU16(), (TEXT("nelze číst ") + Package.Src(TEXT("data/missing.bin"))).ToU16());
	// The index in the target is what marks a copy as usable, so a failed run must not leave one
	// there.
	EXPECT_FALSE(IFileManager::Get().FileExists(*Package.Dst(TEXT("yelkdata.index"))));
}

TEST(ExtractTest, AFailedCheckKeepsTheEarlierCopy)
{
	FTempTree Tree;
	const FPackage Package(Tree);
	FString Report;
	ASSERT_TRUE(ExtractPackagedData(Package.Source, Package.Target, Report));
	// A new package whose file does not match its index must not cost the
	// working copy.
	Package.WriteIndex(TEXT("YELKDATA 1 v2\n12\tdata/tracks/ZLIN.TRK\n99\tlang/cs.json\n"));
	// The file has 10 bytes and the index says 99, so the call fails before the old folder is
	// touched.
	EXPECT_FALSE(ExtractPackagedData(Package.Source, Package.Target, Report));
	EXPECT_EQ(FTempTree::Read(Package.Dst(TEXT("data/tracks/ZLIN.TRK"))).ToU16(), u"0123456789ab");
	// The old index must survive together with the files, or the next run could not recognise the
	// earlier copy.
	EXPECT_EQ(FTempTree::Read(Package.Dst(TEXT("yelkdata.index"))).ToU16(), Package.Index.ToU16());
}

TEST(ExtractTest, RefusesAHostileIndexAndLeavesOutsideFilesAlone)
{
	FTempTree Tree;
	const FPackage Package(Tree);
	const FString Outside = Tree.Path(TEXT("proj/Saved/outside.txt"));
	FTempTree::Write(Outside, TEXT("mine"));
	// Exists with exactly four bytes, so the entries "+4" and "-4" can fail only because of their
	// sign, not for a missing file or a wrong size.
	FTempTree::Write(Package.Src(TEXT("evil.txt")), TEXT("evil"));
	const TCHAR* const Hostile[] = {
		TEXT("YELKDATA 1\n4\t../../outside.txt\n"),
		TEXT("YELKDATA 1\n4\tdata/../../../outside.txt\n"),
		TEXT("YELKDATA 1\n4\t/tmp/outside.txt\n"),
		TEXT("YELKDATA 1\n4\tC:/outside.txt\n"),
		TEXT("YELKDATA 1\n4\t..\\outside.txt\n"),
		TEXT("YELKDATA 1\n+4\tevil.txt\n"),
		TEXT("YELKDATA 1\n-4\tevil.txt\n"),
	};
	for (const TCHAR* Index : Hostile)
	{
		Package.WriteIndex(Index);
		FString Report;
		EXPECT_FALSE(ExtractPackagedData(Package.Source, Package.Target, Report)) << FString(Index).ToUtf8();
		// This report means the index itself was rejected, before a path from it was used.
		EXPECT_TRUE(Report.StartsWith(TEXT("chybný seznam "))) << Report.ToUtf8();
	}
	EXPECT_EQ(FTempTree::Read(Outside).ToU16(), u"mine");
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*Package.Target));
}

// Extraction clears an old target before copying, so a wrong target could cost unrelated files.
// The target has to be an absolute path strictly below the download folder, and neither it nor the
// source may contain the other.
TEST(ExtractTest, DeletesOnlyAFolderOfItsOwn)
{
	FTempTree Tree;
	const FPackage Package(Tree);
	const FString Elsewhere = Tree.Path(TEXT("elsewhere"));
	FTempTree::Write(FPaths::Combine(Elsewhere, TEXT("keep.txt")), TEXT("keep"));
	FTempTree::Write(FPaths::Combine(Tree.Downloads(), TEXT("keep.txt")), TEXT("keep"));
	const FString Targets[] = {
		Elsewhere,                                                  // outside the download folder
		Tree.Downloads(),                                           // the download folder itself
		FPaths::Combine(Tree.Downloads(), TEXT("../../elsewhere")),  // climbing out of it
		TEXT("relative/YelkData"),                                  // not absolute
		FString(),                                                  // empty
	};
	for (const FString& Target : Targets)
	{
		FString Report;
		EXPECT_FALSE(ExtractPackagedData(Package.Source, Target, Report)) << Target.ToUtf8();
		// The report begins with "target folder", which shows that the place was refused and not
		// the package, whose files and index are in order.
		EXPECT_TRUE(Report.StartsWith(TEXT("cílová složka"))) << Report.ToUtf8();
	}
	EXPECT_EQ(FTempTree::Read(FPaths::Combine(Elsewhere, TEXT("keep.txt"))).ToU16(), u"keep");
	EXPECT_EQ(FTempTree::Read(FPaths::Combine(Tree.Downloads(), TEXT("keep.txt"))).ToU16(), u"keep");

	// A source inside the download folder: a target holding it is refused,
	// and so is a target inside it.
	const FString InnerSource = FPaths::Combine(Tree.Downloads(), TEXT("pkg/YelkData"));
	// Three bytes, as its index says, so the refusals below come from the target alone.
	FTempTree::Write(FPaths::Combine(InnerSource, TEXT("a.txt")), TEXT("abc"));
	FTempTree::Write(FPaths::Combine(InnerSource, TEXT("yelkdata.index")), TEXT("YELKDATA 1\n3\ta.txt\n"));
	FString Report;
	// Clearing this target would delete the source inside it before anything could be copied.
	EXPECT_FALSE(ExtractPackagedData(InnerSource, FPaths::Combine(Tree.Downloads(), TEXT("pkg")), Report));
	EXPECT_FALSE(ExtractPackagedData(InnerSource, FPaths::Combine(InnerSource, TEXT("copy")), Report));
	// Source and target are the same folder here, so clearing the one would empty the other.
	EXPECT_FALSE(ExtractPackagedData(InnerSource, InnerSource, Report));
	EXPECT_EQ(FTempTree::Read(FPaths::Combine(InnerSource, TEXT("a.txt"))).ToU16(), u"abc");
}

/*
 * Checks which folder the game data is read from: the packaged content, a copy extracted from it,
 * or the development repository named by YELK_REPO. Each test lays out files in a temporary
 * project tree, sets the variable and the command line where they matter, and compares the folder
 * UYelkCoreLibrary answers with. The tree has to exist before any path is asked for, because the
 * project's folders lie inside it. The variable and the command line belong to the whole process,
 * so a guard must live as long as the calls that depend on it.
 */
#include "TempTree.h"
#include "YelkCoreLibrary.h"

#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
	// Sets YELK_REPO and the command line for one test.
	class FEnvironment
	{
	public:
		FEnvironment(const FString& Repo, const TCHAR* CommandLine = TEXT(""))
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *Repo);
			FCommandLine::Set(CommandLine);
		}
		// Sets both back to empty, not to their earlier values. Guards must therefore follow one
		// another and not nest: the end of an inner one would wipe the settings of the outer one.
		~FEnvironment()
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
			FCommandLine::Set(TEXT(""));
		}
	};

	// The presence of this header is what makes a folder count as the repository; a line of
	// comment is enough content.
	FString MakeRepo(const FTempTree& Tree)
	{
		const FString Repo = Tree.Path(TEXT("repo"));
		FTempTree::Write(FPaths::Combine(Repo, TEXT("cpp/include/rivlox/session.hpp")), TEXT("// marker"));
		return Repo;
	}

	// Lays out a package in the project's content folder and returns its full path, the form in
	// which the library's answers are compared. The sizes of 2 in the index are the bytes of "{}",
	// so the index matches the files until a test changes one.
	FString MakePackage(const FTempTree& Tree, bool bWithManifest, bool bWithIndex)
	{
		const FString Packaged = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectContentDir(), TEXT("YelkData")));
		FTempTree::Write(FPaths::Combine(Packaged, TEXT("lang/en.json")), TEXT("{}"));
		if (bWithManifest)
		{
			FTempTree::Write(FPaths::Combine(Packaged, TEXT("unreal/YelkRallyUE/Generated/YelkData/manifest.json")), TEXT("{}"));
		}
		if (bWithIndex)
		{
			FTempTree::Write(FPaths::Combine(Packaged, TEXT("yelkdata.index")), bWithManifest
				? TEXT("YELKDATA 1\n2\tlang/en.json\n2\tunreal/YelkRallyUE/Generated/YelkData/manifest.json\n")
				: TEXT("YELKDATA 1\n2\tlang/en.json\n"));
		}
		return Packaged;
	}
}

TEST(DataRootsTest, RepoDirFallsBackToTheDevelopmentRepository)
{
	FTempTree Tree; // a project without packaged data
	EXPECT_EQ(UYelkCoreLibrary::CoreVersion(), 1);
	{
		FEnvironment Env{ FString() };
		EXPECT_TRUE(UYelkCoreLibrary::RepoDir().IsEmpty());
		// With an empty root the combined path stays relative and gains no leading slash.
		EXPECT_EQ(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/tracks/ZLIN.TRK")).ToU16(), u"data/tracks/ZLIN.TRK");
	}
	{
		FEnvironment Env(Tree.Path(TEXT("no-marker")));
		EXPECT_TRUE(UYelkCoreLibrary::RepoDir().IsEmpty()) << "a folder without the marker is ignored";
	}
	const FString Repo = MakeRepo(Tree);
	{
		FEnvironment Env(Repo + TEXT("/"));
		EXPECT_EQ(UYelkCoreLibrary::RepoDir().ToU16(), (Repo + TEXT("/")).ToU16()) << "returned unchanged, slash and all";
		EXPECT_EQ(FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("lang")).ToU16(), (Repo + TEXT("/lang")).ToU16());
	}
	// Once a packaged root is known, YELK_REPO is not consulted.
	FEnvironment Env(Repo);
	EXPECT_EQ(UYelkCoreLibrary::RepoDirFrom(TEXT("/packaged")).ToU16(), u"/packaged");
	EXPECT_EQ(UYelkCoreLibrary::RepoDirFrom(FString()).ToU16(), Repo.ToU16());
}

TEST(DataRootsTest, TheRepositoryItselfIsTheDevelopmentDataRoot)
{
	FTempTree Tree;
	FEnvironment Env(TEXT(YELK_SOURCE_DIR));
	if (!FPaths::FileExists(FPaths::Combine(TEXT(YELK_SOURCE_DIR), TEXT("cpp/include/rivlox/session.hpp"))))
	{
		GTEST_SKIP() << "the session header is not there yet";
	}
	EXPECT_EQ(UYelkCoreLibrary::RepoDir().ToU16(), FString(TEXT(YELK_SOURCE_DIR)).ToU16());
}

TEST(DataRootsTest, PackagedDataIsUsedInPlaceOnlyWithItsManifest)
{
	{
		// Each case has its own tree, so a package written for one is not found by the next.
		FTempTree Tree;
		EXPECT_TRUE(UYelkCoreLibrary::ResolvePackagedDataDir().IsEmpty());
	}
	{
		FTempTree Tree;
		MakePackage(Tree, false, false);
		EXPECT_TRUE(UYelkCoreLibrary::ResolvePackagedDataDir().IsEmpty()) << "no manifest: not a data root";
	}
	FTempTree Tree;
	const FString Packaged = MakePackage(Tree, true, false);
	EXPECT_EQ(UYelkCoreLibrary::ResolvePackagedDataDir().ToU16(), Packaged.ToU16());
	// The switch asks for extraction, but without an index there is no list of files to copy.
	FEnvironment Env(FString(), TEXT("-YelkDataExtract"));
	EXPECT_EQ(UYelkCoreLibrary::ResolvePackagedDataDir().ToU16(), Packaged.ToU16()) << "no index: read in place";
}

TEST(DataRootsTest, ExtractsWithTheSwitchAndLogsAFailure)
{
	FTempTree Tree;
	const FString Packaged = MakePackage(Tree, true, true);
	const FString Target = FPaths::Combine(Tree.Downloads(), TEXT("YelkData"));
	TArray<FString> Warnings;
	// The sink holds a reference to Warnings, so it must be removed before that array goes out of
	// scope.
	const int32 Sink = FYelkLog::AddSink([&Warnings](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (Verbosity == ELogVerbosity::Warning)
		{
			Warnings.Add(Message);
		}
	});

	{
		// Another switch shows that a command line with something on it does not start the
		// extraction by itself.
		FEnvironment Env(FString(), TEXT("-YelkOther"));
		EXPECT_EQ(UYelkCoreLibrary::ResolvePackagedDataDir().ToU16(), Packaged.ToU16()) << "no switch: in place";
	}
	FEnvironment Env(FString(), TEXT("-YelkDataExtract"));
	EXPECT_EQ(UYelkCoreLibrary::ResolvePackagedDataDir().ToU16(), Target.ToU16());
	EXPECT_TRUE(IFileManager::Get().FileExists(*FPaths::Combine(Target, TEXT("lang/en.json"))));

	// A stale copy and a size that no longer matches: back to the packaged
	// folder, with the reason in the log.
	IFileManager::Get().Delete(*FPaths::Combine(Target, TEXT("lang/en.json")));
	// Three bytes where the index says two. The file deleted above is needed as well: with a
	// complete target the extraction would find it up to date and not look at this size.
	FTempTree::Write(FPaths::Combine(Packaged, TEXT("lang/en.json")), TEXT("{ }"));
	EXPECT_EQ(UYelkCoreLibrary::ResolvePackagedDataDir().ToU16(), Packaged.ToU16());
	// Comes before the ASSERT, which returns from the test on failure and would leave the sink
	// pointing at a dead array.
	FYelkLog::RemoveSink(Sink);
	ASSERT_EQ(Warnings.Num(), 1);
	EXPECT_TRUE(Warnings[0].Contains(TEXT("velikost 3, podle seznamu 2"))) << Warnings[0].ToUtf8();
}

TEST(DataRootsTest, GeneratedDataDirPrefersTheProjectFolder)
{
	FTempTree Tree;
	const FString Repo = MakeRepo(Tree);
	FEnvironment Env(Repo);
	// The project folder has no manifest yet, so the answer is the folder in the repository.
	// Writing the manifest below changes the next answer, so the choice is made anew on each call.
	EXPECT_EQ(UYelkCoreLibrary::GeneratedDataDir().ToU16(), (Repo + TEXT("/unreal/YelkRallyUE/Generated/YelkData")).ToU16());
	FTempTree::Write(Tree.Path(TEXT("proj/Generated/YelkData/manifest.json")), TEXT("{}"));
	EXPECT_EQ(UYelkCoreLibrary::GeneratedDataDir().ToU16(), Tree.Path(TEXT("proj/Generated/YelkData")).ToU16());
}

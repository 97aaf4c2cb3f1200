// The data root and the generated data folder.
#include "YelkCoreLibrary.h"
#include "YelkDataIndex.h"

#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "HAL/PlatformMisc.h"

// Finds the folders that game data is read from by testing for marker files. RepoDir resolves the
// packaged root on its first call and hands it to RepoDirFrom, which falls back to the
// environment; GeneratedDataDir prefers the project's own folder and otherwise builds on RepoDir.
DEFINE_LOG_CATEGORY(LogYelkCore);

namespace
{
	const TCHAR* const RepoMarker = TEXT("cpp/include/rivlox/session.hpp");
	const TCHAR* const GeneratedSubdir = TEXT("unreal/YelkRallyUE/Generated/YelkData");
}

int32 UYelkCoreLibrary::CoreVersion()
{
	return 1;
}

FString UYelkCoreLibrary::ResolvePackagedDataDir()
{
	const FString Packaged = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectContentDir(), TEXT("YelkData")));
	// Testing for the index first means that a package without one skips extraction and its
	// warning.
	if (FParse::Param(FCommandLine::Get(), TEXT("YelkDataExtract")) &&
		FPaths::FileExists(FPaths::Combine(Packaged, TEXT("yelkdata.index"))))
	{
		const FString Target = FPaths::ConvertRelativePathToFull(
			FPaths::Combine(FPaths::ProjectPersistentDownloadDir(), TEXT("YelkData")));
		FString Report;
		if (ExtractPackagedData(Packaged, Target, Report))
		{
			UE_LOG(LogYelkCore, Log, TEXT("data: %s"), *Report);
			return Target;
		}
		// The copy failed: say why, then read the packaged data in place.
		UE_LOG(LogYelkCore, Warning, TEXT("data: rozbalení selhalo: %s"), *Report);
	}
	// The manifest, not the folder, marks packaged data as present; without it the empty result
	// lets RepoDirFrom try YELK_REPO.
	if (FPaths::FileExists(FPaths::Combine(Packaged, GeneratedSubdir, TEXT("manifest.json"))))
	{
		return Packaged;
	}
	return FString();
}

FString UYelkCoreLibrary::RepoDirFrom(const FString& PackagedRoot)
{
	if (!PackagedRoot.IsEmpty())
	{
		return PackagedRoot;
	}
	const FString Repo = FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_REPO"));
	if (!Repo.IsEmpty() && FPaths::FileExists(FPaths::Combine(Repo, RepoMarker)))
	{
		return Repo;
	}
	return FString();
}

FString UYelkCoreLibrary::RepoDir()
{
	// Resolved once per process, safely against concurrent first calls.
	static const FString PackagedRoot = ResolvePackagedDataDir();
	// Only the packaged root is cached, so a changed YELK_REPO still takes effect when nothing is
	// packaged.
	return RepoDirFrom(PackagedRoot);
}

FString UYelkCoreLibrary::GeneratedDataDir()
{
	const FString Project = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectDir(), TEXT("Generated/YelkData")));
	if (FPaths::FileExists(FPaths::Combine(Project, TEXT("manifest.json"))))
	{
		return Project;
	}
	return FPaths::Combine(RepoDir(), GeneratedSubdir);
}

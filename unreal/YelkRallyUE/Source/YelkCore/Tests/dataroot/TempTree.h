// A temporary folder tree for one test, removed afterwards, with the project
// folder pointed at <tree>/proj while it lives.
#pragma once

#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// Creates a unique folder and redirects the static project directory into it, so the path helpers
// and the code under test resolve there. That setting is shared, so keep one instance alive at a
// time: the first destructor clears it for all.
class FTempTree
{
public:
	FTempTree()
	{
		// mkdtemp replaces the X characters in place, so this must be a writable array.
		char Pattern[] = "/tmp/yelk_dataroot_XXXXXX";
		const char* Made = mkdtemp(Pattern);
		Root = FString(Made ? Made : "/tmp/yelk_dataroot_failed");
		FPaths::SetProjectDir(Project());
	}
	~FTempTree()
	{
		FPaths::SetProjectDir(FString());
		std::filesystem::remove_all(Root.ToUtf8());
	}

	FString Path(const TCHAR* Relative) const { return FPaths::Combine(Root, Relative); }
	FString Project() const { return Path(TEXT("proj")); }
	FString Downloads() const { return FPaths::ConvertRelativePathToFull(FPaths::ProjectPersistentDownloadDir()); }

	static void Write(const FString& File, const FString& Text)
	{
		// A failed assertion leaves only this helper; the calling test runs on.
		ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *File, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
	}
	static FString Read(const FString& File)
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *File);
		return Text;
	}

private:
	FString Root;
};

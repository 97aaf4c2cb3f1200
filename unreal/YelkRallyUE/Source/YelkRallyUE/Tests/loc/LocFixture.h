// A temporary data repository and project for the localisation tests: lang/
// files go into <tree>/repo/lang, YelkLang.ini into <tree>/proj/Saved/Config.
#pragma once

#include "YelkLoc.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class LocTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char Pattern[] = "/tmp/yelk_loc_XXXXXX";
		const char* Made = mkdtemp(Pattern);
		ASSERT_NE(Made, nullptr);
		Root = FString(Made);
		FPaths::SetProjectDir(Root / TEXT("proj"));
		WriteText(Root / TEXT("repo/cpp/include/rivlox/session.hpp"), TEXT("// marker"));
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *(Root / TEXT("repo")));
		FCommandLine::Set(TEXT(""));
		// The service initialises itself on first use; make that happen now,
		// so each test's Reload is the only reading of its files.
		FYelkLoc::Get();
	}

	void TearDown() override
	{
		FCommandLine::Set(TEXT(""));
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
		FPaths::SetProjectDir(FString());
		std::filesystem::remove_all(Root.ToUtf8());
	}

	static void WriteText(const FString& Path, const FString& Text)
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
	}
	static void WriteBytes(const FString& Path, const std::string& Bytes)
	{
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()), *Path));
	}
	void WriteLang(const TCHAR* FileName, const FString& Json) const { WriteText(Root / TEXT("repo/lang") / FileName, Json); }
	FString IniPath() const { return Root / TEXT("proj/Saved/Config/YelkLang.ini"); }
	static void Reload() { FYelkLoc::Get().Init(); }
	static FString Codes() { return FString::Join(FYelkLoc::AvailableLanguages(), TEXT(",")); }

	FString Root;
};

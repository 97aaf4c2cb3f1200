// A throw-away project and data repository for game-module tests: a fresh
// temporary tree whose proj/ is the project folder (Saved/Config lives there)
// and whose repo/ is accepted as the development data root, an empty command
// line, and the log's warnings collected. Everything is undone in TearDown.
#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "HAL/PlatformMisc.h"
#include "Logging/LogMacros.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

class FYelkTestProject : public ::testing::Test
{
protected:
	// Tag names the temporary folder, so a left-over tree tells whose it was.
	void SetUpProject(const char* Tag)
	{
		std::string Pattern = std::string("/tmp/yelk_") + Tag + "_XXXXXX";
		const char* Made = mkdtemp(Pattern.data());
		ASSERT_NE(Made, nullptr);
		Root = FString(Made);
		FPaths::SetProjectDir(Root / TEXT("proj"));
		WriteFile(Root / TEXT("repo/cpp/include/rivlox/session.hpp"), "// marker");
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *(Root / TEXT("repo")));
		FCommandLine::Set(TEXT(""));
	}

	void CaptureWarnings()
	{
		WarningSink = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
			if (Verbosity <= ELogVerbosity::Warning)
			{
				Warnings.Add(Message);
			}
		});
		bCapturing = true;
	}

	void TearDownProject()
	{
		if (bCapturing)
		{
			FYelkLog::RemoveSink(WarningSink);
			bCapturing = false;
		}
		FCommandLine::Set(TEXT(""));
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
		FPaths::SetProjectDir(FString());
		std::filesystem::remove_all(Root.ToUtf8());
	}

	// Writes the bytes as they are, making the folders on the way.
	static void WriteFile(const FString& Path, const std::string& Bytes)
	{
		std::filesystem::create_directories(std::filesystem::path(Path.ToUtf8()).parent_path());
		std::ofstream Out(Path.ToUtf8(), std::ios::binary);
		Out << Bytes;
		ASSERT_TRUE(Out.good()) << Path.ToUtf8();
	}
	static std::string ReadFile(const FString& Path)
	{
		std::ifstream In(Path.ToUtf8(), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}
	static bool Exists(const FString& Path) { return std::filesystem::exists(Path.ToUtf8()); }

	FString Root;
	TArray<FString> Warnings;

private:
	int32 WarningSink = 0;
	bool bCapturing = false;
};

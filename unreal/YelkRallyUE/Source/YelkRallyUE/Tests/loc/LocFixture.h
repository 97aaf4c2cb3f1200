// A temporary data repository and project for the localisation tests: lang/
// files go into <tree>/repo/lang, YelkLang.ini into <tree>/proj/Saved/Config.
#pragma once

#include "Loc/YelkLoc.h"
#include "../Common/YelkTestProject.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"

#include <gtest/gtest.h>
#include <string>

class LocTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("loc");
		// The service initialises itself on first use; make that happen now,
		// so each test's Reload is the only reading of its files.
		FYelkLoc::Get();
	}

	void TearDown() override { TearDownProject(); }

	static void WriteText(const FString& Path, const FString& Text) { WriteFile(Path, Text.ToUtf8()); }
	static void WriteBytes(const FString& Path, const std::string& Bytes)
	{
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()), *Path));
	}
	void WriteLang(const TCHAR* FileName, const FString& Json) const { WriteText(Root / TEXT("repo/lang") / FileName, Json); }
	FString IniPath() const { return Root / TEXT("proj/Saved/Config/YelkLang.ini"); }
	static void Reload() { FYelkLoc::Get().Init(); }
	static FString Codes() { return FString::Join(FYelkLoc::AvailableLanguages(), TEXT(",")); }

};

// A throw-away project for the page-logic tests: default bindings in a
// fresh FYelkInputConfig, the model and capture over it, no language files
// (so every text is its key), and YelkInput.ini watched on disk.
#pragma once

#include "Pages/YelkBindingCapture.h"
#include "Pages/YelkControlsModel.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "../Common/YelkTestProject.h"

#include <filesystem>

class PagesTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("pages");
		FYelkLoc::Get().Init();
	}

	void TearDown() override
	{
		TearDownProject();
		FYelkLoc::Get().Init();
	}

	FString IniFile() const { return Root / TEXT("proj/Saved/Config/YelkInput.ini"); }
	bool IniWritten() const { return std::filesystem::exists(IniFile().ToUtf8()); }
	void ForgetIni() const { std::filesystem::remove(IniFile().ToUtf8()); }

	// What a fresh process reads back from the file.
	static FYelkInputConfig ReadBack()
	{
		FYelkInputConfig Loaded;
		EXPECT_TRUE(Loaded.LoadFile());
		return Loaded;
	}

	FYelkInputConfig Config;
	FYelkControlsModel Model { Config };
	FYelkBindingCapture Capture { Model };
};

inline FString KeyName(const FKey& Key)
{
	return Key.GetFName().ToString();
}

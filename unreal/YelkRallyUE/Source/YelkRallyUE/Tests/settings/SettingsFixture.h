// A fresh options store per test: a temporary project (its Saved folder holds
// YelkSettings.ini) and data repository (lang/ files), an empty command line,
// the engine stand-in's recorders cleared. Make() builds the store after the
// test has written its files and chosen its command line.
#pragma once

#include "Loc/YelkLoc.h"
#include "Settings/YelkModule.h"
#include "Settings/YelkPresets.h"
#include "Settings/YelkSettings.h"
#include "../Common/YelkTestProject.h"

#include "GameFramework/GameUserSettings.h"
#include "GenericPlatform/GenericApplication.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMisc.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "RHI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

class SettingsTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("settings");
		FYelkSettings::DestroyInstanceForTests();
		FYelkLoc::Get().Init();
		UGameUserSettings::ResetStandin();
		FDisplayMetrics::ResetStandinDisplayMetrics();
		YelkSetStandinResolutions({ { 1280, 720, 60 }, { 1920, 1080, 60 }, { 2560, 1440, 60 } });
		YelkSetStandinVideoMemory(0);
		GetEngineIniBuffer() = FYelkEngineIniBuffer();
		SetVar(TEXT("r.RayTracing"), TEXT("0"));
		YelkConsoleLog::ResetPriorities();
		YelkConsoleLog::Clear();
		CaptureWarnings();
	}

	void TearDown() override
	{
		FYelkSettings::DestroyInstanceForTests();
		GetEngineIniBuffer() = FYelkEngineIniBuffer();
		YelkConsoleLog::ResetPriorities();
		TearDownProject();
		FYelkLoc::Get().Init();
	}

	FYelkSettings& Make()
	{
		return FYelkSettings::Get();
	}

	static void WriteText(const FString& Path, const std::string& Bytes) { WriteFile(Path, Bytes); }
	static std::string ReadBytes(const FString& Path) { return ReadFile(Path); }

	FString SettingsFile() const { return Root / TEXT("proj/Saved/Config/YelkSettings.ini"); }
	FString EngineIni() const { return Root / TEXT("proj/Saved/Config/Windows/Engine.ini"); }
	void WriteSettingsFile(const std::string& Bytes) const { WriteText(SettingsFile(), Bytes); }
	void WriteLang(const TCHAR* Code, const std::string& Json) const
	{
		WriteText(Root / TEXT("repo/lang") / (FString(Code) + TEXT(".json")), Json);
	}

	static IConsoleVariable* Var(const TCHAR* Name) { return IConsoleManager::Get().FindConsoleVariable(Name); }
	static void SetVar(const TCHAR* Name, const TCHAR* Value, EConsoleVariableFlags SetBy = ECVF_SetByCode)
	{
		if (IConsoleVariable* V = Var(Name))
		{
			V->Set(Value, SetBy);
		}
	}
	// The accepted writes since the last Clear, as "name=value", limited to
	// names starting with Prefix.
	static TArray<FString> Writes(const TCHAR* Prefix)
	{
		TArray<FString> Lines;
		for (const FString& Line : YelkConsoleLog::AcceptedLines())
		{
			if (Line.StartsWith(Prefix, ESearchCase::CaseSensitive))
			{
				Lines.Add(Line);
			}
		}
		return Lines;
	}
	static std::string Joined(const TArray<FString>& Lines)
	{
		return FString::Join(Lines, TEXT(" ")).ToUtf8();
	}

};

// The switch table: every declared switch reads its documented form, a value
// out of its range is refused, and no game file outside Common/ reads the
// command line itself or names a switch the table does not declare.
#include "Common/YelkSwitches.h"

#include "Misc/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
	struct FCommandLineScope
	{
		explicit FCommandLineScope(const FString& Text) { FCommandLine::Set(*Text); }
		~FCommandLineScope() { FCommandLine::Set(TEXT("")); }
	};

	// A value of the switch's documented form and what a reader gets from it.
	FString SampleValue(const FYelkSwitchDef& Def)
	{
		switch (Def.Type)
		{
		case EYelkSwitchType::List:
			return TEXT("1.5,2,x");
		case EYelkSwitchType::Integer:
			return FString::Printf(TEXT("%d"), Def.HasRange() ? static_cast<int32>(Def.Min) : 3);
		case EYelkSwitchType::Number:
			return FString::Printf(TEXT("%g"), Def.HasRange() ? Def.Min + 0.5 : 2.5);
		default:
			return TEXT("OKRUH");
		}
	}

	std::string Utf8(const TCHAR* Text)
	{
		return FString(Text).ToUtf8();
	}

	std::filesystem::path GameSourceRoot()
	{
		return std::filesystem::path(YELK_SOURCE_DIR) / "unreal";
	}

	// Every shipped source file of the game module and the game program.
	std::vector<std::filesystem::path> GameSources()
	{
		std::vector<std::filesystem::path> Files;
		for (const char* Dir : { "YelkRallyUE/Source/YelkRallyUE", "YelkGame" })
		{
			for (const auto& Entry : std::filesystem::recursive_directory_iterator(GameSourceRoot() / Dir))
			{
				const std::string Path = Entry.path().generic_string();
				const std::string Ext = Entry.path().extension().string();
				if (Entry.is_regular_file() && (Ext == ".cpp" || Ext == ".h") && Path.find("/Tests/") == std::string::npos)
				{
					Files.push_back(Entry.path());
				}
			}
		}
		return Files;
	}

	std::string ReadText(const std::filesystem::path& Path)
	{
		std::ifstream In(Path);
		std::stringstream Text;
		Text << In.rdbuf();
		return Text.str();
	}
}

TEST(SwitchTable, EveryDeclarationIsCompleteAndNamedOnce)
{
	std::set<std::string> Names;
	for (const FYelkSwitchDef& Def : GetYelkSwitches())
	{
		const std::string Name = Utf8(Def.Name);
		EXPECT_TRUE(Names.insert(Name).second) << Name << " is declared twice";
		EXPECT_EQ(Def.Type == EYelkSwitchType::Flag, Name.back() != '=') << Name << ": a value switch ends in \"=\", a flag does not";
		EXPECT_TRUE(Def.Help != nullptr && *Def.Help != 0) << Name << " has no help line";
		EXPECT_LE(Def.Min, Def.Max) << Name;
		EXPECT_EQ(FindYelkSwitch(Def.Name), &Def);
	}
	EXPECT_EQ(FindYelkSwitch(TEXT("YelkNoSuchSwitch=")), nullptr);
}

TEST(SwitchTable, EverySwitchReadsItsDocumentedForm)
{
	for (const FYelkSwitchDef& Def : GetYelkSwitches())
	{
		SCOPED_TRACE(Utf8(Def.Name));
		if (Def.Type == EYelkSwitchType::Flag)
		{
			const FCommandLineScope Scope(FString(TEXT("-")) + Def.Name);
			EXPECT_TRUE(YelkSwitch(Def.Name));
			EXPECT_FALSE(YelkSwitch(Def.Name, TEXT("other words")));
			continue;
		}
		const FString Sample = SampleValue(Def);
		const FCommandLineScope Scope(FString(TEXT("first ")) + Def.Name + Sample + TEXT(" last"));
		FString Text;
		ASSERT_TRUE(YelkSwitchValue(Def.Name, Text));
		EXPECT_EQ(Text, Sample);
		if (Def.Type == EYelkSwitchType::Integer)
		{
			int32 Value = -1;
			ASSERT_TRUE(YelkSwitchValue(Def.Name, Value));
			EXPECT_EQ(Value, FCString::Atoi(*Sample));
			int32 Ranged = -1;
			EXPECT_TRUE(YelkSwitchValueInRange(Def.Name, Ranged));
			EXPECT_EQ(Ranged, Value);
		}
		if (Def.Type == EYelkSwitchType::Number)
		{
			double Value = -1.0;
			ASSERT_TRUE(YelkSwitchValue(Def.Name, Value));
			EXPECT_DOUBLE_EQ(Value, FCString::Atod(*Sample));
		}
		EXPECT_FALSE(YelkSwitchValue(Def.Name, Text, TEXT("other words")));
	}
}

TEST(SwitchTable, TextStopsAtACommaAndAListDoesNot)
{
	const FCommandLineScope Scope(TEXT("YelkTrack=OKRUH,SMYCKA YelkShots=1,2.5 YelkQuit=3"));
	FString Track, Shots;
	ASSERT_TRUE(YelkSwitchValue(TEXT("YelkTrack="), Track));
	ASSERT_TRUE(YelkSwitchValue(TEXT("YelkShots="), Shots));
	EXPECT_EQ(Track, TEXT("OKRUH"));
	EXPECT_EQ(Shots, TEXT("1,2.5"));
}

TEST(SwitchTable, ValuesOutOfTheirRangeAreRefused)
{
	for (const FYelkSwitchDef& Def : GetYelkSwitches())
	{
		if (!Def.HasRange())
		{
			continue;
		}
		SCOPED_TRACE(Utf8(Def.Name));
		EXPECT_TRUE(IsInYelkSwitchRange(Def.Name, Def.Min));
		EXPECT_TRUE(IsInYelkSwitchRange(Def.Name, Def.Max));
		EXPECT_FALSE(IsInYelkSwitchRange(Def.Name, Def.Min - 1.0));
		if (Def.Max < 2147483647.0)
		{
			EXPECT_FALSE(IsInYelkSwitchRange(Def.Name, Def.Max + 1.0));
		}
		if (Def.Type == EYelkSwitchType::Integer)
		{
			const FCommandLineScope Scope(FString::Printf(TEXT("%s%d"), Def.Name, static_cast<int32>(Def.Min) - 1));
			int32 Kept = 42;
			EXPECT_FALSE(YelkSwitchValueInRange(Def.Name, Kept));
			EXPECT_EQ(Kept, 42);
		}
	}
	// The camera modes run 1 to 7; a negative quality asks for nothing.
	EXPECT_FALSE(IsInYelkSwitchRange(TEXT("YelkCam="), 8));
	EXPECT_FALSE(IsInYelkSwitchRange(TEXT("YelkQuality="), -1));
	EXPECT_FALSE(IsInYelkSwitchRange(TEXT("YelkLat="), 90.5));
}

TEST(SwitchTable, AnUndeclaredOrMistypedSwitchReadsAsAbsent)
{
	const FCommandLineScope Scope(TEXT("-YelkNoSuchFlag YelkNoSuch=1 -YelkTrack= YelkDrive=1"));
	FString Text;
	EXPECT_FALSE(YelkSwitch(TEXT("YelkNoSuchFlag")));
	EXPECT_FALSE(YelkSwitchValue(TEXT("YelkNoSuch="), Text));
	// A value switch asked for as a flag, and a flag asked for as a value.
	EXPECT_FALSE(YelkSwitch(TEXT("YelkTrack=")));
	EXPECT_FALSE(YelkSwitchValue(TEXT("YelkDrive="), Text));
}

// Only Common/ reads the command line, and every switch a game file names is
// declared: a reader added elsewhere, or a switch that skips the table,
// fails here.
TEST(SwitchTable, NoGameFileOutsideCommonReadsTheCommandLine)
{
	const std::regex Reader(R"(FParse::(Value|Param)|FCommandLine::Get)");
	const std::regex ValueName(R"re(TEXT\("(Yelk[A-Za-z0-9]+=)"\))re");
	const std::regex FlagName(R"re(YelkSwitch\(TEXT\("([A-Za-z0-9]+)"\))re");
	std::set<std::string> Used;
	for (const std::filesystem::path& File : GameSources())
	{
		const std::string Path = File.generic_string();
		const std::string Text = ReadText(File);
		const bool bCommon = Path.find("/YelkRallyUE/Common/") != std::string::npos;
		// The program's entry point hands its arguments to the engine.
		if (!bCommon && File.filename() != "YelkGameMain.cpp")
		{
			EXPECT_FALSE(std::regex_search(Text, Reader)) << Path << " reads the command line itself";
		}
		for (const std::regex* Pattern : { &ValueName, &FlagName })
		{
			for (auto It = std::sregex_iterator(Text.begin(), Text.end(), *Pattern); It != std::sregex_iterator(); ++It)
			{
				const std::string Name = (*It)[1].str();
				if (!bCommon)
				{
					Used.insert(Name);
				}
				EXPECT_NE(FindYelkSwitch(*FString(Name)), nullptr) << Path << " names " << Name << ", which is not declared";
			}
		}
	}
	// And no declaration outlives its reader.
	for (const FYelkSwitchDef& Def : GetYelkSwitches())
	{
		const std::string Name = Utf8(Def.Name);
		if (Name.rfind("Yelk", 0) == 0)
		{
			EXPECT_TRUE(Used.count(Name) != 0) << Name << " is declared but no game file reads it";
		}
	}
}

// Every key and pad button the game reacts to is read by the input (Input/)
// through the binding table: no other source of the game's modules reads a
// key, a pad button, a mouse button or a key event's key itself. A reader
// that slips in elsewhere would act on a key the controls page cannot
// rebind, or take a key from its owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	// What reads a raw key: the engine's key names, the player controller's
	// key tests and the user interface events' keys and buttons.
	const char* const RawReads[] = {
		"EKeys::",
		"IsInputKeyDown",
		"WasInputKeyJustPressed",
		"WasInputKeyJustReleased",
		"GetInputAnalogKeyState",
		"GetKey()",
		"GetEffectingButton",
		"TEXT(\"Gamepad_", // a pad button by its name
	};

	bool IsSource(const std::filesystem::path& Path)
	{
		const std::string Ext = Path.extension().string();
		return Ext == ".cpp" || Ext == ".h";
	}

	// The raw reads in every source under Root outside Input/ and Tests/, as
	// "path:line: text".
	std::vector<std::string> FindRawReads(const std::filesystem::path& Root)
	{
		std::vector<std::string> Found;
		for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
		{
			if (!Entry.is_regular_file() || !IsSource(Entry.path()))
			{
				continue;
			}
			const std::string Relative = std::filesystem::relative(Entry.path(), Root).generic_string();
			if (Relative.rfind("Input/", 0) == 0 || Relative.find("Tests/") != std::string::npos)
			{
				continue;
			}
			std::ifstream File(Entry.path());
			std::string Line;
			for (int Number = 1; std::getline(File, Line); ++Number)
			{
				for (const char* Read : RawReads)
				{
					if (Line.find(Read) != std::string::npos)
					{
						Found.push_back(Relative + ":" + std::to_string(Number) + ": " + Line);
						break;
					}
				}
			}
		}
		return Found;
	}

	std::string Join(const std::vector<std::string>& Lines)
	{
		std::ostringstream Text;
		for (const std::string& Line : Lines)
		{
			Text << "\n  " << Line;
		}
		return Text.str();
	}
}

TEST(RawKeyReaders, OnlyTheInputReadsKeys)
{
	const std::filesystem::path Source = std::filesystem::path(YELK_SOURCE_DIR) / "unreal";
	for (const char* Module : { "YelkRallyUE/Source/YelkRallyUE", "YelkRallyUE/Source/YelkCore", "YelkGame" })
	{
		SCOPED_TRACE(Module);
		ASSERT_TRUE(std::filesystem::is_directory(Source / Module));
		const std::vector<std::string> Found = FindRawReads(Source / Module);
		EXPECT_TRUE(Found.empty()) << "keys read outside Input/:" << Join(Found);
	}
}

TEST(RawKeyReaders, TheScanFindsAReaderOutsideTheInput)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("yelk_raw_key_scan_" + std::to_string(getpid()));
	std::filesystem::remove_all(Root);
	std::filesystem::create_directories(Root / "Input");
	std::filesystem::create_directories(Root / "Hud");
	std::filesystem::create_directories(Root / "Tests" / "hud");
	std::ofstream(Root / "Input" / "Reader.cpp") << "bool A = Player->IsInputKeyDown(EKeys::D);\n";
	std::ofstream(Root / "Tests" / "hud" / "HudTest.cpp") << "TapKey(EKeys::D);\n";
	std::ofstream(Root / "Hud" / "Hud.cpp") << "// the dashboard\nif (Event.GetKey() == Key) {}\n";
	std::ofstream(Root / "Hud" / "Hud.txt") << "EKeys::D\n";
	const std::vector<std::string> Found = FindRawReads(Root);
	std::filesystem::remove_all(Root);
	ASSERT_EQ(Found.size(), 1u) << Join(Found);
	EXPECT_EQ(Found[0], "Hud/Hud.cpp:2: if (Event.GetKey() == Key) {}");
}

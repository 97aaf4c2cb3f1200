/*
 * Checks the settings file in both directions: the exact bytes the store writes, and what it makes
 * of good, old, damaged or unreadable files and of command-line overrides. A test first puts the
 * file or command line in place, because Make() reads them while creating the store, and then
 * looks at values, warnings and the file on disk. To load again within a test, the old store must
 * be destroyed first, or the new input would not be read. DefaultFile() is the reference text for
 * the exact comparison, the round trip and the random edits.
 */
#include "SettingsFixture.h"

#include <random>

#include <filesystem>
#include <sys/stat.h>

using namespace std::string_literals;

namespace
{
	// The file a fresh store writes on its first change (of `fpsOn` to 1).
	std::string DefaultFile()
	{
		// Nine fixed lines come first, from the comment to physVer, with whole numbers written
		// plainly. The 68 option lines after them carry at least one decimal, as in "fov=100.0".
		// Order and number format are part of the expected bytes, so a new saved option needs its
		// line here at the right place.
		const char* Lines[] = {
			"; Yelk Rally UE – nastavení (okno Options); smazáním souboru se vrátí výchozí hodnoty",
			"[Yelk]", "track=TEST", "car=YKR1", "manualGear=0", "quality=3", "opponent=0", "oppCar=YKR2", "physVer=1",
			"timeOfDay=2.0", "speed=1.0", "dmgMode=1.0", "dmgRepair=0.0", "preset=3.0", "resolution=0.0", "windowMode=1.0",
			"monitor=0.0", "vsync=1.0", "fpsLimit=0.0", "hdr=0.0", "fov=100.0", "fpsOn=1.0", "units=0.0", "dashOn=1.0",
			"screenPct=100.0", "aa=3.0", "shadows=4.0", "gi=2.0", "reflections=2.0", "rayTracing=1.0", "textures=3.0",
			"postProcess=3.0", "effects=3.0", "viewDist=3.0", "motionBlur=1.0", "bloom=1.0", "skidmarks=1.0",
			"particles=1.0", "vegetation=2.0", "flowers=1.0", "clouds=2.0", "ambient=1.0", "sndMaster=100.0",
			"hz=1000.0", "body=1.0", "crash=4.0", "lt=1.0", "wg=1.0", "df=1.0", "eb=1.0", "ab=1.0", "ss=1.0", "tm=1.0",
			"sim=0.0", "tc=1.0", "ch6=0.0", "tyres=2.0", "drvKg=90.0", "drvRight=0.0", "gb=5.0", "bb=0.0", "arb=0.0",
			"rh=0.0", "arc=100.0", "esp=0.0", "lsd=100.0", "dff=0.0", "dfr=0.0", "susp=0.0", "cmb=0.0", "toe=0.0",
			"fd=0.0", "abs=1.0", "steerSpd=14.0", "ghostSolo=1.0", "rain=0.0", "snow=0.0",
		};
		std::string Text;
		for (const char* Line : Lines)
		{
			Text += Line;
			// Each line, the last one included, ends in CRLF on every platform.
			Text += "\r\n";
		}
		return Text;
	}
}

TEST_F(SettingsTest, MissingFileKeepsDefaultsAndTheFirstChangeWritesTheWholeFile)
{
	FYelkSettings& S = Make();
	EXPECT_EQ(S.GetValue(TEXT("quality")), 3.0);
	EXPECT_EQ(S.TrackName.ToU16(), u"TEST");
	EXPECT_FALSE(S.bSaveDisabled);
	// Creating a store must not write the file; only a change does.
	EXPECT_FALSE(Exists(SettingsFile()));
	S.SetValue(TEXT("fpsOn"), 1, nullptr);
	const std::string Written = ReadBytes(SettingsFile());
	EXPECT_EQ(Written, DefaultFile());
	// 11 is the length of "physVer=1" plus CR and LF, so the count starts at the first option
	// line.
	const std::string Options = Written.substr(Written.find("physVer=1\r\n") + 11);
	int32 OptionLines = 0;
	for (char C : Options)
	{
		OptionLines += C == '\n';
	}
	EXPECT_EQ(OptionLines, 68) << "option lines after the nine fixed ones";
	EXPECT_TRUE(Warnings.IsEmpty());
	// A default-made iterator is the end marker, so being unequal to it means that the folder
	// holds at least one entry.
	EXPECT_TRUE(std::filesystem::directory_iterator((Root / TEXT("proj/Saved/Config")).ToUtf8()) !=
				std::filesystem::directory_iterator())
		<< "the folder was made";
	for (const auto& Entry : std::filesystem::directory_iterator((Root / TEXT("proj/Saved/Config")).ToUtf8()))
	{
		EXPECT_EQ(Entry.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file is left";
	}
}

TEST_F(SettingsTest, FileRoundTripsByteForByte)
{
	std::string Edited = DefaultFile();
	// Replaces the first match only. A text that is not found makes std::string::replace throw, so
	// a stale entry cannot pass unnoticed.
	auto Replace = [&Edited](const std::string& From, const std::string& To) {
		Edited.replace(Edited.find(From), From.size(), To);
	};
	Replace("track=TEST", "track=LOOP_2");
	Replace("manualGear=0", "manualGear=1");
	Replace("opponent=0", "opponent=4");
	Replace("oppCar=YKR2", "oppCar=AB12");
	Replace("speed=1.0", "speed=1.35");
	Replace("gb=5.0", "gb=-5.0");
	Replace("hz=1000.0", "hz=550.0");
	Replace("quality=3", "quality=1");
	WriteSettingsFile(Edited);
	{
		FYelkSettings& S = Make();
		EXPECT_EQ(S.TrackName.ToU16(), u"LOOP_2");
		EXPECT_TRUE(S.bManualGear);
		EXPECT_EQ(S.Opponent, 4);
		EXPECT_EQ(S.OppCar.ToU16(), u"AB12");
		EXPECT_EQ(S.GetValue(TEXT("speed")), 1.35);
		EXPECT_EQ(S.GetValue(TEXT("quality")), 1.0);
		// Loading alone does not rewrite the file, so the save is asked for. Equal bytes
		// afterwards mean that reading lost nothing, such as the 1.35 or the minus in gb=-5.0.
		S.Save();
	}
	EXPECT_EQ(ReadBytes(SettingsFile()), Edited);
}

TEST_F(SettingsTest, FileValuesAreClampedToTheirRows)
{
	// Besides values out of range, the text holds a key in other case with spaces around it, a
	// repeated key, a commented-out key, an unknown key, an empty key and a line without an equals
	// sign.
	WriteSettingsFile("[Yelk]\r\nphysVer=1\r\n"
					  "shadows=7\r\nfov=200\r\nhz=333\r\ntimeOfDay=2.6\r\nvsync=5\r\noppCar=AB\r\nopponent=9\r\nquality=-1\r\n"
					  "music=1\r\nlanguage=3\r\nscreenPct=87\r\n SPEED = 0.7 \r\ngpuInfo=4\r\ndefaults=1\r\nfpsLimit=144\r\n"
					  "fpsLimit=145\r\ncrash=3\r\nunknown=5\r\n=5\r\nno equals sign\r\n;dmgMode=3\r\n");
	FYelkSettings& S = Make();
	struct FCase
	{
		const TCHAR* Key;
		double Loaded;
	};
	// Ranges clamp, so fov 200 becomes 125, and timeOfDay 2.6 rounds to 3. An hz of 333 ends at 20
	// and not at its default of 1000. For fpsLimit the later line wins: 145 replaces the accepted
	// 144 and ends as 0. vsync keeps its 5, and music stays 0 whatever the file says.
	const FCase Cases[] = {
		{ TEXT("shadows"), 4 }, { TEXT("fov"), 125 }, { TEXT("hz"), 20 }, { TEXT("timeOfDay"), 3 }, { TEXT("vsync"), 5 },
		{ TEXT("quality"), 0 }, { TEXT("music"), 0 }, { TEXT("language"), 0 }, { TEXT("screenPct"), 87 },
		// Info and Action rows keep the number like any other enabled row.
		{ TEXT("speed"), 0.7 }, { TEXT("gpuInfo"), 4 }, { TEXT("defaults"), 1 }, { TEXT("fpsLimit"), 0 },
		{ TEXT("crash"), 3 }, { TEXT("dmgMode"), 1 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(S.GetValue(Case.Key), Case.Loaded) << FString(Case.Key).ToUtf8();
	}
	EXPECT_EQ(S.OppCar.ToU16(), u"YKR2") << "an opponent car id must have four characters";
	EXPECT_EQ(S.Opponent, 6);
	// The stored 5 is not one of the two switch states, but it is shown as On.
	EXPECT_EQ(S.GetOptionValueText(*S.FindOption(TEXT("vsync"))).ToU16(), u"On");
}

TEST_F(SettingsTest, FilesOfTheFirstVersionGetTheClassicChassisAndBodyContact)
{
	// Without a physVer line the file counts as first version: ch6 and body are replaced, while
	// tc=0 from the same file is kept. With physVer=2 below, the same two keys load as written.
	WriteSettingsFile("[Yelk]\r\nch6=1\r\nbody=0\r\ntc=0\r\n");
	{
		FYelkSettings& S = Make();
		EXPECT_EQ(S.GetValue(TEXT("ch6")), 0.0);
		EXPECT_EQ(S.GetValue(TEXT("body")), 1.0);
		EXPECT_EQ(S.GetValue(TEXT("tc")), 0.0);
	}
	FYelkSettings::DestroyInstanceForTests();
	WriteSettingsFile("[Yelk]\r\nch6=1\r\nbody=0\r\nphysVer=2\r\n");
	FYelkSettings& S = Make();
	EXPECT_EQ(S.GetValue(TEXT("ch6")), 1.0);
	EXPECT_EQ(S.GetValue(TEXT("body")), 0.0);
}

TEST_F(SettingsTest, DamagedFilesLoadWhatTheyCanAndKeepDefaultsForTheRest)
{
	const std::string Whole = "; comment\r\n[Yelk]\r\ntrack=LOOP\r\nopponent=2\r\nphysVer=1\r\nfov=90.0\r\ngb=-3.0\r\nsnow=35.0\r\n";
	// Cut in the middle of the "gb" line: what came before is kept, the rest stays default.
	WriteSettingsFile(Whole.substr(0, Whole.find("gb=-3.0") + 3));
	{
		FYelkSettings& S = Make();
		EXPECT_EQ(S.TrackName.ToU16(), u"LOOP");
		EXPECT_EQ(S.GetValue(TEXT("fov")), 90.0);
		// The key is present but no number follows, so gb reads as 0 and not as its default of 5.
		// The snow line was cut off entirely and keeps its default.
		EXPECT_EQ(S.GetValue(TEXT("gb")), 0.0) << "\"gb=-\" holds no number: 0";
		EXPECT_EQ(S.GetValue(TEXT("snow")), 0.0);
	}

	// The s suffix keeps the zero bytes inside the strings; a plain literal would end at the first
	// one. The first text is split before its digits so that a digit 0 is not swallowed by the
	// octal escape in front of it.
	const std::string Hostile[] = {
		"\xFF\xFE" "f\0o\0v\0=\0" "9\0" "0\0"s, // UTF-16 text
		"fov=90\0garbage\r\nopponent=\xC3\x28\r\ntrack=../../etc\r\ncar=A\nB\r\nphysVer=1"s,
		"fov=nan\r\ngb=inf\r\nspeed=1e999\r\nbb=-1e999\r\nsteerSpd=0x20\r\nopponent=99999999999999999999\r\nmanualGear=yes\r\n"
		"quality=\r\narb=7abc\r\nrh=--1\r\nfd=.5e1\r\nphysVer=1\r\n",
		std::string(200000, '=') + "\r\n" + std::string(300000, 'x') + "=1\r\nfov=95\r\nphysVer=1",
		"\r\r\n\n\r=\r==\r\nfov==90\r\nfov\r\nphysVer=1\r\n",
	};
	for (const std::string& Bytes : Hostile)
	{
		FYelkSettings::DestroyInstanceForTests();
		WriteSettingsFile(Bytes);
		FYelkSettings& S = Make();
		// The rows do not depend on the file, so their number must be the same after any input. It
		// is larger than 68 because not every row is saved.
		ASSERT_EQ(S.Options.Num(), 94);
		for (const FYelkOptionDef& Row : S.Options)
		{
			const double V = S.GetValue(Row.Key);
			EXPECT_TRUE(std::isfinite(V)) << Row.Key.ToString().ToUtf8();
			// Only Number rows promise to stay between Min and Max; for the others a finite value
			// is enough here.
			if (Row.Kind == EYelkOptionKind::Number)
			{
				EXPECT_TRUE(V >= Row.Min && V <= Row.Max) << Row.Key.ToString().ToUtf8() << " " << V;
			}
		}
		EXPECT_EQ(S.TrackName.ToU16(), u"TEST") << "an id with path characters is not taken";
		EXPECT_FALSE(S.CarId.Contains(TEXT("\n")));
		// JSON has no notation for nan, so one such value would make the whole options text
		// unreadable to a parser.
		EXPECT_EQ(S.BuildCoreOptionsJson().Find(TEXT("nan")), INDEX_NONE);
	}
	// The third text: what is no plain decimal number reads as 0, then its row's range applies.
	FYelkSettings::DestroyInstanceForTests();
	WriteSettingsFile(Hostile[2]);
	{
		FYelkSettings& S = Make();
		// "nan" reads as 0, and 0 lies below this row's range, so the lower limit comes out and
		// not the default of 100.
		EXPECT_EQ(S.GetValue(TEXT("fov")), S.FindOption(TEXT("fov"))->Min);
		EXPECT_EQ(S.GetValue(TEXT("gb")), 0.0);
		EXPECT_EQ(S.GetValue(TEXT("speed")), S.FindOption(TEXT("speed"))->Min) << "1e999 is no finite number";
		EXPECT_EQ(S.GetValue(TEXT("steerSpd")), 4.0) << "0x20 is read as its leading 0, then clamped";
		EXPECT_EQ(S.Opponent, 6) << "a huge number saturates, then clamps";
		EXPECT_FALSE(S.bManualGear);
		EXPECT_EQ(S.GetValue(TEXT("quality")), 0.0);
		// The leading number counts and the rest is dropped, so 7abc gives 7. "--1" has no leading
		// number and gives 0, while .5e1 is 0.5 times 10, or 5.
		EXPECT_EQ(S.GetValue(TEXT("arb")), 7.0);
		EXPECT_EQ(S.GetValue(TEXT("rh")), 0.0);
		EXPECT_EQ(S.GetValue(TEXT("fd")), 5.0);
	}
	// Track and car ids are taken as they are, unless they would become a path.
	struct FIdCase
	{
		const char* Line;
		const char16_t* Track;
		const char16_t* Car;
	};
	// Spaces and letters outside ASCII are kept. "..", a slash, a backslash or a colon makes the
	// id refused, and the default stays. An empty track is accepted as empty.
	const FIdCase Ids[] = {
		{ "track=Moje trať 2\r\ncar=A", u"Moje trať 2", u"A" },
		{ "track=..\r\ncar=..\\x", u"TEST", u"YKR1" },
		{ "track=C:TRK\r\ncar=a/b", u"TEST", u"YKR1" },
		{ "track=\r\ncar=ZUBR", u"", u"ZUBR" },
	};
	for (const FIdCase& Case : Ids)
	{
		FYelkSettings::DestroyInstanceForTests();
		WriteSettingsFile(std::string("[Yelk]\r\nphysVer=1\r\n") + Case.Line + "\r\n");
		FYelkSettings& S = Make();
		EXPECT_EQ(S.TrackName.ToU16(), Case.Track) << Case.Line;
		EXPECT_EQ(S.CarId.ToU16(), Case.Car) << Case.Line;
	}
}

TEST_F(SettingsTest, RandomBytesNeverBreakTheStore)
{
	// The fixed seed gives the same sequence on each run, so a failing round can be repeated.
	std::mt19937 Random(1234);
	// Mostly characters that mean something to the reader, such as separators, line ends, signs
	// and digits, plus bytes that are not valid UTF-8 on their own.
	const std::string Alphabet = "=;[]\r\n \t.-+e0123456789abcfovshzpqrtuyinmlgdkAB\xC3\xA9\xFF";
	for (int32 Round = 0; Round < 60; ++Round)
	{
		std::string Bytes = DefaultFile();
		const int32 Edits = 1 + static_cast<int32>(Random() % 40);
		for (int32 Edit = 0; Edit < Edits; ++Edit)
		{
			Bytes[Random() % Bytes.size()] = Alphabet[Random() % Alphabet.size()];
		}
		// Cuts the text at a random length from 0 up to its full size; the + 1 makes the full size
		// possible.
		Bytes.resize(Random() % (Bytes.size() + 1));
		FYelkSettings::DestroyInstanceForTests();
		WriteSettingsFile(Bytes);
		FYelkSettings& S = Make();
		for (const FYelkOptionDef& Row : S.Options)
		{
			const double V = S.GetValue(Row.Key);
			ASSERT_TRUE(std::isfinite(V));
			if (Row.Kind == EYelkOptionKind::Number)
			{
				ASSERT_TRUE(V >= Row.Min && V <= Row.Max) << Row.Key.ToString().ToUtf8();
			}
		}
		S.Save();
		FYelkSettings::DestroyInstanceForTests();
		const std::string Saved = ReadBytes(SettingsFile());
		FYelkSettings& Again = Make();
		Again.Save();
		// The damaged input itself need not survive. After one load and save the text must be
		// stable, so that loading and saving it again changes no byte.
		ASSERT_EQ(ReadBytes(SettingsFile()), Saved) << "what is saved loads back to the same file";
	}
}

TEST_F(SettingsTest, OversizedFileIsRefusedWithAWarning)
{
	// Two MiB of semicolons follow a perfectly readable first line. That fov stays at 100 shows
	// that the file is refused as a whole and not read up to a limit.
	WriteSettingsFile("fov=90\r\n" + std::string(2 << 20, ';'));
	FYelkSettings& S = Make();
	EXPECT_EQ(S.GetValue(TEXT("fov")), 100.0);
	ASSERT_EQ(Warnings.Num(), 1);
	EXPECT_TRUE(Warnings[0].Contains(TEXT("YelkSettings.ini")));
}

TEST_F(SettingsTest, ANamedPipeInThePlaceOfTheFileIsRefusedAtOnce)
{
	// Opening a pipe without a writer the ordinary way waits for ever.
	const std::string Path = SettingsFile().ToUtf8();
	std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
	// Has to succeed before going on: without the pipe the file would just be missing, and the
	// defaults would appear for another reason.
	ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
	FYelkSettings& S = Make();
	EXPECT_EQ(S.GetValue(TEXT("fov")), 100.0);
	ASSERT_EQ(Warnings.Num(), 1);
	EXPECT_TRUE(Warnings[0].EndsWith(TEXT("YelkSettings.ini: not a regular file; defaults kept"))) << Warnings[0].ToUtf8();
}

TEST_F(SettingsTest, FailedWriteIsLoggedAndLeavesTheStoreWorking)
{
	// A plain file under the folder's name makes it impossible to create the folder, so the save
	// must fail.
	WriteText(Root / TEXT("proj/Saved/Config"), "a file where the folder belongs");
	FYelkSettings& S = Make();
	S.SetValue(TEXT("fov"), 90, nullptr);
	// The change stays in memory although it did not reach the disk.
	EXPECT_EQ(S.GetValue(TEXT("fov")), 90.0);
	ASSERT_FALSE(Warnings.IsEmpty());
	EXPECT_TRUE(Warnings[0].Contains(TEXT("Settings not saved"))) << Warnings[0].ToUtf8();
	EXPECT_TRUE(Warnings[0].Contains(TEXT("YelkSettings.ini")));
}

TEST_F(SettingsTest, AutomationSwitchesTurnSavingOff)
{
	// One switch is enough to turn saving off, even "YelkRain=" with nothing after the sign.
	const TCHAR* Lines[] = { TEXT("-YelkReplay"), TEXT("YelkShots=1,2"), TEXT("YelkQuit=5"), TEXT("YelkScreen=menu"),
		TEXT("YelkQuality=2"), TEXT("YelkRain="), TEXT("YelkSnow=0.5"), TEXT("YelkSet=fov:90") };
	for (const TCHAR* Line : Lines)
	{
		FYelkSettings::DestroyInstanceForTests();
		FCommandLine::Set(Line);
		FYelkSettings& S = Make();
		EXPECT_TRUE(S.bSaveDisabled) << FString(Line).ToUtf8();
		S.SetValue(TEXT("fpsOn"), 1, nullptr);
		EXPECT_FALSE(Exists(SettingsFile())) << FString(Line).ToUtf8();
	}
	FYelkSettings::DestroyInstanceForTests();
	// Both words contain "YelkReplay" but are other switches, so names must be matched whole and
	// saving stays on.
	FCommandLine::Set(TEXT("-YelkReplayName=x -NoYelkReplay"));
	EXPECT_FALSE(Make().bSaveDisabled);
}

TEST_F(SettingsTest, WeatherOverridesTakeFractionsOrPercentages)
{
	// Values up to 1 are fractions and are multiplied by 100, larger ones are already percentages:
	// 0.5 gives 50, 1 gives 100 and 80 stays 80. The result is held between 0 and 100, and nan
	// counts as 0.
	const std::pair<const TCHAR*, double> Cases[] = {
		{ TEXT("YelkRain=0.5"), 50 }, { TEXT("YelkRain=80"), 80 }, { TEXT("YelkRain=1"), 100 }, { TEXT("YelkRain=250"), 100 },
		{ TEXT("YelkRain=-3"), 0 }, { TEXT("YelkRain=nan"), 0 }, { TEXT("YelkRain=0.333"), 33.3 },
	};
	for (const auto& [Line, Rain] : Cases)
	{
		FYelkSettings::DestroyInstanceForTests();
		FCommandLine::Set(Line);
		FYelkSettings& S = Make();
		// Compared with a small tolerance, since 0.333 times 100 need not be exactly 33.3 in
		// binary.
		EXPECT_DOUBLE_EQ(S.GetValue(TEXT("rain")), Rain) << FString(Line).ToUtf8();
		EXPECT_TRUE(S.bSaveDisabled);
	}
	FYelkSettings::DestroyInstanceForTests();
	FCommandLine::Set(TEXT("YelkSnow=0.25"));
	FYelkSettings& S = Make();
	EXPECT_EQ(S.GetValue(TEXT("snow")), 25.0);
	// The store keeps 25 percent, while the console variable receives the fraction 0.25.
	EXPECT_FLOAT_EQ(Var(TEXT("yelk.Snow"))->GetFloat(), 0.25f) << "the store's creation pushes the variables";
}

TEST_F(SettingsTest, ForcedQualityWritesItsPresetWithoutSaving)
{
	FCommandLine::Set(TEXT("YelkQuality=0"));
	FYelkSettings& S = Make();
	for (const FYelkQualityPresetRow& Row : GetQualityPresets())
	{
		// Values[0] is the column of preset 0, so each option that the preset table lists is
		// checked against its own row.
		EXPECT_EQ(S.GetValue(Row.Key), Row.Values[0]) << FString(Row.Key).ToUtf8();
	}
	EXPECT_EQ(S.GetValue(TEXT("preset")), 0.0);
	EXPECT_EQ(S.GetValue(TEXT("quality")), 0.0);
	EXPECT_TRUE(S.bSaveDisabled);
	EXPECT_EQ(Var(TEXT("yelk.Quality"))->GetInt(), 0);

	FYelkSettings::DestroyInstanceForTests();
	// 9 is beyond preset 3, the highest used here. Quality ends at 3, which is also its default.
	FCommandLine::Set(TEXT("YelkQuality=9"));
	EXPECT_EQ(Make().GetValue(TEXT("quality")), 3.0);
}

TEST_F(SettingsTest, OptionOverridesStoreTheirNumberUnchangedInAnyRow)
{
	// Parts are separated by commas and split at the colon, and the list ends at the space before
	// -YelkDrive. A part without a colon, an empty one, an unknown key and an empty key are mixed
	// in and must not disturb the parts after them.
	FCommandLine::Set(TEXT("-YelkSet=screenPct:37,music:1,tyres:9,crash:7,vsync:5,speed:1.26,gpuInfo:3,defaults:1,"
						   "noColon,,nothing:4,fov:abc,language:2,hz:333,:5,shadows:1e999,timeOfDay:2,timeOfDay: -YelkDrive"));
	FYelkSettings& S = Make();
	EXPECT_TRUE(S.bSaveDisabled);
	struct FCase
	{
		const TCHAR* Key;
		double Stored;
	};
	// Unlike values from the file, these skip the row's limits: hz stays 333 here, where the file
	// test gets 20. Only text that is no finite number turns into 0.
	const FCase Cases[] = {
		{ TEXT("screenPct"), 37 },  // neither snapped nor clamped
		{ TEXT("music"), 1 },       // although the row is disabled
		{ TEXT("tyres"), 9 },
		{ TEXT("crash"), 7 },
		{ TEXT("vsync"), 5 },
		{ TEXT("speed"), 1.26 },
		{ TEXT("gpuInfo"), 3 },     // an Info row
		{ TEXT("defaults"), 1 },    // an Action row
		{ TEXT("fov"), 0 },         // no number
		{ TEXT("language"), 2 },
		{ TEXT("hz"), 333 },
		{ TEXT("shadows"), 0 },     // no finite number
		{ TEXT("timeOfDay"), 0 },   // a later part without a number
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_DOUBLE_EQ(S.GetValue(Case.Key), Case.Stored) << FString(Case.Key).ToUtf8();
	}
	// The core's options stay valid JSON whatever the overrides hold.
	const FString Json = S.BuildCoreOptionsJson();
	// Tyres were stored as 9, which is no valid choice, yet the core still receives one of the
	// names it knows.
	EXPECT_TRUE(Json.Contains(TEXT("\"tyres\":\"hard\"")));
	EXPECT_EQ(Json.Find(TEXT("inf")), INDEX_NONE);
}

TEST_F(SettingsTest, SaveTestWritesTheOverriddenFileOnceThenSavesNoMore)
{
	// YelkQuality alone would turn saving off before anything is written. The second switch asks
	// for one save while the store is made, with the override already in it.
	FCommandLine::Set(TEXT("YelkQuality=1 -YelkSaveTest"));
	FYelkSettings& S = Make();
	const std::string Written = ReadBytes(SettingsFile());
	EXPECT_NE(Written.find("\r\nquality=1\r\n"), std::string::npos);
	EXPECT_NE(Written.find("\r\npreset=1.0\r\n"), std::string::npos);
	EXPECT_TRUE(S.bSaveDisabled);
	EXPECT_EQ(GetEngineIniBuffer().Text.ToU16(), u"[SystemSettings]\r\nr.RayTracing=0\r\n")
		<< "the Engine.ini text is prepared as by every save";
	// With the file removed, its mere presence after the next change would prove a second save.
	std::filesystem::remove(SettingsFile().ToUtf8());
	S.SetValue(TEXT("fov"), 90, nullptr);
	EXPECT_FALSE(Exists(SettingsFile()));
}

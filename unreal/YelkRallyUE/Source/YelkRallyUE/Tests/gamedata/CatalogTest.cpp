/*
 * Checks the game's catalogue of tracks and cars, the car-paint and wheel-look stores beside it,
 * and the lap-time text. CatalogTest gives each of its tests a project folder of its own; the
 * tests write small JSON, snapshot and resource files there and compare what the loaders make of
 * them. The catalogue is a shared object, and paints and saved looks are kept in memory too, so
 * files have to be in place before the first read, and the fixture destroys the catalogue around
 * each test. One test near the end reads the data set of the build instead of files of its own.
 */
#include "Car/YelkCarPaints.h"
#include "GameData/YelkCatalog.h"
#include "GameData/YelkClassicData.h"
#include "GameData/YelkLapTime.h"
#include "Settings/YelkSettings.h"
#include "Car/YelkWheelChoices.h"
#include "YelkCarIds.h"
#include "../Common/YelkTestProject.h"

#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"

#include <gtest/gtest.h>
#include <string>

// A generated data folder and a data root of the test's own making, and a
// catalogue loaded afresh from them.
class CatalogTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("catalog");
		// A catalogue left from an earlier test would keep that test's entries, so it goes before
		// new files are written.
		FYelkCatalog::Destroy();
		WriteData("manifest.json", "{}");
	}
	void TearDown() override
	{
		// Dropped here as well, so that no later test sees entries from a folder that is about to
		// be removed.
		FYelkCatalog::Destroy();
		TearDownProject();
	}

	FString DataDir() const { return Root / TEXT("proj/Generated/YelkData"); }
	void WriteData(const char* Name, const std::string& Text) { WriteFile(DataDir() / FString(Name), Text); }
	void WriteRepo(const char* Name, const std::string& Bytes) { WriteFile(Root / TEXT("repo") / FString(Name), Bytes); }

	// A start snapshot of Size bytes with Id at the car-id offset, and its layer.
	void WriteSnapshot(const char* Track, size_t Size, const std::string& Id, bool bLayer = true)
	{
		// The zero filling also ends the id: a reader that stops at the first zero byte gets "AB"
		// from a two-letter id.
		std::string Bytes(Size, '\0');
		// The second condition cuts the id where the file ends. With Size 223911 only bytes 223908
		// to 223910 exist, so three letters fit.
		for (size_t Index = 0; Index < Id.size() && 223908 + Index < Size; ++Index)
		{
			Bytes[223908 + Index] = Id[Index];
		}
		WriteRepo((std::string("data/start/") + Track + ".mem").c_str(), Bytes);
		// Without the layer file the snapshot does not count as a start, which the NOLAYER case
		// below relies on.
		if (bLayer)
		{
			WriteRepo((std::string("data/start/") + Track + ".layer.json").c_str(), "{}");
		}
	}

	// Returns the ids in catalogue order. The call may be the one that loads the catalogue, so
	// write the data files before it.
	static TArray<FString> TrackIds()
	{
		TArray<FString> Ids;
		for (const FYelkTrackInfo& Track : FYelkCatalog::Get().Tracks)
		{
			Ids.Add(Track.Id);
		}
		return Ids;
	}
};

// The files are written as b, then A, and must come out as A, b. trackA.json lacks the underscore
// and so is not taken for a track.
TEST_F(CatalogTest, WithoutCatalogFileTheScanListsTheFilesInNameOrder)
{
	WriteData("track_b.json", "{}");
	WriteData("track_A.json", "{}");
	WriteData("car_ZUBR.json", "{}");
	WriteData("trackA.json", "{}");
	EXPECT_EQ(TrackIds(), (TArray<FString>{ TEXT("A"), TEXT("b") }));
	EXPECT_TRUE(FYelkCatalog::Get().Source.EndsWith(TEXT("track_*.json / car_*.json (bez catalog.json)")));
	ASSERT_EQ(FYelkCatalog::Get().Cars.Num(), 1);
	// With no catalogue entry to supply a name, the car is called by the id cut from its file
	// name.
	EXPECT_EQ(FYelkCatalog::Get().Cars[0].Name, TEXT("ZUBR"));
	EXPECT_TRUE(FYelkCatalog::Get().Cars[0].bHasCarFile);
}

TEST_F(CatalogTest, CatalogEntriesComeFirstOnceEachThenTheScannedRest)
{
	// Five entries give two tracks: "x" repeats "X" in another letter case, 7 is no object and the
	// empty id is dropped. The scan then adds only Z, because track_y.json belongs to the listed
	// Y.
	WriteData("catalog.json", R"({"tracks": [{"id": "X", "scenery": "City", "orig": true}, {"id": "x"}, 7, {"id": ""}, {"id": "Y"}]})");
	WriteData("track_y.json", "{}");
	WriteData("track_Z.json", "{}");
	EXPECT_EQ(TrackIds(), (TArray<FString>{ TEXT("X"), TEXT("Y"), TEXT("Z") }));
	const FYelkTrackInfo* X = FYelkCatalog::Get().FindTrack(TEXT("x"));
	ASSERT_NE(X, nullptr);
	// The first of two entries with the same id wins; the later bare "x" must not wipe its scenery
	// or its orig mark.
	EXPECT_EQ(X->Scenery, TEXT("City"));
	EXPECT_TRUE(X->bOrig);
	// The entry is Y and the file track_y.json, so the two are paired despite the difference in
	// case.
	EXPECT_TRUE(FYelkCatalog::Get().FindTrack(TEXT("Y"))->bHasTrackFile);
	EXPECT_TRUE(FYelkCatalog::Get().Source.EndsWith(TEXT("catalog.json")));
}

TEST_F(CatalogTest, BestTimesOutsideOneTo65534FramesAreDropped)
{
	// 0 and 65535 lie just outside the range, 1 and 65534 just inside. Entry e has no time and "g"
	// is no object, so both go; 12.5 is rounded up to 13 and stays.
	WriteData("catalog.json", R"({"tracks": [{"id": "T", "best": [
		{"name": "a", "car": "ZUBR", "t": 0}, {"name": "b", "t": 1}, {"name": "c", "t": 65534},
		{"name": "d", "t": 65535}, {"name": "e"}, {"name": "f", "t": 12.5}, "g"]}]})");
	TArray<FString> Kept;
	for (const FYelkBestTime& Best : FYelkCatalog::Get().FindTrack(TEXT("T"))->Best)
	{
		Kept.Add(FString::Printf(TEXT("%s=%d"), *Best.Name, Best.Frames));
	}
	EXPECT_EQ(Kept, (TArray<FString>{ TEXT("b=1"), TEXT("c=65534"), TEXT("f=13") }));
}

TEST_F(CatalogTest, CarNumbersAreRoundedByTheirKind)
{
	// Six entries make four cars, as the second N and the entry without an id are dropped. The
	// halves are chosen to tell the roundings apart: -4.5 must give -5, but -0.5 must give 0.
	WriteData("catalog.json", R"({"cars": [
		{"id": "B0", "veh": 0, "bike": false},
		{"id": "V4", "veh": 0.4},
		{"id": "V5", "veh": 0.5, "name": "Pětka", "sub": "s", "spec": ["a", "b"], "colors": ["#abc", "11223344"]},
		{"id": "N", "gears": 4.5, "mass": -4.5, "maxrpm": 3e10, "up": 6999.4, "hp": 99.5, "topMph": -0.5, "t060": 6.1,
		 "spec": ["a", 1], "colors": ["ff0000", null]},
		{"id": "N"}, {"name": "no id"}]})");
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	ASSERT_EQ(Catalog.Cars.Num(), 4);
	EXPECT_TRUE(Catalog.FindCar(TEXT("B0"))->bBike) << "a \"bike\" key of any value";
	// The number is rounded before it decides anything: 0.4 becomes 0 and leaves a car, while 0.5
	// becomes 1 and makes V5 a bike without a "bike" key.
	EXPECT_EQ(Catalog.FindCar(TEXT("V4"))->Veh, 0);
	EXPECT_FALSE(Catalog.FindCar(TEXT("V4"))->bBike);
	const FYelkCarInfo& Five = *Catalog.FindCar(TEXT("V5"));
	EXPECT_EQ(Five.Veh, 1);
	EXPECT_TRUE(Five.bBike);
	EXPECT_EQ(Five.Name, FString(u"Pětka"));
	EXPECT_EQ(Five.Spec, (TArray<FString>{ TEXT("a"), TEXT("b") }));
	ASSERT_EQ(Five.Colors.Num(), 2);
	// A three-digit colour doubles each digit and gets full alpha; in an eight-digit one the last
	// pair is the alpha.
	EXPECT_EQ(Five.Colors[0], FColor(0xAA, 0xBB, 0xCC, 0xFF));
	EXPECT_EQ(Five.Colors[1], FColor(0x11, 0x22, 0x33, 0x44));

	const FYelkCarInfo& N = *Catalog.FindCar(TEXT("n"));
	// A car without a "name" shows its id, and the lookup by "n" shows that letter case does not
	// matter.
	EXPECT_EQ(N.Name, TEXT("N"));
	EXPECT_EQ(N.Gears, 5);
	EXPECT_EQ(N.Mass, -5) << "halves away from zero";
	EXPECT_EQ(N.MaxRpm, 0) << "beyond int32: the default stays";
	EXPECT_EQ(N.ShiftUpRpm, 6999);
	EXPECT_EQ(N.Hp, 100);
	// -0.5 + 0.5 is 0, whose floor is 0. Rounding halves away from zero, as for the mass, would
	// give -1.
	EXPECT_EQ(N.TopMph, 0) << "floor(x + 0.5)";
	EXPECT_FLOAT_EQ(N.T060, 6.1f);
	EXPECT_TRUE(N.Spec.IsEmpty()) << "an array with anything but texts is ignored whole";
	EXPECT_TRUE(N.Colors.IsEmpty());
}

// The result has three forms: the id, "?" for a snapshot whose car cannot be told, and an empty
// text where there is no snapshot with a layer.
TEST_F(CatalogTest, StartSnapshotsGiveTheirCarIdFrom223914Bytes)
{
	struct FCase
	{
		const char* Track;
		size_t Size;
		const char* Id;
		bool bLayer;
		const TCHAR* Expected;
	};
	// The id starts at 223908 and six bytes are needed, so 223914 is the smallest size that yields
	// it. SHORT is one byte under and gives "?" although all four letters are there.
	const FCase Cases[] = {
		{ "FULL", 223914, "ZUBR", true, TEXT("ZUBR") },
		{ "SHORT", 223913, "ZUBR", true, TEXT("?") }, // the race start reads all six car bytes
		{ "SHORTER", 223911, "ZUB", true, TEXT("?") },
		{ "ZERO", 300000, "", true, TEXT("?") },
		{ "HALF", 300000, "AB", true, TEXT("AB") },
		{ "NOLAYER", 300000, "ZUBR", false, TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		WriteSnapshot(Case.Track, Case.Size, Case.Id, Case.bLayer);
		EXPECT_EQ(ReadStartSnapshotCarId(FString(Case.Track)), Case.Expected) << Case.Track;
	}
	EXPECT_EQ(ReadStartSnapshotCarId(TEXT("NONE")), TEXT(""));

	// A snapshot makes a track with its file playable, even with an unknown car.
	WriteData("track_SHORT.json", "{}");
	// This is the test's first use of the catalogue, so it already finds the snapshot and the
	// track file written above.
	const FYelkTrackInfo* Short = FYelkCatalog::Get().FindTrack(TEXT("SHORT"));
	ASSERT_NE(Short, nullptr);
	EXPECT_EQ(Short->FixedCar, TEXT("?"));
	EXPECT_TRUE(Short->bPlayable);
}

// Byte 900 counts from zero, so a file needs at least 901 bytes to have a scenery.
TEST_F(CatalogTest, SceneryComesFromByte900OfTheTrackFile)
{
	// The first file is filled with 2 but ends at byte 899: reading one byte too early would
	// wrongly give Alpine. The value 5 has no scenery name, and bytes after number 900 do not
	// matter.
	const std::pair<std::string, const TCHAR*> Cases[] = {
		{ std::string(900, '\2'), TEXT("") },
		{ std::string(900, '\0') + '\5', TEXT("") },
		{ std::string(900, '\0') + '\2', TEXT("Alpine") },
		{ std::string(900, '\0') + '\4' + "rest", TEXT("Country") },
	};
	int32 Number = 0;
	for (const auto& [Bytes, Expected] : Cases)
	{
		const std::string Track = "S" + std::to_string(Number++);
		WriteRepo(("data/tracks/" + Track + ".TRK").c_str(), Bytes);
		EXPECT_EQ(ReadTrackScenery(FString(Track.c_str())), Expected) << Track;
	}
}

// Two ways to race are set up: FREE takes cars that have a classic resource, FIXED only the car in
// its start snapshot. The short file contents show that the presence of these files decides, not
// what is in them.
TEST_F(CatalogTest, WhoCanDriveWhere)
{
	const FString FreeCar = YelkDefaultCarId();
	WriteRepo("data/start/DEFAULT.mem", "base");
	WriteRepo("data/tracks/FREE.TRK", "trk");
	WriteRepo("data/tracks/TEST.TRK", "trk");
	WriteRepo(("orig/CAR" + FreeCar.ToUtf8() + ".RES").c_str(), "res");
	WriteRepo("data/cars/CARSRNA.RES", "res");
	// ZUBR gets no resource file, so this snapshot is its one way to a start.
	WriteSnapshot("FIXED", 223914, "ZUBR");
	WriteData("track_FREE.json", "{}");
	WriteData("track_FIXED.json", "{}");
	WriteData("track_NODATA.json", "{}");
	WriteData(("car_" + FreeCar.ToUtf8() + ".json").c_str(), "{}");
	WriteData("car_SRNA.json", "{}");
	WriteData("car_ZUBR.json", "{}");

	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	EXPECT_TRUE(Catalog.FindTrack(TEXT("FREE"))->bFreeCar);
	// NODATA has a generated track file but neither a .TRK nor a snapshot, and the generated file
	// alone is not enough.
	EXPECT_FALSE(Catalog.FindTrack(TEXT("NODATA"))->bPlayable);
	EXPECT_TRUE(Catalog.FindCar(TEXT("SRNA"))->bClassicStartable);
	EXPECT_FALSE(Catalog.FindCar(TEXT("ZUBR"))->bClassicStartable);
	EXPECT_TRUE(Catalog.FindCar(TEXT("ZUBR"))->bDrivable) << "the fixed car of a playable track";

	struct FCase
	{
		const TCHAR* Track;
		const TCHAR* Car;
		bool bCanDrive;
	};
	// An empty car asks whether the track can be driven at all. "srna" checks that letter case is
	// ignored, and NOWHERE is a track the catalogue does not list.
	const FCase Cases[] = {
		{ TEXT("FREE"), TEXT(""), true },    { TEXT("NODATA"), TEXT(""), false }, { TEXT("FREE"), TEXT("srna"), true },
		{ TEXT("FREE"), TEXT("ZUBR"), false }, { TEXT("FIXED"), TEXT("ZUBR"), true }, { TEXT("FIXED"), TEXT("SRNA"), false },
		{ TEXT("NOWHERE"), TEXT(""), false },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Catalog.CanDrive(Case.Track, Case.Car), Case.bCanDrive) << FString(Case.Track).ToUtf8() << " / " << FString(Case.Car).ToUtf8();
	}
	EXPECT_EQ(Catalog.GetDrivableTracks(TEXT("ZUBR")), (TArray<FString>{ TEXT("FIXED") }));
	EXPECT_EQ(Catalog.GetDrivableTracks(TEXT("SRNA")), (TArray<FString>{ TEXT("FREE") }));
}

TEST_F(CatalogTest, AnIdThatCannotNameAFileIsListedWithoutData)
{
	// track_a/b.json exists, but "a/b" is no track id to build a path from.
	WriteData("catalog.json", R"({"tracks": [{"id": "a/b"}, {"id": "../start/FULL"}]})");
	WriteData("track_a/b.json", "{}");
	// If the id "../start/FULL" were used as a path, it would reach this file, and 223912 bytes
	// would read as "?". The empty text expected below therefore shows that no path was built.
	WriteSnapshot("FULL", 223912, "ZUBR");
	const FYelkTrackInfo* Odd = FYelkCatalog::Get().FindTrack(TEXT("a/b"));
	ASSERT_NE(Odd, nullptr);
	EXPECT_FALSE(Odd->bHasTrackFile);
	EXPECT_FALSE(Odd->bPlayable);
	EXPECT_EQ(FYelkCatalog::Get().FindTrack(TEXT("../start/FULL"))->FixedCar, TEXT(""));
	EXPECT_FALSE(YelkCanStartTrack(TEXT("../x"), TEXT("ZUBR")));
}

TEST_F(CatalogTest, WheelLooksComeFromTheCatalogueTheSavedFileAndTheCommandLine)
{
	// A design needs a "mesh" object, though it may be empty, so nomesh is dropped and mesh5
	// stays. "ZUBR" and "zubr" are one car, and the later default replaces the earlier one.
	WriteData("wheels.json", R"({
		"designs": [{"id": "star5", "mesh": {"r": "W_STAR", "s": "W_STAR_S"}}, {"id": "nomesh"}, {"id": "mesh5", "name": "Mesh", "mesh": {}}],
		"finishes": [{"id": "alu"}, {"id": "gold", "name": "Zlato", "rgb": "#d4af37", "m": 7.4}, {"name": "no id"}],
		"rimClass": 8,
		"defaults": {"ZUBR": {"design": "mesh5", "finish": "gold"}, "SRNA": {"design": "mesh5"}, "zubr": {"design": "star5", "finish": "gold"}},
		"icons": {"star5:alu": "iVBORw0KGgo="}})");
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	ASSERT_EQ(Catalog.Designs.Num(), 2);
	EXPECT_EQ(Catalog.FindDesign(TEXT("STAR5"))->MeshS, TEXT("W_STAR_S"));
	EXPECT_EQ(Catalog.FindDesign(TEXT("mesh5"))->Name, TEXT("Mesh"));
	ASSERT_EQ(Catalog.Finishes.Num(), 2);
	// alu has no "rgb", so it gets the built-in colour.
	EXPECT_EQ(Catalog.FindFinish(TEXT("alu"))->Color, FColor(0xBD, 0xC2, 0xC9, 0xFF));
	EXPECT_EQ(Catalog.FindFinish(TEXT("gold"))->Color, FColor(0xD4, 0xAF, 0x37, 0xFF));
	// The class is written as 7.4 and comes out as the whole number 7.
	EXPECT_EQ(Catalog.FindFinish(TEXT("gold"))->MaterialClass, 7);
	EXPECT_EQ(Catalog.RimClass, 8);
	EXPECT_EQ(Catalog.Icons.FindChecked(TEXT("star5:alu")), TEXT("iVBORw0KGgo="));

	struct FCase
	{
		const char* Name;
		const char* Saved;       // YelkWheels.ini line for ZUBR, or null
		const TCHAR* CommandLine;
		FYelkWheelChoice Expected;
	};
	// The command line goes before the saved line, and that before the default. A look with an
	// unknown finish is given up whole: mesh5:chrome ends as the default star5:gold, keeping
	// neither its own design nor the saved mesh5:alu.
	const FCase Cases[] = {
		{ "the later default of the same car", nullptr, TEXT(""), { TEXT("star5"), TEXT("gold") } },
		{ "the saved choice", " zubr =  mesh5:alu ", TEXT(""), { TEXT("mesh5"), TEXT("alu") } },
		{ "the command line over it", "ZUBR=mesh5:alu", TEXT("-YelkWheels=star5:alu"), { TEXT("star5"), TEXT("alu") } },
		{ "an override without ':' changes nothing", "ZUBR=mesh5:alu", TEXT("-YelkWheels=star5"), { TEXT("mesh5"), TEXT("alu") } },
		{ "an unknown finish falls back to the default", "ZUBR=mesh5:alu", TEXT("-YelkWheels=mesh5:chrome"), { TEXT("star5"), TEXT("gold") } },
	};
	for (const FCase& Case : Cases)
	{
		// Saved looks stay in memory once read; without this call a later case would still see the
		// file of the case before it.
		ForgetWheelChoices();
		WriteFile(GetWheelChoicesPath(), Case.Saved ? std::string("; comment\r\n[YelkWheels]\r\n") + Case.Saved + "\r\n" : "");
		FCommandLine::Set(Case.CommandLine);
		EXPECT_EQ(GetWheelChoice(TEXT("ZUBR")), Case.Expected) << Case.Name;
	}
	// The command line belongs to the whole process, so the last override must not reach the check
	// below or later tests.
	FCommandLine::Set(TEXT(""));
	EXPECT_EQ(GetWheelChoice(TEXT("SRNA")), FYelkWheelChoice::Fallback()) << "a default lacking its finish is skipped";
}

TEST_F(CatalogTest, WithoutFinishesLooksAreTakenUnchecked)
{
	// An empty list of finishes sets the designs aside as well, even though star5 is complete.
	// With nothing to check against, the saved odd:look passes as it stands.
	WriteData("wheels.json", R"({"designs": [{"id": "star5", "mesh": {}}], "finishes": []})");
	WriteFile(GetWheelChoicesPath(), "[YelkWheels]\r\nZUBR=odd:look\r\n");
	EXPECT_TRUE(FYelkCatalog::Get().Designs.IsEmpty());
	EXPECT_EQ(GetWheelChoice(TEXT("zubr")), (FYelkWheelChoice{ TEXT("odd"), TEXT("look") }));
}

TEST_F(CatalogTest, WheelsIniIsWrittenOnlyWhenAChoiceChanges)
{
	WriteData("wheels.json", R"({"finishes": [{"id": "alu"}], "defaults": {"SRNA": {"design": "d1", "finish": "alu"}}})");
	const FString Path = GetWheelChoicesPath();

	// ZUBR has no default in wheels.json, so its look is already the fallback. Saving that changes
	// nothing, and no file may appear.
	EXPECT_FALSE(SaveWheelChoices(TEXT("zubr"), FYelkWheelChoice::Fallback())) << "the default of a car without an entry";
	EXPECT_FALSE(Exists(Path));

	EXPECT_TRUE(SaveWheelChoices(TEXT("zubr"), { TEXT("mesh5"), TEXT("gold") }));
	EXPECT_TRUE(SaveWheelChoices(TEXT("Srna"), { TEXT("star5"), TEXT("alu") }));
	const std::string Header = "; Yelk Rally UE – zvolená kola aut (výběr auta; jen vzhled). <AUTO>=<design>:<povrch>\r\n[YelkWheels]\r\n";
	// Car ids are written in upper case and in sorted order, whatever the order of saving: SRNA
	// was saved second but stands first. The look itself is not checked, as gold is missing from
	// the finishes and is still written.
	EXPECT_EQ(ReadFile(Path), Header + "SRNA=star5:alu\r\nZUBR=mesh5:gold\r\n");

	// The same look again (in any letter case): nothing written.
	WriteFile(Path, "kept");
	// The comparison is with the looks in memory. Had the file been read again, "kept" would hold
	// no entry for ZUBR and the call would write.
	EXPECT_FALSE(SaveWheelChoices(TEXT("ZUBR"), { TEXT("MESH5"), TEXT("Gold") }));
	EXPECT_EQ(ReadFile(Path), "kept");

	// Back to the default of a car that has an entry: rewritten with the default's values.
	EXPECT_TRUE(SaveWheelChoices(TEXT("SRNA"), { TEXT("d1"), TEXT("alu") }));
	// The whole table is written from memory, so ZUBR's line is back although the file held just
	// "kept".
	EXPECT_EQ(ReadFile(Path), Header + "SRNA=d1:alu\r\nZUBR=mesh5:gold\r\n");

	// A failed write is logged and the choice stays in memory.
	CaptureWarnings();
	// A folder in place of the file makes the write fail. The file has to go first, because a
	// folder cannot be created over it.
	std::filesystem::remove(Path.ToUtf8());
	std::filesystem::create_directories(Path.ToUtf8());
	// False therefore has two meanings, nothing to change and a failed write; the warning tells
	// them apart.
	EXPECT_FALSE(SaveWheelChoices(TEXT("ZUBR"), { TEXT("alpha"), TEXT("alu") }));
	EXPECT_FALSE(Warnings.IsEmpty());
	EXPECT_EQ(LoadWheelChoices().FindChecked(TEXT("ZUBR")), (FYelkWheelChoice{ TEXT("alpha"), TEXT("alu") }));
}

TEST_F(CatalogTest, SavedLooksFileIsReadLeniently)
{
	// The first colon splits the look, so a:b:c is design "a" with finish "b:c". Lines without "="
	// or ":" are skipped, and YKR1 and ykr1 share one entry, which leaves two.
	WriteFile(GetWheelChoicesPath(),
		"; comment\r\n[YelkWheels]\r\n\r\n  zubr =  a:b:c \r\nnoequals\r\nSRNA=nocolon\r\nYKR1=x:y\r\nykr1=z:w\r\n");
	const TMap<FString, FYelkWheelChoice>& Looks = LoadWheelChoices();
	EXPECT_EQ(Looks.Num(), 2);
	EXPECT_EQ(Looks.FindChecked(TEXT("ZUBR")), (FYelkWheelChoice{ TEXT("a"), TEXT("b:c") }));
	EXPECT_EQ(Looks.FindChecked(TEXT("YKR1")), (FYelkWheelChoice{ TEXT("z"), TEXT("w") })) << "the later line wins";
}

TEST_F(CatalogTest, PaintsColourTheListedBodyTriangles)
{
	// Each variant lists one colour per entry of "tris". The index 2.9 is cut to 2, not rounded to
	// 3. BAD has a second variant with one colour for two triangles.
	WriteData("car_P.json", R"({"paints": {"tris": [0, 2.9], "cols": [["#ff0000", "00ff00"], ["000", "fff"]]}})");
	WriteData("car_BAD.json", R"({"paints": {"tris": [0, 1], "cols": [["#ff0000", "00ff00"], ["000"]]}})");
	TMap<int32, FLinearColor> Colours;
	ASSERT_TRUE(LoadCarPaints(TEXT("P"), 0, Colours));
	EXPECT_EQ(Colours.Num(), 2);
	EXPECT_EQ(Colours.FindChecked(2), FLinearColor(FColor(0, 255, 0, 255)));
	// Only variants 0 and 1 exist. A refused load also empties the map, so colours from the call
	// before do not linger.
	EXPECT_FALSE(LoadCarPaints(TEXT("P"), 2, Colours));
	EXPECT_TRUE(Colours.IsEmpty());
	EXPECT_FALSE(LoadCarPaints(TEXT("P"), -1, Colours));
	EXPECT_FALSE(LoadCarPaints(TEXT("BAD"), 0, Colours)) << "a variant of the wrong length spoils all";
	EXPECT_FALSE(LoadCarPaints(TEXT("NONE"), 0, Colours));

	FYelkMeshBuffers Body;
	// Nine colours are three triangles with three corners each. Triangle 0 owns 0 to 2 and
	// triangle 2 owns 6 to 8, so number 3 belongs to the unlisted triangle 1 and keeps its white.
	Body.Colors.Init(FLinearColor::White, 9);
	ASSERT_TRUE(ApplyCarPaint(TEXT("P"), 1, Body));
	EXPECT_EQ(Body.Colors[0], FLinearColor(FColor(0, 0, 0, 255)));
	EXPECT_EQ(Body.Colors[3], FLinearColor::White);
	EXPECT_EQ(Body.Colors[8], FLinearColor(FColor(255, 255, 255, 255)));

	FYelkMeshBuffers Small;
	// Triangle 2 needs colour 8, and eight colours end at 7. Colour 0 stays white although variant
	// 0 paints triangle 0 red, so the bounds are checked before anything is painted.
	Small.Colors.Init(FLinearColor::White, 8);
	EXPECT_FALSE(ApplyCarPaint(TEXT("P"), 0, Small)) << "triangle 2 lies outside";
	EXPECT_EQ(Small.Colors[0], FLinearColor::White);

	// The file was read once: changing it now changes nothing.
	WriteData("car_P.json", "{}");
	EXPECT_TRUE(LoadCarPaints(TEXT("P"), 0, Colours));
}

TEST_F(CatalogTest, PaintChoiceStaysWithinZeroToSix)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.CarPaint"));
	// The variable is registered here if nothing in this program has done so yet, since the calls
	// below work through it.
	if (Variable == nullptr)
	{
		Variable = IConsoleManager::Get().RegisterConsoleVariable(TEXT("yelk.CarPaint"), 0, TEXT("paint"));
	}
	SetCarPaintChoice(9);
	EXPECT_EQ(Variable->GetInt(), 6);
	EXPECT_EQ(GetCarPaintChoice(), 6);
	// Setting the variable directly goes round SetCarPaintChoice, so the reading side has to limit
	// the value too: -3 reads as 0.
	Variable->Set(TEXT("-3"));
	EXPECT_EQ(GetCarPaintChoice(), 0);
	// Console variables outlive the test, so the choice goes back to 0.
	SetCarPaintChoice(0);
}

// The data set the build makes, read through the catalogue as the game reads it.
TEST_F(CatalogTest, TheBuiltDataSetListsItsTracksAndCars)
{
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
	// SetUp has already made a data folder with a manifest in the test's project. It is removed
	// before the first Get(), so that the catalogue comes from the built set and not from there.
	std::filesystem::remove_all((Root / TEXT("proj/Generated")).ToUtf8());
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	EXPECT_TRUE(Catalog.Source.EndsWith(TEXT("catalog.json"))) << Catalog.Source.ToUtf8();
	for (const TCHAR* Id : { TEXT("OKRUH"), TEXT("VELKA"), TEXT("TEST") })
	{
		const FYelkTrackInfo* Track = Catalog.FindTrack(Id);
		ASSERT_NE(Track, nullptr) << FString(Id).ToUtf8();
		EXPECT_TRUE(Track->bPlayable) << FString(Id).ToUtf8();
	}
	// The track must be listed even though it cannot be raced: being in the catalogue does not
	// make a track playable.
	ASSERT_NE(Catalog.FindTrack(TEXT("PORUCHA")), nullptr);
	EXPECT_FALSE(Catalog.FindTrack(TEXT("PORUCHA"))->bPlayable);
	// A fresh settings store's pair: TEST takes any car with a resource, and
	// the default car is one, so the catalogue lets the pair race.
	EXPECT_TRUE(Catalog.FindTrack(TEXT("TEST"))->bFreeCar);
	const FYelkCarInfo* DefaultCar = Catalog.FindCar(YelkDefaultCarId());
	ASSERT_NE(DefaultCar, nullptr);
	EXPECT_TRUE(DefaultCar->bClassicStartable);
	EXPECT_TRUE(Catalog.CanDrive(TEXT("TEST"), YelkDefaultCarId()));
	// The sample motorbike, known by its description, rides only on SKOK,
	// which is no track of the catalogue.
	const FYelkCarInfo* Bike = Catalog.FindCar(TEXT("OREL"));
	ASSERT_NE(Bike, nullptr);
	EXPECT_TRUE(Bike->bBike);
	EXPECT_TRUE(Bike->bHasCarFile);
	// OREL must be the one bike of the set, and only a bike may be without a track to drive.
	for (const FYelkCarInfo& Car : Catalog.Cars)
	{
		EXPECT_TRUE(Car.bDrivable || Car.bBike) << Car.Id.ToUtf8();
		EXPECT_EQ(Car.bBike, Car.Id == TEXT("OREL")) << Car.Id.ToUtf8();
	}
	EXPECT_FALSE(Catalog.Finishes.IsEmpty());
	EXPECT_FALSE(Catalog.GetDrivableTracks(TEXT("ZUBR")).IsEmpty());
}

// A frame is a twentieth of a second: 1234 frames are 61.7 s, shown as 1:01.70. The largest time
// the catalogue keeps, 65534, is 3276.7 s or 54:36.70; minutes are not split into hours.
TEST(LapTime, FramesShowAsMinutesSecondsAndHundredths)
{
	const std::pair<int32, const TCHAR*> Cases[] = {
		{ 0, TEXT("0:00.00") }, { 20, TEXT("0:01.00") }, { 1200, TEXT("1:00.00") }, { 1234, TEXT("1:01.70") }, { 65534, TEXT("54:36.70") },
	};
	for (const auto& [Frames, Expected] : Cases)
	{
		EXPECT_EQ(FormatLapTime(Frames), Expected) << Frames;
	}
}

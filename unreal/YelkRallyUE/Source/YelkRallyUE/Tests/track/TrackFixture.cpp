/*
 * Builds the temporary project the track tests read from and puts shared state back around each
 * test. A global test environment creates the folder before the first test, points the project
 * directory at it, loads the mesh library and registers the quality variable. Tests then add their
 * own tracks through WriteTrack, and the folder is deleted after the last one. All paths start
 * from one shared root, which is empty until the environment has run.
 */
#include "TrackFixture.h"

#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Standin/StandinReset.h"
#include "Track/YelkMeshLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TrackFixture
{
	const double Road[3] = { 73.0 / 255.0, 73.0 / 255.0, 73.0 / 255.0 };
	const double White[3] = { 1.0, 1.0, 1.0 };
	const double Green[3] = { 0.3, 0.7, 0.3 };
	const double DarkGrey[3] = { 32.0 / 255.0, 32.0 / 255.0, 32.0 / 255.0 };
	// A normal rather than a colour: game y points up, so this is a flat face.
	const double Up[3] = { 0.0, 1.0, 0.0 };

	namespace
	{
		std::string Root;

		void Write(const std::string& Path, const std::string& Text)
		{
			std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
			std::ofstream(Path, std::ios::binary) << Text;
		}

		// Seventeen significant digits let a double such as 73/255 come back from the text
		// unchanged.
		std::string Numbers(const std::vector<double>& Values)
		{
			std::ostringstream Out;
			Out.precision(17);
			for (size_t I = 0; I < Values.size(); ++I)
			{
				Out << (I ? "," : "") << Values[I];
			}
			return Out.str();
		}
	}

	FString DataDir() { return FString((Root + "/proj/Generated/YelkData").c_str()); }

	void WriteTrack(const FString& Id, const std::string& Json)
	{
		Write((Root + "/proj/Generated/YelkData/track_") + Id.ToUtf8() + ".json", Json);
	}

	// Repeats the normal and colour for each corner, so 9 numbers in Corners give 9 in each of the
	// three lists. The result lacks its braces, which the caller adds.
	std::string Triangles(const std::vector<double>& Corners, const double Normal[3], const double Colour[3])
	{
		std::vector<double> N;
		std::vector<double> C;
		for (size_t K = 0; K < Corners.size() / 3; ++K)
		{
			N.insert(N.end(), Normal, Normal + 3);
			C.insert(C.end(), Colour, Colour + 3);
		}
		return "\"v\":[" + Numbers(Corners) + "],\"n\":[" + Numbers(N) + "],\"c\":[" + Numbers(C) + "]";
	}

	// The library of the run, and the check that a missing meshes.json is
	// reported and not remembered.
	class FEnvironment : public ::testing::Environment
	{
	public:
		void SetUp() override
		{
			// mkdtemp replaces the X's in place, so it needs a writable string, and Root is copied
			// only afterwards.
			std::string Pattern = "/tmp/yelk_track_XXXXXX";
			ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
			Root = Pattern;
			const std::string Data = Root + "/proj/Generated/YelkData";
			Write(Data + "/manifest.json", "{\"tracks\":[\"HAND\"]}");
			FPaths::SetProjectDir(FString((Root + "/proj").c_str()));
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));

			FString Error;
			// This has to come before meshes.json is written: once a call has succeeded, later
			// ones return that library and the failure can no longer be seen.
			EXPECT_FALSE(GetMeshLibrary(Error).IsValid());
			const FString Expected = FString(TEXT("chybí ")) + FPaths::Combine(DataDir(), TEXT("meshes.json")) +
				TEXT(" – spusť unreal\\Setup (tools/export_unreal)");
			EXPECT_EQ(Error, Expected);

			Write(Data + "/meshes.json", MeshesJson());
			TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
			EXPECT_TRUE(Library.IsValid()) << "a failed first call is not remembered";
			EXPECT_EQ(GetMeshLibrary(Error), Library) << "later calls return the same library";
			// The quality variable as the settings register it at start-up.
			IConsoleManager::Get().RegisterConsoleVariable(TEXT("yelk.Quality"), 3, TEXT("quality"));
		}
		void TearDown() override
		{
			FPaths::SetProjectDir(FString());
			std::filesystem::remove_all(Root);
		}

	private:
		// Every mesh the track tests place. Pieces are 1024 square; "T:road"
		// a road band 240 wide across x 392..632, along z 0..1024.
		static std::string MeshesJson()
		{
			const double Side[3] = { 1.0, 0.0, 0.0 };
			std::string Text = "{\"meshes\":{";
			Text += "\"T:road\":{" + Triangles({ 392, 0, 0, 392, 0, 1024, 632, 0, 1024, 392, 0, 0, 632, 0, 1024, 632, 0, 0 }, Up, Road) + "},";
			// A road triangle whose long edge cuts one raster cell of the hand
			// track through a corner of its four sub-cells, and a wall.
			Text += "\"T:wedge\":{" + Triangles({ 400, 0, 600, 500, 0, 600, 400, 0, 500 }, Up, Road) + "},";
			Text += "\"T:wall\":{" + Triangles({ 0, 0, 0, 0, 100, 0, 0, 0, 100 }, Side, Road) + "},";
			Text += "\"T:grass\":{" + Triangles({ 0, 0, 0, 0, 0, 1024, 1024, 0, 1024 }, Up, Green) + "},";
			Text += "\"G1:fini\":{" + Triangles({ 392, 0, 0, 392, 0, 1024, 632, 0, 1024 }, Up, Road) + "},";
			Text += "\"X:ZFIN\":{" + Triangles({ 392, 0, 0, 392, 0, 1024, 632, 0, 1024 }, Up, Road) + "},";
			// A road triangle with a white line lying on it.
			Text += "\"T:lined\":{\"v\":[0,0,0,0,0,100,240,0,100, 10,0,10,10,0,50,20,0,50],"
				"\"n\":[0,1,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,0],"
				"\"c\":[0.28627,0.28627,0.28627,0.28627,0.28627,0.28627,0.28627,0.28627,0.28627,1,1,1,1,1,1,1,1,1]}";
			// T:lined is the last entry and ends without a comma; a new mesh after it needs one in
			// between.
			Text += "}}";
			return Text;
		}
	};

	// Initialised before main, so the environment is known when the tests start. GoogleTest owns
	// the object and deletes it.
	const auto* const Registered = ::testing::AddGlobalTestEnvironment(new FEnvironment());
}

// Keeps a switch or quality set by one test from reaching the next, whatever order they run in.
void TrackTest::SetUp()
{
	YelkResetStandin();
	FCommandLine::Set(TEXT(""));
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(TEXT("3"), ECVF_SetByCode);
}

// Cases written with plain TEST have no SetUp of their own, so the state is reset on the way out
// too.
void TrackTest::TearDown()
{
	YelkResetStandin();
}

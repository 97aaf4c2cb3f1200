// Reading game-data files: within the cap of their kind, never waiting on a
// named pipe, and saying why a file that is there was not read.
#include "GameData/YelkJsonFile.h"
#include "Logging/LogMacros.h"
#include "Track/YelkMeshLibrary.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{
	// Gives each test a fresh temporary folder and gathers the log messages of warning level or
	// worse while it runs, so a test can check both the returned reason and what was logged.
	class GameDataRead : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// mkdtemp() writes the final name over the X characters, so the pattern has to be a
			// writable array and not a pointer to a literal.
			char Pattern[] = "/tmp/yelk_gamedata_read_XXXXXX";
			ASSERT_NE(mkdtemp(Pattern), nullptr);
			Folder = Pattern;
			Sink = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
				// More severe levels have lower values, so this keeps errors as well as warnings
				// and drops plain log lines.
				if (Verbosity <= ELogVerbosity::Warning)
				{
					Warnings.Add(Message);
				}
			});
		}
		void TearDown() override
		{
			// The sink writes into Warnings through the captured fixture pointer, so it must be
			// gone before the fixture is destroyed.
			FYelkLog::RemoveSink(Sink);
			std::filesystem::remove_all(Folder);
		}

		FString Path(const char* Name) const { return FString((Folder + "/" + Name).c_str()); }
		void Write(const char* Name, const std::string& Bytes) const
		{
			// The temporary stream closes at the end of the statement, so the bytes are on file
			// when the method returns.
			std::ofstream(Folder + "/" + Name, std::ios::binary) << Bytes;
		}
		// A file that claims Size bytes without taking them on disk.
		void WriteSparse(const char* Name, std::uintmax_t Size) const
		{
			std::ofstream(Folder + "/" + Name, std::ios::binary).put('{');
			std::filesystem::resize_file(Folder + "/" + Name, Size);
		}
		// Opening a pipe that nobody writes to normally blocks, so a reader that opened it without
		// care would hang the test rather than fail it.
		void MakePipe(const char* Name) const { ASSERT_EQ(mkfifo((Folder + "/" + Name).c_str(), 0600), 0); }

		std::string Folder;
		TArray<FString> Warnings;
		int32 Sink = 0;
	};
}

TEST_F(GameDataRead, EachFileIsReadWithinItsCapOrRefusedWithItsReason)
{
	// A small cap keeps the files tiny and tests the exact limit: 64 bytes are read, 65 are
	// refused.
	constexpr int64 Cap = 64;
	Write("at_cap.json", std::string(Cap, ' '));
	Write("over_cap.json", std::string(Cap + 1, ' '));
	MakePipe("pipe.json");
	std::filesystem::create_directory(Folder + "/folder.json");
	struct FCase
	{
		const char* Name;
		bool bRead;
		const TCHAR* Problem; // null: no message (read, or missing)
	};
	const FCase Cases[] = {
		{ "at_cap.json", true, nullptr },
		{ "missing.json", false, nullptr },
		{ "over_cap.json", false, TEXT("larger than the 64 B a game-data file of its kind may hold") },
		{ "pipe.json", false, TEXT("not a regular file") },
		{ "folder.json", false, TEXT("not a regular file") },
	};
	for (const FCase& Case : Cases)
	{
		// The sink adds up messages over the whole test, so the list is emptied for each case to
		// make the count of one below meaningful.
		Warnings.Reset();
		FString Text;
		FString Problem;
		EXPECT_EQ(YelkReadGameDataFile(Path(Case.Name), Text, Cap, &Problem), Case.bRead) << Case.Name;
		if (Case.Problem == nullptr)
		{
			EXPECT_TRUE(Problem.IsEmpty()) << Case.Name;
			EXPECT_TRUE(Warnings.IsEmpty()) << Case.Name;
			continue;
		}
		EXPECT_EQ(Problem, Case.Problem) << Case.Name;
		ASSERT_EQ(Warnings.Num(), 1) << Case.Name;
		EXPECT_EQ(Warnings[0], Path(Case.Name) + TEXT(": ") + Case.Problem + TEXT("; not read"));
	}
}

TEST_F(GameDataRead, TheMeshLibraryRefusesAFileBeyondItsCapAndAPipe)
{
	// Refused by its size before a byte is read: no 8 MiB text, no JSON tree.
	WriteSparse("meshes.json", YelkMaxMeshLibraryBytes + 1);
	FString Error;
	EXPECT_FALSE(FYelkMeshLibrary::FromFolder(FString(Folder.c_str()), Error).IsValid());
	EXPECT_EQ(Error, Path("meshes.json") + TEXT(": larger than the 8 MiB a game-data file of its kind may hold"));

	// The old file has to go first, since mkfifo() fails when the name is already taken.
	std::filesystem::remove(Folder + "/meshes.json");
	MakePipe("meshes.json");
	EXPECT_FALSE(FYelkMeshLibrary::FromFolder(FString(Folder.c_str()), Error).IsValid());
	EXPECT_EQ(Error, Path("meshes.json") + TEXT(": not a regular file"));

	std::filesystem::remove(Folder + "/meshes.json");
	// An empty "meshes" object is enough for a valid library, which shows that the refusals above
	// came from the file and not from the folder.
	Write("meshes.json", "{\"meshes\":{}}");
	EXPECT_TRUE(FYelkMeshLibrary::FromFolder(FString(Folder.c_str()), Error).IsValid()) << Error.ToUtf8();
}

TEST_F(GameDataRead, JsonObjectsOfEveryOtherGameDataFileAreCappedAtFourMiB)
{
	WriteSparse("car_HUGE.json", YelkMaxGameDataBytes + 1);
	EXPECT_FALSE(LoadJsonObjectFromFile(Path("car_HUGE.json")).IsValid());
	// Exactly one warning is expected for the refused file. The second load below is judged only
	// by its result, so the list is not cleared in between.
	ASSERT_EQ(Warnings.Num(), 1);
	EXPECT_TRUE(Warnings[0].Contains(TEXT("larger than the 4 MiB"))) << Warnings[0].ToUtf8();
	Write("car_OK.json", "{\"body\":\"x\"}");
	EXPECT_TRUE(LoadJsonObjectFromFile(Path("car_OK.json")).IsValid());
}

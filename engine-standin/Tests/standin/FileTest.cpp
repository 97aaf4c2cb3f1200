#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "HAL/YelkPrivateFile.h"
#include "HAL/YelkWritableFile.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
	class FTempDir
	{
	public:
		FTempDir()
		{
			char Pattern[] = "/tmp/yelk_standin_XXXXXX";
			Path = mkdtemp(Pattern);
		}
		~FTempDir() { std::filesystem::remove_all(Path); }
		FString Dir() const { return FString(Path); }

	private:
		std::string Path;
	};
}

TEST(FileManagerTest, WritesReadsListsAndDeletes)
{
	FTempDir Temp;
	const FString Dir = Temp.Dir();
	IFileManager& Files = IFileManager::Get();
	EXPECT_EQ(Files.FileSize(*(Dir / TEXT("missing"))), -1);

	// Writing creates the folders; the text is UTF-8 without a byte-order mark.
	const FString Text(u"Ahoj \u010D");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *(Dir / TEXT("a/b/c.json")), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
	EXPECT_EQ(Files.FileSize(*(Dir / TEXT("a/b/c.json"))), 7);
	FString Back;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *(Dir / TEXT("a/b/c.json"))));
	EXPECT_EQ(Back.ToU16(), Text.ToU16());

	// Automatic encoding: ASCII stays ASCII, anything else is UTF-16 with a mark.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *(Dir / TEXT("u16.txt"))));
	EXPECT_EQ(Files.FileSize(*(Dir / TEXT("u16.txt"))), 2 + 2 * Text.Len());
	ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *(Dir / TEXT("u16.txt"))));
	EXPECT_EQ(Back.ToU16(), Text.ToU16());
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("x\r\n"), *(Dir / TEXT("log.txt")), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM,
		&Files, FILEWRITE_Append));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("y\r\n"), *(Dir / TEXT("log.txt")), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM,
		&Files, FILEWRITE_Append));
	EXPECT_EQ(Files.FileSize(*(Dir / TEXT("log.txt"))), 6);

	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("{}"), *(Dir / TEXT("B.JSON"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("{}"), *(Dir / TEXT("a.json"))));
	TArray<FString> Found;
	Files.FindFiles(Found, *(Dir / TEXT("*.json")), true, false);
	EXPECT_EQ(FString::Join(Found, TEXT(",")).ToU16(), u"a.json,B.JSON") << "names only, files only, sorted";

	EXPECT_TRUE(Files.DeleteDirectory(*(Dir / TEXT("a")), false, true));
	EXPECT_FALSE(Files.DirectoryExists(*(Dir / TEXT("a"))));
	EXPECT_TRUE(Files.DeleteDirectory(*(Dir / TEXT("gone")), false, true)) << "a missing folder is no error";
	EXPECT_FALSE(Files.DeleteDirectory(*(Dir / TEXT("gone")), true, true));
}

TEST(FileManagerTest, TreeDeleteRemovesALinkNotItsTarget)
{
	FTempDir Temp;
	const FString Dir = Temp.Dir();
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("keep"), *(Dir / TEXT("outside/keep.txt"))));
	std::filesystem::create_directories((Dir / TEXT("inside")).ToUtf8());
	std::filesystem::create_directory_symlink((Dir / TEXT("outside")).ToUtf8(), (Dir / TEXT("inside/link")).ToUtf8());
	std::filesystem::create_directory_symlink((Dir / TEXT("outside")).ToUtf8(), (Dir / TEXT("toplink")).ToUtf8());

	EXPECT_TRUE(IFileManager::Get().DeleteDirectory(*(Dir / TEXT("inside")), false, true));
	EXPECT_TRUE(IFileManager::Get().DeleteDirectory(*(Dir / TEXT("toplink")), false, true));
	EXPECT_TRUE(IFileManager::Get().FileExists(*(Dir / TEXT("outside/keep.txt"))));
	EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status((Dir / TEXT("toplink")).ToUtf8())));
}

// The writers open only regular files and never wait: a named pipe where a
// file is written (with no reader, or with one holding it open) is refused
// at once with a warning, where fopen would block until a reader came.
// Devices are refused too.
TEST(FileManagerTest, WritersRefuseWhatIsNoRegularFileWithoutWaiting)
{
	FTempDir Temp;
	const FString Pipe = Temp.Dir() / TEXT("yelk_auto.txt");
	ASSERT_EQ(::mkfifo(Pipe.ToUtf8().c_str(), 0600), 0);
	const auto Start = std::chrono::steady_clock::now();
	for (const uint32 Flags : { 0u, uint32(FILEWRITE_Append) })
	{
		EXPECT_EQ(IFileManager::Get().CreateFileWriter(*Pipe, Flags), nullptr) << Flags;
	}
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("x"), *Pipe));
	// A reader that holds the pipe open: the open itself would succeed.
	const int Reader = ::open(Pipe.ToUtf8().c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(Reader, 0);
	FString Error;
	EXPECT_EQ(FYelkWritableFile::Open(Pipe, false, Error), nullptr);
	EXPECT_NE(Error.ToUtf8().find("not a regular file"), std::string::npos) << Error.ToUtf8();
	::close(Reader);
	EXPECT_EQ(FYelkWritableFile::Open(TEXT("/dev/null"), false, Error), nullptr);
	EXPECT_EQ(FYelkWritableFile::Open(Temp.Dir(), false, Error), nullptr) << "a folder";
	EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));

	// A regular file is truncated, or appended to.
	const FString File = Temp.Dir() / TEXT("plain.txt");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("long text"), *File));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("ab"), *File));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("cd"), *File, FFileHelper::EEncodingOptions::AutoDetect, &IFileManager::Get(),
		FILEWRITE_Append));
	FString Back;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *File));
	EXPECT_EQ(Back.ToU16(), u"abcd");
}

// Every file written at a path under Saved lands inside Saved: a folder
// under Saved that is a symbolic link to one outside, or a file that is a
// link out, is refused by every writer, and no folder is made outside. A
// link that stays inside Saved, and paths outside Saved, are written.
TEST(FileManagerTest, WritesUnderSavedNeverFollowALinkOut)
{
	FTempDir Temp;
	namespace fs = std::filesystem;
	const std::string Root = Temp.Dir().ToUtf8();
	fs::create_directories(Root + "/project/Saved/real");
	fs::create_directories(Root + "/outside");
	fs::create_directory_symlink(Root + "/outside", Root + "/project/Saved/audio");
	fs::create_directory_symlink(Root + "/project/Saved/real", Root + "/project/Saved/inner");
	fs::create_symlink(Root + "/outside/target.txt", Root + "/project/Saved/yelk_veg.txt");
	FPaths::SetProjectDir(FString(Root + "/project"));
	const FString Saved = FPaths::ProjectSavedDir();

	const FString Out[] = { Saved / TEXT("audio/race.wav"), Saved / TEXT("audio/new/deeper/race.csv"), Saved / TEXT("yelk_veg.txt"),
		Saved / TEXT("real/../audio/x.txt") };
	for (const FString& Path : Out)
	{
		FString Error;
		EXPECT_FALSE(FYelkWritableFile::ResolvesInsideSaved(Path, Error)) << Path.ToUtf8();
		EXPECT_NE(Error.ToUtf8().find("outside the Saved folder"), std::string::npos) << Error.ToUtf8();
		EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("x"), *Path)) << Path.ToUtf8();
		EXPECT_FALSE(FYelkPrivateFile::SaveAtomically({ 1, 2 }, Path, Error)) << Path.ToUtf8();
	}
	EXPECT_TRUE(fs::is_empty(Root + "/outside")) << "nothing written and no folder made outside";

	FString Error;
	EXPECT_TRUE(FFileHelper::SaveStringToFile(TEXT("in"), *(Saved / TEXT("inner/ok.txt"))));
	EXPECT_TRUE(fs::exists(Root + "/project/Saved/real/ok.txt"));
	EXPECT_TRUE(FFileHelper::SaveStringToFile(TEXT("new"), *(Saved / TEXT("Ghosts/new.txt"))));
	EXPECT_TRUE(FYelkWritableFile::ResolvesInsideSaved(FString(Root + "/outside/free.txt"), Error)) << "outside Saved: the caller's choice";
	FPaths::SetProjectDir(FString());
}

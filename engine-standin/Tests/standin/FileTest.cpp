#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <filesystem>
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

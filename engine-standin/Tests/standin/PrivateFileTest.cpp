/*
 * Exercises owner-only file saving in a real temporary folder, and the replaceable clock behind
 * FPlatformTime. The file tests read permission bits through stat as well as through the class
 * under test, and remove their folder at the end.
 */
#include "CoreMinimal.h"
#include "HAL/PlatformTime.h"
#include "HAL/YelkPrivateFile.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	std::string MakeTempDir()
	{
		char Pattern[] = "/tmp/yelk_private_XXXXXX";
		// mkdtemp writes the chosen name over the X's, so Pattern must be a writable array; the
		// returned pointer into it is copied into the string before the array goes away.
		return mkdtemp(Pattern);
	}

	unsigned ModeOf(const std::string& Path)
	{
		struct stat Info;
		// Only the nine permission bits are kept, at most 0x1FF, so the failure value 0xFFFF can
		// never equal a real mode.
		return stat(Path.c_str(), &Info) == 0 ? (Info.st_mode & 0777) : 0xFFFF;
	}
}

TEST(PrivateFileTest, WritesOwnerOnlyFilesAtomicallyAndLeavesNoTemporary)
{
	const std::string Dir = MakeTempDir();
	// Neither "deep" nor "er" exists yet, so the save has to create both.
	const FString Path = FString(Dir) / TEXT("deep/er/key.txt");
	FString Error;
	ASSERT_TRUE(FYelkPrivateFile::SaveAtomically(TArray<uint8>({ 'o', 'l', 'd' }), Path, Error)) << Error.ToUtf8();
	EXPECT_EQ(ModeOf(Path.ToUtf8()), 0600u);
	ASSERT_TRUE(FYelkPrivateFile::SaveAtomically(TArray<uint8>({ 'n', 'e', 'w' }), Path, Error));
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Path));
	EXPECT_EQ(Text.ToUtf8(), "new");
	EXPECT_TRUE(FYelkPrivateFile::IsOwnerOnly(Path));
	int32 Entries = 0;
	for (const auto& Entry : std::filesystem::directory_iterator(Dir + "/deep/er"))
	{
		(void)Entry;
		++Entries;
	}
	EXPECT_EQ(Entries, 1);

	// A folder in the way: the old content stays and the reason is told.
	const FString Blocked = FString(Dir) / TEXT("file/key.txt");
	// A plain file takes the name the path needs for its folder, so the save cannot succeed.
	std::ofstream(Dir + "/file") << "x";
	EXPECT_FALSE(FYelkPrivateFile::SaveAtomically(TArray<uint8>({ 'a' }), Blocked, Error));
	EXPECT_FALSE(Error.IsEmpty());
	std::filesystem::remove_all(Dir);
}

TEST(PrivateFileTest, RestrictsAnExistingFileToItsOwner)
{
	const std::string Dir = MakeTempDir();
	const std::string Path = Dir + "/open.txt";
	std::ofstream(Path) << "x";
	// chmod sets the bits exactly, whereas the mode a new file gets depends on the umask.
	chmod(Path.c_str(), 0664);
	EXPECT_FALSE(FYelkPrivateFile::IsOwnerOnly(FString(Path)));
	EXPECT_TRUE(FYelkPrivateFile::RestrictToOwner(FString(Path)));
	EXPECT_EQ(ModeOf(Path), 0600u);
	EXPECT_FALSE(FYelkPrivateFile::RestrictToOwner(FString(Dir + "/missing")));
	std::filesystem::remove_all(Dir);
}

TEST(PlatformTimeTest, AnInjectedClockReplacesTheRealOneUntilRemoved)
{
	double Now = 42.5;
	// The lambda holds Now by reference, so assigning Now moves the clock. The source must be
	// removed before Now goes out of scope.
	FPlatformTime::SetSecondsSource([&Now] { return Now; });
	EXPECT_EQ(FPlatformTime::Seconds(), 42.5);
	Now = 43.0;
	EXPECT_EQ(FPlatformTime::Seconds(), 43.0);
	FPlatformTime::SetSecondsSource(nullptr);
	// The real clock counts from an unspecified start (the machine's, here),
	// so only what it promises is asserted: finite readings that never fall
	// and that move on while time passes, which the stopped injected one did not.
	const double Real = FPlatformTime::Seconds();
	EXPECT_TRUE(std::isfinite(Real));
	// Two readings in a row could be equal; the pause lets the strict comparison below hold.
	std::this_thread::sleep_for(std::chrono::milliseconds(2));
	const double Later = FPlatformTime::Seconds();
	EXPECT_TRUE(std::isfinite(Later));
	EXPECT_GT(Later, Real);
}

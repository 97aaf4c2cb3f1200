// The maker itself: the same bytes on every run, and no half-made set where
// it cannot write or lacks a sample file.
#include "GameDataSet.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace GameData;
namespace fs = std::filesystem;

namespace
{
	class FMakerRun : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			char Pattern[] = "/tmp/yelk_gamedata_XXXXXX";
			ASSERT_NE(mkdtemp(Pattern), nullptr);
			Tree = Pattern;
		}
		void TearDown() override
		{
			std::error_code Ec;
			fs::permissions(Tree, fs::perms::owner_all, fs::perm_options::add, Ec);
			for (const auto& Entry : fs::recursive_directory_iterator(Tree, Ec))
			{
				fs::permissions(Entry.path(), fs::perms::owner_all, fs::perm_options::add, Ec);
			}
			fs::remove_all(Tree, Ec);
		}

		// Runs the maker with the arguments; its exit status, its messages in `Messages`.
		int Make(const std::vector<std::string>& Args)
		{
			std::vector<std::string> Argv = {YELK_GAME_DATA_MAKER};
			Argv.insert(Argv.end(), Args.begin(), Args.end());
			std::vector<char*> Pointers;
			for (std::string& A : Argv) Pointers.push_back(A.data());
			Pointers.push_back(nullptr);
			const std::string Log = Tree + "/maker.log";
			posix_spawn_file_actions_t Actions;
			posix_spawn_file_actions_init(&Actions);
			posix_spawn_file_actions_addopen(&Actions, 2, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			pid_t Pid = 0;
			const int Spawned = posix_spawn(&Pid, Pointers[0], &Actions, nullptr, Pointers.data(), environ);
			posix_spawn_file_actions_destroy(&Actions);
			if (Spawned != 0)
			{
				return -1;
			}
			int Status = 0;
			waitpid(Pid, &Status, 0);
			const FBytes Text = ReadBytes(Log);
			Messages.assign(Text.begin(), Text.end());
			fs::remove(Log);
			return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
		}

		// Every file below a folder by its relative path.
		static std::map<std::string, FBytes> Files(const std::string& Folder)
		{
			std::map<std::string, FBytes> Out;
			std::error_code Ec;
			for (const auto& Entry : fs::recursive_directory_iterator(Folder, Ec))
			{
				if (Entry.is_regular_file())
				{
					Out[fs::relative(Entry.path(), Folder).generic_string()] = ReadBytes(Entry.path().string());
				}
			}
			return Out;
		}

		std::string Tree;
		std::string Messages;
	};
}

TEST_F(FMakerRun, TwoRunsWriteTheSameBytesAsTheBuild)
{
	ASSERT_EQ(Make({SourceDir(), "--out", Tree + "/a"}), 0) << Messages;
	ASSERT_EQ(Make({SourceDir(), "--out", Tree + "/b"}), 0) << Messages;
	const std::map<std::string, FBytes> A = Files(Tree + "/a"), B = Files(Tree + "/b");
	ASSERT_GT(A.size(), 20u);
	ASSERT_EQ(A.size(), B.size());
	for (const auto& [Path, Bytes] : A)
	{
		ASSERT_TRUE(B.count(Path)) << Path;
		EXPECT_TRUE(Bytes == B.at(Path)) << Path << " differs between two runs";
		// The build's copy in the repository is the same set (its index lists
		// the whole data root, so it differs).
		if (Path != "yelkdata.index")
		{
			EXPECT_TRUE(Bytes == ReadBytes(SourceDir() + "/" + Path)) << Path << " differs from the build's copy";
		}
	}
}

TEST_F(FMakerRun, RefusesATreeItCannotWriteAndWritesNothing)
{
	// A folder where a file stands cannot be made; a read-only folder cannot
	// be written unless the test runs with the rights to ignore that.
	ASSERT_TRUE(fs::create_directories(Tree + "/ro"));
	{
		std::ofstream(Tree + "/file") << "x";
	}
	std::vector<std::string> Targets = {Tree + "/file/out"};
	if (geteuid() != 0)
	{
		fs::permissions(Tree + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
		Targets.push_back(Tree + "/ro");
	}
	for (const std::string& Target : Targets)
	{
		SCOPED_TRACE(Target);
		EXPECT_EQ(Make({SourceDir(), "--out", Target}), 1);
		EXPECT_NE(Messages.find("not made"), std::string::npos) << Messages;
	}
	EXPECT_TRUE(Files(Tree + "/ro").empty());
}

TEST_F(FMakerRun, NamesAMissingSampleFileAndWritesNoFile)
{
	ASSERT_TRUE(fs::create_directories(Tree + "/root/data/start"));
	EXPECT_EQ(Make({Tree + "/root", "--out", Tree + "/out"}), 1);
	EXPECT_NE(Messages.find("DEFAULT.mem"), std::string::npos) << Messages;
	EXPECT_TRUE(Files(Tree + "/out").empty());
}

TEST_F(FMakerRun, WrongArgumentsShowTheUsage)
{
	EXPECT_EQ(Make({}), 2);
	EXPECT_NE(Messages.find("usage"), std::string::npos);
	EXPECT_EQ(Make({SourceDir(), "--into", Tree}), 2);
}

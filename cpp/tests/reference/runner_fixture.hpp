#pragma once
// A folder of its own for each runner test, with a short input script, a
// race saved from it as replay and reference, and copies of the sample data
// root to damage.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner_process.hpp"

namespace runnertest {

inline const std::string kSourceRoot = YELK_SOURCE_DIR;
inline const std::string kCommittedReplays = kSourceRoot + "/data/replays";

// Every case must end within this time and below this peak memory.
inline constexpr double kCaseSeconds = 10.0;
inline constexpr long kCasePeakKiB = 256 * 1024;

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(YELK_BINARY_DIR) / ("runner_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("short.script", "0-29 throttle\n10-19 left\nframes 40\n");
        write("fast.json", "{\"hz\": 200}");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const { write_file(dir_ / name, bytes); }
    std::string read(const std::string& name) const { return slurp(dir_ / name); }

    Outcome run(const std::vector<std::string>& args) const { return run_runner(args, dir_, kCaseSeconds); }

    // The short script raced at 200 Hz and saved as <base>.RPL, .RPX and
    // .ref.json in the test's folder.
    void save_short_race(const std::string& base, const std::vector<std::string>& startOptions = {}) const {
        std::vector<std::string> args = {"--script", path("short.script"), "--settings",  path("fast.json"),
                                         "--save",   path(base),           "--write-ref", path(base + ".ref.json")};
        args.insert(args.end(), startOptions.begin(), startOptions.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // A data root under the test's folder holding copies of the sample set's
    // start image, tracks, cars and opponents.
    std::string copy_data_root(const std::string& name) const {
        const fs::path root = dir_ / name;
        for (const char* part : {"data/start", "data/tracks", "data/cars", "data/opp"}) {
            fs::create_directories(root / part);
            fs::copy(fs::path(kSourceRoot) / part, root / part, fs::copy_options::recursive);
        }
        return root.string();
    }

    fs::path dir_;
};

}  // namespace runnertest

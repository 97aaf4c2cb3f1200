// The yelk_race tool as a newcomer runs it: a script race saved, made into a
// reference and checked; a reference that differs; and bad input of every
// kind ending in one line on standard error and a non-zero exit, never a
// crash.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(YELK_BINARY_DIR) + "/cpp/yelk_race";

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunnerCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(YELK_BINARY_DIR) / ("runner_cli_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("short.script", "0-29 throttle\n10-19 left\nframes 40\n");
        write("fast.json", "{\"hz\": 200}");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Runs the runner with `args` (no shell quoting needed in these tests).
    Result run(const std::string& args) const {
        const std::string command =
            kRunner + " " + args + " >" + path("stdout.txt") + " 2>" + path("stderr.txt");
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
        r.out = slurp(dir_ / "stdout.txt");
        r.err = slurp(dir_ / "stderr.txt");
        return r;
    }

    fs::path dir_;
};

TEST_F(RunnerCli, ScriptRaceSavedAsReferenceChecksOut) {
    ASSERT_TRUE(fs::exists(kRunner)) << kRunner;
    const Result race = run("--script " + path("short.script") + " --settings " + path("fast.json") +
                            " --car SRNA --save " + path("YKREF_T") + " --write-ref " + path("YKREF_T.ref.json"));
    ASSERT_EQ(race.status, 0) << race.err;
    EXPECT_NE(race.out.find("race time 0:02.00 (40 frames)"), std::string::npos) << race.out;
    EXPECT_NE(race.out.find("every frame hash and the end hash as in the race"), std::string::npos) << race.out;
    EXPECT_TRUE(fs::exists(dir_ / "YKREF_T.RPL"));
    EXPECT_TRUE(fs::exists(dir_ / "YKREF_T.RPX"));

    const Result check = run("--check " + path("YKREF_T.ref.json"));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const std::string line = "YKREF_T (yelk_race --script short.script, start jádra OKRUH / SRNA): SHODA – 40 snímků";
    EXPECT_NE(check.out.find(line), std::string::npos)
        << check.out;

    // The same replay against a reference whose first hash differs.
    std::string ref = slurp(dir_ / "YKREF_T.ref.json");
    const std::size_t first = ref.find("\"hash\": [\n") + 10;
    ref.insert(first, "1");
    write("YKREF_T.ref.json", ref);
    const Result differs = run("--check " + path("YKREF_T.ref.json"));
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.out.find("ROZDÍL – 40 snímků"), std::string::npos) << differs.out;
    EXPECT_NE(differs.out.find(", první rozdíl ve snímku 0"), std::string::npos) << differs.out;

    // The replay drives the same race again.
    const Result replay = run("--replay " + path("YKREF_T") + " --frames");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.out.find("track OKRUH, car SRNA, automatic gearbox, no opponent; 10 sub-steps per frame"),
              std::string::npos)
        << replay.out;
    EXPECT_NE(replay.out.find("    39 0:02.00  none"), std::string::npos) << replay.out;
}

TEST_F(RunnerCli, HelpListsTheOptions) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--demo", "--script", "--replay", "--check", "--check-all", "--track", "--car",
                               "--manual", "--opponent", "--opp-car", "--settings", "--trig", "--frames", "--save",
                               "--write-ref", "--source", "--root"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(RunnerCli, BadInputGivesOneLineOnStandardError) {
    write("bad.script", "0-9 throttle\n12 thrust\n");
    write("bad.json", "{\"hz\": }");
    write("short.RPL", std::string(100, 'x'));
    write("YKREF_D.ref.json", "{\"hash\": [1, 2");
    fs::create_directories(dir_ / "empty");
    const std::string s = " --script " + path("short.script");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"", "nothing to do: give --demo, --script, --replay, --check or --check-all (see --help)"},
        {"--fly", "unknown option \"--fly\" (see --help)"},
        {"--script", "--script needs a value"},
        {"--opponent 9" + s, "--opponent wants a whole number from 0 to 6, not \"9\""},
        {"--opponent 1x" + s, "--opponent wants a whole number from 0 to 6, not \"1x\""},
        {"--trig 1.5" + s, "--trig wants a whole number from -2147483648 to 2147483647, not \"1.5\""},
        {"--trig 99999999999" + s, "--trig wants a whole number from -2147483648 to 2147483647, not \"99999999999\""},
        {"--demo --check x", "--check does not go with the command already given"},
        {"--check-all --car ZUBR", "start and output options go with --script or --replay only"},
        {"--script " + path("missing.script"), "cannot read " + path("missing.script")},
        {"--script " + path("bad.script"), path("bad.script") + ": line 2: unknown input \"thrust\""},
        {"--settings " + path("bad.json") + s, path("bad.json") + ": volby: JSON: neplatná hodnota"},
        {"--track NOPE" + s, "nelze číst "},
        {"--track ../../x" + s, "chybné jméno tratě: ../../x"},
        {"--car ABC" + s, "chybné auto (4 znaky): ABC"},
        {"--car QQQQ" + s, "nelze číst "},
        {"--track PORUCHA" + s, "start PORUCHA / ZUBR: track_setup: trasa neprojde do cíle (kód 7)"},
        {"--opponent 1 --opp-car SR" + s, "chybné auto soupeře (4 znaky): SR"},
        {"--replay " + path("short"), path("short") + ".RPL: RPL: kratší než hlavička + trať (1828 B)"},
        {"--replay " + path("none"), "cannot read " + path("none") + ".RPL"},
        {"--check " + path("YKREF_D.ref.json"), "YKREF_D: chybný .ref.json (JSON: "},
        {"--check " + path("YKREF_M.ref.json"), "YKREF_M: chybí .ref.json"},
        {"--root " + path("empty") + " --demo",
         "cannot read " + path("empty") + "/data/replays/YKREF_OKRUH_ZUBR.ref.json"},
        {"--root " + path("empty") + " --check-all", "no YKREF_*.ref.json in " + path("empty") + "/data/replays"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        const std::string prefix = "yelk_race: " + c.message;
        EXPECT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    }
}

}  // namespace

// The yelk_race tool as a newcomer runs it: a script race saved, made into a
// reference and checked; a reference that differs; the replay raced again;
// the help; and the runner's own lines, all in English, each command ending
// in its "result:" line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runner_fixture.hpp"

namespace runnertest {
namespace {

using RunnerCli = RunnerTest;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Drops one closing newline, then takes what follows the newline before it. For "a\nb\n" end is 3,
// the search back from index 2 finds the newline at 1, and the result is "b". Empty text gives an
// empty string, as does a lone newline.
std::string last_line(const std::string& text) {
    const std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    // The search starts at end - 1 so that it can't find the closing newline itself; the test for
    // 0 keeps that subtraction from wrapping.
    const std::size_t begin = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
}

// The steps share the test's folder and depend on their order: the first run writes the replay and
// its reference, the checks read them, then the reference is altered in place, and the last run
// plays the replay.
TEST_F(RunnerCli, ScriptRaceSavedAsReferenceChecksOut) {
    // Without the tool the child's execv fails and it exits with 127, so stopping here names the
    // missing path instead.
    ASSERT_TRUE(fs::exists(kRunner)) << kRunner;
    const Outcome race = run({"--script", path("short.script"), "--settings", path("fast.json"), "--car", "SRNA",
                              "--save", path("YKREF_T"), "--write-ref", path("YKREF_T.ref.json")});
    ASSERT_EQ(race.exitCode, 0) << race.err;
    EXPECT_EQ(race.err, "");
    // 40 frames in 2.00 seconds make 0.05 seconds a frame.
    EXPECT_TRUE(has(race.out, "race time 0:02.00 (40 frames)")) << race.out;
    EXPECT_TRUE(has(race.out, "  player: world position (")) << race.out;
    EXPECT_TRUE(has(race.out, "every frame hash and the end hash as in the race")) << race.out;
    EXPECT_EQ(last_line(race.out),
              "result: MATCH - the race's replay reproduces the race bit for bit (40 frame hashes and the end hash)");
    // --save was given a base without an extension; the runner adds both upper-case ones itself.
    EXPECT_TRUE(fs::exists(dir_ / "YKREF_T.RPL"));
    EXPECT_TRUE(fs::exists(dir_ / "YKREF_T.RPX"));

    // The reference may be named by its .ref.json, by its replay or by its base.
    for (const std::string& name :
         {path("YKREF_T.ref.json"), path("YKREF_T.RPL"), path("YKREF_T.rpx"), path("YKREF_T")}) {
        // One of the names ends in a lower-case .rpx though the saved file is .RPX, so the lookup
        // can't rest on the extension's exact case.
        const Outcome check = run({"--check", name});
        EXPECT_EQ(check.exitCode, 0) << name << "\n" << check.out << check.err;
        EXPECT_TRUE(
            has(check.out, "YKREF_T (yelk_race --script short.script, core start OKRUH / SRNA): MATCH - 40 frames, "))
            << check.out;
        EXPECT_TRUE(has(check.out,
                        "total: 1 references, 1 checked (1 with a core start from the track and car "
                        "files): 1 match, 0 differ, 0 bad input\n"))
            << check.out;
        EXPECT_EQ(last_line(check.out), "result: MATCH - every reference reproduces its recorded hashes bit for bit");
    }

    // The same replay against a reference whose first hash differs.
    std::string ref = read("YKREF_T.ref.json");
    // The marker is 10 characters long, its newline included, so the digit goes in at the very
    // start of the list's first line. The marker has to match the spacing and line break of the
    // written reference exactly.
    ref.insert(ref.find("\"hash\": [\n") + 10, 1, '1');
    write("YKREF_T.ref.json", ref);
    const Outcome differs = run({"--check", path("YKREF_T.ref.json")});
    // A difference exits with 1, apart from the 2 of a refused request.
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_TRUE(has(differs.out, "): DIFFERS - 40 frames, ")) << differs.out;
    EXPECT_TRUE(has(differs.out, ", first difference in frame 0")) << differs.out;
    EXPECT_EQ(last_line(differs.out), "result: DIFFERENT - 1 of 1 references differ from their recorded hashes");

    // The replay drives the same race again, frame by frame.
    const Outcome replay = run({"--replay", path("YKREF_T"), "--frames"});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    // This run is given no settings, car or track, so what it prints has to come from the saved
    // replay. At 200 Hz a frame of 0.05 seconds takes 200 * 0.05 = 10 sub-steps.
    EXPECT_TRUE(has(replay.out, "track OKRUH, car SRNA, automatic gearbox, no opponent; 10 sub-steps per frame"))
        << replay.out;
    // Frames count from 0, so 39 is the last of 40, and its time is that of its end: 40 * 0.05 =
    // 2.00 seconds. No input is held there, since the script's throttle stops at frame 29 and its
    // left at 19.
    EXPECT_TRUE(has(replay.out, "    39 0:02.00  none            world ")) << replay.out;
    EXPECT_EQ(last_line(replay.out),
              "result: MATCH - the replay reproduces the race bit for bit (40 frame hashes and the end hash)");
}

// Every race names the physics the runner fixes; a settings file that
// switches one races with it, says so, and its replay check plays back with
// the same values; such a race writes no reference, since a reference is
// checked with the fixed values.
TEST_F(RunnerCli, FixedPhysicsAreNamedAndMaySwitchForAComparisonRun) {
    const Outcome plain = run({"--script", path("short.script"), "--settings", path("fast.json")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(has(plain.out,
                    "  physics the runner fixes: \"dynOn\": true, \"dynHz\": 250, \"cyOn\": true, "
                    "\"exactOn\": true, \"exactAll\": false\n"))
        << plain.out;
    EXPECT_FALSE(has(plain.out, "switched by the settings")) << plain.out;

    // The rate stays at the 200 Hz of fast.json, so exactOn is the one setting that sets this race
    // apart from the plain one.
    write("off.json", "{\"hz\": 200, \"exactOn\": false}");
    const Outcome off = run({"--script", path("short.script"), "--settings", path("off.json")});
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(off.err, "") << "the key is no unknown setting";
    EXPECT_TRUE(has(off.out, "\"exactOn\": false, \"exactAll\": false\n")) << off.out;
    EXPECT_TRUE(has(off.out, "  switched by the settings: \"exactOn\"; no replay holds these keys")) << off.out;
    EXPECT_EQ(last_line(off.out),
              "result: MATCH - the race's replay reproduces the race bit for bit (40 frame hashes and the end hash)");

    const Outcome ref = run(
        {"--script", path("short.script"), "--settings", path("off.json"), "--write-ref", path("YKREF_OFF.ref.json")});
    EXPECT_EQ(ref.exitCode, 2);
    EXPECT_TRUE(has(ref.err, "--write-ref: the settings switch physics the runner fixes (exactOn)")) << ref.err;
    // The refusal must leave no reference behind, not even a partly written one.
    EXPECT_FALSE(fs::exists(dir_ / "YKREF_OFF.ref.json"));
}

TEST_F(RunnerCli, OpponentLinesSayWhoLeads) {
    const Outcome r =
        run({"--script", path("short.script"), "--settings", path("fast.json"), "--opponent", "1", "--frames"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(r.out, "  opp: racing, ")) << r.out;
    // Either answer passes, so the test doesn't depend on which car is ahead.
    EXPECT_TRUE(has(r.out, " mph, leads") || has(r.out, " mph, behind")) << r.out;
    EXPECT_TRUE(has(r.out, "  opponent OPP1: racing, ")) << r.out;
    EXPECT_TRUE(has(r.out, "; the player leads") || has(r.out, "; the opponent leads")) << r.out;
    // The core's warnings are its own texts, listed without a trailing separator.
    EXPECT_TRUE(has(r.out, "  not reproduced by the replay: soupe")) << r.out;
    // A semicolon and space right before a line's end would mean a separator was written after the
    // last warning.
    EXPECT_FALSE(has(r.out, "; \n")) << r.out;
}

TEST_F(RunnerCli, ReferenceCheckReportsInEnglish) {
    // An ASSERT that fails inside the helper leaves just the helper; this wrapper makes it end the
    // test too, before a reference that wasn't saved is checked.
    ASSERT_NO_FATAL_FAILURE(save_short_race("YKREF_O", {"--opponent", "1", "--opp-car", "ZUBR", "--car", "SRNA"}));
    const Outcome r = run({"--check", path("YKREF_O.ref.json")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The last entry is "soupeř OPP" and not the bare word, because the core's own warning,
    // expected further down, holds "soupeř (" and is allowed.
    for (const char* czech : {"SHODA", "ROZDÍL", "celkem", "snímk", "jádra", "soupeř OPP"})
        EXPECT_FALSE(has(r.out, czech)) << czech << "\n" << r.out;
    EXPECT_TRUE(has(r.out,
                    "YKREF_O (yelk_race --script short.script, core start OKRUH / SRNA + opponent OPP1 in "
                    "ZUBR): MATCH - 40 frames, "))
        << r.out;
    // The core's own warnings stay its texts, listed without a trailing separator.
    EXPECT_TRUE(has(r.out, " mph, not reproduced: soupeř (")) << r.out;
    EXPECT_FALSE(has(r.out, "; \n")) << r.out;
    EXPECT_TRUE(has(r.out, " with a core start from the track and car files): ")) << r.out;
    EXPECT_EQ(last_line(r.out), "result: MATCH - every reference reproduces its recorded hashes bit for bit");
}

TEST_F(RunnerCli, NamesAreFoundInAnyLetterCase) {
    const Outcome lower = run({"--script", path("short.script"), "--settings", path("fast.json"), "--track", "okruh",
                               "--car", "srna", "--save", path("LOWER")});
    ASSERT_EQ(lower.exitCode, 0) << lower.err;
    EXPECT_TRUE(has(lower.out, "race: track OKRUH, car SRNA,")) << lower.out;
    const Outcome upper = run({"--script", path("short.script"), "--settings", path("fast.json"), "--track", "OKRUH",
                               "--car", "SRNA", "--save", path("UPPER")});
    ASSERT_EQ(upper.exitCode, 0) << upper.err;
    // Reading a missing file gives an empty string, and two of those would be equal, so the exit
    // codes are asserted first. The names' case must not reach the replay's bytes.
    EXPECT_EQ(read("LOWER.RPL"), read("UPPER.RPL")) << "the same race, whatever the case of its names";
}

TEST_F(RunnerCli, HelpListsTheOptionsAndWhatTheDataRootHolds) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--demo", "--script", "--replay", "--check", "--check-all", "--track", "--car", "--manual", "--opponent",
          "--opp-car", "--settings", "--classic", "--trig", "--frames", "--save", "--write-ref", "--source", "--root"})
        EXPECT_TRUE(has(help.out, option)) << option;
    // The text spans a wrapped line with its indent, so rewrapping the help means changing it
    // here.
    EXPECT_TRUE(has(help.out, "0 the fdlibm variant (the\n                     default), 1 the table variant"))
        << help.out;
    // The run passes no --root, so adding or removing a track, car or opponent in the data it
    // lists means changing these names as well.
    EXPECT_TRUE(has(help.out,
                    "  tracks     OKRUH, PORUCHA, SKOK, SMYCKA, STAVBA, TEST, VELKA\n  cars       OREL, SRNA, YKR1, "
                    "ZUBR\n  opponents  1\n"))
        << help.out;
}

}  // namespace
}  // namespace runnertest

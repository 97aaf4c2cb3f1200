// Bad, damaged and hostile input to the yelk_race tool, one row a case:
// options, scripts, settings, replays, references and start images that are
// malformed, cut short, damaged, huge or endless. Every case must end within
// 10 s and below 256 MB with the exit status it names: 2 and one line on
// standard error for input that cannot be raced or checked (refused before a
// race is driven), 1 only for a real difference of hashes, 0 with one
// warning line where the race runs other than the input says.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner_fixture.hpp"

namespace runnertest {
namespace {

using Args = std::vector<std::string>;

// An empty out or notOut skips its check, but an empty err is a demand: standard error must then
// hold nothing. The last two members have defaults, so a row may stop after err.
struct Case {
    std::string what;
    Args args;
    int exitCode;
    std::string err;          // standard error is "yelk_race: " + this and more on one line; empty: nothing
    std::string out = {};     // a part standard output holds
    std::string notOut = {};  // a part it must not hold ("race time": refused before racing)
};

// The first list is taken by value, so lists shared between rows, such as s and fast, stay as they
// are. The second list's arguments follow the first's on the command line.
Args plus(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// All files the table needs are made in SetUp. One test walks the whole table, so the large files
// are written once and not again for each row.
class RunnerBadInput : public RunnerTest {
protected:
    // The order matters: the base class comes first, and the short race must be saved before the
    // damaged replays and the references, which are built from its files. An ASSERT leaves only
    // the function it stands in, so the wrapper is what ends SetUp when saving the race fails.
    void SetUp() override {
        RunnerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(save_short_race("YKREF_T"));
        make_small_files();
        make_damaged_replays();
        make_references();
        make_big_files();
        damagedRoot_ = copy_data_root("damaged");
        // The change is made in a copy of the data root, so the other rows go on using the intact
        // start image. This one byte is what the row run with damagedRoot_ expects to be refused.
        flip(fs::path(damagedRoot_) / "data/start/DEFAULT.mem", 0x364F6, 0xFD);
        fs::create_directories(dir_ / "empty");
    }

    // XOR turns over exactly the bits set in the mask, so a mask other than 0 is sure to change
    // the byte whatever it held: 0xCE turns 0x00 into 0xCE and 0xCE into 0x00. The length of the
    // file stays the same.
    static void flip(const fs::path& file, std::size_t at, unsigned char mask) {
        std::string bytes = slurp(file);
        // Should the file ever become shorter than the offset, this stops before the write outside
        // the string.
        ASSERT_LT(at, bytes.size());
        bytes[at] = char(bytes[at] ^ mask);
        write_file(file, bytes);
    }

    // Each file has one thing wrong or unusual, so that a row can name the one message it expects.
    // foo.settings.json is harmless in itself: its row is refused because --check does not accept
    // that kind of name.
    void make_small_files() const {
        write("bad.script", "0-9 throttle\n12 thrust\n");
        write("bad.json", "{\"hz\": }");
        // Named pipes that no process writes to: opening one for reading
        // waits for a writer unless the reader asks it not to.
        for (const char* name : {"silent.script", "silent.json", "silent.RPL"})
            ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0600), 0) << name;
        // 100 bytes are fewer than the 1828 that the header and track take, so this replay fails
        // on its length before its contents matter.
        write("short.RPL", std::string(100, 'x'));
        write("YKREF_D.ref.json", "{\"hash\": [1, 2");
        write("on_false.json", "{\"on\":false}");
        write("float_false.json", "{\"float\":false}");
        // A text is not read as true, even "yes", and neither is the empty array in the next file.
        // Both rows expect the same refusal as a plain false.
        write("on_yes.json", "{\"on\":\"yes\"}");
        write("float_array.json", "{\"float\":[]}");
        write("hz5000.json", "{\"hz\":5000}");
        write("hz_negative.json", "{\"hz\":-5}");
        // 725 lies halfway between the steps 700 and 750 that a replay can hold; its row expects
        // 750 and a warning.
        write("hz725.json", "{\"hz\":725}");
        // A number in quotes is not taken as that number: the row expects a race at 1000, not at
        // 200, and a warning that says so.
        write("hz_text.json", "{\"hz\":\"200\"}");
        // White space alone counts as no settings and gives the defaults without a warning,
        // whereas bad.json is refused as broken JSON.
        write("blank.json", "  \n\t\r\n");
        write("bom.script",
              "\xEF\xBB\xBF"
              "0-29 throttle\nframes 40\n");
        // The row looks for "10 sub-steps per frame", so the rate behind the byte-order mark has
        // to be used and not merely tolerated.
        write("bom.json", "\xEF\xBB\xBF{\"hz\": 200}");
        write("foo.settings.json", "{}");
    }

    // The committed lap with one byte of its embedded track changed; the
    // short race cut by ten frames.
    void make_damaged_replays() const {
        // The lap is copied under a new name before it is damaged, which leaves the committed
        // files untouched for the other tests.
        fs::copy_file(kCommittedReplays + "/YKREF_OKRUH_ZUBR.RPL", dir_ / "X.RPL");
        fs::copy_file(kCommittedReplays + "/YKREF_OKRUH_ZUBR.RPX", dir_ / "X.RPX");
        // Offset 0x2B3 is 691, within the 1828 bytes of header and track. The length is still
        // right, so the replay gets as far as the comparison with the track of the start image and
        // must be refused there.
        flip(dir_ / "X.RPL", 0x2B3, 0xCE);
        std::string rpl = read("YKREF_T.RPL");
        // The inputs stand at the end of the file with one byte a frame, so ten bytes less leave
        // 30 of the 40 frames, while the header still names 40.
        write("CUT.RPL", rpl.substr(0, rpl.size() - 10));
        write("CUT.RPX", read("YKREF_T.RPX"));
        // The reference keeps its 40 hashes. Replaying the cut file is a warning and status 0, but
        // checking it is status 2, because 30 frames cannot be held against 40 hashes.
        write("CUT.ref.json", read("YKREF_T.ref.json"));
    }

    // The references are copies of the short race's or small texts written by hand. NORPL gets no
    // replay at all and NORPX a replay without its .RPX, so each row meets exactly one missing
    // file.
    void make_references() const {
        const std::string ref = read("YKREF_T.ref.json");
        write("NORPL.ref.json", ref);
        write("NORPX.ref.json", ref);
        write("NORPX.RPL", read("YKREF_T.RPL"));
        // For a snapshot start the track member names the start image, and this one would lead out
        // of the data root. There is no EVIL.RPL, so the expected message also shows that the name
        // is refused before the replay is missed.
        write("EVIL.ref.json", "{\"start\":\"snap\",\"track\":\"../../../x/evil\",\"hash\":[],\"endHash\":0}");
        write("NOSNAP.ref.json", "{\"start\":\"snap\",\"track\":\"NOPE\",\"hash\":[],\"endHash\":0}");
        write("NOSNAP.RPL", read("YKREF_T.RPL"));
        write("NOSNAP.RPX", read("YKREF_T.RPX"));
        // The first hash is a valid one, so the message has to point at element 1, counted from 0.
        write("ODD.ref.json", "{\"start\":\"core\",\"track\":\"OKRUH\",\"car\":\"ZUBR\",\"hash\":[1,\"x\"]}");
        write("EMPTY.ref.json", "{}");
        // Ten of the forty hashes.
        const std::size_t open = ref.find("\"hash\": [") + 9;
        const std::size_t close = ref.find(']', open);
        std::string list;
        std::size_t at = open;
        for (int i = 0; i < 10; ++i) {
            // Each pass finds where the next number starts and where it ends, copies the digits
            // and goes on from there. In "12, 7]" the first pass takes "12" and the second skips
            // the comma and space and takes "7".
            const std::size_t digits = ref.find_first_of("0123456789", at);
            at = ref.find_first_not_of("0123456789", digits);
            list += (i ? ", " : "") + ref.substr(digits, at - digits);
        }
        // Everything outside the brackets is kept, the end hash too, so the number of hashes is
        // the only thing wrong. The replay still runs in full, which is why the rows expect status
        // 1 and not 2.
        const std::string few = ref.substr(0, open) + list + ref.substr(close);
        write("FEW.ref.json", few);
        write("FEW.RPL", read("YKREF_T.RPL"));
        write("FEW.RPX", read("YKREF_T.RPX"));
    }

    // The JSON texts are well formed, so only their size can be the reason they are refused. The
    // memory limit of a row would show a tool that reads or parses them whole before it looks at
    // the size.
    void make_big_files() const {
        std::string text = "{\"x\":[0";
        while (text.size() < (60u << 20)) text += ",0";
        // 60u << 20 is 62914560 bytes, sixty times the 1 MiB allowed for settings.
        write("numbers.json", text + "]}");
        text = "[[]";
        while (text.size() < (60u << 20)) text += ",[]";
        write("arrays.json", text + "]");
        text = "{\"start\":\"core\",\"track\":\"OKRUH\",\"car\":\"ZUBR\",\"hash\":[1";
        // Each pass adds 11 bytes, so the file grows to about 33 MB against the 1 MiB allowed for
        // a reference.
        for (int i = 0; i < 3000000; ++i) text += ",4294967295";
        write("BIG.ref.json", text + "],\"endHash\":1}");
        text.clear();
        // A line has 17 bytes, so the script is 5.1 MB, under the 16 MiB limit, and really is
        // parsed. Filling 65535 frames for each of the 300000 lines would take almost 20 billion
        // writes. The row names an unknown track, so it ends without driving the race.
        for (int i = 0; i < 300000; ++i) text += "0-65534 throttle\n";
        write("long.script", text);
        // One word of 10 MiB also stays under the script limit, so it reaches the parser, whose
        // message must cut it to 40 bytes.
        write("word.script", "0 " + std::string(10u << 20, 'x') + "\n");
    }

    // Path of the data root copy with the changed start image, set in SetUp and given to --root by
    // one row.
    std::string damagedRoot_;
};

// The table is built first and then run row by row under the same checks, so a new case is a new
// row plus, where needed, a file made in SetUp.
TEST_F(RunnerBadInput, EveryCaseEndsInTimeWithItsStatusAndOneLine) {
    const std::string root = kSourceRoot;
    // A valid script for the rows that test another option; with it in place the refusal can only
    // come from the option under test.
    const Args s = {"--script", path("short.script")};
    const Args fast = {"--settings", path("fast.json")};
    // The list repeats the names in data/tracks, so a track added there has to be added here. The
    // lists of cars and opponents written out in the rows below depend on their folders in the
    // same way.
    const std::string tracks = " (tracks: OKRUH, PORUCHA, SKOK, SMYCKA, STAVBA, TEST, VELKA)";
    const std::string onlyFloat =
        ", and the runner races only the new mode on the floating-point physics (\"on\" and \"float\" true)";
    const std::string trig = "--trig wants 0 (the fdlibm sine and cosine) or 1 (the table sine and cosine), not ";
    // The rows cover each part of this rule: 5000 is cut to 1150, 725 moves to a step of 50, and
    // -5 lies below 5 Hz and becomes 200.
    const std::string hzNote =
        " (a replay keeps the rate in steps of 10 Hz up to 500 Hz and of 50 Hz up to 1150 Hz; below 5 Hz it races at "
        "200 Hz)";
    const std::string differ = ": the race differs from the settings: ";
    // The feeder is the writing side of this pipe and must outlive the loop below. The silent
    // pipes have no writer, and their rows expect the 3 s message instead of the size limit.
    PipeFeeder endless(dir_ / "endless.script", "0-9 throttle\n");

    // The err texts are beginnings of the line, so a row may stop before a part that may vary,
    // such as the list of start images. The Czech messages are matched byte for byte, accents
    // included, so the encoding of this source must stay the tool's. Rows with status 0 and a
    // warning also ask for "result: MATCH", which shows that the race was still driven.
    const std::vector<Case> cases = {
        // Options.
        {"no command", {}, 2, "nothing to do: give --demo, --script, --replay, --check or --check-all (see --help)"},
        {"unknown option", {"--fly"}, 2, "unknown option \"--fly\" (see --help)"},
        {"unknown option of a megabyte",
         {"--" + std::string(100000, 'f')},
         2,
         "unknown option \"--ffffffffffffffffffffffffffffffffffffff...\" (see --help)"},
        {"missing value", {"--script"}, 2, "--script needs a value"},
        {"opponent out of range", plus({"--opponent", "9"}, s), 2,
         "--opponent wants a whole number from 0 to 6, not \"9\""},
        {"opponent not a number", plus({"--opponent", "1x"}, s), 2,
         "--opponent wants a whole number from 0 to 6, not \"1x\""},
        {"trig fraction", plus({"--trig", "1.5"}, s), 2, trig + "\"1.5\""},
        {"trig huge", plus({"--trig", "99999999999"}, s), 2, trig + "\"99999999999\""},
        {"trig variant that does not exist", plus({"--trig", "2"}, s), 2, trig + "\"2\""},
        {"two commands", {"--demo", "--check", "x"}, 2, "--check does not go with the command already given"},
        {"start option without a race",
         {"--check-all", "--car", "ZUBR"},
         2,
         "start and output options go with --script or --replay only"},
        {"the classic model without a race",
         {"--check-all", "--classic"},
         2,
         "start and output options go with --script or --replay only"},
        {"the classic model for a replay",
         {"--replay", path("X"), "--classic"},
         2,
         "--classic does not go with --replay: a replay carries its own settings"},
        {"check of a settings file",
         {"--check", path("foo.settings.json")},
         2,
         "--check wants a reference FILE.ref.json (or its replay FILE.RPL), not \"" + path("foo.settings.json") + "\""},

        // Input scripts.
        {"missing script", {"--script", path("missing.script")}, 2, "cannot read " + path("missing.script")},
        {"unknown input",
         {"--script", path("bad.script")},
         2,
         path("bad.script") + ": line 2: unknown input \"thrust\""},
        {"unknown input of 10 MB, cut",
         {"--script", path("word.script")},
         2,
         path("word.script") + ": line 1: unknown input \"" + std::string(40, 'x') +
             "...\" (throttle, brake, left, right, up, down, handbrake, none)"},
        {"endless pipe as script",
         {"--script", path("endless.script")},
         2,
         "cannot read " + path("endless.script") + ": larger than 16 MiB"},
        {"zero device as script", {"--script", "/dev/zero"}, 2, "cannot read /dev/zero: larger than 16 MiB"},
        {"named pipe without a writer as script",
         {"--script", path("silent.script")},
         2,
         "cannot read " + path("silent.script") + ": nothing was written to the pipe for 3 s"},
        {"300000 full-length lines parse in linear time",
         {"--script", path("long.script"), "--track", "NOPE"},
         2,
         "no track \"NOPE\" in " + root + "/data/tracks" + tracks},
        {"byte-order mark in the script", plus({"--script", path("bom.script")}, fast), 0, "", "result: MATCH"},

        // Settings.
        {"settings no JSON", plus({"--settings", path("bad.json")}, s), 2,
         path("bad.json") + ": settings: JSON: neplatná hodnota"},
        {"zero device as settings", plus({"--settings", "/dev/zero"}, s), 2,
         "cannot read /dev/zero: larger than 1 MiB"},
        {"named pipe without a writer as settings", plus({"--settings", path("silent.json")}, s), 2,
         "cannot read " + path("silent.json") + ": nothing was written to the pipe for 3 s"},
        {"60 MB of numbers", plus({"--settings", path("numbers.json")}, s), 2,
         "cannot read " + path("numbers.json") + ": larger than 1 MiB"},
        {"60 MB of empty arrays", plus({"--settings", path("arrays.json")}, s), 2,
         "cannot read " + path("arrays.json") + ": larger than 1 MiB"},
        {"on false", plus({"--settings", path("on_false.json")}, s), 2,
         path("on_false.json") + ": settings: \"on\" reads as false" + onlyFloat, "", "race time"},
        {"float false", plus({"--settings", path("float_false.json")}, s), 2,
         path("float_false.json") + ": settings: \"float\" reads as false" + onlyFloat, "", "race time"},
        {"on a text", plus({"--settings", path("on_yes.json")}, s), 2,
         path("on_yes.json") + ": settings: \"on\" reads as false" + onlyFloat, "", "race time"},
        {"float an array", plus({"--settings", path("float_array.json")}, s), 2,
         path("float_array.json") + ": settings: \"float\" reads as false" + onlyFloat, "", "race time"},
        {"rate above what a replay holds", plus({"--settings", path("hz5000.json")}, s), 0,
         "warning: " + path("hz5000.json") + differ + "\"hz\": 5000 races as 1150" + hzNote, "result: MATCH"},
        {"negative rate", plus({"--settings", path("hz_negative.json")}, s), 0,
         "warning: " + path("hz_negative.json") + differ + "\"hz\": -5 races as 200" + hzNote, "result: MATCH"},
        {"rate between steps", plus({"--settings", path("hz725.json")}, s), 0,
         "warning: " + path("hz725.json") + differ + "\"hz\": 725 races as 750" + hzNote, "result: MATCH"},
        {"rate as a text", plus({"--settings", path("hz_text.json")}, s), 0,
         "warning: " + path("hz_text.json") + differ + "\"hz\": \"200\" races as 1000" + hzNote, "result: MATCH"},
        {"blank settings are the defaults", plus({"--settings", path("blank.json")}, s), 0, "", "result: MATCH"},
        {"byte-order mark in the settings", plus({"--settings", path("bom.json")}, s), 0, "", "10 sub-steps per frame"},

        // Starts.
        {"unknown track", plus({"--track", "NOPE"}, s), 2, "no track \"NOPE\" in " + root + "/data/tracks" + tracks},
        {"track name with a path", plus({"--track", "../../x"}, s), 2,
         "bad track name \"../../x\": 1 to 8 letters, digits, '_' or '-'"},
        {"car id too short", plus({"--car", "ABC"}, s), 2, "bad car id \"ABC\": 4 letters, digits, '_' or '-'"},
        {"unknown car", plus({"--car", "QQQQ"}, s), 2,
         "no car \"QQQQ\" (CARQQQQ.RES) in " + root + "/data/cars (cars: OREL, SRNA, YKR1, ZUBR)"},
        {"unknown opponent", plus({"--opponent", "3"}, s), 2,
         "no opponent OPP3.RES in " + root + "/data/opp (opponents: 1)"},
        {"track that fails the check", plus({"--track", "PORUCHA"}, s), 2,
         "start PORUCHA / ZUBR: track_setup: trasa neprojde do cíle (code 7)"},
        {"opponent car id too short", plus({"--opponent", "1", "--opp-car", "SR"}, s), 2,
         "bad opponent car id \"SR\": 4 letters, digits, '_' or '-'"},
        {"start image whose track buffer runs into the player's table", plus({"--root", damagedRoot_}, s), 2,
         "start OKRUH / ZUBR: základní paměť: bloky ukazatelů DS:0x8C86 a DS:0x95CE se překrývají (code -1)", "",
         "race time"},

        // Replays.
        {"replay shorter than its header",
         {"--replay", path("short")},
         2,
         path("short") + ".RPL: RPL: kratší než hlavička + trať (1828 B)"},
        {"missing replay", {"--replay", path("none")}, 2, "cannot read " + path("none") + ".RPL"},
        {"named pipe without a writer as replay",
         {"--replay", path("silent")},
         2,
         "cannot read " + path("silent") + ".RPL: nothing was written to the pipe for 3 s"},
        {"replay whose track was damaged",
         {"--replay", path("X")},
         2,
         "the replay " + path("X") +
             ".RPL cannot run on core start OKRUH / ZUBR: trať replaye se liší od tratě "
             "startovního snímku",
         "",
         "race time"},
        {"replay on another track",
         {"--replay", path("YKREF_T"), "--track", "VELKA"},
         2,
         "the replay " + path("YKREF_T") +
             ".RPL cannot run on core start VELKA / ZUBR: trať replaye se liší od "
             "tratě startovního snímku",
         "",
         "race time"},
        {"replay that ends early",
         {"--replay", path("CUT")},
         0,
         "warning: " + path("CUT") +
             ".RPL ends early: it holds 30 of the 40 frames its header names; the race drives "
             "the 30 frames it holds",
         "result: MATCH - the replay reproduces the race bit for bit (30 frame hashes"},

        // References.
        {"reference no JSON",
         {"--check", path("YKREF_D.ref.json")},
         2,
         "YKREF_D: " + path("YKREF_D") + ".ref.json is no reference: JSON: ",
         "result: BAD INPUT - 1 of 1 references"},
        {"missing reference",
         {"--check", path("YKREF_M.ref.json")},
         2,
         "YKREF_M: cannot read " + path("YKREF_M.ref.json")},
        {"reference without its .RPL",
         {"--check", path("NORPL.ref.json")},
         2,
         "NORPL: cannot read " + path("NORPL.RPL")},
        {"reference without its .RPX",
         {"--check", path("NORPX.ref.json")},
         2,
         "NORPX: cannot read " + path("NORPX.RPX")},
        {"snapshot start outside the data root",
         {"--check", path("EVIL.ref.json")},
         2,
         "EVIL: bad start image name \"../../../x/evil\": 1 to 64 letters, digits, '_' or '-'"},
        {"snapshot start of an image the data root lacks",
         {"--check", path("NOSNAP.ref.json")},
         2,
         "NOSNAP: no start image \"NOPE\".mem in " + root + "/data/start (start images: "},
        {"reference with a hash that is no number",
         {"--check", path("ODD.ref.json")},
         2,
         "ODD: \"hash\" element 1 is no 32-bit hash"},
        {"reference without hashes",
         {"--check", path("EMPTY.ref.json")},
         2,
         "EMPTY: the reference has no \"hash\" array"},
        {"reference of 3 million hashes",
         {"--check", path("BIG.ref.json")},
         2,
         "BIG: cannot read " + path("BIG.ref.json") + ": larger than 1 MiB"},
        {"reference with too few hashes",
         {"--check", path("FEW.ref.json")},
         1,
         "",
         ": DIFFERS - 40 frames, ",
         "first difference"},
        {"reference with too few hashes says so",
         {"--check", path("FEW.ref.json")},
         1,
         "",
         ", the reference holds 10 hashes for the replay's 40 frames"},
        {"reference of a replay that ends early",
         {"--check", path("CUT.ref.json")},
         2,
         "CUT: " + path("CUT") +
             ".RPL ends early: it holds 30 of the 40 frames its header names, so its frames "
             "cannot be compared with the reference's 40 hashes"},
        {"demo without a data root",
         {"--root", path("empty"), "--demo"},
         2,
         "cannot read " + path("empty") + "/data/replays/YKREF_OKRUH_ZUBR_TM.ref.json"},
        {"check-all without references",
         {"--root", path("empty"), "--check-all"},
         2,
         "no YKREF_*.ref.json in " + path("empty") + "/data/replays"},
    };

    for (const Case& c : cases) {
        // The name of the row is added to each failure below, which would otherwise point at the
        // same few lines for the whole table. The checks are EXPECTs, so a failing row does not
        // keep the later ones from running.
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.args);
        EXPECT_FALSE(r.timedOut) << "more than " << kCaseSeconds << " s";
        EXPECT_LT(r.peakKiB, kCasePeakKiB) << "peak memory " << r.peakKiB / 1024 << " MB";
        // Death by a signal is checked apart from the exit status, so a crash is not mistaken for
        // a refusal.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err.substr(0, 2000);
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            const std::string prefix = "yelk_race: " + c.err;
            // Only the beginning is compared; what follows on the line is left open.
            EXPECT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << r.err.substr(0, 2000);
            // Exactly one newline, together with the prefix, means one message: neither a second
            // line nor an unfinished one.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 2000);
            // Without a limit the rows with the long option and the 10 MiB word could pass while
            // printing their input back in full.
            EXPECT_LT(r.err.size(), 1000u) << "a message quotes input in short";
        }
        if (!c.out.empty()) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        }
        if (!c.notOut.empty()) {
            // Most rows with this text look for "race time", which would mean the race was driven
            // before the refusal. FEW.ref.json uses it for "first difference", since with unequal
            // counts no single frame can be named.
            EXPECT_EQ(r.out.find(c.notOut), std::string::npos) << r.out;
        }
    }
}

// A layer that is a named pipe is never opened (it would block the start):
// the race runs without it, and the runner says so in one warning line.
class RunnerLayerPipe : public RunnerTest {};

TEST_F(RunnerLayerPipe, ALayerThatIsNoRegularFileIsNamedInAWarning) {
    // The layer is replaced in a private copy of the data root, because the other tests need the
    // regular file.
    const std::string root = copy_data_root("pipe");
    const fs::path layer = fs::path(root) / "data/start/OKRUH.layer.json";
    // mkfifo fails with an error when the path already exists, so the regular layer has to go
    // first.
    fs::remove(layer);
    ASSERT_EQ(mkfifo(layer.c_str(), 0600), 0);
    const Outcome r = run({"--root", root, "--script", path("short.script"), "--settings", path("fast.json")});
    // Opening a pipe without a writer for plain reading would wait without end, which would show
    // here as a timeout.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The warning is searched for anywhere in standard error, unlike in the table above, where it
    // has to be the beginning.
    EXPECT_NE(
        r.err.find("yelk_race: warning: " + layer.string() + " is no regular file; the race runs without that layer"),
        std::string::npos)
        << r.err;
    // The race and its replay both run without the layer, so they must still agree.
    EXPECT_NE(r.out.find("result: MATCH"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace runnertest

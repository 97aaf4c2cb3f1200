// Write-then-read over a table of varied records: every full text the core
// writes reads back to the record it came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rivlox/replay_file.hpp"
#include "rivlox/tuning_fields.hpp"
#include "settings_test_util.hpp"

using rivlox::ModeSettings;
using settings_test::defaults;
using settings_test::read_over_defaults;

namespace {

struct Record {
    const char* name;
    ModeSettings settings;
};

// Each record starts again from defaults() and changes one group of fields, so the name printed
// with a failure points to the group at fault. Records added here must hold values that reading
// leaves alone: an hz of 0, for instance, comes back as 200 and belongs in
// ReadingRulesThatChangeAValue.
std::vector<Record> varied_records() {
    std::vector<Record> out;
    out.push_back({"defaults", defaults()});

    ModeSettings flipped = defaults();
    flipped.float_ = false;
    flipped.floatOpp = false;
    flipped.body = true;
    flipped.lt = false;
    flipped.wg = false;
    flipped.df = false;
    flipped.eb = false;
    flipped.slip = true;
    flipped.sec = false;
    flipped.wall3 = false;
    flipped.nocol = true;
    flipped.rb = true;
    flipped.wall2 = false;
    flipped.roll = true;
    flipped.ai2 = false;
    flipped.cd = false;
    flipped.ai2m = false;
    flipped.subai = false;
    flipped.tm = false;
    flipped.tc = false;
    flipped.drvRight = true;
    flipped.ab = false;
    flipped.ss = false;
    flipped.ch6 = true;
    flipped.sim = true;
    flipped.wreck = false;
    flipped.cc = false;
    flipped.gphys = false;
    flipped.trl6 = false;
    out.push_back({"every flag flipped", flipped});

    ModeSettings numbers = defaults();
    numbers.hz = 1000;
    numbers.crash = 1;
    numbers.cdGear = -3;
    numbers.mainDiff = 5;
    numbers.steerK = 0.35;
    numbers.tyres = "slicks";
    numbers.drvKg = 72.25;
    numbers.ch6v = 1;
    numbers.gb = -3.7;
    // The round trip compares for exact equality, so the text must carry enough digits to give
    // back the same double. 1e-9, 1.0 / 3.0, 1e20 and -1e-300 cover tiny, non-terminating and huge
    // values.
    numbers.bb = 1e-9;
    numbers.arb = 12345.678;
    // Negative zero equals 0.0 as a double, so comparing values cannot show a lost sign.
    numbers.rh = -0.0;
    numbers.esp = 1.0 / 3.0;
    numbers.abs = 0;
    numbers.lsd = 55.5;
    numbers.dff = 1e20;
    numbers.dfr = -1e-300;
    numbers.susp = 2;
    numbers.cmb = -1.5;
    numbers.toe = 0.01;
    numbers.fd = 4.1;
    numbers.arc = 0;
    numbers.trl = 850;
    numbers.coll = 0;
    // The largest unsigned 32-bit value, 2^32 - 1, which a signed 32-bit integer could not hold.
    numbers.chash = 4294967295u;
    numbers.grav = 6.86;
    numbers.dmgMode = 2;
    numbers.dmgRepair = 3;
    numbers.dmgVer = 4;
    out.push_back({"set-up numbers", numbers});

    ModeSettings limits = defaults();
    limits.crash = INT32_MIN;
    limits.cdGear = INT32_MAX;
    // 2147483648, one above INT32_MAX, where a signed conversion would turn negative.
    limits.chash = 0x80000000u;
    limits.hz = 29.5;
    limits.dmgMode = 0;
    limits.dmgRepair = 1;
    limits.dmgVer = 0;
    out.push_back({"integer limits", limits});

    ModeSettings lists = defaults();
    // The strings cover an empty one and one that mixes a two-byte UTF-8 character, a control
    // byte, a quote and a backslash; JSON needs the last three escaped.
    lists.cars = {{0, "YKCR", 3, 1, 1}, {7, "", 0, 0, 5}, {2, "\xc5\x99\x01\"\\", -1, 0, -4}};
    lists.planY0Present = true;
    lists.planY0 = 300;
    lists.subMap = {{0, 1, 2}, {0, 3, 4}, {5, 0, 0}};  // already grouped
    lists.anaRec = {{0, 0, 1, -32767, 65535, 0, 0}, {20, 63, 3, 32767, 0, 65535, 65535}};
    lists.bikePhPresent = true;
    lists.bikeMode = 1;
    lists.bikeFlags = 29;
    lists.bikeRecPresent = true;
    lists.bikeRec = {{0, 1}, {40, -2}, {65535, 127}};
    out.push_back({"recorded lists", lists});

    ModeSettings absent = defaults();
    // The presence flags must survive by themselves: a list that is missing and one that is
    // present but empty have to read back as different records.
    absent.subMapPresent = false;
    absent.anaRecPresent = false;
    absent.bikePhPresent = true;   // present with zero values
    absent.bikeRecPresent = true;  // present and empty
    out.push_back({"lists absent or empty", absent});

    ModeSettings odd = defaults();
    odd.tyres = "my \"wet\" tyres\\\n";
    // A negative rate is kept as it is; the replacement by 200 is checked for 0 only.
    odd.hz = -20;
    odd.steerK = -0.0;
    out.push_back({"odd strings and rates", odd});
    return out;
}

TEST(SettingsRoundTrip, FullTextReadsBackToTheSameRecord) {
    for (const Record& r : varied_records()) {
        const std::string text = rivlox::write_mode_settings(r.settings);
        // Reading starts from the defaults, so a key missing from the text would leave the default
        // behind. Only a record that differs from the defaults in that field can reveal it.
        const ModeSettings back = read_over_defaults(text);
        EXPECT_EQ(back, r.settings) << r.name << ": " << text;
        // Writing the result again must give the same text, which can expose differences that
        // compare equal as values.
        EXPECT_EQ(rivlox::write_mode_settings(back), text) << r.name;
    }
}

TEST(SettingsRoundTrip, ReadingRulesThatChangeAValue) {
    ModeSettings s = defaults();
    // Entries are grouped by their first number in order of first appearance, not sorted: 2, 1, 2
    // becomes 2, 2, 1, and the two entries of 2 keep their order.
    s.subMap = {{2, 1, 1}, {1, 0, 0}, {2, 5, 5}};
    s.cars = {{1, "ABCD", 0, 0, 0}};
    s.hz = 0;
    s.dmgMode = 0;
    s.dmgRepair = 0;
    s.dmgVer = 9;
    const ModeSettings back = read_over_defaults(rivlox::write_mode_settings(s));
    EXPECT_EQ(back.subMap, (std::vector<rivlox::SubMapEntry>{{2, 1, 1}, {2, 5, 5}, {1, 0, 0}}));
    EXPECT_EQ(back.cars.at(0).diff, 3);
    EXPECT_EQ(back.hz, 200.0);
    EXPECT_EQ(back.dmgVer, 1);

    // With the mode off, the other settings do not survive the trip: crash was set to 1, yet the
    // result equals the defaults with only the on flag cleared.
    ModeSettings off = defaults();
    off.on = false;
    off.crash = 1;
    ModeSettings expected = defaults();
    expected.on = false;
    EXPECT_EQ(read_over_defaults(rivlox::write_mode_settings(off)), expected);
}

TEST(SettingsRoundTrip, CompactTextFeedsThePhysics) {
    // The compact text of every record parses and is read into a configuration.
    for (const Record& r : varied_records()) {
        // The arguments 212 and 1 are not part of the record; they come back as physActive and
        // trig.
        const std::string text = rivlox::physics_settings_json(r.settings, 212, 1);
        const rivlox::PhysConfig c = settings_test::read_config(text);
        EXPECT_EQ(c.tm, r.settings.tm) << r.name;
        // wg takes effect only together with lt, so a record with wg set and lt clear must read as
        // false.
        EXPECT_EQ(c.wg, r.settings.lt && r.settings.wg) << r.name;
        EXPECT_EQ(c.crash, r.settings.crash) << r.name;
        EXPECT_EQ(c.coll, r.settings.coll) << r.name;
        EXPECT_EQ(c.noCars, r.settings.nocol) << r.name;
        EXPECT_EQ(c.trl, r.settings.trl) << r.name;
        EXPECT_EQ(c.gb, r.settings.gb) << r.name;
        EXPECT_EQ(c.arc, r.settings.arc) << r.name;
        EXPECT_EQ(c.physActive, 212) << r.name;
        EXPECT_EQ(c.trig, 1) << r.name;
        EXPECT_EQ(c.simP, rivlox::SimTuning{}) << r.name;
    }
}

}  // namespace

namespace {

// Every row of the tuning field table travels through each settings form:
// the full settings text, the compact physics text read as the physics
// configuration, and the replay extension's tuning block (integers there).
TEST(TuningFieldTable, EveryFieldTravelsThroughEverySettingsForm) {
    for (std::size_t i = 0; i < rivlox::kTuningFields.size(); ++i) {
        const rivlox::TuningField& f = rivlox::kTuningFields[i];
        ModeSettings s = defaults();
        s.tm = true;  // the replay carries the tuning block with the tyre model
        // Whole numbers, because the replay block stores integers and would lose a fraction. Each
        // row gets its own value: 7 for row 0, 8 for row 1.
        const double value = 7.0 + double(i);
        s.*f.member = value;

        EXPECT_EQ(read_over_defaults(rivlox::write_mode_settings(s)).*f.member, value) << f.key;

        rivlox::PhysConfig phys;
        rivlox::read_phys_config(phys, rivlox::parse_json(rivlox::physics_settings_json(s, 212, 0)));
        EXPECT_EQ(phys.*f.member, value) << f.key;
        // The two structs are different types, so both are viewed through their common
        // TuningValues base. Comparing that whole part also catches a value that landed in a
        // second field.
        const rivlox::TuningValues& physTuning = phys;
        const rivlox::TuningValues& modeTuning = s;
        EXPECT_EQ(physTuning, modeTuning) << f.key << ": the other fields keep their defaults";

        const ModeSettings replayed = rivlox::mode_settings_from_rpx(rivlox::rpx_from_mode_settings(s, 212));
        EXPECT_EQ(replayed.*f.member, value) << f.key;
    }
}

}  // namespace

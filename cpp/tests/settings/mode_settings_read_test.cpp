// Reading the settings text over a base record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "settings_test_util.hpp"

using rivlox::ModeSettings;
using settings_test::defaults;
using settings_test::read_over_defaults;

namespace {

// Parses small JSON texts, lays them over a base ModeSettings and checks the record that comes
// back. The base is the default record in the shorter cases and an edited one where a kept value
// must be told apart from a reset one. How a missing, mistyped, null or out-of-range value is
// treated differs from key to key. The last test leaves parsing aside and checks the step count
// worked out from hz.
TEST(ModeSettingsRead, EmptyObjectAndNonObjectRootsKeepTheBase) {
    EXPECT_EQ(read_over_defaults("{}"), defaults());
    ModeSettings plain, out;
    EXPECT_EQ(rivlox::read_mode_settings(out, rivlox::parse_json("{}"), plain), plain);
    for (const char* text : {"[]", "[{\"on\":false}]", "5", "null", "\"on\"", "true"})
        EXPECT_EQ(read_over_defaults(text), defaults()) << text;
}

TEST(ModeSettingsRead, PlainAndDefaultRecords) {
    const ModeSettings plain;
    EXPECT_FALSE(plain.on);
    EXPECT_TRUE(plain.tc);
    EXPECT_EQ(plain.crash, 0);
    EXPECT_EQ(plain.dmgVer, 1);
    EXPECT_EQ(plain.mainDiff, 3);
    const ModeSettings d = defaults();
    EXPECT_TRUE(d.on && d.float_ && d.floatOpp && d.subai && d.subMapPresent && d.anaRecPresent);
    EXPECT_FALSE(d.body || d.slip || d.nocol || d.ch6 || d.sim || d.bikePhPresent || d.planY0Present);
    EXPECT_EQ(d.crash, 4);
    EXPECT_EQ(d.coll, 5);
    EXPECT_EQ(d.dmgMode, 1);
    EXPECT_EQ(rivlox::default_phys_active(), 212);
}

TEST(ModeSettingsRead, ScalarKeys) {
    // Zero, negative zero and a bool all leave the base rate of 200, so a rate of 0 can't be set
    // through the text.
    EXPECT_EQ(read_over_defaults("{\"hz\":0}").hz, 200.0);
    EXPECT_EQ(read_over_defaults("{\"hz\":-0}").hz, 200.0);
    EXPECT_EQ(read_over_defaults("{\"hz\":true}").hz, 200.0);
    EXPECT_EQ(read_over_defaults("{\"hz\":1000}").hz, 1000.0);
    EXPECT_EQ(read_over_defaults("{\"hz\":1000}").substeps_per_frame(), 50);

    struct IntCase {
        const char* text;
        std::int32_t crash;
    };
    // Numbers are cut toward zero, and a result outside the int32 range becomes INT32_MIN at
    // either end. So 2147483648, one too large, turns negative, while -2147483648.9 cuts to a
    // value that still fits.
    const IntCase ints[] = {
        {"{\"crash\":2.9}", 2},
        {"{\"crash\":-2.9}", -2},
        {"{\"crash\":\"3\"}", 4},  // a string leaves the base
        {"{\"crash\":true}", 4},   // so does a bool
        {"{\"crash\":null}", 4},
        {"{\"crash\":2147483647}", 2147483647},
        {"{\"crash\":2147483648}", INT32_MIN},
        {"{\"crash\":-2147483648.9}", INT32_MIN},
        {"{\"crash\":-2147483649}", INT32_MIN},
        {"{\"crash\":1e300}", INT32_MIN},
    };
    for (const auto& c : ints) EXPECT_EQ(read_over_defaults(c.text).crash, c.crash) << c.text;

    // The default lt is true, so null shows the base being kept, while a string or an array clears
    // the flag even though it holds something. A nonzero number such as 2 sets a flag.
    EXPECT_TRUE(read_over_defaults("{\"lt\":null}").lt);
    EXPECT_FALSE(read_over_defaults("{\"lt\":0}").lt);
    EXPECT_FALSE(read_over_defaults("{\"lt\":\"yes\"}").lt);
    EXPECT_FALSE(read_over_defaults("{\"lt\":[1]}").lt);
    EXPECT_TRUE(read_over_defaults("{\"body\":2}").body);

    // tc follows another rule than lt: of these values just a literal false clears it, and 0
    // leaves it on.
    EXPECT_TRUE(read_over_defaults("{\"tc\":0}").tc);
    EXPECT_TRUE(read_over_defaults("{\"tc\":null}").tc);
    EXPECT_FALSE(read_over_defaults("{\"tc\":false}").tc);

    EXPECT_EQ(read_over_defaults("{\"tyres\":\"soft\"}").tyres, "soft");
    EXPECT_EQ(read_over_defaults("{\"tyres\":5}").tyres, "medium");
    EXPECT_EQ(read_over_defaults("{\"steerK\":false}").steerK, 1.0);
    EXPECT_EQ(read_over_defaults("{\"drvKg\":75.5}").drvKg, 75.5);
    EXPECT_EQ(read_over_defaults("{\"float\":false}").float_, false);

    const ModeSettings p = read_over_defaults("{\"planY0\":-12.7}");
    EXPECT_TRUE(p.planY0Present);
    EXPECT_EQ(p.planY0, -12);
    const ModeSettings q = read_over_defaults("{\"planY0\":\"7\"}");
    EXPECT_FALSE(q.planY0Present);
    EXPECT_EQ(q.planY0, 0);
}

TEST(ModeSettingsRead, ExtraCars) {
    ModeSettings base = defaults();
    // The base holds one car so that an emptied list and a kept one differ in size. A cars key of
    // the wrong type empties the list; a missing key keeps it.
    base.cars.push_back({1, "ABCD", 2, 1, 5});
    ModeSettings out;
    const auto read = [&](const char* text) {
        return rivlox::read_mode_settings(out, rivlox::parse_json(text), base).cars;
    };

    EXPECT_TRUE(read("{\"cars\":5}").empty());
    EXPECT_TRUE(read("{\"cars\":{\"opp\":1}}").empty());
    EXPECT_EQ(read("{}").size(), 1u);

    const auto one = read("{\"cars\":[{}]}");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], rivlox::ExtraCar{});
    EXPECT_EQ(one[0].car, rivlox::kDefaultCarId);
    EXPECT_EQ(one[0].diff, 3);

    // Each array element yields one car, even the bare 7, so positions are kept. In the first, opp
    // 2.7 is cut to 2, manual 2 becomes 1 and diff 0 turns into 3; in the third, diff -1.5 is cut
    // to -1 and stays, since it is not zero.
    const auto many = read(
        "{\"cars\":[{\"opp\":2.7,\"car\":\"XY\\\"Z\",\"paint\":3,\"manual\":2,\"diff\":0},"
        "7,{\"car\":5,\"manual\":0,\"diff\":-1.5},{\"diff\":true,\"manual\":\"x\"},{\"diff\":\"4\"}]}");
    ASSERT_EQ(many.size(), 5u);
    EXPECT_EQ(many[0], (rivlox::ExtraCar{2, "XY\"Z", 3, 1, 3}));
    EXPECT_EQ(many[1], rivlox::ExtraCar{});  // an element that is no object
    EXPECT_EQ(many[2], (rivlox::ExtraCar{0, std::string(rivlox::kDefaultCarId), 0, 0, -1}));
    EXPECT_EQ(many[3].diff, 1);  // number_or of true
    EXPECT_EQ(many[3].manual, 0);
    EXPECT_EQ(many[4].diff, 3);  // a string counts as 0
}

TEST(ModeSettingsRead, RecordedLists) {
    // When both keys are present subRec wins, although subMap comes later in the text and has more
    // rows.
    const ModeSettings both = read_over_defaults("{\"subRec\":[[1,2,3]],\"subMap\":[[4,5,6],[7,8,9]]}");
    ASSERT_EQ(both.subMap.size(), 1u);
    EXPECT_EQ(both.subMap[0], (rivlox::SubMapEntry{1, 2, 3}));

    // Every element makes a row, including the empty array and the bare 5, which become zeros.
    // Missing columns are 0, extra ones are dropped, and cells are converted one by one: 1.9 and
    // true give 1, a string gives 0.
    const ModeSettings odd = read_over_defaults("{\"subMap\":[[1.9,true,\"x\"],[],5,[1,2,3,4]]}");
    ASSERT_EQ(odd.subMap.size(), 4u);
    EXPECT_EQ(odd.subMap[0], (rivlox::SubMapEntry{1, 1, 0}));
    EXPECT_EQ(odd.subMap[1], (rivlox::SubMapEntry{0, 0, 0}));
    EXPECT_EQ(odd.subMap[2], (rivlox::SubMapEntry{0, 0, 0}));
    EXPECT_EQ(odd.subMap[3], (rivlox::SubMapEntry{1, 2, 3}));

    const ModeSettings absent = read_over_defaults("{\"subMap\":null,\"anaRec\":{\"a\":1},\"bikeRec\":3}");
    EXPECT_FALSE(absent.subMapPresent);
    EXPECT_FALSE(absent.anaRecPresent);
    EXPECT_FALSE(absent.bikeRecPresent);
    EXPECT_TRUE(absent.subMap.empty() && absent.anaRec.empty() && absent.bikeRec.empty());

    const ModeSettings ana = read_over_defaults("{\"anaRec\":[[10,3,1,-200,65535,0,7],[11]]}");
    ASSERT_EQ(ana.anaRec.size(), 2u);
    EXPECT_EQ(ana.anaRec[0], (rivlox::AnalogInputRecord{10, 3, 1, -200, 65535, 0, 7}));
    EXPECT_EQ(ana.anaRec[1], (rivlox::AnalogInputRecord{11, 0, 0, 0, 0, 0, 0}));

    const ModeSettings bike = read_over_defaults("{\"bikePh\":{\"mode\":2,\"flags\":true},\"bikeRec\":[[5,-3],[9]]}");
    EXPECT_TRUE(bike.bikePhPresent);
    EXPECT_EQ(bike.bikeMode, 2);
    EXPECT_EQ(bike.bikeFlags, 1);
    ASSERT_EQ(bike.bikeRec.size(), 2u);
    EXPECT_EQ(bike.bikeRec[0], (rivlox::BikeControlRecord{5, -3}));
    EXPECT_EQ(bike.bikeRec[1], (rivlox::BikeControlRecord{9, 0}));

    ModeSettings withBike = defaults();
    withBike.bikePhPresent = true;
    withBike.bikeMode = 4;
    ModeSettings out;
    rivlox::read_mode_settings(out, rivlox::parse_json("{\"bikePh\":null}"), withBike);
    EXPECT_FALSE(out.bikePhPresent);
    EXPECT_EQ(out.bikeMode, 4);  // kept, but no longer present
}

TEST(ModeSettingsRead, DamageAndChash) {
    ModeSettings base = defaults();
    base.dmgVer = 7;
    ModeSettings out;
    const auto read = [&](const char* text) { return rivlox::read_mode_settings(out, rivlox::parse_json(text), base); };

    const ModeSettings empty = read("{\"dmg\":{}}");
    EXPECT_EQ(empty.dmgMode, 0);
    EXPECT_EQ(empty.dmgRepair, 0);
    EXPECT_EQ(empty.dmgVer, 1);
    // A dmg value that is no object resets mode and repair but keeps the base version, here 7,
    // whereas an empty object resets the version to 1.
    const ModeSettings one = read("{\"dmg\":1}");
    EXPECT_EQ(one.dmgMode, 0);
    EXPECT_EQ(one.dmgRepair, 0);
    EXPECT_EQ(one.dmgVer, 7);
    const ModeSettings full = read("{\"dmg\":{\"mode\":2,\"repair\":true,\"ver\":\"x\"}}");
    EXPECT_EQ(full.dmgMode, 2);
    EXPECT_EQ(full.dmgRepair, 1);
    EXPECT_EQ(full.dmgVer, 0);

    struct ChashCase {
        const char* text;
        std::uint32_t chash;
    };
    // The number is cut toward zero and then reduced modulo 2^32. So -123.9 becomes -123 and then
    // 4294967296 - 123 = 4294967173, and 2^64 + 4096 leaves 4096.
    const ChashCase cases[] = {
        {"{\"chash\":4294967295}", 4294967295u},
        {"{\"chash\":-1}", 4294967295u},
        {"{\"chash\":4294967296.5}", 0u},
        {"{\"chash\":123.9}", 123u},
        {"{\"chash\":-123.9}", 4294967173u},
        {"{\"chash\":1e300}", 0u},                    // far beyond 64 bits: no undefined behaviour
        {"{\"chash\":9223372036854775808}", 0u},      // 2^63
        {"{\"chash\":18446744073709555712}", 4096u},  // 2^64 + 4096
        {"{\"chash\":\"5\"}", 0u},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text).chash, c.chash) << c.text;
    EXPECT_NE(rivlox::write_mode_settings(read("{\"chash\":-1}")).find("\"chash\":4294967295,"), std::string::npos);
}

TEST(ModeSettingsRead, SubstepsPerFrame) {
    struct Case {
        double hz;
        int steps;
    };
    // The expected counts equal hz / 20 rounded to the nearest integer, halves upward, with a
    // floor of 1: 30 / 20 = 1.5 gives 2, 29 / 20 = 1.45 gives 1. A rate of 0 or -0 counts as 200,
    // while NaN, negative and huge rates end at the floor.
    const Case cases[] = {
        {200, 10},         {1000, 50}, {30, 2},    {29, 1},     {0, 10},   {-0.0, 10}, {-100, 1},
        {std::nan(""), 1}, {50, 3},    {49.99, 2}, {2000, 100}, {1e12, 1},  // beyond the int32 range truncation gives
                                                                            // -2^31
    };
    for (const auto& c : cases) {
        ModeSettings s;
        s.hz = c.hz;
        EXPECT_EQ(s.substeps_per_frame(), c.steps) << c.hz;
    }
}

}  // namespace

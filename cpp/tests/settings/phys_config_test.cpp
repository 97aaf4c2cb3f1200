// Reading the physics configuration.
#include <gtest/gtest.h>

#include <string>

#include "settings_test_util.hpp"

using rivlox::PhysConfig;
using settings_test::read_config;

namespace {

// Checks how read_phys_config turns JSON into a PhysConfig, starting from fresh defaults on every
// call. Several keys follow other rules here than in the settings reader, and tuning values come
// from a nested simP object. One test feeds in the compact text of the default settings, which
// ties this reader to that writer.
TEST(PhysConfigRead, EmptyObjectAndNonObjectsGiveTheDefaults) {
    const PhysConfig d;
    EXPECT_TRUE(d.tm);
    EXPECT_TRUE(d.dynOn);
    EXPECT_EQ(d.dynHz, 250);
    EXPECT_EQ(d.trig, 0);
    EXPECT_EQ(d.simP.RW, 0.33);
    EXPECT_EQ(d.simP.N, 40.0);
    for (const char* text : {"{}", "[]", "null", "7", "\"tm\""}) EXPECT_EQ(read_config(text), d) << text;

    // The reader starts from the defaults, not from what `out` held.
    PhysConfig out;
    out.tm = false;
    out.simP.K = 1;
    EXPECT_EQ(rivlox::read_phys_config(out, rivlox::parse_json("{}")), d);
}

TEST(PhysConfigRead, KeyRules) {
    EXPECT_FALSE(read_config("{\"tm\":null}").tm);  // unlike the settings reader, null clears
    EXPECT_FALSE(read_config("{\"tm\":\"yes\"}").tm);
    EXPECT_TRUE(read_config("{\"body\":0.5}").body);
    // A tyres value that is no string gives an empty name, not the default.
    EXPECT_EQ(read_config("{\"tyres\":5}").tyres, "");
    EXPECT_EQ(read_config("{\"tyres\":\"slicks\"}").tyres, "slicks");
    EXPECT_EQ(read_config("{\"simDrive\":1}").simDrive, "");
    EXPECT_EQ(read_config("{\"simDrive\":\"A\"}").simDrive, "A");
    EXPECT_EQ(read_config("{\"crash\":true}").crash, 1);
    // The default crash is 4, so 0 shows that a string or null is converted to 0 and does not keep
    // the default.
    EXPECT_EQ(read_config("{\"crash\":\"4\"}").crash, 0);
    EXPECT_EQ(read_config("{\"crash\":null}").crash, 0);
    EXPECT_EQ(read_config("{\"dynHz\":99.9}").dynHz, 99);
    EXPECT_EQ(read_config("{\"dynHz\":-1e10}").dynHz, INT32_MIN);
    EXPECT_EQ(read_config("{\"trig\":1}").trig, 1);
    EXPECT_EQ(read_config("{\"physActive\":212}").physActive, 212);
    EXPECT_EQ(read_config("{\"steerK\":true}").steerK, 1.0);
    // Negative gravity is kept here; it is the compact writer that turns it into 0.
    EXPECT_EQ(read_config("{\"grav\":-4}").grav, -4.0);
    EXPECT_EQ(read_config("{\"hz\":1000,\"float\":false}"), PhysConfig());
}

TEST(PhysConfigRead, TuningObject) {
    // Only real numbers replace a tuning value, so N and H keep their defaults although true could
    // convert to 1.
    const PhysConfig c = read_config("{\"simP\":{\"K\":15000,\"N\":\"x\",\"H\":true,\"RW\":0.3,\"REVV\":-2}}");
    rivlox::SimTuning expected;
    expected.K = 15000;
    expected.RW = 0.3;
    expected.REVV = -2;
    EXPECT_EQ(c.simP, expected);
    EXPECT_EQ(read_config("{\"simP\":[]}").simP, rivlox::SimTuning{});
    EXPECT_EQ(read_config("{\"simP\":[{\"K\":1}]}").simP, rivlox::SimTuning{});
    EXPECT_EQ(read_config("{\"K\":1}").simP, rivlox::SimTuning{});

    // Each of the 28 keys reaches its own field.
    const char* keys[] = {"RW",   "IW",    "IE",   "KPK", "VMIN", "H",   "XP",   "CLT",  "LAUNCH", "CLON",
                          "FR0",  "FR1",   "BRK",  "BF",  "HBK",  "K",   "LSDK", "LSDP", "ABSD",   "ABSU",
                          "ABSV", "SLIP0", "PASS", "TCK", "TCD",  "TCR", "REVV", "N"};
    // Key i gets the value 1000 + i, so a key that lands in another field shows up. The names must
    // follow the declaration order of the fields, because the results are compared by position.
    std::string text = "{\"simP\":{";
    for (int i = 0; i < 28; ++i) text += std::string(i ? "," : "") + "\"" + keys[i] + "\":" + std::to_string(1000 + i);
    text += "}}";
    const rivlox::SimTuning t = read_config(text).simP;
    const double* fields = &t.RW;
    static_assert(sizeof(rivlox::SimTuning) == 28 * sizeof(double));
    for (int i = 0; i < 28; ++i) EXPECT_EQ(fields[i], 1000 + i) << keys[i];
}

TEST(PhysConfigRead, DefaultCompactText) {
    const PhysConfig c = read_config(rivlox::physics_settings_json(settings_test::defaults(), 212, 1));
    // Set below are just the fields where the default settings differ from a default PhysConfig;
    // crash 4, for example, is the same in both.
    PhysConfig expected;
    expected.wreck = true;
    expected.physActive = 212;
    expected.coll = 5;
    expected.trig = 1;
    expected.gphys = true;
    expected.trl6 = true;
    EXPECT_EQ(c, expected);
}

TEST(PhysConfigRead, CopyAndMoveKeepEveryField) {
    PhysConfig a = read_config("{\"tyres\":\"soft\",\"simDrive\":\"R\",\"simP\":{\"N\":12},\"coll\":3}");
    const PhysConfig copy = a;
    EXPECT_EQ(copy, a);
    const PhysConfig moved = std::move(a);
    EXPECT_EQ(moved, copy);
    EXPECT_EQ(moved.tyres, "soft");
    EXPECT_EQ(moved.simDrive, "R");
}

}  // namespace

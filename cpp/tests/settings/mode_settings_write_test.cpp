// The full settings text and the compact physics text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "settings_test_util.hpp"

using rivlox::ModeSettings;
using rivlox::physics_settings_json;
using rivlox::write_mode_settings;
using settings_test::defaults;
using settings_test::read_over_defaults;

namespace {

// Checks the two texts made from a ModeSettings: the full one, which the settings reader can take
// back, and the compact one, which the physics configuration reader takes. The default record is
// compared with the whole expected text, so key order and number format count too; other tests
// edit a few fields and search for a fragment. Some tests read the text back to show what escaping
// and null turn into. Compact values may be derived from several fields instead of copied.
const char kDefaultFullText[] =
    "{\"on\":true,\"float\":true,\"floatOpp\":true,\"body\":false,\"lt\":true,\"wg\":true,\"df\":true,"
    "\"eb\":true,\"steerK\":1,\"tm\":true,\"tc\":true,\"tyres\":\"medium\",\"ch6\":false,\"ch6v\":2,"
    "\"sim\":false,\"wreck\":true,\"cc\":true,\"gphys\":true,\"trl6\":true,\"grav\":0,\"bikePh\":null,"
    "\"bikeRec\":null,\"drvRight\":false,\"drvKg\":90,\"ab\":true,\"ss\":true,\"gb\":5,\"bb\":0,\"arb\":0,"
    "\"rh\":0,\"esp\":0,\"abs\":1,\"lsd\":100,\"dff\":0,\"dfr\":0,\"susp\":0,\"cmb\":0,\"toe\":0,\"fd\":0,"
    "\"arc\":100,\"trl\":0,\"dmg\":{\"mode\":1,\"repair\":0,\"ver\":1},\"coll\":5,\"chash\":0,\"hz\":200,"
    "\"slip\":false,\"sec\":true,\"crash\":4,\"wall3\":true,\"cdGear\":0,\"nocol\":false,\"rb\":false,"
    "\"wall2\":true,\"roll\":false,\"ai2\":true,\"cd\":true,\"ai2m\":true,\"subai\":true,\"mainDiff\":3,"
    "\"planY0\":null,\"subMap\":[],\"anaRec\":[],\"cars\":[]}";

const char kDefaultCompactText[] =
    "{\"tm\":true,\"lt\":true,\"wg\":true,\"df\":true,\"eb\":true,\"tc\":true,\"ab\":true,\"ss\":true,"
    "\"body\":false,\"steerK\":1,\"drvKg\":90,\"drvRight\":false,\"tyres\":\"medium\",\"crash\":4,"
    "\"wall2\":true,\"wall3\":true,\"wreck\":true,\"physActive\":212,\"dynOn\":true,\"dynHz\":250,"
    "\"cyOn\":true,\"exactOn\":true,\"exactAll\":false,\"coll\":5,\"noCars\":false,\"trig\":1,"
    "\"chassis\":0,\"trl\":0,\"sim\":false,\"grav\":0,\"gphys\":true,\"trl6\":true,\"gb\":5,\"bb\":0,"
    "\"arb\":0,\"rh\":0,\"esp\":0,\"abs\":1,\"lsd\":100,\"dff\":0,\"dfr\":0,\"susp\":0,\"cmb\":0,"
    "\"toe\":0,\"fd\":0,\"arc\":100}";

TEST(ModeSettingsWrite, DefaultTextsAreExact) {
    EXPECT_EQ(write_mode_settings(defaults()), kDefaultFullText);
    // physActive and trig in the compact text come from the second and third arguments, not from
    // the record.
    EXPECT_EQ(physics_settings_json(defaults(), rivlox::default_phys_active(), 1), kDefaultCompactText);
}

TEST(ModeSettingsWrite, OffIsOnlyTheSwitch) {
    ModeSettings s = defaults();
    s.on = false;
    // The added car must not appear: once on is false the writer gives the switch alone, so the
    // other fields don't survive a write and read.
    s.cars.push_back({});
    EXPECT_EQ(write_mode_settings(s), "{\"on\":false}");
    EXPECT_EQ(write_mode_settings(ModeSettings()), "{\"on\":false}");
}

TEST(ModeSettingsWrite, ListsAndGroups) {
    ModeSettings s = defaults();
    // The rows are out of order on purpose. The writer groups them by their first number, with
    // groups in order of first appearance and rows in their original order inside each: 2, 1, 2,
    // 3, 1 comes out as 2, 2, 1, 1, 3, which is not a numeric sort.
    s.subMap = {{2, 1, 1}, {1, 0, 0}, {2, 5, 5}, {3, 0, 1}, {1, 9, 9}};
    s.anaRec = {{4, 1, 3, -5, 6, 7, 8}};
    s.bikePhPresent = true;
    s.bikeMode = 2;
    s.bikeFlags = 5;
    // A list that is present but has no rows must be written as [], since null stands for an
    // absent one.
    s.bikeRecPresent = true;
    s.planY0Present = true;
    s.planY0 = -40;
    // With mode and repair both 0 the ver key is left out; reading such an object back gives
    // version 1.
    s.dmgMode = 0;
    s.dmgRepair = 0;
    const std::string text = write_mode_settings(s);
    EXPECT_NE(text.find("\"subMap\":[[2,1,1],[2,5,5],[1,0,0],[1,9,9],[3,0,1]]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"anaRec\":[[4,1,3,-5,6,7,8]]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"bikePh\":{\"mode\":2,\"flags\":5},\"bikeRec\":[],"), std::string::npos) << text;
    EXPECT_NE(text.find("\"planY0\":-40,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"dmg\":{\"mode\":0,\"repair\":0},"), std::string::npos) << text;

    // Both lists still hold rows, so this shows that the flag alone decides between null and the
    // list.
    s.subMapPresent = false;
    s.anaRecPresent = false;
    const std::string absent = write_mode_settings(s);
    EXPECT_NE(absent.find("\"subMap\":null,\"anaRec\":null,"), std::string::npos) << absent;
}

TEST(ModeSettingsWrite, StringsAreEscaped) {
    ModeSettings s = defaults();
    s.cars.push_back({1, std::string("a\"b\\c\x01\xc3\xa9"), 2, 7, 4});
    s.tyres = "so\"ft\\";
    const std::string text = write_mode_settings(s);
    EXPECT_NE(
        text.find("\"cars\":[{\"opp\":1,\"car\":\"a\\\"b\\\\c\\u0001\xc3\xa9\",\"paint\":2,\"manual\":1,\"diff\":4}]}"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\"tyres\":\"so\\\"ft\\\\\","), std::string::npos) << text;
    const ModeSettings back = read_over_defaults(text);
    EXPECT_EQ(back.cars.at(0).car, std::string("a\"b\\c\x01\xc3\xa9"));
    EXPECT_EQ(back.tyres, "so\"ft\\");
}

TEST(ModeSettingsWrite, NonFiniteNumbersStayValidJson) {
    ModeSettings s = defaults();
    s.grav = std::numeric_limits<double>::infinity();
    s.steerK = std::nan("");
    s.hz = -std::numeric_limits<double>::infinity();
    s.gb = std::nan("");
    const std::string full = write_mode_settings(s);
    EXPECT_NE(full.find("\"steerK\":null,"), std::string::npos) << full;
    // null reads as "no value": the field keeps its base value.
    const ModeSettings back = read_over_defaults(full);
    EXPECT_EQ(back.steerK, 1.0);
    EXPECT_EQ(back.hz, 200.0);
    EXPECT_EQ(back.gb, 5.0);
    EXPECT_EQ(back.grav, 0.0);

    const std::string compact = physics_settings_json(s, 212, 1);
    EXPECT_NE(compact.find("\"grav\":null,"), std::string::npos) << compact;  // +inf is above 0
    // The configuration ends up with its usual numbers 1, 0 and 5, so no non-finite value reaches
    // it through the text.
    const rivlox::PhysConfig config = settings_test::read_config(compact);
    EXPECT_EQ(config.steerK, 1.0);
    EXPECT_EQ(config.grav, 0.0);
    EXPECT_EQ(config.gb, 5.0);
}

TEST(ModeSettingsWrite, CompactTextDerivedKeys) {
    struct Case {
        const char* what;
        void (*edit)(ModeSettings&);
        const char* expected;
    };
    // Each row edits a fresh default record. The comma that ends a fragment matters, as it stops 1
    // from also matching 10. NaN gravity becomes 0 like a negative one, a steerK of either zero
    // becomes 1, and tyre names are matched with case, so Soft falls back to medium.
    const Case cases[] = {
        {"lt off hides wg",
         [](ModeSettings& s) {
             s.lt = false;
             s.wg = true;
         },
         "\"lt\":false,\"wg\":false,"},
        {"wg off", [](ModeSettings& s) { s.wg = false; }, "\"lt\":true,\"wg\":false,"},
        {"tm off, ch6 on",
         [](ModeSettings& s) {
             // With tm off the chassis is 0 even though ch6 is set.
             s.tm = false;
             s.ch6 = true;
         },
         "\"chassis\":0,"},
        {"ch6 variant 1",
         [](ModeSettings& s) {
             s.ch6 = true;
             s.ch6v = 1;
         },
         "\"chassis\":1,"},
        {"ch6 variant 0",
         [](ModeSettings& s) {
             // Of the variants tried, 1 alone gives chassis 1; 0 gives 2, just like the default
             // variant 2.
             s.ch6 = true;
             s.ch6v = 0;
         },
         "\"chassis\":2,"},
        {"ch6 variant 2", [](ModeSettings& s) { s.ch6 = true; }, "\"chassis\":2,"},
        {"sim needs tm",
         [](ModeSettings& s) {
             s.sim = true;
             s.tm = false;
         },
         "\"sim\":false,"},
        {"sim with tm", [](ModeSettings& s) { s.sim = true; }, "\"sim\":true,"},
        {"steerK 0", [](ModeSettings& s) { s.steerK = 0.0; }, "\"steerK\":1,"},
        {"steerK -0", [](ModeSettings& s) { s.steerK = -0.0; }, "\"steerK\":1,"},
        {"steerK 0.5", [](ModeSettings& s) { s.steerK = 0.5; }, "\"steerK\":0.5,"},
        {"capital tyre", [](ModeSettings& s) { s.tyres = "Soft"; }, "\"tyres\":\"medium\","},
        {"slicks", [](ModeSettings& s) { s.tyres = "slicks"; }, "\"tyres\":\"slicks\","},
        {"hard", [](ModeSettings& s) { s.tyres = "hard"; }, "\"tyres\":\"hard\","},
        {"negative gravity", [](ModeSettings& s) { s.grav = -3; }, "\"grav\":0,"},
        {"NaN gravity", [](ModeSettings& s) { s.grav = std::nan(""); }, "\"grav\":0,"},
        {"gravity", [](ModeSettings& s) { s.grav = 9.81; }, "\"grav\":9.8100000000000005,"},
        {"no cars", [](ModeSettings& s) { s.nocol = true; }, "\"noCars\":true,"},
    };
    for (const auto& c : cases) {
        ModeSettings s = defaults();
        c.edit(s);
        EXPECT_NE(physics_settings_json(s, 212, 1).find(c.expected), std::string::npos) << c.what;
    }
    // The full text keeps a tyre name that the compact one replaces with medium.
    ModeSettings soft = defaults();
    soft.tyres = "Soft";
    EXPECT_NE(write_mode_settings(soft).find("\"tyres\":\"Soft\","), std::string::npos);
    EXPECT_NE(physics_settings_json(defaults(), -3, 7).find("\"physActive\":-3,"), std::string::npos);
    EXPECT_NE(physics_settings_json(defaults(), -3, 7).find("\"trig\":7,"), std::string::npos);
}

}  // namespace

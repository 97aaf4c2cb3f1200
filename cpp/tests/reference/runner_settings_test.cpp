// The runner's settings: what it refuses, and the warning that names what
// the race does otherwise than a settings text asks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/race_settings.hpp"
#include "rivlox/mode_settings.hpp"

namespace {

// The changes a text leads to, as the runner's warning lists them.
std::string changes_of(const std::string& text) {
    race::RaceSettings settings, recorded;
    std::vector<std::uint8_t> rpx;
    std::string error;
    EXPECT_TRUE(race::read_race_settings(text, settings, error)) << text << ": " << error;
    EXPECT_TRUE(race::as_recorded(settings, recorded, rpx, error)) << text << ": " << error;
    return race::recorded_settings_changes(text, recorded);
}

TEST(RunnerSettings, ChangesAreNamedAndWhatTheReaderTakesAsAskedIsNot) {
    struct Case {
        const char* text;
        const char* changes;
    };
    const Case cases[] = {
        {"", ""},
        {" \n\t", ""},
        {"{}", ""},
        // Forms the reader takes as they are meant: numbers for flags, bools
        // for numbers, null for "keep", the older key of the sub-step map,
        // members of an object given in part.
        {R"({"on":1,"float":true,"slip":0,"crash":3,"planY0":null})", ""},
        {R"({"subRec":[[1,2,3]],"dmg":{"mode":1},"cars":[{"opp":1,"manual":true}]})", ""},
        {R"({"hz":200,"tyres":"medium","bikePh":{"mode":2}})", ""},
        // What the race does otherwise.
        {R"({"crash":2.5})", "\"crash\": 2.5 races as 2"},
        {R"({"crash":true})", "\"crash\": true races as 4"},
        {R"({"slip":"yes"})", "\"slip\": \"yes\" races as false"},
        {R"({"tc":0})", "\"tc\": 0 races as true"},
        {R"({"tyres":5})", "\"tyres\": 5 races as \"medium\""},
        {R"({"cars":[{"car":7}]})",
         "\"cars\": [{\"car\":7}] races as [{\"opp\":0,\"car\":\"YKR1\",\"paint\":0,\"manual..."},
        {R"({"nope":1,"hz":1000})", "\"nope\" is no setting (ignored)"},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10})",
         "\"a\" is no setting (ignored); \"b\" is no setting (ignored); \"c\" is no setting (ignored); \"d\" is no "
         "setting (ignored); \"e\" is no setting (ignored); \"f\" is no setting (ignored); \"g\" is no setting "
         "(ignored); \"h\" is no setting (ignored); and 2 more"},
    };
    for (const Case& c : cases) EXPECT_EQ(changes_of(c.text), c.changes) << c.text;
}

// The runner races the core's default settings, the default car model with
// its tyre model; --classic turns the tyre model off, and a settings file's
// keys apply over either.
TEST(RunnerSettings, TheDefaultsAreTheCoresAndClassicTurnsTheTyreModelOff) {
    struct Case {
        const char* text;
        bool classic;
        bool tm;
    };
    const Case cases[] = {
        {"", false, true}, {R"({"hz":200})", false, true},   {R"({"tm":false})", false, false},
        {"", true, false}, {R"({"sim":true})", true, false}, {R"({"tm":true})", true, true},
    };
    rivlox::ModeSettings core;
    rivlox::default_mode_settings(core);
    for (const Case& c : cases) {
        race::RaceSettings settings;
        std::string error;
        ASSERT_TRUE(race::read_race_settings(c.text, settings, error, c.classic)) << c.text << ": " << error;
        EXPECT_EQ(settings.mode.tm, c.tm) << c.text << (c.classic ? " --classic" : "");
        EXPECT_EQ(settings.mode.hz, std::string(c.text).find("hz") != std::string::npos ? 200 : race::kRunnerHz);
    }
    race::RaceSettings defaults;
    std::string error;
    ASSERT_TRUE(race::read_race_settings("", defaults, error));
    rivlox::ModeSettings expected = core;
    expected.hz = race::kRunnerHz;
    EXPECT_EQ(defaults.mode, expected) << "the core's defaults at the runner's rate";
}

TEST(RunnerSettings, SettingsOffTheNewModeOrItsPhysicsAreRefused) {
    for (const char* text :
         {R"({"on":false})", R"({"float":0})", R"({"on":"yes"})", R"({"float":[]})", R"({"on":{}})"}) {
        race::RaceSettings settings;
        std::string error;
        EXPECT_FALSE(race::read_race_settings(text, settings, error)) << text;
        EXPECT_NE(error.find("\" reads as false, and the runner races only the new mode"), std::string::npos)
            << text << ": " << error;
    }
    race::RaceSettings settings;
    std::string error;
    EXPECT_FALSE(race::read_race_settings("[1]", settings, error));
    EXPECT_EQ(error, "settings: the text is no JSON object");
}

// The physics keys the runner fixes can be switched by the settings file for
// a comparison run: read with their kinds checked, named as switched when
// they differ from the game's values, never reported as unknown settings,
// and kept beside the replay extension, which cannot hold them.
TEST(RunnerSettings, FixedPhysicsKeysSwitchWhenTheFileSaysSo) {
    struct Case {
        const char* text;
        std::vector<std::string> switched;
        bool exactOn, cyOn, dynOn, exactAll;
        double dynHz;
    };
    const Case cases[] = {
        {"", {}, true, true, true, false, 250},
        {R"({"exactOn":true,"dynHz":250})", {}, true, true, true, false, 250},
        {R"({"exactOn":false})", {"exactOn"}, false, true, true, false, 250},
        {R"({"cyOn":false,"dynHz":100,"tm":false})", {"dynHz", "cyOn"}, true, false, true, false, 100},
        {R"({"exactAll":true,"dynOn":false})", {"dynOn", "exactAll"}, true, true, false, true, 250},
    };
    for (const Case& c : cases) {
        race::RaceSettings settings, recorded;
        std::vector<std::uint8_t> rpx;
        std::string error;
        ASSERT_TRUE(race::read_race_settings(c.text, settings, error)) << c.text << ": " << error;
        ASSERT_TRUE(race::as_recorded(settings, recorded, rpx, error)) << c.text << ": " << error;
        EXPECT_EQ(recorded.switched, c.switched) << c.text;
        EXPECT_EQ(recorded.fixed.exactOn, c.exactOn) << c.text;
        EXPECT_EQ(recorded.fixed.cyOn, c.cyOn) << c.text;
        EXPECT_EQ(recorded.fixed.dynOn, c.dynOn) << c.text;
        EXPECT_EQ(recorded.fixed.exactAll, c.exactAll) << c.text;
        EXPECT_EQ(recorded.fixed.dynHz, c.dynHz) << c.text;
        EXPECT_EQ(race::recorded_settings_changes(c.text, recorded), "") << c.text;
        // The physics text the race starts with carries them.
        const std::string physics =
            rivlox::physics_settings_json(recorded.mode, recorded.physActive, 0, recorded.fixed);
        EXPECT_NE(physics.find(std::string("\"exactOn\":") + (c.exactOn ? "true" : "false")), std::string::npos)
            << physics;
    }
    EXPECT_EQ(race::fixed_physics_text(rivlox::FixedPhysics{}),
              "\"dynOn\": true, \"dynHz\": 250, \"cyOn\": true, \"exactOn\": true, \"exactAll\": false");

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {R"({"exactOn":0})", "settings: \"exactOn\" must be true or false"},
        {R"({"cyOn":"no"})", "settings: \"cyOn\" must be true or false"},
        {R"({"dynHz":0})", "settings: \"dynHz\" must be a positive number of steps per second"},
        {R"({"dynHz":-5})", "settings: \"dynHz\" must be a positive number of steps per second"},
        {R"({"dynHz":true})", "settings: \"dynHz\" must be a positive number of steps per second"},
    };
    for (const Bad& b : bad) {
        race::RaceSettings settings;
        std::string error;
        EXPECT_FALSE(race::read_race_settings(b.text, settings, error)) << b.text;
        EXPECT_EQ(error, b.error) << b.text;
    }
}

}  // namespace

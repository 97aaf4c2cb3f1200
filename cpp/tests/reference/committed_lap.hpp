#pragma once
// A race session started the way a committed lap of data/replays was driven:
// its input script and settings, and the start of the given track and car.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "race/input_script.hpp"
#include "race/race_drive.hpp"
#include "race/race_settings.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/session.hpp"

struct CommittedLap {
    std::vector<std::uint8_t> inputs;
    race::RaceSettings settings;
};

// Reports every step that fails as a test failure; the session has no world
// when the race could not start.
inline CommittedLap start_committed_lap(const std::string& root, const std::string& reference, const std::string& track,
                                        const std::string& car, rivlox::Session& s) {
    CommittedLap lap;
    const std::string base = root + "/data/replays/" + reference;
    std::string scriptText, settingsText, error;
    EXPECT_TRUE(race::read_text_file(base + ".script", scriptText, error)) << error;
    EXPECT_TRUE(race::read_text_file(base + ".settings.json", settingsText, error)) << error;
    EXPECT_TRUE(race::parse_input_script(scriptText, lap.inputs, error)) << error;
    EXPECT_TRUE(race::read_race_settings(settingsText, lap.settings, error)) << error;
    race::RaceRequest request;
    request.track = track;
    request.car = car;
    race::RaceStart start;
    EXPECT_TRUE(race::build_race_start(root, request, start, error)) << error;
    EXPECT_TRUE(race::start_race_session(s, start, lap.settings, 0, error)) << error;
    return lap;
}

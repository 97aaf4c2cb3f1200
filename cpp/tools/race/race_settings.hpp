#pragma once
// The race-mode settings of a runner race.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/mode_settings.hpp"

namespace race {

// The runner's physics rate: 1000 Hz, 50 sub-steps per 0.05 s frame.
inline constexpr double kRunnerHz = 1000.0;

struct RaceSettings {
    rivlox::ModeSettings mode;
    int physActive = 0;  // the mask kept beside the settings
    // The physics keys the runner fixes ("dynOn", "dynHz", "cyOn", "exactOn",
    // "exactAll"), as the game races them unless the settings file switches
    // them for a comparison run; `switched` names those it switched.
    rivlox::FixedPhysics fixed;
    std::vector<std::string> switched;
};

// The fixed physics keys with their values, as the runner names them:
// "\"dynOn\": true, \"dynHz\": 250, ...".
std::string fixed_physics_text(const rivlox::FixedPhysics& fixed);

// The runner's defaults: the core's default settings at the runner's rate,
// so that the car runs on the default model, the default model with its tyre
// model ("tm" on); with `classic` the tyre model is off and the car runs on
// the classic model in floating point. Then every key of the JSON text
// `json` over them (an empty or blank text keeps the defaults). False with `error` =
// "settings: <the reader's text>" when the text is no JSON object, and with a
// line naming the key when "on" or "float" reads as false: the runner races
// the new mode on the floating-point physics only. The fixed physics keys
// are read from the same object ("dynHz" a positive number, the others true
// or false; anything else is refused with a line naming the key).
bool read_race_settings(const std::string& json, RaceSettings& out, std::string& error, bool classic = false);

// The settings as a replay stores them: packed into the extension bytes
// `rpx` and read back into `recorded`. A race driven on these is the race its
// saved replay reproduces. False with `error` when the extension cannot hold
// the settings.
bool as_recorded(const RaceSettings& settings, RaceSettings& recorded, std::vector<std::uint8_t>& rpx,
                 std::string& error);

// What of the settings text `json` the race on `recorded` does not do as the
// text asks (see settings_changes.hpp); empty when it does all of it.
std::string recorded_settings_changes(const std::string& json, const RaceSettings& recorded);

}  // namespace race

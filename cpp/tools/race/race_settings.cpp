// Race-mode settings of the runner: defaults, the settings file, and the
// form a replay keeps them in.
#include "race_settings.hpp"

#include <exception>

#include "message_text.hpp"
#include "rivlox/json.hpp"
#include "rivlox/replay_file.hpp"
#include "settings_changes.hpp"

namespace race {

namespace {

// JSON whitespace only: space, tab, line feed and carriage return.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\n\r") == std::string::npos; }

}  // namespace

bool read_race_settings(const std::string& json, RaceSettings& out, std::string& error, bool classic) {
    rivlox::ModeSettings base;
    rivlox::default_mode_settings(base);
    base.hz = kRunnerHz;
    if (classic) base.tm = false;
    RaceSettings settings;
    settings.physActive = rivlox::default_phys_active();
    if (blank(json)) {
        settings.mode = base;
    } else {
        try {
            const rivlox::Json root = rivlox::parse_json(json);
            if (!root.is_object()) {
                error = "settings: the text is no JSON object";
                return false;
            }
            rivlox::read_mode_settings(settings.mode, root, base);
        } catch (const std::exception& e) {
            error = "settings: " + utf8_message(e.what());
            return false;
        }
    }
    // The runner's races are replays of the new mode on the floating-point
    // physics; settings without either would race and then fail the replay
    // check, so they are refused here.
    if (!settings.mode.on || !settings.mode.float_) {
        error = std::string("settings: \"") + (settings.mode.on ? "float" : "on") +
                "\" reads as false, and the runner races only the new mode on the floating-point physics "
                "(\"on\" and \"float\" true)";
        return false;
    }
    out = std::move(settings);
    return true;
}

bool as_recorded(const RaceSettings& settings, RaceSettings& recorded, std::vector<std::uint8_t>& rpx,
                 std::string& error) {
    std::string why;
    std::vector<std::uint8_t> bytes =
        rivlox::write_rpx(rivlox::rpx_from_mode_settings(settings.mode, settings.physActive), &why);
    if (bytes.empty()) {
        error = "settings: a replay extension cannot hold them: " + utf8_message(why);
        return false;
    }
    const rivlox::ReplayExt ext = rivlox::parse_rpx(bytes.data(), bytes.size());
    recorded.mode = rivlox::mode_settings_from_rpx(ext);
    recorded.physActive = ext.phys_active;
    rpx = std::move(bytes);
    return true;
}

std::string recorded_settings_changes(const std::string& json, const RaceSettings& recorded) {
    if (blank(json)) return {};
    try {
        return settings_changes(rivlox::parse_json(json), recorded.mode);
    } catch (const std::exception&) {
        return {};  // read_race_settings has refused such a text already
    }
}

}  // namespace race

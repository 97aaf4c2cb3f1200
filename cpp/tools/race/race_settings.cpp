// Race-mode settings of the runner: defaults, the settings file, and the
// form a replay keeps them in.
#include "race_settings.hpp"

#include <exception>

#include "message_text.hpp"
#include "rivlox/json.hpp"
#include "rivlox/replay_file.hpp"

namespace race {

bool read_race_settings(const std::string& json, RaceSettings& out, std::string& error) {
    rivlox::ModeSettings base;
    rivlox::default_mode_settings(base);
    base.hz = kRunnerHz;
    // The floating-point models that build on the tyre model are not part of
    // the core yet; without it the player's car drives on the classic model.
    base.tm = false;
    RaceSettings settings;
    settings.physActive = rivlox::default_phys_active();
    if (json.empty()) {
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
            error = "volby: " + utf8_message(e.what());
            return false;
        }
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
        error = "settings: a replay extension cannot hold them: " + why;
        return false;
    }
    const rivlox::ReplayExt ext = rivlox::parse_rpx(bytes.data(), bytes.size());
    recorded.mode = rivlox::mode_settings_from_rpx(ext);
    recorded.physActive = ext.phys_active;
    rpx = std::move(bytes);
    return true;
}

}  // namespace race

// Race-mode settings of the runner: defaults, the settings file, and the
// form a replay keeps them in.
#include "race_settings.hpp"

#include <cstdio>
#include <exception>

#include "rivlox/json.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/replay_file.hpp"
#include "settings_changes.hpp"

namespace race {

namespace {

// JSON whitespace only: space, tab, line feed and carriage return.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\n\r") == std::string::npos; }

// The physics keys the runner fixes, in the order the physics text writes them.
constexpr const char* kFixedKeys[] = {"dynOn", "dynHz", "cyOn", "exactOn", "exactAll"};

bool is_fixed_key(const std::string& key) {
    for (const char* k : kFixedKeys)
        if (key == k) return true;
    return false;
}

// The fixed keys a settings object switches; false with `error` naming a
// key whose value is of the wrong kind.
bool read_fixed_physics(const rivlox::Json& root, rivlox::FixedPhysics& fixed, std::vector<std::string>& switched,
                        std::string& error) {
    const rivlox::FixedPhysics defaults;
    for (const char* key : kFixedKeys) {
        if (!root.has(key)) continue;
        const rivlox::Json& v = root.get(key);
        const std::string name = std::string("\"") + key + "\"";
        if (std::string(key) == "dynHz") {
            if (!v.is_number() || !(v.number > 0) || !(v.number <= 1e6)) {
                error = "settings: " + name + " must be a positive number of steps per second";
                return false;
            }
            fixed.dynHz = v.number;
        } else {
            if (!v.is_bool()) {
                error = "settings: " + name + " must be true or false";
                return false;
            }
            bool& field = std::string(key) == "dynOn"     ? fixed.dynOn
                          : std::string(key) == "cyOn"    ? fixed.cyOn
                          : std::string(key) == "exactOn" ? fixed.exactOn
                                                          : fixed.exactAll;
            field = v.boolean;
        }
    }
    const auto changed = [&](const char* key, bool differs) {
        if (differs) switched.push_back(key);
    };
    changed("dynOn", fixed.dynOn != defaults.dynOn);
    changed("dynHz", fixed.dynHz != defaults.dynHz);
    changed("cyOn", fixed.cyOn != defaults.cyOn);
    changed("exactOn", fixed.exactOn != defaults.exactOn);
    changed("exactAll", fixed.exactAll != defaults.exactAll);
    return true;
}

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
            if (!read_fixed_physics(root, settings.fixed, settings.switched, error)) return false;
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
    // No extension holds the fixed keys: they stay beside it.
    recorded.fixed = settings.fixed;
    recorded.switched = settings.switched;
    rpx = std::move(bytes);
    return true;
}

std::string fixed_physics_text(const rivlox::FixedPhysics& fixed) {
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    char hz[32];
    std::snprintf(hz, sizeof hz, "%.17g", fixed.dynHz);
    return std::string("\"dynOn\": ") + flag(fixed.dynOn) + ", \"dynHz\": " + hz + ", \"cyOn\": " + flag(fixed.cyOn) +
           ", \"exactOn\": " + flag(fixed.exactOn) + ", \"exactAll\": " + flag(fixed.exactAll);
}

std::string recorded_settings_changes(const std::string& json, const RaceSettings& recorded) {
    if (blank(json)) return {};
    try {
        // The fixed physics keys are the runner's own: raced as given.
        rivlox::Json given = rivlox::parse_json(json);
        if (given.is_object()) {
            std::vector<std::string> keys;
            for (const std::string& key : given.keys)
                if (is_fixed_key(key))
                    given.members.erase(key);
                else
                    keys.push_back(key);
            given.keys = std::move(keys);
        }
        return settings_changes(given, recorded.mode);
    } catch (const std::exception&) {
        return {};  // read_race_settings has refused such a text already
    }
}

}  // namespace race

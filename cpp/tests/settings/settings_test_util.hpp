#pragma once
// Shared helpers of the settings tests.
#include <string_view>

#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/phys_config.hpp"

namespace settings_test {

inline rivlox::ModeSettings defaults() {
    rivlox::ModeSettings s;
    return rivlox::default_mode_settings(s);
}

// Reads `text` over the defaults, as the simulation bridge does.
inline rivlox::ModeSettings read_over_defaults(std::string_view text) {
    rivlox::ModeSettings out;
    return rivlox::read_mode_settings(out, rivlox::parse_json(text), defaults());
}

inline rivlox::PhysConfig read_config(std::string_view text) {
    rivlox::PhysConfig out;
    return rivlox::read_phys_config(out, rivlox::parse_json(text));
}

}  // namespace settings_test

// Fuzz target of the settings readers and writers: any text that parses is
// read as race-mode settings and as a physics configuration, and both texts
// written from the settings parse again, the full text back to the same
// record once the reading rules have been applied.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/phys_config.hpp"

namespace {

rivlox::Json parse_or_abort(const std::string& text) {
    try {
        return rivlox::parse_json(text);
    } catch (const std::runtime_error&) {
        std::abort();  // a text the core wrote must parse
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rivlox::Json root;
    try {
        root = rivlox::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    rivlox::ModeSettings base, settings;
    rivlox::default_mode_settings(base);
    rivlox::read_mode_settings(settings, root, base);
    (void)settings.substeps_per_frame();

    rivlox::PhysConfig direct;
    rivlox::read_phys_config(direct, root);

    const std::string full = rivlox::write_mode_settings(settings);
    rivlox::ModeSettings once, twice;
    rivlox::read_mode_settings(once, parse_or_abort(full), base);
    // After one pass through the writer the record is a fixed point.
    const std::string again = rivlox::write_mode_settings(once);
    rivlox::read_mode_settings(twice, parse_or_abort(again), base);
    if (rivlox::write_mode_settings(twice) != again) std::abort();

    const std::string compact = rivlox::physics_settings_json(settings, rivlox::default_phys_active(), 1);
    rivlox::PhysConfig config;
    rivlox::read_phys_config(config, parse_or_abort(compact));
    if (config.physActive != 212 || config.trig != 1 || config.crash != settings.crash) std::abort();
    return 0;
}

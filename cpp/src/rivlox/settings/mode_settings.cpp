// The race-mode settings record: defaults and the sub-step count.
#include <cmath>

#include "rivlox/det_math.hpp"
#include "rivlox/mode_settings.hpp"

namespace rivlox {

ModeSettings& default_mode_settings(ModeSettings& out) {
    // Starts from a fresh record, so whatever the caller's record held is gone and fields not set
    // below take their member defaults.
    out = ModeSettings();
    out.on = true;
    out.float_ = true;
    out.floatOpp = true;
    out.lt = true;
    out.wg = true;
    out.df = true;
    out.eb = true;
    out.sec = true;
    out.crash = 4;
    out.wall3 = true;
    out.wall2 = true;
    out.ai2 = true;
    out.cd = true;
    out.ai2m = true;
    out.subai = true;
    out.subMapPresent = true;
    out.anaRecPresent = true;
    out.tm = true;
    out.tc = true;
    out.ab = true;
    out.ss = true;
    out.dmgMode = 1;
    out.coll = 5;
    out.wreck = true;
    out.cc = true;
    out.gphys = true;
    out.trl6 = true;
    return out;
}

int default_phys_active() { return 212; }

// Rounds the rate over 20 frames a second to the nearest whole count, halves upwards, and never
// below 1: 200 gives 10, 30 gives 2 (1.5 + 0.5), 29 gives 1. A rate of 0 counts as 200.
int ModeSettings::substeps_per_frame() const {
    const double h = hz == 0.0 ? 200.0 : hz;
    // NaN, negative and out-of-range rates truncate to -2147483648 and give 1.
    const std::int32_t n = trunc_to_int32(std::floor(h / 20.0 + 0.5));
    return n >= 2 ? n : 1;
}

}  // namespace rivlox

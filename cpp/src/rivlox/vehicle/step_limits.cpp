// Guards of the loop counts of the wheel level and the tow hitch.
#include "vehicle/step_limits.hpp"

#include <cmath>

#include "math/vec_math.hpp"

namespace rivlox {

int internal_step_count(double dt, double H) {
    const double n = js_max(1, -std::floor(-(dt / H - 1e-9)));
    if (std::isnan(n)) return 1;
    if (n >= kMaxInternalSteps) return kMaxInternalSteps;
    return int(n);
}

int lock_pass_limit(double pass) {
    if (!(pass > 0)) return 0;
    if (pass >= kMaxLockPasses) return kMaxLockPasses;
    return int(pass);
}

int wheel_state_size(double n) {
    if (!(n > 0)) return 0;
    if (n >= kWheelStateCapacity) return kWheelStateCapacity;
    return int(n);
}

}  // namespace rivlox

// The static and dynamic load shares of the four wheels.
#include "vehicle/wheel_load_shares.hpp"

#include "math/vec_math.hpp"

namespace rivlox {

void wheel_load_shares(double ax, double ay, double m, double s, double k, double out[4]) {
    const double f = js_max(0.1, js_min(0.9, m - (k * 0.2) * ax));
    const double g = js_max(0.1, js_min(0.9, s - (k * 0.3) * ay));
    out[0] = (1 - g) * f;
    out[1] = g * f;
    out[2] = (1 - f) * g;
    out[3] = (1 - f) * (1 - g);
}

}  // namespace rivlox

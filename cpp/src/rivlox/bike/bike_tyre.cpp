// The full bike model's tyre: surface grip and the combined-slip curve.
#include <cmath>

#include "bike/bike_model.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

double bike_surface_grip(std::int32_t surface) {
    switch (surface) {
        case 2: return 0.75;  // dirt
        case 3: return 0.3;   // ice
        case 4: return 0.6;   // grass
        case 5: return 0.4;   // water
        default: return 1.0;
    }
}

void bike_tyre_curve(double N, double mu, double kappa, double alpha, double r, double& Fx, double& Fy) {
    const double sx = kappa / 0.12, sy = alpha / r;
    const double m = std::sqrt(sy * sy + sx * sx);
    // The curve's slope at zero slip, so that tiny slips give tiny forces.
    const double f = m < 1e-9 ? 2.38432 : det_sin(1.6 * det_atan(1.4902 * m)) / m;
    Fx = N * mu * f * sx;
    Fy = -mu * N * f * sy;
}

}  // namespace rivlox

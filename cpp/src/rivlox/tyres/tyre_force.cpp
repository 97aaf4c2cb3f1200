// The tyre curve of the full wheel level and the tyre choice's grip factors.
#include "tyres/tyre_force.hpp"

#include <cmath>

#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Below this slip magnitude the curve takes its limit at zero slip.
constexpr double kZeroSlip = 1e-9;

}  // namespace

TyreGrip tyre_grip_factors(std::string_view tyres) {
    if (tyres == "slicks") return {1.15, 1.15};
    if (tyres == "soft") return {1.07, 1.05};
    if (tyres == "hard") return {0.93, 0.95};
    return {1.0, 1.0};
}

TyreForce tyre_force(double FxPeak, double FyPeak, double k0, double a0, double kappa, double alpha, double B) {
    // Normalised slips.
    const double sk = kappa / k0;
    const double sa = alpha / a0;
    const double rho = std::sqrt(sa * sa + sk * sk);

    // The curve, its slope and the longitudinal part of the slip.
    double G, slope, m;
    if (rho < kZeroSlip) {
        G = 1.4 * B;
        slope = 1.4 * B;
        m = 1;
    } else {
        const double x = rho * B;
        const double y = x - (x - det_atan(x)) * -0.3;
        const double z = det_atan(y) * 1.4;
        G = det_sin(z) / rho;
        slope = 1.4 * B * det_cos(z) / (y * y + 1) * (1 - (1 - 1 / (x * x + 1)) * -0.3);
        const double share = sk / rho;
        m = share * share;
    }

    // Forces and the stiffness dFx / dkappa.
    TyreForce out;
    out.Fx = G * FxPeak * sk;
    out.Fy = -FyPeak * G * sa;
    out.dFxdKappa = js_max(0, ((1 - m) * G + m * slope) * (FxPeak / k0));
    out.rho = rho;
    return out;
}

}  // namespace rivlox

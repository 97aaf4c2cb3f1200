#pragma once
// The tyre of the full wheel level: one magic-formula curve over the
// combined, normalised slip, and the grip factors of the tyre choice.

#include <string_view>

namespace rivlox {

// Factors of a tyre choice: g0 scales the road friction, g1 the cornering
// stiffness.
struct TyreGrip {
    double g0 = 1.0;
    double g1 = 1.0;
};

// "slicks" 1.15/1.15, "soft" 1.07/1.05, "hard" 0.93/0.95; any other text
// ("medium" is the default) 1.0/1.0. The comparison is exact and
// case-sensitive over the whole text.
TyreGrip tyre_grip_factors(std::string_view tyres);

// The result of the tyre curve: forces, the longitudinal stiffness the
// implicit wheel solve uses, and the slip magnitude (the wheel's slip
// telemetry).
struct TyreForce {
    double Fx = 0.0;
    double Fy = 0.0;
    double dFxdKappa = 0.0;
    double rho = 0.0;
};

// Combined slip: sk = kappa / k0, sa = alpha / a0, rho = |(sa, sk)|; the
// curve G(rho) = sin(1.4 atan(y)) / rho with y = x + 0.3 (x - atan x),
// x = rho B, shares the peak forces between the two directions:
// Fx = G FxPeak sk, Fy = -FyPeak G sa.
TyreForce tyre_force(double FxPeak, double FyPeak, double k0, double a0, double kappa, double alpha, double B);

}  // namespace rivlox

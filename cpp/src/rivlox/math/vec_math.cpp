// The tyre curve, 3x3 products, vector
// normalisation and rigid-body point velocities.

#include <cmath>

#include "math/det_bits.hpp"
#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

double magic_formula(double slip, double stiffness) {
    // The inner argument works out to 1.3 b - 0.3 atan(b), so the curve is odd in slip. It peaks
    // at 1 where the outer arctangent reaches pi/2 / 1.4, then falls towards sin(1.4 pi/2), about
    // 0.81, for large slip.
    const double b = slip * stiffness;
    return det_sin(det_atan(b - (b - det_atan(b)) * -0.3) * 1.4);
}

void mat3_mul(double out[9], const double a[9], const double b[9]) {
    // Built apart from out, since writing in place would overwrite entries of a or b that later
    // sums still read.
    double m[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[3 * i + j] = (a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j]) + a[3 * i + 2] * b[6 + j];
        }
    }
    for (int i = 0; i < 9; ++i) out[i] = m[i];
}

Vec3 vec3_normalize(const Vec3& v) {
    const double n = std::sqrt((v.y * v.y + v.x * v.x) + v.z * v.z);
    if (!(n > 0.0)) return Vec3{0.0, 0.0, 0.0};  // also for NaN
    return Vec3{v.x / n, v.y / n, v.z / n};
}

Vec3 BodyState::point_velocity(const BodyState& body, const Vec3& p) {
    // Positions are in fine units, 1049.8687664041995 per metre.
    constexpr double kFinePerMetre = 1049.8687664041995;
    // The offset becomes metres before the cross product, so w x r adds to velocity in m/s: one
    // metre along x with w.y = 2 contributes -2 to z.
    const double rx = (p.x - body.position.x) / kFinePerMetre;
    const double ry = (p.y - body.position.y) / kFinePerMetre;
    const double rz = (p.z - body.position.z) / kFinePerMetre;
    const Vec3& w = body.angularVelocity;
    return Vec3{(w.y * rz - w.z * ry) + body.velocity.x, (w.z * rx - w.x * rz) + body.velocity.y,
                (w.x * ry - w.y * rx) + body.velocity.z};
}

}  // namespace rivlox

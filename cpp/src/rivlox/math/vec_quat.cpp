// Quaternions stored (w, x, y, z): product, normalisation, rotation of a
// vector and integration of an angular velocity.

#include <cmath>

#include "math/vec_math.hpp"

namespace rivlox {

namespace {

constexpr Quat kIdentity{1.0, 0.0, 0.0, 0.0};

}  // namespace

Quat quat_mul(const Quat& p, const Quat& q) {
    // Each sum left to right as written.
    return Quat{((q[0] * p[0] - q[1] * p[1]) - q[2] * p[2]) - q[3] * p[3],
                ((p[0] * q[1] + q[0] * p[1]) + p[2] * q[3]) - q[2] * p[3],
                ((p[0] * q[2] - p[1] * q[3]) + q[0] * p[2]) + q[1] * p[3],
                ((p[1] * q[2] + p[0] * q[3]) - q[1] * p[2]) + q[0] * p[3]};
}

Quat quat_normalize(const Quat& q) {
    const double n = std::sqrt(((q[1] * q[1] + q[0] * q[0]) + q[2] * q[2]) + q[3] * q[3]);
    if (!(n > 0.0)) return kIdentity;  // also for NaN
    return Quat{q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

Vec3 quat_rotate(const Quat& q, const Vec3& v) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    // t = 2 (q.xyz x v), each difference doubled by adding it to itself.
    const double dx = v.z * y - v.y * z;
    const double dy = v.x * z - v.z * x;
    const double dz = v.y * x - v.x * y;
    const double tx = dx + dx, ty = dy + dy, tz = dz + dz;
    return Vec3{(tz * y - ty * z) + (tx * w + v.x), (tx * z - tz * x) + (ty * w + v.y),
                (ty * x - tx * y) + (tz * w + v.z)};
}

Quat quat_integrate(const Quat& q, const Vec3& omega, double dt) {
    const Quat p{0.0, dt * omega.x * 0.5, dt * omega.y * 0.5, dt * omega.z * 0.5};
    const Quat r = quat_mul(p, q);
    return quat_normalize(Quat{r[0] + q[0], r[1] + q[1], r[2] + q[2], r[3] + q[3]});
}

}  // namespace rivlox

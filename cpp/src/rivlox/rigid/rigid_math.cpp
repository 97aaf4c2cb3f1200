/*
 * Converts between x, y, z, w quaternions and column-by-column 3x3 matrices, turns inverse moments
 * into world axes, and replaces unusable vectors and numbers with fallbacks. The functions share
 * no state. rotation_from_quat does not normalize, so it needs a unit quaternion;
 * quat_from_rotation divides by the length last and so returns one.
 */
#include "rigid/rigid_math.hpp"

#include <cmath>

namespace rivlox {

using rigid::at;
using rigid::Mat3;

Mat3 rotation_from_quat(const Quat& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Mat3 m{};
    m[0] = 1.0 - (z * z + y * y) * 2.0;  // (0,0)
    m[1] = (w * z + y * x) * 2.0;        // (1,0)
    m[2] = (z * x - w * y) * 2.0;        // (2,0)
    m[3] = (y * x - w * z) * 2.0;        // (0,1)
    m[4] = 1.0 - (z * z + x * x) * 2.0;  // (1,1)
    m[5] = (w * x + z * y) * 2.0;        // (2,1)
    m[6] = (w * y + z * x) * 2.0;        // (0,2)
    m[7] = (z * y - w * x) * 2.0;        // (1,2)
    m[8] = 1.0 - (y * y + x * x) * 2.0;  // (2,2)
    return m;
}

Mat3 world_inverse_inertia(const Mat3& r, const Vec3& d) {
    Mat3 m{};
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) {
            // Entry (row, c) sums R(row, k) d_k R(c, k) over the three body axes k; a zero in d
            // drops that axis's term, so torque cannot spin the body about it.
            m[static_cast<std::size_t>(3 * c + row)] =
                ((at(r, row, 1) * d.y) * at(r, c, 1) + (d.x * at(r, row, 0)) * at(r, c, 0)) +
                (at(r, row, 2) * d.z) * at(r, c, 2);
        }
    }
    return m;
}

Quat quat_from_rotation(const Mat3& r) {
    double x, y, z, w;
    const double t = (at(r, 1, 1) + at(r, 0, 0)) + at(r, 2, 2);
    if (t > 0.0) {
        // For a rotation the trace is 4w² - 1, so s is 4|w|: the identity has t = 3, giving s = 4
        // and w = 1.
        const double s = std::sqrt(t + 1.0) * 2.0;
        y = (at(r, 0, 2) - at(r, 2, 0)) / s;
        z = (at(r, 1, 0) - at(r, 0, 1)) / s;
        x = (at(r, 2, 1) - at(r, 1, 2)) / s;
        w = s * 0.25;
    } else if (at(r, 1, 1) < at(r, 0, 0) && at(r, 0, 0) > at(r, 2, 2)) {
        // Here s is 4|x|. A half turn about x has diagonal 1, -1, -1, so s = 4, x = 1 and w = 0.
        const double s = std::sqrt(((at(r, 0, 0) + 1.0) - at(r, 1, 1)) - at(r, 2, 2)) * 2.0;
        w = (at(r, 2, 1) - at(r, 1, 2)) / s;
        y = (at(r, 0, 1) + at(r, 1, 0)) / s;
        z = (at(r, 0, 2) + at(r, 2, 0)) / s;
        x = s * 0.25;
    } else if (at(r, 1, 1) > at(r, 2, 2)) {
        const double s = std::sqrt(((at(r, 1, 1) + 1.0) - at(r, 0, 0)) - at(r, 2, 2)) * 2.0;
        w = (at(r, 0, 2) - at(r, 2, 0)) / s;
        y = s * 0.25;
        z = (at(r, 1, 2) + at(r, 2, 1)) / s;
        x = (at(r, 0, 1) + at(r, 1, 0)) / s;
    } else {
        const double s = std::sqrt(((at(r, 2, 2) + 1.0) - at(r, 0, 0)) - at(r, 1, 1)) * 2.0;
        w = (at(r, 1, 0) - at(r, 0, 1)) / s;
        y = (at(r, 1, 2) + at(r, 2, 1)) / s;
        z = s * 0.25;
        x = (at(r, 0, 2) + at(r, 2, 0)) / s;
    }
    const double n = std::sqrt(((y * y + x * x) + z * z) + w * w);
    return Quat{x / n, y / n, z / n, w / n};
}

Vec3 normalize_or_up(const Vec3& v) {
    const double l = std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z);
    // A NaN length fails this comparison too and yields the up vector.
    if (l > 1e-30) return Vec3{v.x / l, v.y / l, v.z / l};
    return Vec3{0.0, 1.0, 0.0};
}

double nonzero_or(double a, double b) { return (a == 0.0 || std::isnan(a)) ? b : a; }

}  // namespace rivlox

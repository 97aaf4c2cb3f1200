#pragma once
// Vector arithmetic of the bike models. Only the bike models use these: their
// sums over x, y and z add the z term last,
//   a.b   = (a.x b.x + a.y b.y) + a.z b.z
//   a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
// and other areas group theirs differently on purpose.

#include "math/vec_math.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox::bike_vec {

inline Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
// s a, the scalar first in every product.
inline Vec3 scale(double s, const Vec3& a) { return Vec3{s * a.x, s * a.y, s * a.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// m v for a row-major 3x3 matrix, each row's sum with its z term last.
inline Vec3 mat_mul(const double m[9], const Vec3& v) {
    return Vec3{(m[0] * v.x + m[1] * v.y) + m[2] * v.z, (m[3] * v.x + m[4] * v.y) + m[5] * v.z,
                (m[6] * v.x + m[7] * v.y) + m[8] * v.z};
}

// a when x < a, otherwise the smaller of b and x (so NaN gives NaN).
inline double clamp(double x, double a, double b) { return x < a ? a : js_min(b, x); }

}  // namespace rivlox::bike_vec

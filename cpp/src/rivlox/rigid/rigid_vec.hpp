#pragma once
// Vector and matrix arithmetic of the rigid world. Its sums have one fixed
// grouping, and every rigid routine goes through these helpers:
//   a.b   = (a.x b.x + a.y b.y) + a.z b.z
//   a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
// A 3x3 matrix is nine doubles column by column: element (r, c) at 3c + r,
// so column k of a body's rotation is the body's axis k in world coordinates.

#include <array>

#include "rivlox/vec3.hpp"

namespace rivlox::rigid {

using Mat3 = std::array<double, 9>;

inline double at(const Mat3& m, int r, int c) { return m[static_cast<std::size_t>(3 * c + r)]; }
inline Vec3 column(const Mat3& m, int c) {
    const std::size_t i = static_cast<std::size_t>(3 * c);
    return Vec3{m[i], m[i + 1], m[i + 2]};
}

inline double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline double length_squared(const Vec3& a) { return (a.x * a.x + a.y * a.y) + a.z * a.z; }
inline Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double component(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace rivlox::rigid

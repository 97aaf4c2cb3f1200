#pragma once
// Vector arithmetic of the trailer: its mass properties, its hitch and
// contact solver, its ground probe and its end-of-sub-step step. One fixed
// grouping for every sum:
//   a.b   = (a.x b.x + a.y b.y) + a.z b.z
//   a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
// The chassis body's operations group their sums their own way; routing them
// through these would change their bits.

#include <cmath>

#include "rivlox/vec3.hpp"

namespace rivlox::trailer {

inline Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 scale(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline Vec3 divide(const Vec3& a, double s) { return Vec3{a.x / s, a.y / s, a.z / s}; }
inline Vec3 neg(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline bool finite(const Vec3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
}  // namespace rivlox::trailer

#pragma once
// Vector arithmetic of the convex shapes, the distance and penetration
// searches, the triangle contact and the track contacts. These routines share
// one evaluation order, and only they may use these helpers:
//   a.b   = (a.x b.x + a.y b.y) + a.z b.z
//   |a|^2 = (a.x a.x + a.y a.y) + a.z a.z, |a| its correctly rounded root
//   a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
//   normalise(a) = a / |a| per component when |a| > 0, else (0, 0, 0)
// Other areas group their sums differently on purpose (the chassis body, the
// vehicle frame); routing them through these would change their bits.

#include <cmath>

#include "rivlox/vec3.hpp"

namespace rivlox::contact {

inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 neg(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }

inline double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline double length_squared(const Vec3& a) { return (a.x * a.x + a.y * a.y) + a.z * a.z; }
inline double length(const Vec3& a) { return std::sqrt(length_squared(a)); }

inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vec3 normalise(const Vec3& a) {
    const double l = length(a);
    if (!(l > 0.0)) return Vec3{0.0, 0.0, 0.0};  // also for a NaN length
    return Vec3{a.x / l, a.y / l, a.z / l};
}

}  // namespace rivlox::contact

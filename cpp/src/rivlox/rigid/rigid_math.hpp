#pragma once
// Quaternion, rotation and inertia routines shared by the rigid world, and two
// small guards of the body-description readers.

#include <array>

#include "rigid/rigid_vec.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

using Quat = std::array<double, 4>;  // x, y, z, w

rigid::Mat3 rotation_from_quat(const Quat& q);
// R diag(d) R^T for the local inverse moments d.
rigid::Mat3 world_inverse_inertia(const rigid::Mat3& r, const Vec3& d);
// The unit quaternion of a rotation matrix, by the largest of trace and
// diagonal so the divisor never vanishes.
Quat quat_from_rotation(const rigid::Mat3& r);
// v / |v|, or straight up when |v| is 1e-30 or less.
Vec3 normalize_or_up(const Vec3& v);
// a unless it is 0 (of either sign) or NaN; then b.
double nonzero_or(double a, double b);

}  // namespace rivlox

#pragma once
// Vector, matrix and quaternion routines shared by the vehicle models and the
// collision code. Each routine keeps its documented evaluation order (the
// grouping of every sum), so results are bit-reproducible; do not merge them
// into shared dot-product helpers.
//
// Conventions: quaternions are (w, x, y, z); 3x3 matrices are nine doubles,
// row-major (m0 m1 m2 / m3 m4 m5 / m6 m7 m8); car frame x lateral, y up,
// z forward; classic angles are 1024 units per turn.

#include <array>
#include <cmath>

#include "math/det_bits.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

using Quat = std::array<double, 4>;  // w, x, y, z

// Radians per classic angle unit (2 pi / 1024).
inline constexpr double kClassicAngleToRad = 0.006135923151542565;

// ECMAScript Math.max / Math.min of two numbers: NaN when either is NaN; of
// two equal zeros js_max prefers +0 and js_min -0; otherwise of two equal
// values the first. Inline: the car models call them in every sub-step.
inline double js_max(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return det::kStandardNaN;
    if (a > b) return a;
    if (b > a) return b;
    // Equal: of two zeros +0 wins unless both are -0.
    if (a == 0.0) return (std::signbit(a) && std::signbit(b)) ? -0.0 : 0.0;
    return a;
}
inline double js_min(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return det::kStandardNaN;
    if (b > a) return a;
    if (a > b) return b;
    // Equal: of two zeros -0 wins when either is -0.
    if (a == 0.0) return (std::signbit(a) || std::signbit(b)) ? -0.0 : 0.0;
    return a;
}

// Length of (x, y): Kahan-compensated sum of (v / m)^2 with m the larger
// magnitude; +inf when either is infinite, NaN when either is NaN, +0 for (0, 0).
double det_hypot(double x, double y);

// Tyre curve: B = slip * stiffness; det_sin(det_atan(B - (B - det_atan(B)) * -0.3) * 1.4).
double magic_formula(double slip, double stiffness);

// out = a * b; entry (i, j) = (a[i][0] b[0][j] + a[i][1] b[1][j]) + a[i][2] b[2][j].
// out may alias a or b.
void mat3_mul(double out[9], const double a[9], const double b[9]);

// v / |v| with |v| = sqrt((y y + x x) + z z); (0, 0, 0) unless |v| > 0.
Vec3 vec3_normalize(const Vec3& v);

// Hamilton product a (x) b.
Quat quat_mul(const Quat& a, const Quat& b);
// q / |q| with |q| = sqrt(((x x + w w) + y y) + z z); identity unless |q| > 0.
Quat quat_normalize(const Quat& q);
// v rotated by the unit quaternion q.
Vec3 quat_rotate(const Quat& q, const Vec3& v);
// q advanced by the world-frame angular velocity omega over dt, normalised.
Quat quat_integrate(const Quat& q, const Vec3& omega, double dt);

// Rigid-body state for point velocities: position in fine units, velocity in
// m/s, angular velocity in rad/s.
struct BodyState {
    Vec3 position{};
    Vec3 velocity{};
    Vec3 angularVelocity{};

    // Velocity of the world point p (fine units; 1049.8687664041995 per metre).
    static Vec3 point_velocity(const BodyState& body, const Vec3& p);
};

// Rotation about the vertical axis by a classic angle a: rows (c, 0, -s),
// (0, 1, 0), (s, 0, c) with quick_cos/quick_sin of a * k.
void rot_y_matrix(double out[9], double a);

// Rotation from three classic angles: Ra about the forward axis by a, Rb
// about the lateral axis by b, Rc about the vertical axis by c; order with
// bit 0 set gives (Rc Rb) Ra, otherwise (Ra Rb) Rc.
void rotation_from_car_angles(double out[9], double a, double b, double c, int order);

// Orientation quaternion of a car from its classic heading, pitch and roll.
Quat quat_from_car_angles(double heading, double pitch, double roll);

struct ClassicAngles {
    double heading = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
};

// Classic heading (0..1024), pitch and roll of an orientation quaternion.
ClassicAngles classic_angles_from_orientation(const Quat& q);

}  // namespace rivlox

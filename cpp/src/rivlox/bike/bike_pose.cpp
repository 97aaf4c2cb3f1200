// The bike's pose record, which the engine side reads to draw the bike and
// its rider, and the rotations it is built with.
#include "bike/bike_model.hpp"
#include "bike/bike_vec.hpp"
#include "math/model_units.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {}  // namespace

// Rodrigues' formula; a must have unit length, or the result is scaled as well as turned. Turning
// (1, 0, 0) about (0, 1, 0) by a quarter turn gives (0, 0, -1).
Vec3 rotate_about_axis(const Vec3& v, const Vec3& a, double angle) {
    const double c = det_cos(angle), s = det_sin(angle);
    const double h = ((a.y * v.y + a.x * v.x) + a.z * v.z) * (1 - c);
    return Vec3{((a.y * v.z - a.z * v.y) * s + v.x * c) + h * a.x, ((a.z * v.x - a.x * v.z) * s + v.y * c) + h * a.y,
                ((a.x * v.y - a.y * v.x) * s + v.z * c) + h * a.z};
}

// Takes a unit quaternion in the order w, x, y, z and fills m row by row. The columns are the
// body's x, y and z axes in the world, which is how pose() picks out X, U and Z.
void quat_to_matrix(const Quat& q, double m[9]) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    m[0] = 1 - 2 * (z * z + y * y);
    m[1] = 2 * (x * y - w * z);
    m[2] = 2 * (x * z + w * y);
    m[3] = 2 * (x * y + w * z);
    m[4] = 1 - 2 * (x * x + z * z);
    m[5] = 2 * (z * y - w * x);
    m[6] = 2 * (x * z - w * y);
    m[7] = 2 * (z * y + w * x);
    m[8] = 1 - 2 * (x * x + y * y);
}

// Positive when the body's x axis dips below the ground plane. The clamp keeps rounding from
// pushing the dot product outside asin's range.
double BikeModel::tilt_angle() const {
    const Vec3 X = quat_rotate(orient, Vec3{1.0, 0.0, 0.0});
    return det_asin(bike_vec::clamp(-bike_vec::dot(X, groundNormal), -1, 1));
}

// The slot numbers are a fixed layout: the bike mode reads the wheel centres from 18 to 23, the
// rpm from 32 and the ground position from 34 to 36.
void BikeModel::pose(BikePose& out) const {
    using namespace bike_vec;
    const BikeParams& p = params;
    const BikeDerived& d = derived;
    const bool full = options.mode == 2;
    double R[9];
    quat_to_matrix(orient, R);
    const Vec3 X{R[0], R[3], R[6]}, U{R[1], R[4], R[7]}, Z{R[2], R[5], R[8]};

    out[0] = pos.x;
    out[1] = pos.y;
    out[2] = pos.z;
    out[3] = X.x;
    out[4] = X.y;
    out[5] = X.z;
    out[6] = U.x;
    out[7] = U.y;
    out[8] = U.z;
    out[9] = Z.x;
    out[10] = Z.y;
    out[11] = Z.z;
    out[12] = steer;
    out[13] = comp[0];
    out[14] = comp[1];
    // Arc over radius, zero at the sag: 0.05 of extra travel on a 0.5 swingarm gives 0.1 rad.
    const double swingAngle = (comp[1] - d.swingSag) / d.swingLength;
    out[15] = swingAngle;
    out[16] = spinAngle[0];
    out[17] = spinAngle[1];

    // Front wheel: down the steering axis by the fork's travel, then turned
    // with the front assembly about the axis.
    const Vec3 fork = add(scale(comp[0] - d.forkSag, d.steerAxisUnit), d.frontRel);
    // The rotation is about the origin, so the pivot is taken off first and put back after.
    const Vec3 front = add(d.pivotRel, rotate_about_axis(sub(fork, d.pivotRel), d.steerAxisUnit, steer));
    const Vec3 frontW = add(mat_mul(R, front), pos);
    // Rear wheel: the swingarm turned about its pivot in the y-z plane.
    const double dy = d.rearRel.y - d.swingPivotRel.y, dz = d.rearRel.z - d.swingPivotRel.z;
    const double c = det_cos(swingAngle), s = det_sin(swingAngle);
    const Vec3 rear{d.rearRel.x, (dy * c - dz * s) + d.swingPivotRel.y, (dz * c + dy * s) + d.swingPivotRel.z};
    const Vec3 rearW = add(mat_mul(R, rear), pos);
    out[18] = frontW.x;
    out[19] = frontW.y;
    out[20] = frontW.z;
    out[21] = rearW.x;
    out[22] = rearW.y;
    out[23] = rearW.z;

    // The basic model adds the bike's own lean to the rider's: half of leanMax with
    // riderLeanSmooth 0.5 gives 0.3 + 0.5 = 0.8.
    const double a = full ? riderLeanSmooth : clamp(lean / p.leanMax * 0.6 + riderLeanSmooth, -1, 1);
    const double f = full ? dot(Z, vel) : speed;
    // Reaches 1 at a speed of 40; rolling backwards gives 0, so no tuck.
    const double k = clamp(f / 40, 0, 1);
    out[24] = full ? tilt_angle() : lean;
    out[25] = a * p.riderLean;
    out[26] = a * p.riderHang;
    out[27] = js_max(0, riderPitchSmooth) * 0.2 + k * p.riderTuck * (1 - js_max(0, -riderPitchSmooth) * 0.5);
    out[28] = p.riderShift * riderPitchSmooth;
    out[29] = crashed;
    out[30] = crashTime;
    out[31] = f;
    out[32] = engineSpeed * kRpm;
    out[33] = gear;
    // Undoes the mass centre offset that set_heading_pose and place_at add to the ground point.
    const Vec3 origin = sub(pos, mat_mul(R, d.massCentre));
    out[34] = origin.x;
    out[35] = origin.y;
    out[36] = origin.z;
    out[37] = airMask;
    out[38] = full ? det_asin(clamp(dot(Z, groundNormal), -1, 1)) : wheelie;
    out[39] = 0;
}

}  // namespace rivlox

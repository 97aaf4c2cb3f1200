// Body points, lever arms, point velocities, forces and the inverse inertia
// of the chassis body.
#include "chassis/chassis_model.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"

namespace rivlox::chassis {

Axes axes_of(const CarState& car) {
    const Quat& q = car.chassisOrientation;
    return Axes{quat_rotate(q, Vec3{1, 0, 0}), quat_rotate(q, Vec3{0, 1, 0}), quat_rotate(q, Vec3{0, 0, 1})};
}

// X and Z count from the body's reference point, dy already from the centre of mass, which is
// where chassisPosition lies. The result is a world position in position units, not metres. It
// uses the axes cached in call.ax, so these must be refreshed after the orientation changes.
Vec3 body_point_dy(const Call& call, double X, double dy, double Z) {
    const Axes& a = call.ax;
    const Vec3& p = call.car.chassisPosition;
    const double dx = X - call.desc.centreOfMass[0];
    const double dz = Z - call.desc.centreOfMass[2];
    return Vec3{((dx * a.R.x + p.x) + dy * a.U.x) + dz * a.F.x, ((dx * a.R.y + p.y) + dy * a.U.y) + dz * a.F.y,
                ((dx * a.R.z + p.z) + dy * a.U.z) + dz * a.F.z};
}

Vec3 body_point(const Call& call, double X, double Y, double Z) {
    return body_point_dy(call, X, Y - call.desc.centreOfMass[1], Z);
}

// Positions are in game units while velocities and torques work in metres, so the arm is converted
// here. point_velocity and cross expect this converted arm.
Vec3 lever_arm(const Call& call, const Vec3& P) {
    const Vec3& p = call.car.chassisPosition;
    return Vec3{(P.x - p.x) / kUnitsPerMetre, (P.y - p.y) / kUnitsPerMetre, (P.z - p.z) / kUnitsPerMetre};
}

// Rigid-body velocity v + w x r, with r the arm in metres from lever_arm.
Vec3 point_velocity(const Call& call, const Vec3& r) {
    const Vec3& v = call.car.chassisVelocity;
    const Vec3& w = call.car.chassisAngularVelocity;
    return Vec3{(w.y * r.z - w.z * r.y) + v.x, (w.z * r.x - w.x * r.z) + v.y, (w.x * r.y - w.y * r.x) + v.z};
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Projects v on the body axes, divides each part by its own moment (inertia order R, U, F) and
// turns the sum back into world axes.
Vec3 inverse_inertia(const Call& call, const Vec3& v) {
    const Axes& x = call.ax;
    const std::array<double, 3>& I = call.desc.inertia;
    // A zero (or negative) inertia would divide by zero: that axis does not turn.
    const double a = I[0] > 0 ? ((x.R.y * v.y + x.R.x * v.x) + x.R.z * v.z) / I[0] : 0.0;
    const double b = I[1] > 0 ? ((x.U.y * v.y + x.U.x * v.x) + x.U.z * v.z) / I[1] : 0.0;
    const double c = I[2] > 0 ? ((x.F.y * v.y + x.F.x * v.x) + x.F.z * v.z) / I[2] : 0.0;
    return Vec3{(b * x.U.x + a * x.R.x) + c * x.F.x, (b * x.U.y + a * x.R.y) + c * x.F.y,
                (b * x.U.z + a * x.R.z) + c * x.F.z};
}

// P is a world position. Force and torque only accumulate here; internal_step resets both at the
// start of each step, with gravity already in the force.
void apply_force(Call& call, const Vec3& P, const Vec3& f) {
    const Vec3 r = lever_arm(call, P);
    call.force = Vec3{call.force.x + f.x, call.force.y + f.y, call.force.z + f.z};
    const Vec3 t = cross(r, f);
    call.torque = Vec3{call.torque.x + t.x, call.torque.y + t.y, call.torque.z + t.z};
}

}  // namespace rivlox::chassis

// The two entries of the trailer's hitch and contact solver: the chassis
// model's, which owns a full body of the car, and the planar car models',
// which keep a 3D pose of the towing car (the tow pose) for it.
#include <cmath>

#include "records/car_state.hpp"
#include "records/vehicle_desc.hpp"
#include "records/world.hpp"
#include "rivlox/memory_map.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_vec.hpp"
#include "vehicle/step_limits.hpp"
#include "vehicle/trailer_hitch.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::dot;
using trailer::scale;
using trailer::sub;

// Steps of the planar entry, s.
constexpr double kPlanarStep = 0.001;

// 1 / v, or 0 (immovable in that sense) for a value that is not positive.
double inverse_or_zero(double v) { return v > 0 ? 1 / v : 0.0; }

// The car's hitch in its own frame, classic units.
Vec3 car_hitch(const World& world, const CarState& car) {
    const HitchPoint hp = rear_hitch_point(world, car, world.tow.massCentre);
    return Vec3{hp.point[0] * 64, hp.point[1] * 64, hp.point[2] * 64};
}

bool race_running(const World& world) { return ds_get(world.memory, ds::kFloatWorld) != 0; }

struct TowAxes {
    Vec3 F{}, X{}, U{};
};
TowAxes tow_axes(const Quat& q) {
    return TowAxes{quat_rotate(q, Vec3{0.0, 0.0, 1.0}), quat_rotate(q, Vec3{1.0, 0.0, 0.0}),
                   quat_rotate(q, Vec3{0.0, 1.0, 0.0})};
}

// The tow pose turned by the yaw rate over h, about its up axis.
Quat turn_tow_rotation(const Quat& q, double yawRate, double h, const Vec3& U) {
    const double a = -yawRate * h * 0.5;
    const Quat d = quat_mul(Quat{0.0, a * U.x, a * U.y, a * U.z}, q);
    return quat_normalize(Quat{q[0] + d[0], q[1] + d[1], q[2] + d[2], q[3] + d[3]});
}

}  // namespace

void tow_trailer_chassis(World& world, CarState& car, const VehicleDesc& desc, double dt, bool running) {
    // The towing body: the chassis as it stands.
    const Quat& q = car.chassisOrientation;
    ChassisBody tow;
    tow.position = car.chassisPosition;
    tow.velocity = car.chassisVelocity;
    tow.angularVelocity = car.chassisAngularVelocity;
    tow.axisR = quat_rotate(q, Vec3{1.0, 0.0, 0.0});
    tow.axisU = quat_rotate(q, Vec3{0.0, 1.0, 0.0});
    tow.axisF = quat_rotate(q, Vec3{0.0, 0.0, 1.0});
    tow.invMass = inverse_or_zero(desc.mass);
    tow.invInertiaR = inverse_or_zero(desc.inertia[0]);
    tow.invInertiaU = inverse_or_zero(desc.inertia[1]);
    tow.invInertiaF = inverse_or_zero(desc.inertia[2]);
    tow.planar = 0;

    // The car's frame has its origin the centre-of-mass offset behind the body's centre.
    const Vec3 com{desc.centreOfMass[0], desc.centreOfMass[1], desc.centreOfMass[2]};
    const Vec3 origin = sub(car.chassisPosition, quat_rotate(q, com));
    solve_trailer_hitch(world, car, tow, car_hitch(world, car), origin, q, dt, running);
    car.chassisVelocity = tow.velocity;
    car.chassisAngularVelocity = tow.angularVelocity;
}

void trailer_hitch_solver(World& world, CarState& car, double& forwardSpeed, double& lateralSpeed, double& yawRate,
                          const double* accel, double yawAccel, double dt, double mass, double inertiaFactor,
                          int mode) {
    TowState& tow = world.tow;
    const bool coupled = mode == 0 && accel != nullptr;
    const int n = internal_step_count(dt, kPlanarStep);
    const double h = dt / n;
    const Vec3 hitch = car_hitch(world, car);
    const Vec3 c{tow.massCentre[1] * 64, 0.0, tow.massCentre[0] * 64};
    const bool running = race_running(world);
    const double J = mass * inertiaFactor * 625 * 0.06096 * 0.06096;

    for (int step = 0; step < n; ++step) {
        // The model's accelerations over h, from the old speeds.
        if (coupled) {
            const double f = forwardSpeed + (yawRate * lateralSpeed + accel[0]) * h;
            const double l = lateralSpeed + (accel[1] - yawRate * forwardSpeed) * h;
            forwardSpeed = f;
            lateralSpeed = l;
            yawRate += yawAccel * h;
        }

        // The tow pose moves and turns.
        const TowAxes old = tow_axes(tow.towRotation);
        tow.towPosition =
            add(tow.towPosition,
                scale(scale(sub(scale(old.F, forwardSpeed), scale(old.X, lateralSpeed)), h), kTrailerUnitsPerMetre));
        tow.towRotation = turn_tow_rotation(tow.towRotation, yawRate, h, old.U);

        // The towing body: planar, movable only when coupled.
        const TowAxes a = tow_axes(tow.towRotation);
        ChassisBody body;
        body.position = add(tow.towPosition, quat_rotate(tow.towRotation, c));
        body.velocity = sub(scale(a.F, forwardSpeed), scale(a.X, lateralSpeed));
        body.angularVelocity = scale(a.U, -yawRate);
        body.axisR = a.X;
        body.axisU = a.U;
        body.axisF = a.F;
        body.planar = 1;
        if (coupled) {
            body.invMass = inverse_or_zero(mass);
            body.invInertiaU = inverse_or_zero(J);
        }

        solve_trailer_hitch(world, car, body, hitch, tow.towPosition, tow.towRotation, h, running);

        // The hitch's reactions back into the model's speeds.
        if (coupled) {
            forwardSpeed = dot(body.velocity, a.F);
            lateralSpeed = -dot(body.velocity, a.X);
            yawRate = -dot(body.angularVelocity, a.U);
        }
    }
}

}  // namespace rivlox

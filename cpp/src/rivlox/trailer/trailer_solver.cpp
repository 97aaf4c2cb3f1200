// One step of the trailer's hitch and contact solver: set-up, wheel forces,
// explicit integration, the towing frame, contacts, the velocity iterations,
// position correction and the write-back into the car state.
#include "trailer/trailer_solver.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "trailer/trailer_vec.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::cross;
using trailer::dot;
using trailer::scale;
using trailer::sub;

// The trailer body from the car state, weight as the only force so far.
void set_up(TrailerSolve& s) {
    s.mass = trailer_mass_properties(s.car);
    s.body = trailer_chassis_body(s.car, s.mass);
    s.rotation = s.car.trailerRot;
    s.force = Vec3{0.0, -s.world.tow.gravity * s.mass.mass, 0.0};
    s.torque = Vec3{};
}

// Forces and torques over dt (the torque less the gyroscopic term of the
// angular momentum), then position and rotation from the new velocities.
void integrate_forces(TrailerSolve& s) {
    ChassisBody& b = s.body;
    const double dt = s.dt, mass = s.mass.mass;
    b.velocity = Vec3{b.velocity.x + s.force.x * dt / mass, b.velocity.y + s.force.y * dt / mass,
                      b.velocity.z + s.force.z * dt / mass};
    const Vec3& w = b.angularVelocity;
    const Vec3 L =
        add(add(scale(b.axisR, s.mass.inertia.x * dot(b.axisR, w)), scale(b.axisU, s.mass.inertia.y * dot(b.axisU, w))),
            scale(b.axisF, s.mass.inertia.z * dot(b.axisF, w)));
    const Vec3 dw = trailer_inv_inertia(s, sub(s.torque, cross(w, L)));
    b.angularVelocity = add(w, scale(dw, dt));
    b.position = add(b.position, scale(scale(b.velocity, dt), kTrailerUnitsPerMetre));
    s.rotation = quat_integrate(s.rotation, b.angularVelocity, dt);
    set_trailer_axes(b, s.rotation);
}

// The car's axes and hitch, and the trailer's hitch, for the rest of the step.
void towing_frame(TrailerSolve& s, const Vec3& hitch, const Vec3& carOrigin, const Quat& carRotation) {
    s.carOrigin = carOrigin;
    s.carRotation = carRotation;
    s.Xc = quat_rotate(carRotation, Vec3{1.0, 0.0, 0.0});
    s.Yc = quat_rotate(carRotation, Vec3{0.0, 1.0, 0.0});
    s.Zc = quat_rotate(carRotation, Vec3{0.0, 0.0, 1.0});
    s.carHitch = add(carOrigin, quat_rotate(carRotation, hitch));
    s.trailerHitch =
        body_point_to_world(Vec3{0.0, kTrailerHitchHeight, 0.0}, s.body.position, s.rotation, s.mass.centre);
}

bool finite_quat(const Quat& q) {
    return std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]) && std::isfinite(q[3]);
}

bool finite_body(const ChassisBody& b) {
    return trailer::finite(b.position) && trailer::finite(b.velocity) && trailer::finite(b.angularVelocity);
}

}  // namespace

void set_trailer_axes(ChassisBody& body, const Quat& rotation) {
    body.axisR = quat_rotate(rotation, Vec3{1.0, 0.0, 0.0});
    body.axisU = quat_rotate(rotation, Vec3{0.0, 1.0, 0.0});
    body.axisF = quat_rotate(rotation, Vec3{0.0, 0.0, 1.0});
}

Vec3 trailer_inv_inertia(const TrailerSolve& s, const Vec3& v) { return ChassisBody::inv_inertia_mul(s.body, v); }

double trailer_inverse_mass_along(const TrailerSolve& s, const Vec3& r, const Vec3& d) {
    const Vec3 rd = cross(r, d);
    return 1 / s.mass.mass + dot(rd, trailer_inv_inertia(s, rd));
}

Vec3 trailer_lever(const TrailerSolve& s, const Vec3& p) {
    return trailer::divide(sub(p, s.body.position), kTrailerUnitsPerMetre);
}

void TrailerContactList::add(const Vec3& point, const Vec3& normal, double depth, double restitution, double friction,
                             std::int32_t kind) {
    if (full()) return;
    TrailerContact& c = items[std::size_t(count++)];
    c = TrailerContact{};
    c.point = point;
    c.normal = normal;
    c.depth = depth;
    c.restitution = restitution;
    c.friction = friction;
    c.kind = kind;
}

void solve_trailer_hitch(World& world, CarState& car, ChassisBody& tow, const Vec3& hitch, const Vec3& carOrigin,
                         const Quat& carRotation, double dt, bool running) {
    if (!car.trailerJointActive || world.tow.probeValid == 0) return;
    // A step of no time has nothing to integrate and the corrections divide by it.
    if (!(dt > 0)) return;
    // What a dropped step puts back.
    const ChassisBody towAtEntry = tow;
    const double liftAtEntry = world.tow.hitchLift;
    const std::array<double, 3> anglesAtEntry = world.tow.hitchAngles;
    const std::array<std::uint8_t, 2> skidAtEntry = world.tow.wheelSkid;

    TrailerSolve s(world, car, tow, dt);
    set_up(s);
    trailer_suspension(s);
    trailer_tyres(s);
    integrate_forces(s);
    towing_frame(s, hitch, carOrigin, carRotation);
    generate_trailer_contacts(s);
    const Vec3 hitchImpulse = solve_trailer_velocities(s);
    world.tow.hitchLift += dot(hitchImpulse, s.Yc);
    correct_trailer_position(s);

    // A race that does not run leaves the trailer at rest.
    if (!running) {
        s.body.velocity = Vec3{};
        s.body.angularVelocity = Vec3{};
    }

    // A step that produced no finite state is dropped whole.
    const bool finiteLoads = std::isfinite(s.wheelLoad[0]) && std::isfinite(s.wheelLoad[1]);
    const bool finiteAngles = std::isfinite(world.tow.hitchAngles[0]) && std::isfinite(world.tow.hitchAngles[1]) &&
                              std::isfinite(world.tow.hitchAngles[2]);
    if (!finite_body(s.body) || !finite_quat(s.rotation) || !finite_body(tow) || !std::isfinite(world.tow.hitchLift) ||
        !finiteLoads || !finiteAngles) {
        tow = towAtEntry;
        world.tow.hitchLift = liftAtEntry;
        world.tow.hitchAngles = anglesAtEntry;
        world.tow.wheelSkid = skidAtEntry;
    } else {
        world.tow.wheelLoads = s.wheelLoad;
        world.tow.wheelDown = {std::uint8_t(s.grounded[0]), std::uint8_t(s.grounded[1])};
        car.trailerPos = s.body.position;
        car.trailerVel = s.body.velocity;
        car.trailerAngVel = s.body.angularVelocity;
        car.trailerRot = s.rotation;
        car.trailerWheelDown = s.grounded;
    }
    world.tow.timeDone += dt;
}

}  // namespace rivlox

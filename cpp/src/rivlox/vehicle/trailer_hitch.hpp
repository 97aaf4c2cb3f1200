#pragma once
// The tow hitch of the planar car models: where the hitch sits behind the
// car, how the trailer's nose load spreads onto the car's wheels, the
// trailer's articulation without the full hitch model, and car and trailer
// integrated together.
//
// Frames and units as the default model: body frame x forward, y to the left,
// m/s, rad/s; forces per unit mass. A centre of mass `cm` is {longitudinal,
// lateral} in block units / 64 (the 1/64 model units of the car boxes).

#include <array>

namespace rivlox {

struct World;
struct CarState;

// The hitch point behind the car (car frame: lateral, up, longitudinal, in
// the car boxes' units), its longitudinal offset hx from the centre of mass
// (m, negative behind it) and its lateral offset hy (-0: on the centre line).
struct HitchPoint {
    std::array<double, 3> point{};
    double hx = 0.0;
    double hy = 0.0;
};
// 4 units behind the rearmost collision box of the car's id; without boxes
// the car's tail is taken at -55.
HitchPoint rear_hitch_point(const World& world, const CarState& car, const std::array<double, 2>& cm);

// The trailer's nose load (`hitchLoad`, N) as shares of the car's weight on
// its n wheels at longitudinal positions xs (m): the lever rule between the
// frontmost and rearmost wheels. False, `out` untouched, without a trailer
// nose load or when the wheels span 0.1 m or less.
bool hitch_load_shares(const World& world, const CarState& car, const double* xs, int n, double mass,
                       const std::array<double, 2>& cm, double* out);

// The trailer follows the car kinematically (the car's speeds are not
// changed). `cm` is not read while airborne.
void trailer_articulation_step(World& world, CarState& car, double vx, double vy, double r, double dt, bool airborne,
                               const std::array<double, 2>& cm);

// Car and trailer integrated together in steps of at most 1 ms: accel holds
// the car's force sums per unit mass, yawAccel its yaw acceleration, mass and
// k2 its mass (kg) and yaw radius squared (m^2).
void trailer_coupling(World& world, CarState& car, double& vx, double& vy, double& r, const double accel[2],
                      double yawAccel, double dt, double mass, double k2, const std::array<double, 2>& cm);

// The full hitch model ("trl6") under these planar models applies when the
// trailer body is attached and the ground probe of the sub-step ran.
bool full_hitch_active(const World& world, const CarState& car);

// The full hitch model's entry for the planar models: steps the tow pose and
// the trailer together over dt. Mode 0 integrates the speeds with accel and
// yawAccel (the hitch reactions change them); any other mode is kinematic.
void trailer_hitch_solver(World& world, CarState& car, double& forwardSpeed, double& lateralSpeed, double& yawRate,
                          const double* accel, double yawAccel, double dt, double mass, double inertiaFactor, int mode);

}  // namespace rivlox

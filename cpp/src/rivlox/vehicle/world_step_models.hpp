#pragma once
// Entry points of the car models and trailer steps that the world step calls
// besides the classic ones (car_models.hpp): the custom-body physics
// (custom_body_physics.cpp), the default model for classic cars
// (default_model.cpp), the trailers, and the chassis model's check of its
// copies of the car (chassis_copies.cpp).

#include <array>

#include "records/sub_step_context.hpp"
#include "rivlox/sub_step_input.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;

// The custom-body physics of one sub-step ("tm" on, the car has a custom
// body): the simple tyre model on the body's wheels, loads from its roll-over.
void update_custom_vehicle(const SubStepContext& ctx);
// The default model for classic cars of one sub-step ("tm" on): the car as a
// planar body on four tyres, the simple tyre model or, with "sim", the full
// wheel and drivetrain level; speed words, drift angle and yaw written back.
void update_car_default_model(const SubStepContext& ctx);

// True when one of the chassis model's copies of the car (position, the
// three angles, car_speed2, car_wheelAngle, compared as doubles, a NaN
// counting as different) differs from the car's value.
bool chassis_copies_differ(const CarState& car);

// The full-hitch trailer's frame of a sub-step ("tm", "trl6", a trailer, not
// a bike), before the engine step: the tow record (chassisMode: the chassis
// model drives), gravity, the tow pose from the car's float pose, attaching
// or re-attaching the trailer on the hitch, and the ground and obstacle
// probes under its wheels and body points. The classic data the probes
// touch is left exactly as found.
void trailer_ground_probe(World& world, CarState& car, int simBlock, double dt, bool chassisMode);
// The end of the full-hitch trailer's sub-step: the time the car model left
// over (with an immovable towing body at the car's classic velocity), the
// classic opponent, holding still behind a car at rest, telemetry, the
// hitch load and the display pose.
void step_trailer(World& world, CarState& car);
// The simple trailer of one sub-step of dt seconds, in steps of at most
// 1 ms: pitch and roll on two sprung wheels. R holds the car's axes x, y, z
// as its rows (nine doubles), G the car's centre of mass (longitudinal,
// lateral; game units). A pitch or roll that is not finite afterwards
// resets the model.
void trailer_step_simple(World& world, CarState& car, double dt, const double R[9], const double G[2]);

// Hitch point (game units) and axes of the simple trailer: the car's hitch,
// the heading turned from the car's by `trailerAngle`, then the trailer's
// own pitch and roll.
struct TrailerFrame {
    Vec3 hitch{};
    Vec3 forward{};
    Vec3 side{};
    Vec3 up{};
};
TrailerFrame trailer_pose(World& world, const CarState& car, const Vec3& carPosition, const double R[9],
                          const double G[2]);

}  // namespace rivlox

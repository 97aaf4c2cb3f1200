#pragma once
// Entry points of the car models and trailer steps that the world step calls
// besides the classic ones (car_models.hpp): the custom-body physics
// (custom_body_physics.cpp), the new physics for classic cars
// (new_physics.cpp), the trailers, and the chassis model's check of its
// copies of the car. The trailers' and the check's least bodies keep the car
// as it is (world_step_models_pending.cpp) until those models are built.

#include <array>

#include "rivlox/sub_step_input.hpp"
#include "rivlox/vec3.hpp"
#include "world/sub_step_context.hpp"

namespace rivlox {

struct World;
struct CarState;

// The custom-body physics of one sub-step ("tm" on, the car has a custom
// body): the simple tyre model on the body's wheels, loads from its roll-over.
void update_custom_vehicle(const SubStepContext& ctx);
// The new physics for classic cars of one sub-step ("tm" on): the car as a
// planar body on four tyres, the simple tyre model or, with "sim", the full
// wheel and drivetrain level; speed words, drift angle and yaw written back.
void update_car_new_physics(const SubStepContext& ctx);

// True when one of the chassis model's copies of the car (position, the
// three angles, car_speed2, car_36MwhlAngle, compared as doubles, a NaN
// counting as different) differs from the car's value.
bool chassis_copies_differ(const CarState& car);

// The trailer's ground probe before the engine step ("tm", "trl6", a trailer).
void trailer_ground_probe(World& world, CarState& car, int simBlock, double dt, bool chassisMode);
// The full trailer of one sub-step ("trl6").
void step_trailer(World& world, CarState& car);
// The simple trailer of one sub-step: dt seconds, R the car's axes (nine
// doubles, row-major), G the centre-of-mass point (lateral, longitudinal).
void trailer_step_simple(World& world, CarState& car, double dt, const double R[9], const double G[2]);

// Hitch point and axes of the simple trailer.
struct TrailerFrame {
    Vec3 hitch{};
    Vec3 forward{};
    Vec3 side{};
    Vec3 up{};
};
TrailerFrame trailer_pose(World& world, const CarState& car, const Vec3& carPosition, const double R[9],
                          const double G[2]);

}  // namespace rivlox

#pragma once
// The car models of one sub-step, as the world step and the opponent step
// call them. Each works on the car state; the models that move the car
// themselves (bike, chassis) also write its record.

#include "records/sub_step_context.hpp"
#include "rivlox/sub_step_input.hpp"

namespace rivlox {

struct World;
struct CarState;
struct VehicleDef;

// The classic engine and gearbox: pedal, shift and handbrake bits (or the
// analog pedals) advance the car's engine and set car_speed and car_speed2;
// the sub-step's speed change is left in speedChange.
void update_engine_and_gears(const SubStepContext& ctx);
// The bike mode of a JSON-defined bike: steps the World's bike model and
// writes the car and its record.
void update_bike(const SubStepContext& ctx);
// The tyre-based chassis model of one sub-step; moves the car and writes its record.
void update_car_chassis(const SubStepContext& ctx);
// The load transfer of PhysConfig "lt": four wheel load shares with loadShareState 2.
void update_load_transfer(const SubStepContext& ctx);
// The floating-point classic car model of one sub-step.
void update_car_classic(const SubStepContext& ctx);
// Roll-over of a custom body: fills `loads` (one per wheel, summing to 1)
// and advances the car's tilt state.
void update_body_tipping(World& world, CarState& car, const VehicleDef& body, double accel[2], double dt, bool airborne,
                         double* loads);
// One sub-step of the opponent's car (throttle mode 0, 1 or 2).
void update_opponent_car(World& world, int throttleMode, int count, int subStepIndex);

}  // namespace rivlox

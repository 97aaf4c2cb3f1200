#pragma once
// The steering of one sub-step of the player's car.
//
// Analog steering moves the steering angle towards the stick position at a
// fixed rate; digital steering reads a speed-indexed table of the memory
// image (16 rows of 4 signed bytes: no key, right, left, both), steers back
// across the centre four times faster and returns to the centre when no key
// is held. Angles are classic steering units, limited to +-240.

#include "records/sub_step_context.hpp"
#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/sub_step_input.hpp"

namespace rivlox {

struct World;
struct CarState;

// The speed-sensitive steering limit: with v = car_speed2 in m/s, above
// 3 m/s min(240, (29.43 / v^2 + 0.133) * 1024 / 2 pi * 4), else 240.
double speed_steer_limit(const CarState& car);

// Sets car_steeringAngle for one sub-step from the direction bits of the
// input byte (bit 2 right, bit 3 left), the sub-step share dt of the frame,
// the frame-rate byte and the sub-step's analog input (or none).
void update_steering(const SubStepContext& ctx);

// Linear interpolation between rows trunc(r) and trunc(min(15, r + 1)) of a
// 16-row table of 4 signed bytes per row, in column `column`.
double lerp_ds_table(const Image& mem, DsTable<std::int8_t> table, double r, double t, int column);

}  // namespace rivlox

#pragma once
// The speed change the pedals make in the classic engine, with the torque
// curve and the surface grip it reads.

#include <cstdint>

#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"

namespace rivlox {

struct World;
struct CarState;

// The grip of the surface under wheel j relative to surface code 1: the
// signed grip word of its surface over max(1, the grip word of code 1).
double surface_grip_ratio(const CarState& car, const Image& mem, int block, int j);

// Linear interpolation at q in a curve of `count` unsigned bytes:
// i0 = max(0, min(count - 1, floor(q))), fr = max(0, min(1, q - i0)),
// i1 = min(count - 1, i0 + 1). A NaN q takes index 0 (the result is NaN).
double torque_curve_at(const Image& mem, DsTable<std::uint8_t> curve, double q, int count);

// Context of the classic engine's pedal speed change.
struct PedalContext {
    World* world = nullptr;
    CarState* car = nullptr;
    int block = 0;     // DS offset of the simulation block
    int fps = 20;      // the frame-rate byte; 10 means frames of 0.1 s
    double S = 1.0;    // the sub-step's share of a frame
    double sp0 = 0.0;  // car_speed as it stood when the engine step began
};

// The sub-step's speed change after the pedals: pedal 1 accelerate, 2 brake,
// 0 or 3 released; dv is the change before the pedals in classic speed units
// (mph x 256). Sets the car's pedal flags, limiter timer and brake ramp, and
// the skid bits of the traction cap.
double pedal_speed_change(const PedalContext& ctx, int pedal, double dv);

}  // namespace rivlox

#pragma once
// The full wheel level of the default model ("sim" on): tyres with combined
// slip on four spinning wheels, driven by the engine through clutch and
// differentials and held by the brakes, integrated with the car's planar
// motion in internal steps of the tuning's "H".

#include "rivlox/sub_step_input.hpp"
#include "vehicle/default_model_steps.hpp"

namespace rivlox {

struct World;
struct CarState;

// One sub-step (the share f of a frame) of the wheel level: takes the car's
// velocity (vx, vy, r, read and written) and constants, advances wheels,
// engine and car, applies the yaw aids and stop rules and writes the drive
// telemetry. Returns whether a tyre slid (slip angle above 0.14 rad or slip
// ratio beyond twice the peak's).
bool integrate_wheels(World& world, CarState& car, int simBlock, double f, int fps, double oldSpeed2, double& vx,
                      double& vy, double& r, bool airborne, int inputBits, const SubStepInput* analog,
                      const CarConstants& k);

}  // namespace rivlox

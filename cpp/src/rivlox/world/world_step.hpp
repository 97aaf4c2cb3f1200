#pragma once
// Entry points of the world step.
//
// The session calls one of the two step entries once per frame, then
// `step_opponent` (opponent/opponent_driver.hpp) with the same sub-step count.

#include <cstdint>

#include "rivlox/sub_step_input.hpp"

namespace rivlox {

struct World;

// The body of both entries: one frame of the player's car in `subSteps`
// sub-steps of 1/N of a frame each (0.05 s, or 0.1 s when the frame-rate byte
// of ds::kFramesPerSecond is 10), one input word per sub-step; `analog` is null or points
// to `subSteps` records. With `recordPoses` each sub-step appends its pose.
// After the sub-steps the car is written back into its record, the record
// snapshotted and the frame's events collected. Expects the player's car
// state loaded or resynced for the frame (the entries do that).
void step(World& world, const int* inputs, const SubStepInput* analog, int subSteps, bool recordPoses);

// One frame with the same input byte in every sub-step and no analog input.
void step_repeat_input(World& world, int input, int subSteps);
// One frame with one input word per sub-step; `analog` is null or points to
// `subSteps` records.
void step_inputs(World& world, const int* inputs, const SubStepInput* analog, int subSteps);

}  // namespace rivlox

#pragma once
// The classic car logic of one sub-step on the memory image.
//
// move_car places the car's wheel points from its pose, steps every wheel
// along its own heading, settles the wheels against the ground, the slopes
// and the walls of the classic track, runs the body checks and the
// suspension, derives the new pose from the wheel points, and hands it to
// car_collisions, which checks it against the track elements and the other
// car and writes the car back into its classic record.
//
// Positions are fine units (64 per coarse track unit), angles classic units
// (1024 per turn), speeds mph x 256.

#include <array>

#include "records/sub_step_context.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;

// One sub-step of the context's car, its record ds::kPlayerRecord or
// ds::kOpponentRecord and its simulation block ds::kPlayerSimBlock or
// ds::kOpponentSimBlock; the context's dt is the sub-step's share of a
// classic frame (1/N) and its fps the classic frame-rate setting (10 selects
// the slow-frame constants). The World's currentCar says whose car it is.
void move_car(const SubStepContext& ctx);

// The pose the car moved to, checked against the track and the other car.
struct CarPoseChange {
    Vec3 newPosition{};
    double newHeading = 0, newPitch = 0, newRoll = 0;
    Vec3 oldPosition{};
    double oldHeading = 0, oldPitch = 0, oldRoll = 0;
    std::array<Vec3, 8> savedWheelPoints{};   // field 116 of the car record, 8 triples
    std::array<Vec3, 4> savedCornerPoints{};  // field 140, 4 triples
    int savedWheelPointCount = 4;
};

// The last step of move_car: body corners against the track, jumps, the
// accepted pose into the record, car against car, tile obstacles.
void car_collisions(const SubStepContext& ctx, const CarPoseChange& pose);

}  // namespace rivlox

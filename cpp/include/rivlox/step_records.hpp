#pragma once
// Records that one world step leaves in the World: the pose of the player's
// car after each sub-step, the events raised during the step, and the
// World's history of the last 64 events.

#include <array>
#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

// One event raised during a step. Kinds: 1 crash, 2 impact.
struct StepEvent {
    std::int32_t kind = 0;
    double value = 0.0;
    double a = 0.0;
    double b = 0.0;
    std::int32_t n = 0;
};

// One entry of the World's event history. Kinds: 1 impact, 2 crash,
// 3 roll-over crash, 4 impacts counted, 5 element contacts counted.
struct CoreEvent {
    std::int32_t frame = 0;
    std::int32_t kind = 0;
    double value = 0.0;
    double a = 0.0;
    double b = 0.0;
    std::int32_t n = 0;
};

// The car after one sub-step, with the contact block and the trailer pose as
// they stood then. The nine trailer doubles are zero while `trailerValid` is
// clear.
struct SubStepPose {
    Vec3 position{};                      // carPosition, classic units
    std::array<double, 3> angles{};       // carAngles
    double steering = 0.0;                // car_steeringAngle
    std::array<double, 4> wheelValues{};  // wheelWord84 at the car's four wheel slots
    std::int32_t contactCount = 0;
    std::array<Vec3, 8> contactPoints{};
    std::array<std::uint8_t, 8> contactFlags{};
    std::array<Vec3, 8> contactNormals{};
    bool trailerValid = false;
    std::array<Vec3, 3> trailerPose{};  // position, second and third vector
};

}  // namespace rivlox

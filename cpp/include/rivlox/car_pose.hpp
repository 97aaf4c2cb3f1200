#pragma once
// A car's pose as the session hands it out.

#include <array>
#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

// Positions in game units (classic units / 64).
struct CarPose {
    bool valid = false;  // the axes were computed from the wheels at least once
    Vec3 position{};     // carPosition / 64
    Vec3 right{1.0, 0.0, 0.0};
    Vec3 up{0.0, 1.0, 0.0};
    Vec3 forward{0.0, 0.0, 1.0};
    std::int32_t contactCount = 0;        // of the frame's last sub-step
    std::array<Vec3, 8> contactPoints{};  // the first contactCount are current
    Vec3 groundPoint{};                   // 0.3 below the wheels' plane, under position
    double steer = 0.0;                   // car_steeringAngle
    std::array<double, 3> angles{};       // carAngles
};

}  // namespace rivlox

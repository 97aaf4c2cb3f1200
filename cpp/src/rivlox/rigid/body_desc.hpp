#pragma once
// A free rigid body as read from the scene JSON ("objBodies", piece solids).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/vec3.hpp"

namespace rivlox {

struct BodyDesc {
    std::string shape;  // "box", "sphere", "cylinder", "capsule", otherwise a hull
    std::array<double, 3> sizes{};
    double mass = 0.0;
    double friction = 0.5;
    double restitution = 0.0;
    Vec3 position{};
    std::array<double, 4> rotation{0.0, 0.0, 0.0, 1.0};  // x, y, z, w
    std::vector<Vec3> hull;
};

}  // namespace rivlox

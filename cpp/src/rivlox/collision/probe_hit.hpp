#pragma once
// One ground-probe result, filled by the World's contact query.

#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

struct ProbeHit {
    std::uint8_t hit = 0;
    std::uint8_t fromCollider = 0;  // the ground came from a triangle collider
    std::uint8_t twoSided = 0;      // a classic wall: the plane may be flipped towards the prober
    Vec3 point{};                   // classic units
    Vec3 normal{};                  // unit
    std::int32_t surface = 0;
};

}  // namespace rivlox

#pragma once
// Transient storage of one rigid world's step. Each World owns its own, so
// two worlds on two threads never share it; its lists only grow.

#include <array>
#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

// Result of the box-box test: up to four points on one contact plane.
struct BoxManifold {
    std::int32_t count = 0;
    Vec3 normal{};  // unit, from the second box towards the first
    std::array<Vec3, 4> points{};
    std::array<double, 4> depths{};  // positive: overlap
    std::array<double, 4> features{};
};

// Working storage of the box-box test: a quadrilateral clipped by four planes
// never holds more than eight points, so sixteen leave room to spare.
struct BoxWorkArea {
    static constexpr int kCapacity = 16;
    std::array<Vec3, kCapacity> polygon{};
    std::array<Vec3, kCapacity> clipped{};
    std::array<Vec3, kCapacity> candidates{};
    std::array<double, kCapacity> candidate_depths{};
};

struct SolverScratch {
    BoxManifold manifold;
    double accept_margin = 0.0;  // a contact counts when its depth exceeds -accept_margin
    double box_margin = 0.0;     // accept_margin plus both bodies' margins
    BoxWorkArea box;
};

}  // namespace rivlox

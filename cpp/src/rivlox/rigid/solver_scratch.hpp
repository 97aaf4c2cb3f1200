#pragma once
// Transient storage of one rigid world's step. Each World owns its own, so
// two worlds on two threads never share it; its lists only grow.

#include <array>
#include <cstdint>
#include <vector>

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

    // Per body, refilled with zeros at every step: wake flags, near-car
    // flags, six solver velocities per body then the car and the static
    // partner, union-find parents and island roots (N + 2), island fill and
    // start (N + 3).
    std::vector<std::uint8_t> wake, wake_next, near_car;
    std::vector<double> solver_velocities;
    std::vector<std::int32_t> parent, island_of_root, island_fill, island_start;

    // Pair keys of the broad phase, and those with an awake body.
    std::vector<std::int32_t> all_pairs, active_pairs;

    // Per contact row: its two solver indices and the rows in island order.
    std::vector<std::int32_t> row_a, row_b, island_order;
};

// Refills the per-body lists with zeros for n bodies. The lists keep their
// capacity, so a warmed-up world allocates nothing here.
void size_body_scratch(SolverScratch& scratch, std::int32_t n);

// Groups the n contact rows (row_a, row_b over solver indices: bodies
// 0 .. bodies - 1, the car, the static partner) into islands by union-find;
// island_start[k] .. island_start[k + 1] index island_order. Returns the
// number of islands.
std::int32_t build_islands(SolverScratch& scratch, std::int32_t bodies, std::int32_t n);

}  // namespace rivlox

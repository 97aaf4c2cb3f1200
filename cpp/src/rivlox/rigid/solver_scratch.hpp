#pragma once
// Transient storage of one rigid world's step. Each World owns its own, so
// two worlds on two threads never share it; its lists only grow.

#include <array>
#include <cstdint>
#include <vector>

#include "rivlox/vec3.hpp"

namespace rivlox {

struct TrackCollider;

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

// One contact found by the contact search, in the order found.
struct RawContact {
    std::int32_t first = 0;  // always a body
    std::int32_t other = 0;  // a body, 3000 + car box, or 4095 for the track
    double feature = 0.0;    // identifies the contact between steps for warm starting
    double friction = 0.0;
    bool from_shape_test = false;
    Vec3 normal{};  // unit, from the partner towards the first body
    Vec3 position{};
    double depth = 0.0;  // positive: overlap; negative: gap
};

// The contact that push_contact appends next.
struct StagedContact {
    Vec3 normal{};
    Vec3 position{};
    double depth = 0.0;
    double feature = 0.0;
    double friction = 0.0;
};

// Lever arms of a contact: from the first body's centre, from the partner's,
// and the first arm in the first body's axes.
struct ContactArms {
    Vec3 arm_a{};
    Vec3 arm_b{};
    Vec3 local{};
};

// What the previous step's cache handed over for a contact.
struct WarmStart {
    std::array<double, 3> impulses{};  // normal, tangent 1, tangent 2
    Vec3 tangent{};
    double matched = 0.0;  // 1.0 when an old contact was found
};

// Velocity changes per unit impulse along one direction, for both partners,
// with the direction and the two arm cross products.
struct RowBlock {
    Vec3 linear_a{};
    Vec3 angular_a{};
    Vec3 linear_b{};
    Vec3 angular_b{};
    Vec3 direction{};
    Vec3 cross_a{};
    Vec3 cross_b{};
};

// The three velocity rows of a contact: normal, tangent 1, tangent 2.
struct ContactRow {
    std::array<RowBlock, 3> blocks{};
    std::array<double, 3> inverse_mass{};  // inverse effective masses
    double target = 0.0;                   // relative normal speed the solve aims at
    double friction = 0.0;
    std::array<double, 3> impulses{};  // accumulated
};

// Per contact point of the body under test against the track: the deepest
// hit so far.
struct PointContactWork {
    Vec3 world_point{};
    double depth = 0.0;
    Vec3 normal{};
    Vec3 position{};
    std::int32_t surface = 0;
    std::uint8_t hit = 0;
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

    // Contacts of the step in the order found, and the one staged next.
    std::vector<RawContact> raw;
    std::int32_t raw_count = 0;
    StagedContact staged;

    // Solver index of every immovable partner: body count + 1.
    std::int32_t static_index = 0;

    // Per contact row: arms, warm start, tangent, the rows, the two solver
    // indices and the rows in island order.
    std::vector<ContactArms> arms;
    std::vector<WarmStart> warm;
    std::vector<Vec3> tangent;
    std::vector<ContactRow> rows;
    std::vector<std::int32_t> row_a, row_b, island_order;

    // Point contacts of the body under test.
    std::vector<PointContactWork> points;

    // Directions of the contact whose rows are being built.
    Vec3 row_normal{}, row_tangent1{}, row_tangent2{};

    // The track colliders under the body under test, as the World's ground
    // query lists them, and the triangles of one of them under a rectangle.
    std::vector<const TrackCollider*> colliders;
    std::vector<std::int32_t> triangles;
};

// Refills the per-body lists with zeros for n bodies. The lists keep their
// capacity, so a warmed-up world allocates nothing here.
void size_body_scratch(SolverScratch& scratch, std::int32_t n);
// Makes room in the per-contact lists for n contacts; they only grow.
void size_contact_scratch(SolverScratch& scratch, std::int32_t n);

// Groups the n contact rows (row_a, row_b over solver indices: bodies
// 0 .. bodies - 1, the car, the static partner) into islands by union-find;
// island_start[k] .. island_start[k + 1] index island_order. Returns the
// number of islands.
std::int32_t build_islands(SolverScratch& scratch, std::int32_t bodies, std::int32_t n);

}  // namespace rivlox

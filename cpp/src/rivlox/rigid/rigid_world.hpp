#pragma once
// The rigid-body world of free scene objects; it works in game units
// (64 classic units).
//
// The solver is not part of this build yet: the records carry what the World
// copies and resets, so that later work fills them in place.

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "collision/track_collider.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct RigidBody {
    std::int32_t shapeKind = 0;  // 0 box, 1 sphere, 2 cylinder, 3 capsule, other: hull
    double margin = 0.0;
    Vec3 position{};
    Vec3 velocity{};
    Vec3 angularVelocity{};
    std::array<Vec3, 3> rotation{Vec3{1.0, 0.0, 0.0}, Vec3{0.0, 1.0, 0.0}, Vec3{0.0, 0.0, 1.0}};
    std::array<double, 9> invInertiaWorld{};
    std::uint8_t awake = 1;
    double sleepTime = 0.0;
    Vec3 halfExtents{};
    double boundingRadius = 0.0;  // 0: not set
    double radius = 0.0;
    double halfLength = 0.0;
    std::vector<Vec3> hull;  // body frame
    std::vector<Vec3> points;
    double invMass = 0.0;
    std::uint8_t fixed = 0;
};

// Contact points carried between solver steps (10 doubles per contact).
struct ContactCache {
    std::unordered_map<std::uint64_t, std::array<double, 10>> points;
    std::vector<std::uint64_t> keys;
    std::vector<double> impulses;
    std::int32_t count = 0;
};

// Ground query: fills the colliders that reach into a box
// {min x, min y, min z, max x, max y, max z} in game units.
using GroundQueryFn = std::function<void(const double* box, std::vector<const TrackCollider*>& out)>;

struct CarBoxPoints {
    std::vector<Vec3> points;
};

struct RigidWorld {
    std::vector<RigidBody> bodies;
    std::array<ContactCache, 2> caches{};
    GroundQueryFn groundQuery;
    double scale = 1.0;  // units per metre
    double gravity = 0.0;
    std::int32_t steps = 0;
    bool carPresent = false;
    std::vector<CarBoxPoints> carBoxes;
};

}  // namespace rivlox

#pragma once
// Small rigid worlds for the contact, solver and step tests.

#include <vector>

#include <gtest/gtest.h>

#include "collision/track_collider.hpp"
#include "rigid/body_desc.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox::rigid_test {

inline BodyDesc sphere_desc(const Vec3& at, double r, bool awake = true) {
    BodyDesc d;
    d.kind = 1;
    d.r = r;
    d.has_centre = true;
    d.centre = at;
    d.awake = awake;
    return d;
}

inline BodyDesc box_desc(const Vec3& at, const Vec3& half, bool awake = true) {
    BodyDesc d;
    d.kind = 0;
    d.has_centre = true;
    d.centre = at;
    d.has_half_extents = true;
    d.half_extents = half;
    d.awake = awake;
    return d;
}

inline RigidBody& add(RigidWorld& world, const BodyDesc& d) {
    RigidBody* b = world.add_body(d);
    EXPECT_NE(b, nullptr);
    return *b;
}

// Runs the step's stages up to the contact search, as the step would.
inline std::int32_t find_contacts(RigidWorld& world, double dt) {
    const std::int32_t n = static_cast<std::int32_t>(world.bodies.size());
    size_body_scratch(world.scratch, n);
    world.update_bounds(dt);
    const std::int32_t pairs = world.broad_phase();
    world.wake_bodies(pairs, false);
    const std::int32_t active = world.active_pairs(pairs);
    world.scratch.raw_count = 0;
    world.generate_contacts(active, dt);
    return world.scratch.raw_count;
}

// One track collider from triangles, and a ground query that hands it out.
inline void use_collider(RigidWorld& world, const TrackCollider& collider) {
    const TrackCollider* c = &collider;
    world.ground_query = [c](const double*, std::vector<const TrackCollider*>& out) { out.push_back(c); };
}

}  // namespace rivlox::rigid_test

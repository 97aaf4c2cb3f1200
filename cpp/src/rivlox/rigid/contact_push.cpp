/*
 * Copies contacts into the step's raw list by way of one staging slot, scratch.staged.
 * push_manifold and push_shape_contact fill that slot and call push_contact, which does the
 * appending. Staged values outlast a push, so whatever a caller does not set again, such as the
 * friction before push_manifold, carries over to the next contact.
 */
#include "rigid/contact_push.hpp"

#include "rigid/rigid_world.hpp"

namespace rivlox {

// The returned count is unchanged when the contact is dropped. The size of raw is only the room
// available; raw_count marks the entries in use.
std::int32_t push_contact(SolverScratch& s, std::int32_t first, std::int32_t other, bool from_shape_test) {
    if (s.raw_count >= kRawContactLimit) return s.raw_count;
    if (static_cast<std::size_t>(s.raw_count) >= s.raw.size()) {
        // 512 entries first, then doubling until the list exceeds the count.
        const std::size_t old_size = s.raw.size();
        std::size_t a = old_size < 257 ? 512 : old_size * 2;
        while (a <= static_cast<std::size_t>(s.raw_count)) a *= 2;
        // Resizing can move the entries, so a reference into raw has to be taken after it, as c
        // is.
        s.raw.resize(a);
    }
    RawContact& c = s.raw[static_cast<std::size_t>(s.raw_count)];
    c.first = first;
    c.other = other;
    c.feature = s.staged.feature;
    c.friction = s.staged.friction;
    c.from_shape_test = from_shape_test;
    c.normal = s.staged.normal;
    c.position = s.staged.position;
    c.depth = s.staged.depth;
    return ++s.raw_count;
}

void push_manifold(SolverScratch& s, std::int32_t first, std::int32_t other) {
    const BoxManifold& m = s.manifold;
    for (std::int32_t j = 0; j < m.count; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        s.staged.normal = m.normal;
        s.staged.position = m.points[i];
        s.staged.depth = m.depths[i];
        s.staged.feature = m.features[i];
        push_contact(s, first, other, false);
    }
}

// A depth of 0.02 along an upward normal moves a point at height 1.00 down to 0.99.
std::int32_t push_shape_contact(SolverScratch& s, std::int32_t first, std::int32_t other, const ShapeContact& c,
                                double friction, double feature) {
    s.staged.normal = c.normal;
    // The contact point lies on the partner's surface; the middle of the
    // overlap serves both bodies alike.
    s.staged.position = Vec3{c.point.x - (c.normal.x * c.depth) * 0.5, c.point.y - (c.normal.y * c.depth) * 0.5,
                             c.point.z - (c.normal.z * c.depth) * 0.5};
    s.staged.depth = c.depth;
    s.staged.feature = feature;
    s.staged.friction = friction;
    return push_contact(s, first, other, true);
}

double surface_friction(std::int32_t surface) {
    switch (surface) {
        case 1: return 0.8;  // road
        case 2: return 0.6;  // dirt
        case 3: return 0.1;  // ice
        case 4: return 0.5;  // grass
        case 5: return 0.3;  // water
        // Ids outside 1 to 5 get 0.6, the same as id 2.
        default: return 0.6;
    }
}

}  // namespace rivlox

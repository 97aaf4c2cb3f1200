#pragma once
// The contacts of one cylinder (a wheel or a probe) with a track collider:
// its triangles, its convex solids and its inside-cylinder curved surfaces,
// deepest first.

#include <cstdint>
#include <vector>

#include "collision/shape.hpp"
#include "collision/track_collider.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Contact kinds beyond the triangle kinds 0 to 6 of collision/triangle_contact.hpp.
inline constexpr std::int32_t kContactSolid = 7;
inline constexpr std::int32_t kContactCurved = 8;

struct TrackContact {
    Vec3 point{};        // on the track geometry's surface
    Vec3 normal{};       // unit, from the track towards the shape
    double depth = 0.0;  // overlap along the normal; negative = gap (down to -reach)
    std::int32_t surface = 0;
    std::int32_t index = 0;  // triangle t; solid k: -1 - k; curved surface k: -1000 - k
    std::int32_t kind = 0;   // 0 face, 1-3 edge, 4-6 corner, 7 solid, 8 curved surface
};

// Replaces out with the contacts of the cylinder (kind 3 or 5) whose
// separation is above -reach, sorted. Advances the collider's query stamps.
void track_contacts(std::vector<TrackContact>& out, const TrackCollider& collider, const Shape& shape, double reach);

// The stable order of contacts: deeper first; when the difference of two
// depths is 0 or not a number, the smaller index first. Up to 32 contacts by
// insertion, more by a merge sort.
void sort_track_contacts(std::vector<TrackContact>& contacts);

}  // namespace rivlox

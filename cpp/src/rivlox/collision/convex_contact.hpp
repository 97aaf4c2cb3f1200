#pragma once
// The contact of two convex shapes: GJK on the cores decides, the margins
// give the depth of cores that are apart, EPA measures cores that intersect.

#include <cstdint>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct ShapeContact {
    double depth = 0.0;           // overlap of the inflated shapes; negative = gap
    Vec3 normal{};                // unit, from B towards A
    Vec3 point{};                 // on B's inflated surface
    bool penetrating = false;     // the cores intersect
    bool fallback = false;        // the penetration search failed; a rough answer
    std::int32_t iterations = 0;  // GJK passes when the cores are apart, else 0
};

// The normal of the rough answer when the centres coincide (or are not
// numbers) and give no direction: straight up, so a shape that cannot be
// resolved is lifted out of what it sinks into rather than shoved sideways.
inline constexpr Vec3 kFallbackContactNormal{0.0, 1.0, 0.0};

ShapeContact convex_contact(const Shape& A, const Shape& B);

}  // namespace rivlox

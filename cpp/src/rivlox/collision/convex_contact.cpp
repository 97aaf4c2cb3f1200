// The contact of two convex shapes.
#include "collision/convex_contact.hpp"

#include <cmath>

#include "collision/contact_vec.hpp"
#include "collision/epa.hpp"
#include "collision/gjk.hpp"

namespace rivlox {

namespace {

// Cores apart: the margins decide.
ShapeContact margin_contact(const GjkResult& g, double mA, double mB) {
    ShapeContact c;
    c.depth = (mB + mA) - g.distance;
    c.normal = Vec3{g.v.x / g.distance, g.v.y / g.distance, g.v.z / g.distance};
    c.point = Vec3{c.normal.x * mB + g.witness_b.x, c.normal.y * mB + g.witness_b.y, c.normal.z * mB + g.witness_b.z};
    c.iterations = g.iterations;
    return c;
}

// Cores intersecting: their penetration plus the margins.
ShapeContact penetration_contact(const EpaResult& e, double mA, double mB) {
    ShapeContact c;
    c.depth = e.depth + (mB + mA);
    c.normal = contact::neg(e.normal);
    c.point =
        Vec3{mB * -e.normal.x + e.witness_b.x, mB * -e.normal.y + e.witness_b.y, mB * -e.normal.z + e.witness_b.z};
    c.penetrating = true;
    return c;
}

// The penetration search failed: the margins as depth, centre to centre.
// Coincident centres have no direction (nor have centres too far apart to
// measure, or not numbers); the fixed one keeps the normal a unit vector,
// which every caller divides or projects by.
ShapeContact rough_contact(const Shape& A, const Shape& B) {
    ShapeContact c;
    c.depth = B.margin + A.margin;
    c.normal = contact::normalise(contact::sub(A.centre, B.centre));
    const bool direction = std::isfinite(c.normal.x) && std::isfinite(c.normal.y) && std::isfinite(c.normal.z) &&
                           (c.normal.x != 0.0 || c.normal.y != 0.0 || c.normal.z != 0.0);
    if (!direction) c.normal = kFallbackContactNormal;
    c.point = B.centre;
    c.penetrating = true;
    c.fallback = true;
    return c;
}

}  // namespace

ShapeContact convex_contact(const Shape& A, const Shape& B) {
    const GjkResult g = gjk_distance(A, B);
    if (g.separated) return margin_contact(g, A.margin, B.margin);
    const EpaResult e = epa_penetration(A, B, g.simplex);
    if (e.ok) return penetration_contact(e, A.margin, B.margin);
    return rough_contact(A, B);
}

}  // namespace rivlox

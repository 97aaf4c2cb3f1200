#pragma once
// The contact of one collider triangle with a cylinder shape: the direction
// of least overlap among the face normal, normals bent outward over convex
// edges (as far as each edge's value allows) and, at flagged corners, the
// direction from the corner to the cylinder's core. Seams and flat or concave
// edges have the value -1, so a shape rolling across them only ever sees the
// face normal: internal edges of a mesh cause no bumps.

#include <cstdint>

#include "collision/shape.hpp"
#include "collision/track_collider.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Triangle contact kinds.
inline constexpr std::int32_t kTriangleFace = 0;
inline constexpr std::int32_t kTriangleEdge0 = 1;    // 1 to 3: bent over edge 0 to 2
inline constexpr std::int32_t kTriangleCorner0 = 4;  // 4 to 6: corner 0 to 2

// The golden-section ratio (sqrt 5 - 1) / 2 of the bent-edge refinement.
inline constexpr double kGoldenSectionRatio = 0.6180339887498949;

struct TriangleContact {
    double depth = 0.0;  // overlap along the normal; positive = overlap
    Vec3 normal{};       // unit, from the triangle towards the shape
    std::int32_t kind = kTriangleFace;
};

TriangleContact triangle_contact(const TrackCollider& collider, std::int32_t t, const Shape& shape);

// The overlap of the shape with the triangle (nine coordinates) along the unit
// direction d: max over its corners of P.d plus cylinder_support_value(-d),
// how far the shape would move along d to clear the triangle's extent.
double triangle_separation(const double* vertices, const Shape& shape, const Vec3& d);

// The point of triangle (a, b, c) nearest to p, by its Voronoi regions.
Vec3 closest_point_on_triangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace rivlox

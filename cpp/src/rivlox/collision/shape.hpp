#pragma once
// Convex solids for contact queries and the result of their contact test.

#include <array>
#include <cstdint>
#include <vector>

#include "rivlox/vec3.hpp"

namespace rivlox {

struct Shape {
    std::int32_t kind = 0;            // 0 sphere, 1 capsule, 2 box, 3 hull, 4 cylinder core
    Vec3 centre{};
    double margin = 0.0;
    std::array<double, 3> sizes{};    // radius / half extents / core sizes by kind
    std::array<Vec3, 3> axes{Vec3{1.0, 0.0, 0.0}, Vec3{0.0, 1.0, 0.0}, Vec3{0.0, 0.0, 1.0}};
    std::vector<Vec3> hull;           // hull points
    double radius = 0.0;              // bounding radius about `centre`
};

// Depth > 0 when the shapes overlap; the normal points from the second shape
// towards the first.
struct ShapeContact {
    double depth = 0.0;
    Vec3 normal{};
    Vec3 point{};
};

Shape make_sphere(const Vec3& centre, double radius);
Shape make_capsule(const Vec3& a, const Vec3& b, double radius);
Shape make_box(const Vec3& centre, const std::array<Vec3, 3>& axes, const Vec3& halfExtents, double margin);
Shape make_hull(const std::vector<Vec3>& points, double margin);
Shape make_cylinder_core(const Vec3& centre, const Vec3& axis, double coreRadius, double coreHalfLength, double margin);
// A cylinder of the given radius and length with a margin around its core.
Shape make_cylinder(const Vec3& centre, const Vec3& axis, double radius, double length, double margin);

ShapeContact convex_contact(const Shape& a, const Shape& b);

}  // namespace rivlox
